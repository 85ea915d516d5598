// "iso2cso": a PSP image into a CSO of 2048-byte blocks, each its own raw
// deflate stream, or stored as it is when deflate cannot make it smaller.
#include "ImageConversion.h"

#include "BatchWorkers.h"
#include "BlockPipeline.h"
#include "ByteOrder.h"
#include "ConversionSteps.h"
#include "CsoFormat.h"
#include "OutputFile.h"
#include "PspImageCheck.h"
#include "ZlibStream.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr std::uint32_t kBlockSize = CsoHeader::kWrittenBlockSize;
constexpr std::size_t kBatchBlocks = 1024;
// The length is taken as a signed 32-bit value.
constexpr std::uint64_t kMaxImageLength = std::numeric_limits<std::int32_t>::max();

struct BlockOutcome {
    int zlibResult = Z_STREAM_END;
    const char* zlibMessage = nullptr;
    std::uint32_t compressedSize = 0;
    bool stored = false;
};

// Images hold long runs of zero sectors; each compresses to the same bytes.
bool IsAllZero(const std::uint8_t* bytes, std::size_t length)
{
    return bytes[0] == 0 && std::memcmp(bytes, bytes + 1, length - 1) == 0;
}

struct CsoBatch {
    std::vector<std::uint8_t> plain = std::vector<std::uint8_t>(kBatchBlocks * kBlockSize);
    std::vector<std::uint8_t> packed = std::vector<std::uint8_t>(kBatchBlocks * kBlockSize);
    std::array<BlockOutcome, kBatchBlocks> outcomes;
};

class CsoWriter {
public:
    CsoWriter(const BinaryFile& iso, std::uint64_t imageLength, std::vector<ZlibStream>& deflaters,
              BinaryFile& cso, OperationFeedback& feedback)
        : m_iso(iso), m_imageLength(imageLength), m_deflaters(deflaters), m_cso(cso), m_feedback(feedback),
          m_blockCount((imageLength + kBlockSize - 1) / kBlockSize), m_index(m_blockCount + 1),
          m_position(CsoHeader::kSize + 4 * (m_blockCount + 1))
    {
    }

    std::uint64_t BlockCount() const { return m_blockCount; }
    std::uint64_t Length() const { return m_position; }

    PipelineEnd Run(unsigned threads)
    {
        if (!WriteHeadAndIndex())
            return PipelineEnd::Failed;
        const std::vector<std::uint8_t> zeros(kBlockSize);
        Deflate(m_deflaters[0], zeros.data(), m_zeroBlock.data(), m_zeroOutcome);
        const BlockPipelineSteps steps{
            [this](std::size_t slot, std::uint64_t first, std::size_t count) { return Read(slot, first, count); },
            [this](unsigned worker, std::size_t slot, std::size_t item) { Compress(worker, slot, item); },
            [this](std::size_t slot, std::uint64_t first, std::size_t count) { return Write(slot, first, count); },
        };
        const PipelineEnd end = RunBlockPipeline(m_blockCount, kBatchBlocks, threads, steps, m_feedback);
        if (end != PipelineEnd::Finished)
            return end;
        if (!SetEntry(m_blockCount, m_position, false) || !WriteHeadAndIndex())
            return PipelineEnd::Failed;
        return PipelineEnd::Finished;
    }

private:
    bool WriteHeadAndIndex()
    {
        CsoHeader header;
        header.imageLength = m_imageLength;
        const auto head = header.Encode();
        std::vector<std::uint8_t> index(4 * m_index.size());
        for (std::size_t i = 0; i < m_index.size(); ++i)
            kelvo::StoreLE32(index.data() + 4 * i, m_index[i]);
        if (m_cso.WriteAt(0, head.data(), head.size()) && m_cso.WriteAt(head.size(), index.data(), index.size()))
            return true;
        Fail(FormatString("Code 1009-block %llu : Write error\n", static_cast<unsigned long long>(m_blockCount)));
        return false;
    }

    bool Read(std::size_t slot, std::uint64_t first, std::size_t count)
    {
        CsoBatch& batch = m_batches[slot];
        const std::uint64_t offset = first * kBlockSize;
        const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(count * kBlockSize, m_imageLength - offset));
        if (!m_iso.ReadAt(offset, batch.plain.data(), length)) {
            Fail(FormatString("Code 1007-block %llu : read error\n", static_cast<unsigned long long>(first)));
            return false;
        }
        // The image's last block is compressed padded with zeros.
        std::memset(batch.plain.data() + length, 0, count * kBlockSize - length);
        return true;
    }

    // Worker threads: one block, with the worker's own stream.
    void Compress(unsigned worker, std::size_t slot, std::size_t item)
    {
        CsoBatch& batch = m_batches[slot];
        const std::uint8_t* plain = batch.plain.data() + item * kBlockSize;
        std::uint8_t* packed = batch.packed.data() + item * kBlockSize;
        if (IsAllZero(plain, kBlockSize)) {
            batch.outcomes[item] = m_zeroOutcome;
            std::memcpy(packed, m_zeroBlock.data(), m_zeroOutcome.compressedSize);
            return;
        }
        Deflate(m_deflaters[worker], plain, packed, batch.outcomes[item]);
    }

    static void Deflate(ZlibStream& deflater, const std::uint8_t* plain, std::uint8_t* packed, BlockOutcome& outcome)
    {
        std::size_t produced = 0;
        // Output that does not fit in one block would be stored instead, so
        // the block's own size is all the room deflate needs.
        const int result = deflater.Block(plain, kBlockSize, packed, kBlockSize, produced);
        outcome = BlockOutcome{};
        if (result == Z_STREAM_END && produced < kBlockSize) {
            outcome.compressedSize = static_cast<std::uint32_t>(produced);
        } else if (result == Z_STREAM_END || result == Z_OK || result == Z_BUF_ERROR) {
            outcome.stored = true;
        } else {
            outcome.zlibResult = result;
            outcome.zlibMessage = deflater.Message(result);
        }
    }

    bool Write(std::size_t slot, std::uint64_t first, std::size_t count)
    {
        CsoBatch& batch = m_batches[slot];
        m_output.clear();
        const std::uint64_t start = m_position;
        for (std::size_t item = 0; item < count; ++item) {
            const BlockOutcome& outcome = batch.outcomes[item];
            const std::uint64_t block = first + item;
            if (outcome.zlibResult != Z_STREAM_END) {
                Fail(FormatString("Code 1008-block %llu:deflate : %s[%d]\n", static_cast<unsigned long long>(block),
                                  outcome.zlibMessage ? outcome.zlibMessage : "error", outcome.zlibResult));
                return false;
            }
            if (!SetEntry(block, m_position, outcome.stored))
                return false;
            const std::uint8_t* data = outcome.stored ? batch.plain.data() + item * kBlockSize
                                                      : batch.packed.data() + item * kBlockSize;
            const std::size_t size = outcome.stored ? kBlockSize : outcome.compressedSize;
            m_output.insert(m_output.end(), data, data + size);
            m_position += size;
        }
        if (!m_cso.WriteAt(start, m_output.data(), m_output.size())) {
            Fail(FormatString("Code 1009-block %llu : Write error\n", static_cast<unsigned long long>(first)));
            return false;
        }
        return true;
    }

    // A position that reaches bit 31 would read as the stored flag.
    bool SetEntry(std::uint64_t block, std::uint64_t position, bool stored)
    {
        if (position > CsoHeader::kPositionMask) {
            Fail(FormatString("Code 1011-block %llu : the CSO would pass 2 GiB, which its index cannot address;"
                              " this image does not compress enough for a CSO file\n",
                              static_cast<unsigned long long>(block)));
            return false;
        }
        m_index[block] = static_cast<std::uint32_t>(position) | (stored ? CsoHeader::kStoredFlag : 0u);
        return true;
    }

    void Fail(const CString& text) { ShowBox(m_feedback, text); }

    const BinaryFile& m_iso;
    std::uint64_t m_imageLength;
    std::vector<ZlibStream>& m_deflaters;
    BinaryFile& m_cso;
    OperationFeedback& m_feedback;
    std::uint64_t m_blockCount;
    std::vector<std::uint32_t> m_index;
    std::uint64_t m_position;
    std::array<CsoBatch, kPipelineSlots> m_batches;
    std::vector<std::uint8_t> m_output;
    std::array<std::uint8_t, kBlockSize> m_zeroBlock{};
    BlockOutcome m_zeroOutcome;
};

} // namespace

ConversionResult ConvertIsoToCso(const ConversionRequest& request, OperationFeedback& feedback)
{
    ConversionResult result;
    feedback.SetStatusText("Compression ISO2CSO, please Wait");

    BinaryFile iso;
    if (!iso.OpenRead(request.inputPath)) {
        ShowPathBox(feedback, "Code 1001e - Error Opening %s", request.inputPath);
        return result;
    }
    if (!IsPspImage(iso)) {
        ShowPathBox(feedback, "Code 50 PSP - invalid PSP iso  file header  %s", request.inputPath);
        return result;
    }
    if (!iso.Size(result.inputLength) || result.inputLength > kMaxImageLength) {
        ShowPathBox(feedback, "Code 1003-Can't get file siz %s\n", request.inputPath);
        return result;
    }

    const unsigned threads = BatchWorkers::Resolve(request.threads);
    std::vector<ZlibStream> deflaters(threads);
    for (ZlibStream& deflater : deflaters) {
        if (const int started = deflater.StartDeflate(request.level, ZlibFraming::Raw); started != Z_OK) {
            ShowBox(feedback, FormatString("Code 1005-deflateInit%s\n", deflater.Message(started)));
            return result;
        }
    }

    OutputFile cso;
    if (IsFolderOrSameFile(request.outputPath, iso) || !cso.Create(request.outputPath)) {
        ShowPathBox(feedback, "Code 10010g - Error create %s", request.outputPath);
        return result;
    }
    // Large: the batches' buffers.
    auto writer = std::make_unique<CsoWriter>(iso, result.inputLength, deflaters, cso.File(), feedback);
    result.blockCount = writer->BlockCount();
    const PipelineEnd end = writer->Run(threads);
    if (end != PipelineEnd::Finished) {
        result.outcome = end == PipelineEnd::Aborted ? ConversionOutcome::Aborted : ConversionOutcome::Failed;
        return result;
    }
    if (!cso.Commit()) {
        ShowPathBox(feedback, "Code 10010g - Error create %s", request.outputPath);
        return result;
    }

    result.outcome = ConversionOutcome::Done;
    result.outputLength = writer->Length();
    result.ratio = SavingRatioText(result.outputLength, result.inputLength);
    feedback.SetStatusText("Compression iso2cso Done !");
    ShowBox(feedback, FormatString("Conversion iso2cso Done ! =>  %s", FileNameOf(request.outputPath).c_str()));
    return result;
}

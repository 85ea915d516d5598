// "iso2cso": a PSP image into a CSO of 2048-byte blocks, each its own raw
// deflate stream, or stored as it is when deflate cannot make it smaller.
//
// Nearly all the time goes into deflate at level 9, so a block is deflated
// only when it is new: a block of zeros takes the bytes deflate gives every
// such block, and a block equal to an earlier one takes that block's bytes.
// Deflate gives equal blocks equal bytes, so the file is the same either way.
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
#include <bit>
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

// How a block's data is found; decided while its batch is read.
enum class BlockSource : std::uint8_t { Deflate, Zeros, Earlier };

std::uint64_t Mix(std::uint64_t value)
{
    value ^= value >> 31;
    value *= 0x9E3779B97F4A7C15ull;
    return value ^ (value >> 29);
}

// Four independent lanes, so the multiplications overlap.
std::uint64_t HashBlock(const std::uint8_t* bytes)
{
    std::uint64_t lanes[4] = {1, 2, 3, 4};
    for (std::size_t at = 0; at < kBlockSize; at += 32) {
        for (std::size_t lane = 0; lane < 4; ++lane) {
            std::uint64_t word = 0;
            std::memcpy(&word, bytes + at + 8 * lane, 8);
            lanes[lane] = (lanes[lane] ^ word) * 0xFF51AFD7ED558CCDull;
            lanes[lane] ^= lanes[lane] >> 32;
        }
    }
    return Mix(lanes[0] ^ Mix(lanes[1] ^ Mix(lanes[2] ^ Mix(lanes[3]))));
}

// The first block seen with each hash. A hash names a block only as a
// candidate: equal hashes are checked byte for byte before a block is reused.
class SeenBlocks {
public:
    static constexpr std::uint64_t kNone = std::numeric_limits<std::uint64_t>::max();

    explicit SeenBlocks(std::uint64_t blockCount) : m_slots(std::bit_ceil(std::max<std::uint64_t>(2 * blockCount, 64)))
    {
    }

    // The earlier block under hash, or kNone after remembering block under it.
    std::uint64_t FindOrAdd(std::uint64_t hash, std::uint64_t block)
    {
        const auto tag = static_cast<std::uint32_t>(hash >> 32);
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t slot = static_cast<std::size_t>(hash) & mask;; slot = (slot + 1) & mask) {
            Slot& entry = m_slots[slot];
            if (entry.blockPlusOne == 0) {
                entry = Slot{tag, static_cast<std::uint32_t>(block + 1)};
                return kNone;
            }
            if (entry.tag == tag)
                return entry.blockPlusOne - 1;
        }
    }

private:
    struct Slot {
        std::uint32_t tag = 0;
        std::uint32_t blockPlusOne = 0; // 0: empty
    };
    // At most half full, so every probe ends soon.
    std::vector<Slot> m_slots;
};

struct CsoBatch {
    std::vector<std::uint8_t> plain = std::vector<std::uint8_t>(kBatchBlocks * kBlockSize);
    std::vector<std::uint8_t> packed = std::vector<std::uint8_t>(kBatchBlocks * kBlockSize);
    std::array<BlockOutcome, kBatchBlocks> outcomes;
    std::array<BlockSource, kBatchBlocks> sources;
    // For BlockSource::Earlier: the equal block before it.
    std::array<std::uint64_t, kBatchBlocks> earlier;
};

class CsoWriter {
public:
    CsoWriter(const BinaryFile& iso, std::uint64_t imageLength, std::vector<ZlibStream>& deflaters,
              BinaryFile& cso, OperationFeedback& feedback)
        : m_iso(iso), m_imageLength(imageLength), m_deflaters(deflaters), m_cso(cso), m_feedback(feedback),
          m_blockCount((imageLength + kBlockSize - 1) / kBlockSize), m_index(m_blockCount + 1),
          m_position(CsoHeader::kSize + 4 * (m_blockCount + 1)), m_seen(m_blockCount)
    {
    }

    std::uint64_t BlockCount() const { return m_blockCount; }
    std::uint64_t Length() const { return m_position; }

    PipelineEnd Run(unsigned threads, ConversionObserver* observer)
    {
        if (!WriteHeadAndIndex())
            return PipelineEnd::Failed;
        const std::vector<std::uint8_t> zeros(kBlockSize);
        Deflate(m_deflaters[0], zeros.data(), m_zeroBlock.data(), m_zeroOutcome);
        const BlockPipelineSteps steps{
            [this](std::size_t slot, std::uint64_t first, std::size_t count) { return Read(slot, first, count); },
            [this](unsigned worker, std::size_t slot, std::size_t item) { Compress(worker, slot, item); },
            [this](std::size_t slot, std::uint64_t first, std::size_t count) { return Write(slot, first, count); },
            ReportBlocksTo(observer),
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
        for (std::size_t item = 0; item < count; ++item)
            batch.sources[item] = SourceOf(batch, first, item);
        return true;
    }

    BlockSource SourceOf(CsoBatch& batch, std::uint64_t first, std::size_t item)
    {
        const std::uint8_t* plain = batch.plain.data() + item * kBlockSize;
        if (IsAllZero(plain, kBlockSize))
            return BlockSource::Zeros;
        const std::uint64_t earlier = m_seen.FindOrAdd(HashBlock(plain), first + item);
        if (earlier == SeenBlocks::kNone)
            return BlockSource::Deflate;
        // The earlier block is never the image's partial last one, so it is
        // read back whole. One that cannot be read back is simply deflated.
        const std::uint8_t* earlierPlain = m_earlierPlain.data();
        if (earlier >= first)
            earlierPlain = batch.plain.data() + (earlier - first) * kBlockSize;
        else if (!m_iso.ReadAt(earlier * kBlockSize, m_earlierPlain.data(), kBlockSize))
            return BlockSource::Deflate;
        if (std::memcmp(plain, earlierPlain, kBlockSize) != 0)
            return BlockSource::Deflate;
        batch.earlier[item] = earlier;
        return BlockSource::Earlier;
    }

    // Worker threads: one block, with the worker's own stream.
    void Compress(unsigned worker, std::size_t slot, std::size_t item)
    {
        CsoBatch& batch = m_batches[slot];
        if (batch.sources[item] != BlockSource::Deflate)
            return;
        Deflate(m_deflaters[worker], batch.plain.data() + item * kBlockSize, batch.packed.data() + item * kBlockSize,
                batch.outcomes[item]);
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
            const std::uint64_t block = first + item;
            const std::uint8_t* plain = batch.plain.data() + item * kBlockSize;
            if (batch.sources[item] == BlockSource::Earlier) {
                if (!AppendEarlier(block, batch.earlier[item], plain, start))
                    return false;
                continue;
            }
            const bool zeros = batch.sources[item] == BlockSource::Zeros;
            const BlockOutcome& outcome = zeros ? m_zeroOutcome : batch.outcomes[item];
            if (outcome.zlibResult != Z_STREAM_END) {
                Fail(FormatString("Code 1008-block %llu:deflate : %s[%d]\n", static_cast<unsigned long long>(block),
                                  outcome.zlibMessage ? outcome.zlibMessage : "error", outcome.zlibResult));
                return false;
            }
            if (!SetEntry(block, m_position, outcome.stored))
                return false;
            const std::uint8_t* data = outcome.stored ? plain
                : zeros                                ? m_zeroBlock.data()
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

    // The data of block, equal to the earlier block: that block's bytes, from
    // this batch's output or read back from the file (batchStart onwards is
    // not written yet).
    bool AppendEarlier(std::uint64_t block, std::uint64_t earlier, const std::uint8_t* plain, std::uint64_t batchStart)
    {
        const bool stored = (m_index[earlier] & CsoHeader::kStoredFlag) != 0;
        if (!SetEntry(block, m_position, stored))
            return false;
        if (stored) {
            m_output.insert(m_output.end(), plain, plain + kBlockSize);
            m_position += kBlockSize;
            return true;
        }
        // Entry earlier + 1 is set: it is at most this block's.
        const std::uint64_t from = m_index[earlier] & CsoHeader::kPositionMask;
        const std::uint64_t size = (m_index[earlier + 1] & CsoHeader::kPositionMask) - from;
        const std::size_t at = m_output.size();
        m_output.resize(at + size);
        if (from >= batchStart) {
            std::memcpy(m_output.data() + at, m_output.data() + (from - batchStart), size);
        } else if (!m_cso.ReadAt(from, m_output.data() + at, size)) {
            Fail(FormatString("Code 1009-block %llu : Write error\n", static_cast<unsigned long long>(block)));
            return false;
        }
        m_position += size;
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
    SeenBlocks m_seen;
    std::array<std::uint8_t, kBlockSize> m_earlierPlain{};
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
    if (request.observer)
        request.observer->ConversionStarted(result.blockCount);
    const PipelineEnd end = writer->Run(threads, request.observer);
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
    if (request.observer)
        request.observer->ConversionDone(result);
    ShowBox(feedback, FormatString("Conversion iso2cso Done ! =>  %s", FileNameOf(request.outputPath).c_str()));
    return result;
}

// "iso2dax": a PSP image into a DAX of 8192-byte frames, each its own zlib
// stream, made as compress2 makes it.
#include "ImageConversion.h"

#include "BatchWorkers.h"
#include "BlockPipeline.h"
#include "ByteOrder.h"
#include "ConversionSteps.h"
#include "DaxFormat.h"
#include "OutputFile.h"
#include "PathName.h"
#include "PspImageCheck.h"
#include "ZlibStream.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr std::uint32_t kFrameSize = DaxHeader::kFrameSize;
constexpr std::uint32_t kFrameRoom = DaxHeader::kMaxFrameData;
constexpr std::size_t kBatchFrames = 256;
constexpr std::uint64_t kMaxU32 = std::numeric_limits<std::uint32_t>::max();

struct FrameOutcome {
    int zlibResult = Z_STREAM_END;
    std::uint16_t compressedSize = 0;
};

struct DaxBatch {
    std::vector<std::uint8_t> plain = std::vector<std::uint8_t>(kBatchFrames * kFrameSize);
    std::vector<std::uint8_t> packed = std::vector<std::uint8_t>(kBatchFrames * kFrameRoom);
    std::array<FrameOutcome, kBatchFrames> outcomes;
};

class DaxWriter {
public:
    DaxWriter(const BinaryFile& iso, std::uint32_t imageLength, std::vector<ZlibStream>& deflaters,
              BinaryFile& dax, OperationFeedback& feedback)
        : m_iso(iso), m_deflaters(deflaters), m_dax(dax), m_feedback(feedback)
    {
        m_header.imageLength = imageLength;
        m_offsets.resize(m_header.FrameCount());
        m_lengths.resize(m_header.FrameCount());
        m_position = m_header.TablesEnd();
    }

    std::uint64_t FrameCount() const { return m_header.FrameCount(); }
    std::uint64_t Length() const { return m_position; }

    PipelineEnd Run(unsigned threads, ConversionObserver* observer)
    {
        if (!WriteHeadAndTables())
            return PipelineEnd::Failed;
        const BlockPipelineSteps steps{
            [this](std::size_t slot, std::uint64_t first, std::size_t count) { return Read(slot, first, count); },
            [this](unsigned worker, std::size_t slot, std::size_t item) { Compress(worker, slot, item); },
            [this](std::size_t slot, std::uint64_t first, std::size_t count) { return Write(slot, first, count); },
            ReportBlocksTo(observer),
        };
        const PipelineEnd end = RunBlockPipeline(FrameCount(), kBatchFrames, threads, steps, m_feedback);
        if (end != PipelineEnd::Finished)
            return end;
        return WriteHeadAndTables() ? PipelineEnd::Finished : PipelineEnd::Failed;
    }

private:
    bool WriteHeadAndTables()
    {
        const auto head = m_header.Encode();
        const std::size_t frames = m_offsets.size();
        std::vector<std::uint8_t> tables(6 * frames);
        for (std::size_t frame = 0; frame < frames; ++frame) {
            kelvo::StoreLE32(tables.data() + 4 * frame, m_offsets[frame]);
            kelvo::StoreLE16(tables.data() + 4 * frames + 2 * frame, m_lengths[frame]);
        }
        if (m_dax.WriteAt(0, head.data(), head.size()) && m_dax.WriteAt(head.size(), tables.data(), tables.size()))
            return true;
        Fail("I/O write error.\n");
        return false;
    }

    bool Read(std::size_t slot, std::uint64_t first, std::size_t count)
    {
        m_firstOf[slot] = first;
        const std::uint64_t offset = first * kFrameSize;
        const auto length = static_cast<std::size_t>(
            std::min<std::uint64_t>(count * kFrameSize, m_header.imageLength - offset));
        if (!m_iso.ReadAt(offset, m_batches[slot].plain.data(), length)) {
            Fail(FormatString("Frame %llu of the image cannot be read.\n", static_cast<unsigned long long>(first)));
            return false;
        }
        return true;
    }

    // Worker threads: one frame, with the worker's own stream.
    void Compress(unsigned worker, std::size_t slot, std::size_t item)
    {
        DaxBatch& batch = m_batches[slot];
        FrameOutcome& outcome = batch.outcomes[item];
        std::size_t produced = 0;
        const std::uint32_t bytes = m_header.FrameBytes(m_firstOf[slot] + item);
        outcome.zlibResult = m_deflaters[worker].Block(batch.plain.data() + item * kFrameSize, bytes,
                                                          batch.packed.data() + item * kFrameRoom, kFrameRoom,
                                                          produced);
        outcome.compressedSize = static_cast<std::uint16_t>(produced);
    }

    bool Write(std::size_t slot, std::uint64_t first, std::size_t count)
    {
        DaxBatch& batch = m_batches[slot];
        m_output.clear();
        const std::uint64_t start = m_position;
        for (std::size_t item = 0; item < count; ++item) {
            const FrameOutcome& outcome = batch.outcomes[item];
            if (outcome.zlibResult == Z_OK || outcome.zlibResult == Z_BUF_ERROR) {
                Fail("Not enough memory in compressed buffer!\n");
                return false;
            }
            if (outcome.zlibResult != Z_STREAM_END) {
                Fail("Memory error while compressing.");
                return false;
            }
            // A position past 4 GiB would not fit its u32 field.
            if (m_position + outcome.compressedSize > kMaxU32) {
                Fail("The DAX file would pass 4 GiB, which its frame table cannot address;"
                     " this image does not compress enough for a DAX file.\n");
                return false;
            }
            m_offsets[first + item] = static_cast<std::uint32_t>(m_position);
            m_lengths[first + item] = outcome.compressedSize;
            const std::uint8_t* data = batch.packed.data() + item * kFrameRoom;
            m_output.insert(m_output.end(), data, data + outcome.compressedSize);
            m_position += outcome.compressedSize;
        }
        if (!m_dax.WriteAt(start, m_output.data(), m_output.size())) {
            Fail("I/O write error.\n");
            return false;
        }
        return true;
    }

    void Fail(const CString& text) { ShowBox(m_feedback, text); }

    const BinaryFile& m_iso;
    std::vector<ZlibStream>& m_deflaters;
    BinaryFile& m_dax;
    OperationFeedback& m_feedback;
    DaxHeader m_header;
    std::vector<std::uint32_t> m_offsets;
    std::vector<std::uint16_t> m_lengths;
    std::uint64_t m_position = 0;
    std::array<DaxBatch, kPipelineSlots> m_batches;
    std::array<std::uint64_t, kPipelineSlots> m_firstOf{};
    std::vector<std::uint8_t> m_output;
};

} // namespace

CString DaxNameFor(const CString& isoName)
{
    return CPathName(isoName.c_str()).GetTitle() + ".dax";
}

ConversionResult ConvertIsoToDax(const ConversionRequest& request, OperationFeedback& feedback)
{
    ConversionResult result;
    feedback.SetStatusText("Compression ISO2DAX, please Wait");

    BinaryFile iso;
    if (!iso.OpenRead(request.inputPath)) {
        ShowPathBox(feedback, "Code 5101e - Error Opening %s", request.inputPath);
        return result;
    }
    if (!IsPspImage(iso)) {
        ShowPathBox(feedback, "Code 50 PSP - invalid PSP iso  file header  %s", request.inputPath);
        return result;
    }
    if (!iso.Size(result.inputLength)) {
        ShowBox(feedback, "Error getting file size.\n");
        return result;
    }
    if (result.inputLength > kMaxU32) {
        ShowPathBox(feedback, "The image %s is 4 GiB or larger, more than a DAX file can hold.\n", request.inputPath);
        return result;
    }

    const unsigned threads = BatchWorkers::Resolve(request.threads);
    std::vector<ZlibStream> deflaters(threads);
    for (ZlibStream& deflater : deflaters) {
        if (deflater.StartDeflate(request.level, ZlibFraming::Zlib) != Z_OK) {
            ShowBox(feedback, "Memory error while compressing.");
            return result;
        }
    }

    OutputFile dax;
    if (IsFolderOrSameFile(request.outputPath, iso) || !dax.Create(request.outputPath)) {
        ShowPathBox(feedback, "Code 903o-Cannot create output file %s\n", request.outputPath);
        return result;
    }
    auto writer = std::make_unique<DaxWriter>(iso, static_cast<std::uint32_t>(result.inputLength), deflaters,
                                              dax.File(), feedback);
    result.blockCount = writer->FrameCount();
    if (request.observer)
        request.observer->ConversionStarted(result.blockCount);
    const PipelineEnd end = writer->Run(threads, request.observer);
    if (end != PipelineEnd::Finished) {
        result.outcome = end == PipelineEnd::Aborted ? ConversionOutcome::Aborted : ConversionOutcome::Failed;
        return result;
    }
    if (!dax.Commit()) {
        ShowPathBox(feedback, "Code 903o-Cannot create output file %s\n", request.outputPath);
        return result;
    }

    result.outcome = ConversionOutcome::Done;
    result.outputLength = writer->Length();
    result.ratio = SavingRatioText(result.outputLength, result.inputLength);
    feedback.SetStatusText("Compression iso2dax Done !");
    if (request.observer)
        request.observer->ConversionDone(result);
    ShowBox(feedback, FormatString("Conversion iso2dax Done ! =>  %s", FileNameOf(request.outputPath).c_str()));
    return result;
}

// "dax2iso": a DAX back into the image, exactly as long as its header says.
#include "ImageConversion.h"

#include "BatchWorkers.h"
#include "BlockPipeline.h"
#include "ConversionSteps.h"
#include "DaxLayout.h"
#include "GatherRead.h"
#include "OutputFile.h"
#include "ZlibStream.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr std::uint32_t kFrameSize = DaxHeader::kFrameSize;
constexpr std::size_t kBatchFrames = 256;

struct FrameOutcome {
    int zlibResult = Z_STREAM_END;
    std::size_t produced = 0;
};

struct IsoBatch {
    std::vector<FilePiece> frames;
    std::vector<std::size_t> starts;
    std::vector<std::uint8_t> packed;
    std::vector<std::uint8_t> plain = std::vector<std::uint8_t>(kBatchFrames * kFrameSize);
    std::array<FrameOutcome, kBatchFrames> outcomes;
};

CString FrameFaultText(DaxLayoutFault fault, std::uint64_t frame)
{
    switch (fault) {
    case DaxLayoutFault::NotDax:
        return "Input is not a valid DAX file.\n";
    case DaxLayoutFault::ShortTables:
        return "Corrupted input file.\n";
    case DaxLayoutFault::LongFrame:
        return FormatString("Frame %llu is longer than 9216 bytes: the DAX file is damaged.\n",
                            static_cast<unsigned long long>(frame));
    case DaxLayoutFault::FramePastEnd:
    case DaxLayoutFault::None:
        break;
    }
    return "Input seems to be corrupted.\n";
}

class IsoWriter {
public:
    IsoWriter(const BinaryFile& dax, const DaxLayout& layout, std::vector<ZlibStream>& inflaters, BinaryFile& iso,
              OperationFeedback& feedback)
        : m_dax(dax), m_layout(layout), m_inflaters(inflaters), m_iso(iso), m_feedback(feedback)
    {
    }

    PipelineEnd Run(unsigned threads, ConversionObserver* observer)
    {
        const BlockPipelineSteps steps{
            [this](std::size_t slot, std::uint64_t first, std::size_t count) { return Read(slot, first, count); },
            [this](unsigned worker, std::size_t slot, std::size_t item) { Expand(worker, slot, item); },
            [this](std::size_t slot, std::uint64_t first, std::size_t count) { return Write(slot, first, count); },
            ReportBlocksTo(observer),
        };
        return RunBlockPipeline(m_layout.header.FrameCount(), kBatchFrames, threads, steps, m_feedback);
    }

private:
    bool Read(std::size_t slot, std::uint64_t first, std::size_t count)
    {
        IsoBatch& batch = m_batches[slot];
        if (!ReadDaxFrames(m_dax, m_layout, first, count, batch.frames)) {
            ShowBox(m_feedback, "Corrupted input file.\n");
            return false;
        }
        // Checked before the output was made; checked again, as the file may have changed since.
        for (std::size_t item = 0; item < count; ++item) {
            if (const DaxLayoutFault fault = CheckDaxFrame(m_layout, batch.frames[item]); fault != DaxLayoutFault::None) {
                ShowBox(m_feedback, FrameFaultText(fault, first + item));
                return false;
            }
        }
        std::size_t failed = 0;
        if (!GatherPieces(m_dax, batch.frames, batch.packed, batch.starts, failed)) {
            ShowBox(m_feedback, "Input seems to be corrupted.\n");
            return false;
        }
        return true;
    }

    // Worker threads: one frame, with the worker's own stream.
    void Expand(unsigned worker, std::size_t slot, std::size_t item)
    {
        IsoBatch& batch = m_batches[slot];
        FrameOutcome& outcome = batch.outcomes[item];
        outcome.zlibResult = m_inflaters[worker].Block(batch.packed.data() + batch.starts[item],
                                                        batch.frames[item].length,
                                                        batch.plain.data() + item * kFrameSize, kFrameSize,
                                                        outcome.produced);
    }

    bool Write(std::size_t slot, std::uint64_t first, std::size_t count)
    {
        const IsoBatch& batch = m_batches[slot];
        std::size_t length = 0;
        for (std::size_t item = 0; item < count; ++item) {
            const FrameOutcome& outcome = batch.outcomes[item];
            // A frame that gives back less would shift the rest of the image.
            const std::uint32_t needed = m_layout.header.FrameBytes(first + item);
            if (outcome.zlibResult != Z_STREAM_END || outcome.produced < needed) {
                ShowBox(m_feedback, "Error while decompressing (corrupt input?)\n");
                return false;
            }
            length += needed;
        }
        if (!m_iso.WriteAt(first * kFrameSize, batch.plain.data(), length)) {
            ShowBox(m_feedback, "I/O error writing to output file.\n");
            return false;
        }
        return true;
    }

    const BinaryFile& m_dax;
    const DaxLayout& m_layout;
    std::vector<ZlibStream>& m_inflaters;
    BinaryFile& m_iso;
    OperationFeedback& m_feedback;
    std::array<IsoBatch, kPipelineSlots> m_batches;
};

} // namespace

ConversionResult ConvertDaxToIso(const ConversionRequest& request, OperationFeedback& feedback)
{
    ConversionResult result;
    feedback.SetStatusText("Decompressing DAX2ISO, please Wait");

    BinaryFile dax;
    if (!dax.OpenRead(request.inputPath)) {
        ShowPathBox(feedback, "Code 6003- Cannot open input file %s\n", request.inputPath);
        return result;
    }
    DaxLayout layout;
    std::uint64_t badFrame = 0;
    DaxLayoutFault fault = ReadDaxLayout(dax, layout);
    if (fault == DaxLayoutFault::None)
        fault = CheckDaxFrames(dax, layout, badFrame);
    if (fault != DaxLayoutFault::None) {
        ShowBox(feedback, FrameFaultText(fault, badFrame));
        return result;
    }
    result.inputLength = layout.fileSize;
    result.blockCount = layout.header.FrameCount();

    const unsigned threads = BatchWorkers::Resolve(request.threads);
    std::vector<ZlibStream> inflaters(threads);
    for (ZlibStream& inflater : inflaters) {
        if (inflater.StartInflate(ZlibFraming::Zlib) != Z_OK) {
            ShowBox(feedback, "Error while decompressing (corrupt input?)\n");
            return result;
        }
    }

    OutputFile iso;
    if (IsFolderOrSameFile(request.outputPath, dax) || !iso.Create(request.outputPath)) {
        ShowPathBox(feedback, "Code 6004-Cannot create output file %s\n", request.outputPath);
        return result;
    }
    auto writer = std::make_unique<IsoWriter>(dax, layout, inflaters, iso.File(), feedback);
    if (request.observer)
        request.observer->ConversionStarted(result.blockCount);
    const PipelineEnd end = writer->Run(threads, request.observer);
    if (end != PipelineEnd::Finished) {
        result.outcome = end == PipelineEnd::Aborted ? ConversionOutcome::Aborted : ConversionOutcome::Failed;
        return result;
    }
    if (!iso.Commit()) {
        ShowPathBox(feedback, "Code 6004-Cannot create output file %s\n", request.outputPath);
        return result;
    }

    result.outcome = ConversionOutcome::Done;
    result.outputLength = layout.header.imageLength;
    result.ratio = ShareRatioText(result.inputLength, result.outputLength);
    feedback.SetStatusText("Decompression dax2iso Done !");
    if (request.observer)
        request.observer->ConversionDone(result);
    ShowBox(feedback, FormatString("Conversion dax2iso Done ! =>  %s", FileNameOf(request.outputPath).c_str()));
    return result;
}

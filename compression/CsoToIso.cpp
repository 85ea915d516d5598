// "cso2iso": a CSO back into the image, exactly as long as its header says.
#include "ImageConversion.h"

#include "BatchWorkers.h"
#include "BlockPipeline.h"
#include "ConversionSteps.h"
#include "CsoLayout.h"
#include "GatherRead.h"
#include "OutputFile.h"
#include "ZlibStream.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr std::size_t kBatchBytes = 2u << 20;

struct BlockOutcome {
    int zlibResult = Z_STREAM_END;
    const char* zlibMessage = nullptr;
    std::size_t produced = 0;
};

struct IsoBatch {
    std::vector<std::uint32_t> entries;
    std::vector<CsoBlock> blocks;
    std::vector<FilePiece> pieces;
    std::vector<std::size_t> starts;
    std::vector<std::uint8_t> packed;
    std::vector<std::uint8_t> plain;
    std::vector<BlockOutcome> outcomes;
};

CString BadEntryText(std::uint64_t block, const std::string& path)
{
    return FormatString("Code 1112-block %llu : the index of %s is damaged (a block out of order, too long or past"
                        " the end of the file); make the CSO again from its ISO\n",
                        static_cast<unsigned long long>(block), path.c_str());
}

class IsoWriter {
public:
    IsoWriter(const BinaryFile& cso, const std::string& csoPath, const CsoLayout& layout,
              std::vector<ZlibStream>& inflaters, BinaryFile& iso, OperationFeedback& feedback)
        : m_cso(cso), m_csoPath(csoPath), m_layout(layout), m_inflaters(inflaters), m_iso(iso),
          m_feedback(feedback)
    {
    }

    std::size_t BatchBlocks() const { return std::max<std::size_t>(1, kBatchBytes / m_layout.header.blockSize); }

    PipelineEnd Run(unsigned threads, ConversionObserver* observer)
    {
        const BlockPipelineSteps steps{
            [this](std::size_t slot, std::uint64_t first, std::size_t count) { return Read(slot, first, count); },
            [this](unsigned worker, std::size_t slot, std::size_t item) { Expand(worker, slot, item); },
            [this](std::size_t slot, std::uint64_t first, std::size_t count) { return Write(slot, first, count); },
            ReportBlocksTo(observer),
        };
        return RunBlockPipeline(m_layout.blockCount, BatchBlocks(), threads, steps, m_feedback);
    }

private:
    std::uint32_t BlockSize() const { return m_layout.header.blockSize; }

    bool Read(std::size_t slot, std::uint64_t first, std::size_t count)
    {
        IsoBatch& batch = m_batches[slot];
        if (!ReadCsoIndex(m_cso, first, count, batch.entries)) {
            ShowPathBox(m_feedback, "Code 1105-file read error %s\n", m_csoPath);
            return false;
        }
        batch.blocks.resize(count);
        batch.pieces.resize(count);
        for (std::size_t item = 0; item < count; ++item) {
            // Checked before the output was made; checked again, as the file may have changed since.
            CsoBlock& block = batch.blocks[item];
            if (!LocateCsoBlock(m_layout, first + item, batch.entries[item], batch.entries[item + 1], block)) {
                ShowBox(m_feedback, BadEntryText(first + item, m_csoPath));
                return false;
            }
            batch.pieces[item] = FilePiece{block.position, block.length};
        }
        std::size_t failed = 0;
        if (!GatherPieces(m_cso, batch.pieces, batch.packed, batch.starts, failed)) {
            ShowBox(m_feedback, FormatString("Code 1107-block %llu : read error\n",
                                             static_cast<unsigned long long>(first + failed)));
            return false;
        }
        batch.plain.resize(count * BlockSize());
        batch.outcomes.resize(count);
        return true;
    }

    // Worker threads: one block, with the worker's own stream.
    void Expand(unsigned worker, std::size_t slot, std::size_t item)
    {
        IsoBatch& batch = m_batches[slot];
        const CsoBlock& block = batch.blocks[item];
        const std::uint8_t* data = batch.packed.data() + batch.starts[item];
        std::uint8_t* out = batch.plain.data() + item * BlockSize();
        BlockOutcome& outcome = batch.outcomes[item];
        outcome = BlockOutcome{};
        if (block.stored) {
            std::memcpy(out, data, block.length);
            outcome.produced = block.length;
            return;
        }
        ZlibStream& inflater = m_inflaters[worker];
        outcome.zlibResult = inflater.Block(data, block.length, out, BlockSize(), outcome.produced);
        if (outcome.zlibResult != Z_STREAM_END)
            outcome.zlibMessage = inflater.Message(outcome.zlibResult);
    }

    bool Write(std::size_t slot, std::uint64_t first, std::size_t count)
    {
        const IsoBatch& batch = m_batches[slot];
        std::size_t length = 0;
        for (std::size_t item = 0; item < count; ++item) {
            const BlockOutcome& outcome = batch.outcomes[item];
            const std::uint64_t block = first + item;
            if (outcome.zlibResult != Z_STREAM_END) {
                ShowBox(m_feedback, FormatString("Code 1108-inflate : %s\n", outcome.zlibMessage));
                return false;
            }
            // Every block must give back the whole of its part of the image.
            const std::uint32_t needed = m_layout.NeededBytes(block);
            if (outcome.produced < needed) {
                ShowBox(m_feedback, FormatString("Code 1109-block %llu : block size error %zu != %u\n",
                                                 static_cast<unsigned long long>(block), outcome.produced,
                                                 BlockSize()));
                return false;
            }
            length += needed;
        }
        if (!m_iso.WriteAt(first * BlockSize(), batch.plain.data(), length)) {
            ShowBox(m_feedback, FormatString("Code 1110-block %llu : Write error\n",
                                             static_cast<unsigned long long>(first)));
            return false;
        }
        return true;
    }

    const BinaryFile& m_cso;
    const std::string& m_csoPath;
    const CsoLayout& m_layout;
    std::vector<ZlibStream>& m_inflaters;
    BinaryFile& m_iso;
    OperationFeedback& m_feedback;
    std::array<IsoBatch, kPipelineSlots> m_batches;
};

// Shows why the CSO cannot be read; false then.
bool CheckCso(const BinaryFile& cso, const std::string& path, CsoLayout& layout, OperationFeedback& feedback)
{
    std::uint64_t badBlock = 0;
    CsoLayoutFault fault = ReadCsoLayout(cso, layout);
    if (fault == CsoLayoutFault::None)
        fault = CheckCsoIndex(cso, layout, badBlock);
    switch (fault) {
    case CsoLayoutFault::None:
        return true;
    case CsoLayoutFault::ShortHeader:
        ShowPathBox(feedback, "Code 11010e - Error Opening %s", path);
        break;
    case CsoLayoutFault::NotCso:
        ShowPathBox(feedback, "Code 11011 - ciso file format error %s", path);
        break;
    case CsoLayoutFault::ShortIndex:
        ShowPathBox(feedback, "Code 1105-file read error %s\n", path);
        break;
    case CsoLayoutFault::BadEntry:
        ShowBox(feedback, BadEntryText(badBlock, path));
        break;
    }
    return false;
}

} // namespace

ConversionResult ConvertCsoToIso(const ConversionRequest& request, OperationFeedback& feedback)
{
    ConversionResult result;
    feedback.SetStatusText("DeCompression CSO2ISO, please Wait");

    BinaryFile cso;
    if (!cso.OpenRead(request.inputPath)) {
        ShowPathBox(feedback, "Code 11010f - Error Opening %s", request.inputPath);
        return result;
    }
    CsoLayout layout;
    if (!CheckCso(cso, request.inputPath, layout, feedback))
        return result;
    result.inputLength = layout.fileSize;
    result.blockCount = layout.blockCount;

    const unsigned threads = BatchWorkers::Resolve(request.threads);
    std::vector<ZlibStream> inflaters(threads);
    for (ZlibStream& inflater : inflaters) {
        if (const int started = inflater.StartInflate(ZlibFraming::Raw); started != Z_OK) {
            ShowBox(feedback, FormatString("Code 1106-deflateInit%s\n", inflater.Message(started)));
            return result;
        }
    }

    OutputFile iso;
    if (IsFolderOrSameFile(request.outputPath, cso) || !iso.Create(request.outputPath)) {
        ShowPathBox(feedback, "Code 11010g - Error create %s", request.outputPath);
        return result;
    }
    auto writer = std::make_unique<IsoWriter>(cso, request.inputPath, layout, inflaters, iso.File(), feedback);
    if (request.observer)
        request.observer->ConversionStarted(result.blockCount);
    const PipelineEnd end = writer->Run(threads, request.observer);
    if (end != PipelineEnd::Finished) {
        result.outcome = end == PipelineEnd::Aborted ? ConversionOutcome::Aborted : ConversionOutcome::Failed;
        return result;
    }
    if (!iso.Commit()) {
        ShowPathBox(feedback, "Code 11010g - Error create %s", request.outputPath);
        return result;
    }

    result.outcome = ConversionOutcome::Done;
    result.outputLength = layout.outputLength;
    result.ratio = ShareRatioText(result.inputLength, result.outputLength);
    feedback.SetStatusText("decompress cso2iso Done !");
    if (request.observer)
        request.observer->ConversionDone(result);
    ShowBox(feedback, FormatString("Conversion cso2iso Done ! =>  %s", FileNameOf(request.outputPath).c_str()));
    return result;
}

#include "BlockPipeline.h"

#include "BatchWorkers.h"
#include "ConversionSteps.h"

#include <algorithm>
#include <array>

PipelineEnd RunBlockPipeline(std::uint64_t itemCount, std::size_t batchItems, unsigned threads,
                             const BlockPipelineSteps& steps, OperationFeedback& feedback)
{
    batchItems = static_cast<std::size_t>(std::clamp<std::uint64_t>(itemCount / 100, 1, batchItems));
    const std::uint64_t batchCount = (itemCount + batchItems - 1) / batchItems;
    auto firstOf = [&](std::uint64_t batch) { return batch * batchItems; };
    auto countOf = [&](std::uint64_t batch) {
        return static_cast<std::size_t>(std::min<std::uint64_t>(batchItems, itemCount - firstOf(batch)));
    };

    ProgressSteps progress(feedback, itemCount);
    std::array<BatchWorkers::Batch, kPipelineSlots> batches;
    // Declared after the batches: its threads are joined before they go away.
    BatchWorkers workers(threads);
    const auto keepGoing = [&feedback] { return !feedback.AbortRequested(); };

    std::uint64_t queued = 0;
    for (std::uint64_t written = 0; written < batchCount; ++written) {
        while (queued < batchCount && queued - written < kPipelineSlots) {
            const std::size_t slot = queued % kPipelineSlots;
            if (!steps.read(slot, firstOf(queued), countOf(queued)))
                return PipelineEnd::Failed;
            workers.Submit(batches[slot], countOf(queued), [&steps, slot](unsigned worker, std::size_t item) {
                steps.work(worker, slot, item);
            });
            ++queued;
        }
        const std::size_t slot = written % kPipelineSlots;
        if (!workers.Wait(batches[slot], keepGoing))
            return PipelineEnd::Aborted;
        if (!steps.write(slot, firstOf(written), countOf(written)))
            return PipelineEnd::Failed;
        progress.Report(firstOf(written) + countOf(written));
        if (steps.written)
            steps.written(firstOf(written) + countOf(written));
    }
    return PipelineEnd::Finished;
}

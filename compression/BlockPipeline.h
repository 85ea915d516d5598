// The block conversions' common course: the image is cut into items (blocks
// or frames) that are taken in batches through three steps,
//
//   read   calling thread, batch after batch, in order
//   work   worker threads, item by item, pure computation
//   write  calling thread, batch after batch, in order
//
// with up to kSlots batches in flight, so reading and writing overlap the
// work. Each step finds its batch's buffers by slot number. The output
// depends only on what read and work produce, never on the thread count.
#pragma once

#include "OperationFeedback.h"

#include <cstddef>
#include <cstdint>
#include <functional>

enum class PipelineEnd { Finished, Failed, Aborted };

struct BlockPipelineSteps {
    // false after the step has shown its failure.
    std::function<bool(std::size_t slot, std::uint64_t firstItem, std::size_t count)> read;
    std::function<void(unsigned worker, std::size_t slot, std::size_t itemInBatch)> work;
    std::function<bool(std::size_t slot, std::uint64_t firstItem, std::size_t count)> write;
    // Optional: the items written so far, after each written batch.
    std::function<void(std::uint64_t written)> written;
};

constexpr std::size_t kPipelineSlots = 3;

// Reports progress after each written batch and checks for abort while it
// waits. A batch holds at most batchItems and at most a hundredth of the
// items, so a small image still reports its progress a hundred times. An abort or a failed step ends the run once the workers have stopped.
PipelineEnd RunBlockPipeline(std::uint64_t itemCount, std::size_t batchItems, unsigned threads,
                             const BlockPipelineSteps& steps, OperationFeedback& feedback);

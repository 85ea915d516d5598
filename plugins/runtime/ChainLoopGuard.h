// Walks that follow a chain of records through the file's own pointers (each
// next position computed from the current record alone) loop for ever when a
// pointer leads back to a record already passed. The guard finds such a loop
// in constant memory (Brent's cycle check: each position is compared with one
// saved at every power-of-two step) within twice the loop's reach.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

namespace kelvo {

class ChainLoopGuard {
public:
    // Call with every position the walk reaches; a position seen again ends
    // the call as damaged input (Code 101t) naming what loops.
    void Visit(const std::string& path, std::uint64_t position, const char* what);

private:
    std::uint64_t m_saved = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t m_power = 1;
    std::uint64_t m_steps = 0;
};

} // namespace kelvo

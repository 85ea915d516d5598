/*
 * Stops a walk whose chain returns to a saved position.
 */
#include "ChainLoopGuard.h"

#include "PluginFailure.h"

namespace kelvo {

void ChainLoopGuard::Visit(const std::string& path, std::uint64_t position, const char* what)
{
    if (position == m_saved)
        FailDamaged(path, std::string(what) + " loops back to a record it has passed");
    // Positions are saved on visits 1, 3, 7, 15 and so on.
    if (++m_steps == m_power) {
        m_saved = position;
        m_power *= 2;
        m_steps = 0;
    }
}

} // namespace kelvo

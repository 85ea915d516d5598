#include "NumberedStrings.h"

#include "PluginFailure.h"

namespace kelvo {

std::uint64_t NumberedStrings::After(std::uint64_t start)
{
    return start + m_file.String(start).size() + 1;
}

std::string NumberedStrings::At(std::uint64_t number, const char* what)
{
    // Every string takes at least its NUL.
    const std::uint64_t pool = m_checkpoints.front();
    if (pool >= m_file.Size() || number >= m_file.Size() - pool)
        FailDamaged(m_file.Path(), std::string(what) + " " + std::to_string(number) + " of the pool at " +
                                       std::to_string(pool) + " lies past the end of the file");
    const std::uint64_t checkpoint = number / kStride;
    while (m_checkpoints.size() <= checkpoint) {
        std::uint64_t at = m_checkpoints.back();
        for (std::uint64_t i = 0; i < kStride; ++i)
            at = After(at);
        m_checkpoints.push_back(at);
    }
    std::uint64_t at = m_checkpoints[checkpoint];
    for (std::uint64_t i = 0; i < number % kStride; ++i)
        at = After(at);
    return m_file.String(at);
}

} // namespace kelvo

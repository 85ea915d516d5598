#include "FolderTreeWalk.h"

#include "PluginFailure.h"

#include <string>

namespace kelvo {

void FolderTreeWalk::Visit(std::uint64_t offset)
{
    if (m_limits.maxRecords != 0 && m_visited.size() >= m_limits.maxRecords)
        FailDamaged(m_file.Path(), "its folder tree reaches more than the " + std::to_string(m_limits.maxRecords) +
                                       " records the table can hold (at " + std::to_string(offset) + ")");
    if (!m_visited.insert(offset).second)
        FailDamaged(m_file.Path(), "its folder tree loops: the record at " + std::to_string(offset) +
                                       " is reached a second time");
}

void FolderTreeWalk::Enter(std::uint64_t offset)
{
    if (m_depth >= m_limits.maxDepth)
        FailDamaged(m_file.Path(), "its folder tree is deeper than " + std::to_string(m_limits.maxDepth) +
                                       " folders at the folder record at " + std::to_string(offset));
    ++m_depth;
}

void FolderTreeWalk::Leave()
{
    if (m_depth > 0)
        --m_depth;
}

std::uint64_t FolderTreeWalk::RecordsThatFit(const InputFile& file, std::uint64_t tableOffset,
                                             std::uint64_t minRecordSize)
{
    if (tableOffset >= file.Size())
        return 0;
    return (file.Size() - tableOffset) / (minRecordSize == 0 ? 1 : minRecordSize);
}

} // namespace kelvo

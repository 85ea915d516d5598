#include "EntryFiles.h"

#include "CString.h"
#include "EntryPathPlan.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <unordered_map>
#include <utility>

namespace kelvo::relinker {
namespace {

// A row's key in the plan: rows differ by name or number; rows alike in both
// take that key's files in list order.
std::string RowKey(std::string_view fileName, std::string_view number)
{
    std::string key(fileName);
    key += '\0';
    key.append(number);
    return key;
}

std::string LeavesFolderText(std::string_view fileName, const std::string& folder)
{
    return FormatString("Code 904n - Error the entry name [%s] would leave the folder %s",
                        std::string(fileName).c_str(), folder.c_str())
        .str();
}

// Plans every row's file over the rows in the list file's order.
void PlanEntryFiles(RelinkerList& list)
{
    const SortableRows& rows = list.rows;
    std::vector<std::pair<std::uint64_t, std::size_t>> order;  // (line, row)
    order.reserve(rows.RowCount());
    for (std::size_t row = 0; row < rows.RowCount(); ++row) {
        const std::string_view number = rows.CellText(row, kNumber);
        std::uint64_t line = UINT64_MAX;
        std::from_chars(number.data(), number.data() + number.size(), line);
        order.emplace_back(line, row);
    }
    std::sort(order.begin(), order.end());

    RelinkerList::EntryPathCache& cache = list.entryPaths;
    cache = {};
    cache.folder = list.ExtractionFolder();
    std::vector<EntryPathRequest> requests;
    std::vector<std::string> keys;
    requests.reserve(order.size());
    keys.reserve(order.size());
    for (const auto& lineAndRow : order) {
        const std::size_t row = lineAndRow.second;
        const std::string_view name = rows.CellText(row, kFileName);
        // Such a name is refused on its own row; it takes no file from the others.
        if (!EntryNameStaysBelow(name))
            continue;
        requests.push_back({cache.folder, std::string(name)});
        keys.push_back(RowKey(name, rows.CellText(row, kNumber)));
    }
    // A file beside a folder of its name or an over-long path keeps the
    // planned path: the file system then refuses that one row.
    EntryPathPlan plan = PlanEntryPaths(requests);
    cache.byRow.reserve(keys.size());
    cache.files = keys.size();
    for (std::size_t i = 0; i < keys.size(); ++i)
        cache.byRow[std::move(keys[i])].push_back(std::move(plan.relative[i]));
}

} // namespace

EntryFiles::EntryFiles(RelinkerList& list) : m_list(list)
{
    if (list.entryPaths.folder != list.ExtractionFolder() || !AssignRows()) {
        PlanEntryFiles(list);
        AssignRows();
    }
    m_folder = list.entryPaths.folder;
}

bool EntryFiles::AssignRows()
{
    const SortableRows& rows = m_list.rows;
    m_rows.assign(rows.RowCount(), nullptr);
    const auto& byRow = m_list.entryPaths.byRow;
    std::unordered_map<const std::vector<std::string>*, std::size_t> taken;
    std::size_t assigned = 0;
    for (std::size_t row = 0; row < rows.RowCount(); ++row) {
        const std::string_view name = rows.CellText(row, kFileName);
        const auto planned = byRow.find(RowKey(name, rows.CellText(row, kNumber)));
        if (planned == byRow.end()) {
            if (EntryNameStaysBelow(name))
                return false;
            continue;
        }
        std::size_t& next = taken[&planned->second];
        if (next == planned->second.size())
            return false;
        m_rows[row] = &planned->second[next++];
        ++assigned;
    }
    // Planned rows that are gone would have moved the others' numbering.
    return assigned == m_list.entryPaths.files;
}

bool EntryFiles::RowPath(std::size_t row, std::string& path, std::string& failure) const
{
    if (row < m_rows.size() && m_rows[row]) {
        path = m_folder + *m_rows[row];
        return true;
    }
    failure = LeavesFolderText(m_list.rows.CellText(row, kFileName), m_folder);
    return false;
}

bool EntryFiles::NamedPath(std::string_view fileName, std::string_view number, std::string& path,
                           std::string& failure) const
{
    const auto& byRow = m_list.entryPaths.byRow;
    if (const auto planned = byRow.find(RowKey(fileName, number)); planned != byRow.end() && !planned->second.empty()) {
        path = m_folder + planned->second.front();
        return true;
    }
    // Not a row of the list: the name on its own.
    if (!EntryNameStaysBelow(fileName)) {
        failure = LeavesFolderText(fileName, m_folder);
        return false;
    }
    const std::vector<EntryPathRequest> alone{{m_folder, std::string(fileName)}};
    path = m_folder + PlanEntryPaths(alone).relative.front();
    return true;
}

} // namespace kelvo::relinker

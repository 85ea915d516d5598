// Where each row's entry file lies below the extraction folder: the very file
// Extract File writes for that entry. Duplicate names and names that resolve
// alike ("/x" and "x") get their "~2", "~3" files by list order, so the plan
// is made over the rows in the order the list file holds them: the order of
// their Number (the line they were loaded from), whatever the view's order.
#pragma once

#include "RelinkerList.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::relinker {

// Every row's entry file for one command, taken from the list's plan, which
// is made on first use and again once it no longer fits the rows.
class EntryFiles {
public:
    explicit EntryFiles(RelinkerList& list);

    const std::string& Folder() const { return m_folder; }
    // The row's file, or a "Code 904n ..." failure when its name is empty or
    // would leave the folder.
    bool RowPath(std::size_t row, std::string& path, std::string& failure) const;
    // The file of the row with this name and number (the master row's).
    bool NamedPath(std::string_view fileName, std::string_view number, std::string& path,
                   std::string& failure) const;

private:
    bool AssignRows();

    const RelinkerList& m_list;
    std::string m_folder;
    std::vector<const std::string*> m_rows;  // below m_folder; null: refused name
};

} // namespace kelvo::relinker

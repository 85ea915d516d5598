// The common shape of EXTRACTLBA: reset the error file, check the names, open
// the main input, let the format walk its directory, then write the entry
// list and the binary index beside the file they are named after.
#pragma once

#include "EntryList.h"
#include "InputFile.h"
#include "PluginDescriptor.h"

#include <functional>
#include <vector>

namespace kelvo {

class ExtractContext {
public:
    ExtractContext(const PluginArguments& arguments, const DerivedFileNames& paths, InputFile& input)
        : m_arguments(arguments), m_paths(paths), m_input(input) {}

    const PluginArguments& Arguments() const { return m_arguments; }
    const DerivedFileNames& Paths() const { return m_paths; }
    InputFile& Input() { return m_input; }
    EntryList& Entries() { return m_entries; }
    const EntryList& Entries() const { return m_entries; }

    // Work that must follow the list and the index, such as a side file
    // paired with them: it runs once both are written.
    void AfterLists(std::function<void()> step) { m_afterLists.push_back(std::move(step)); }
    void RunAfterLists()
    {
        for (const auto& step : m_afterLists)
            step();
    }

private:
    const PluginArguments& m_arguments;
    const DerivedFileNames& m_paths;
    InputFile& m_input;
    EntryList m_entries;
    std::vector<std::function<void()>> m_afterLists;
};

void RunExtractLba(const PluginDescriptor& descriptor, const PluginArguments& arguments);

// Writes the list and the index of collected entries (names as stored).
void WriteEntryList(EntryList& entries, const DerivedFileNames& paths, const PluginDescriptor& descriptor);

} // namespace kelvo

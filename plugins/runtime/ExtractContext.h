// What a format's walk works in during EXTRACTLBA: the call's names, the
// opened main input and the entries it collects.
#pragma once

#include "EntryList.h"
#include "FileNames.h"
#include "InputFile.h"
#include "PluginArguments.h"

#include <functional>
#include <utility>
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

} // namespace kelvo

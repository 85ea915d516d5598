// The round trip of a format whose table serves several big files: list, extract, grow the first entry,
// rebuild, patch the shared NEW- table, then list and extract the NEW- pair
// again. The big file is known only by its own name (it picks the entries),
// so the second pass runs on the NEW- pair copied under the first names into
// a folder of its own.
#pragma once

#include "ListFile.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"
#include "StepRunner.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace kit {

// Which chosen file the lists are named after.
enum class ListsNamedAfter { BigFile, TableFile };

// Returns "" when the round trip holds, else what went wrong first. entryData
// is each listed entry's fixture bytes, in list order; edit gets the
// extraction folder, ending with '/' (a table of whole sectors grows an entry
// by whole sectors to list again as edited).
inline std::string CheckSharedTableRoundTrip(
    const std::string& plugin, const ScratchFolder& dir, const std::string& bigName, const std::string& tableName,
    const std::vector<std::string>& entryData, int columns = 3,
    ListsNamedAfter namedAfter = ListsNamedAfter::BigFile,
    const std::function<void(const std::string&)>& edit = [](const std::string& folder) { GrowFirstEntry(folder); })
{
    const std::string listName = namedAfter == ListsNamedAfter::BigFile ? bigName : tableName;
    StepRunner first(plugin, dir.Path(), bigName, dir.Path(), tableName);
    for (auto step : {&StepRunner::ExtractLba, &StepRunner::ExtractFile})
        if (const auto result = (first.*step)(); result.after != AfterStep::Done)
            return "first pass: " + result.message.str();
    const auto listed = ReadList(dir.File(listName + "-LBA.TXT"), columns);
    if (listed.empty() || listed.size() != entryData.size())
        return "the first listing holds " + std::to_string(listed.size()) + " entries, the fixture " +
               std::to_string(entryData.size());
    const auto pathOf = [](std::string name) {
        std::replace(name.begin(), name.end(), '\\', '/');
        return name;
    };
    const std::string extracted = "@" + bigName + "/";
    for (std::size_t i = 0; i < listed.size(); ++i)
        if (dir.Read(extracted + pathOf(listed[i].fileName)) != entryData[i])
            return "the first extraction of entry " + std::to_string(i) + " is not the fixture's data";
    edit(dir.File(extracted));
    std::vector<std::string> edited;
    for (const auto& entry : listed)
        edited.push_back(dir.Read(extracted + pathOf(entry.fileName)));
    for (auto step : {&StepRunner::RebuildFile, &StepRunner::RebuildLba})
        if (const auto result = (first.*step)(); result.after != AfterStep::Done)
            return "first pass: " + result.message.str();
    const auto relinked = ReadList(dir.File(listName + "-relink-LBA.TXT"), columns);

    ScratchFolder second;
    second.Write(bigName, dir.Read("NEW-" + bigName));
    second.Write(tableName, dir.Read("NEW-" + tableName));
    StepRunner again(plugin, second.Path(), bigName, second.Path(), tableName);
    for (auto step : {&StepRunner::ExtractLba, &StepRunner::ExtractFile})
        if (const auto result = (again.*step)(); result.after != AfterStep::Done)
            return "second pass: " + result.message.str();
    const auto listedAgain = ReadList(second.File(listName + "-LBA.TXT"), columns);
    if (listedAgain.size() != relinked.size())
        return "the NEW- pair lists " + std::to_string(listedAgain.size()) + " entries, the relink list " +
               std::to_string(relinked.size());
    for (std::size_t i = 0; i < relinked.size(); ++i) {
        if (listedAgain[i].startLba != relinked[i].startLba || listedAgain[i].fileSize != relinked[i].fileSize)
            return "entry " + std::to_string(i) + " is listed at a different start or size";
        if (second.Read(extracted + pathOf(listedAgain[i].fileName)) != edited[i])
            return "entry " + std::to_string(i) + " differs after the round trip";
    }
    return {};
}

} // namespace kit

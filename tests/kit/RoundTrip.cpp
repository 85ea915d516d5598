#include "RoundTrip.h"

#include "EntryPathPlan.h"
#include "ListFile.h"
#include "ScratchFolder.h"
#include "StepRunner.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

namespace kit {

namespace fs = std::filesystem;

namespace {

// Where the steps put each listed entry below the extraction folder.
std::vector<std::string> ExtractedPaths(const std::string& extractFolder, const std::vector<LbaListEntry>& listed)
{
    std::vector<EntryPathRequest> requests;
    for (const LbaListEntry& entry : listed)
        requests.push_back({extractFolder, entry.fileName});
    const EntryPathPlan plan = PlanEntryPaths(requests);
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < listed.size(); ++i)
        paths.push_back(plan.Passed() ? plan.relative[i] : listed[i].fileName);
    return paths;
}

std::map<std::string, std::string> FolderContents(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& item : fs::recursive_directory_iterator(folder))
        if (item.is_regular_file())
            files[fs::relative(item.path(), folder).string()] = ReadFile(item.path().string());
    return files;
}

std::string ListSuffixOf(const StepRunner& runner)
{
    return runner.inputs.trailer.listSuffix.IsEmpty() ? std::string("-LBA.TXT") : runner.inputs.trailer.listSuffix.str();
}

// The first extraction against the fixture: something was listed, and each
// listed entry holds the fixture's bytes.
std::string CheckFirstExtraction(const RoundTripFiles& files, const StepRunner& first, const std::string& extractFolder)
{
    const std::string listedName = files.tableName.empty() ? files.bigName : files.tableName;
    const auto listed = ReadList(files.folder + listedName + ListSuffixOf(first), first.inputs.listColumns);
    if (files.emptyOnPurpose)
        return listed.empty() ? std::string()
                              : "the fixture lists nothing on purpose, the listing " + std::to_string(listed.size()) +
                                    " entries";
    if (listed.empty())
        return "the first listing holds no entry: a round trip over nothing proves nothing";
    if (listed.size() != files.entryData.size())
        return "the first listing holds " + std::to_string(listed.size()) + " entries, the fixture " +
               std::to_string(files.entryData.size());
    const auto paths = ExtractedPaths(extractFolder, listed);
    for (std::size_t i = 0; i < listed.size(); ++i) {
        if (ReadFile(extractFolder + paths[i]) != files.entryData[i])
            return "the first extraction of entry " + std::to_string(i) + " (" + listed[i].fileName +
                   ") is not the fixture's data";
    }
    return {};
}

// What every round trip must include: one entry grown and another shrunk,
// each made here where the test's own edit did not already. Each changes by a
// multiple of the largest power of two (up to a sector) that divides every
// entry's size, so a format that stores sizes in units lists them again as
// edited. The kit leaves alone an entry no larger than that unit, one the
// test's edit changed (untouched: the folder as Extract File left it) and one
// the fixture says must keep its length.
void GrowOneShrinkAnother(const std::string& extractFolder, const std::vector<LbaListEntry>& listed,
                          const std::map<std::string, std::string>& untouched,
                          const std::function<bool(const LbaListEntry&)>& resizable)
{
    std::vector<std::string> files;
    std::uint64_t unit = 2048;
    bool grown = false, shrunk = false;
    const auto paths = ExtractedPaths(extractFolder, listed);
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const LbaListEntry& entry = listed[i];
        const std::string& name = paths[i];
        const std::string path = extractFolder + name;
        const std::uint64_t size = fs::is_regular_file(path) ? fs::file_size(path) : 0;
        const auto before = untouched.find(name);
        if (before != untouched.end()) {
            grown = grown || size > before->second.size();
            shrunk = shrunk || size < before->second.size();
        }
        if (size == 0 || std::find(files.begin(), files.end(), path) != files.end())
            continue;
        while (size % unit != 0)
            unit /= 2;
        if (before != untouched.end() && before->second == ReadFile(path) && (!resizable || resizable(entry)))
            files.push_back(path);
    }
    if (files.empty())
        return;
    std::string grownPath;
    if (!grown) {
        grownPath = files.back();
        const std::uint64_t growth = (5000 + unit - 1) / unit * unit;
        std::ofstream out(grownPath, std::ios::binary | std::ios::app);
        for (std::uint64_t i = 0; i < growth; ++i)
            out.put(static_cast<char>('A' + i % 19));
    }
    if (shrunk)
        return;
    for (const std::string& path : files) {
        const std::uint64_t size = fs::file_size(path);
        if (path == grownPath || size <= unit)
            continue;
        fs::resize_file(path, size - std::max<std::uint64_t>(unit, size / 2 / unit * unit));
        return;
    }
}

} // namespace

void GrowFirstEntry(const std::string& extractFolder, std::size_t extraBytes)
{
    std::vector<fs::path> files;
    for (const auto& item : fs::recursive_directory_iterator(extractFolder))
        if (item.is_regular_file())
            files.push_back(item.path());
    std::sort(files.begin(), files.end());
    if (files.empty())
        return;
    std::ofstream out(files.front(), std::ios::binary | std::ios::app);
    for (std::size_t i = 0; i < extraBytes; ++i)
        out.put(static_cast<char>('a' + i % 23));
}

std::string CheckRoundTrip(const RoundTripFiles& files, const std::function<void(const std::string&)>& edit)
{
    const bool twoFiles = !files.tableName.empty();
    StepRunner first(files.plugin, files.folder, files.bigName, twoFiles ? files.folder : "", files.tableName);
    for (auto step : {&StepRunner::ExtractLba, &StepRunner::ExtractFile}) {
        const ::StepResult result = (first.*step)();
        if (result.after != AfterStep::Done)
            return "first pass: " + result.message.str();
    }
    const std::string extractFolder = files.folder + "@" + files.bigName + "/";
    if (const std::string problem = CheckFirstExtraction(files, first, extractFolder); !problem.empty())
        return problem;
    if (files.emptyOnPurpose)
        return {};
    const auto untouched = FolderContents(extractFolder);
    if (edit)
        edit(extractFolder);
    const std::string listedName = twoFiles ? files.tableName : files.bigName;
    const std::string suffix = ListSuffixOf(first);
    const int columns = first.inputs.listColumns;
    const auto listedFirst = ReadList(files.folder + listedName + suffix, columns);
    GrowOneShrinkAnother(extractFolder, listedFirst, untouched, files.resizable);
    for (auto step : {&StepRunner::RebuildFile, &StepRunner::RebuildLba}) {
        const ::StepResult result = (first.*step)();
        if (result.after != AfterStep::Done)
            return "first pass: " + result.message.str();
    }

    const std::string relinkPath = files.folder + listedName + "-relink" + suffix;
    const auto relinked = ReadList(relinkPath, columns);

    StepRunner second(files.plugin, files.folder, "NEW-" + files.bigName, twoFiles ? files.folder : "",
                      twoFiles ? "NEW-" + files.tableName : "");
    for (auto step : {&StepRunner::ExtractLba, &StepRunner::ExtractFile}) {
        const ::StepResult result = (second.*step)();
        if (result.after != AfterStep::Done)
            return "second pass: " + result.message.str();
    }
    const std::string newListName = twoFiles ? "NEW-" + files.tableName : "NEW-" + files.bigName;
    const auto listedAgain = ReadList(files.folder + newListName + suffix, columns);
    if (listedAgain.size() != relinked.size())
        return "the NEW- file lists " + std::to_string(listedAgain.size()) + " entries, the relink list " +
               std::to_string(relinked.size());
    for (std::size_t i = 0; i < relinked.size(); ++i) {
        if (listedAgain[i].startLba != relinked[i].startLba || listedAgain[i].fileSize != relinked[i].fileSize)
            return "entry " + std::to_string(i) + " (" + relinked[i].fileName + ") is listed at a different start or size";
        // The rebuild gives back every stored name as the original holds it.
        if (i < listedFirst.size() && listedAgain[i].fileName != listedFirst[i].fileName)
            return "entry " + std::to_string(i) + " is named " + listedAgain[i].fileName + " in the NEW- file, " +
                   listedFirst[i].fileName + " in the original";
    }
    const auto expected = FolderContents(extractFolder);
    const auto actual = FolderContents(files.folder + "@NEW-" + files.bigName + "/");
    if (expected.size() != actual.size())
        return "the second extraction holds " + std::to_string(actual.size()) + " files, the edited folder " +
               std::to_string(expected.size());
    for (const auto& [name, bytes] : expected) {
        const auto found = actual.find(name);
        if (found == actual.end())
            return name + " is missing from the second extraction";
        if (found->second != bytes)
            return name + " differs after the round trip";
    }
    return {};
}

} // namespace kit

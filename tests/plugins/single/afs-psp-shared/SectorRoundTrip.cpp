// Kept apart from the plug-in tests: the engine's StepResult and the test
// kit's one of the same name cannot meet in one translation unit.
#include "SectorRoundTrip.h"

#include "ListFile.h"
#include "PaddingMarker.h"
#include "ScratchFolder.h"
#include "StepRunner.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace afsfixture {

namespace {

std::size_t CountFiles(const std::string& folder)
{
    std::size_t files = 0;
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder))
        files += item.is_regular_file() ? 1 : 0;
    return files;
}

} // namespace

std::string CheckSectorRoundTrip(const kit::RoundTripFiles& files, const std::function<void(const std::string&)>& edit)
{
    constexpr std::uint64_t kSector = 2048;
    kit::StepRunner first(files.plugin, files.folder, files.bigName);
    for (auto step : {&kit::StepRunner::ExtractLba, &kit::StepRunner::ExtractFile}) {
        const StepResult result = (first.*step)();
        if (result.after != AfterStep::Done)
            return "first pass: " + result.message.str();
    }
    const std::string edited = files.folder + "@" + files.bigName + "/";
    if (edit)
        edit(edited);
    for (auto step : {&kit::StepRunner::RebuildFile, &kit::StepRunner::RebuildLba}) {
        const StepResult result = (first.*step)();
        if (result.after != AfterStep::Done)
            return "first pass: " + result.message.str();
    }

    const std::string suffix = first.inputs.trailer.listSuffix.IsEmpty() ? std::string(kDefaultListSuffix)
                                                                          : first.inputs.trailer.listSuffix.str();
    const CString& kind = first.inputs.trailer.processingKind;
    const bool compressing = kind == "ZENB" || kind == "ZENC";
    const int columns = first.inputs.listColumns;
    const auto relinked = kit::ReadList(files.folder + files.bigName + "-relink" + suffix, columns);

    kit::StepRunner second(files.plugin, files.folder, "NEW-" + files.bigName);
    for (auto step : {&kit::StepRunner::ExtractLba, &kit::StepRunner::ExtractFile}) {
        const StepResult result = (second.*step)();
        if (result.after != AfterStep::Done)
            return "second pass: " + result.message.str();
    }
    const auto listedAgain = kit::ReadList(files.folder + "NEW-" + files.bigName + suffix, columns);
    if (relinked.empty() || listedAgain.size() != relinked.size())
        return "the NEW- file lists " + std::to_string(listedAgain.size()) + " entries, the relink list " +
               std::to_string(relinked.size());

    const std::string again = files.folder + "@NEW-" + files.bigName + "/";
    if (CountFiles(again) != CountFiles(edited))
        return "the second extraction holds another number of files than the edited folder";
    for (std::size_t i = 0; i < relinked.size(); ++i) {
        const LbaListEntry& entry = relinked[i];
        const std::uint64_t stored = (entry.fileSize + kSector - 1) / kSector * kSector;
        if (listedAgain[i].startLba != entry.startLba || listedAgain[i].fileSize != stored)
            return "entry " + std::to_string(i) + " (" + entry.fileName + ") is listed at a different start or size";
        std::string name = entry.fileName;
        std::replace(name.begin(), name.end(), '\\', '/');
        const std::string want = kit::ReadFile(edited + name);
        const std::string got = kit::ReadFile(again + name);
        const bool compressed = compressing && entry.hashString != 0;
        if (!compressed && want.size() != entry.fileSize)
            return entry.fileName + " is relinked with another size than its file has";
        const std::string expected = compressed ? want : want + PaddingBytes(stored - want.size());
        if (got != expected)
            return entry.fileName + " differs after the round trip";
    }
    return {};
}

} // namespace afsfixture

/*
 * Writes the converter script for a list's ADX rows, then puts an executable copy of the converter
 * beside it. List folder, list name and conversion decide the paths. The two helpers return a
 * failure as text, empty for success, and the converter is copied only if the script was written.
 * WriteAdxBatchFile turns that text into a warning, or reports the script's path. Each output file
 * is committed as its last step, after its content has been written.
 */
#include "AdxBatchFile.h"

#include "BinaryFile.h"
#include "FileCopy.h"
#include "OutputFile.h"
#include "ResourceFile.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <sys/stat.h>

namespace kelvo::relinker {

namespace {

// Script and converter are run by the user, so both are executable.
constexpr mode_t kExecutableMode = 0755;

// One row of wording per conversion, so the code below never branches on the direction itself. The
// members are string literals, so copies of the struct stay valid.
struct Texts {
    const char* script;
    const char* code;          // "702" and its neighbours
    const char* copyCode;
    const char* done;
};

Texts TextsFor(AdxConversion conversion)
{
    if (conversion == AdxConversion::AdxToWav)
        return {"-adx2wav.sh", "702", "703", "Create adx2wav bat FILES done  "};
    return {"-wav2adx.sh", "802", "803", "Create wav2adx bat FILES done!  "};
}

CommandOutcome Warning(std::string text)
{
    CommandOutcome outcome;
    outcome.box = CommandOutcome::Box::Warning;
    outcome.text = std::move(text);
    return outcome;
}

// Takes errno as it stands, so call it directly after the failing call; another library call in
// between may overwrite the cause.
std::string Reason()
{
    return std::string("\n") + std::strerror(errno);
}

// Writes the script; an empty result means it was written.
std::string WriteScript(const RelinkerList& list, AdxConversion conversion, const std::string& path,
                        RelinkerFeedback& feedback)
{
    const Texts texts = TextsFor(conversion);
    OutputFile output;
    // fchmod sets the mode exactly, whatever the umask, and does so before the content is written
    // and committed.
    if (!output.Create(path) || ::fchmod(output.File().Descriptor(), kExecutableMode) != 0)
        return std::string("Code ") + texts.code + " - Error Opening " + path + Reason();
    const std::string writeFailed = std::string("Code ") + texts.code + " - Error Writing " + path;

    const AdxBatchScript script(conversion);
    if (!output.File().Write(script.Start()))
        return writeFailed + Reason();
    const std::size_t rowCount = list.rows.RowCount();
    // No percentage equals -1, so the first row reports even when it comes to 0, as 1 * 100 / 1000
    // does.
    int shownPercent = -1;
    for (std::size_t row = 0; row < rowCount; ++row) {
        const std::string_view fileName = list.rows.CellText(row, kFileName);
        // Other rows add no line but still count towards the percentage. A failed write ends the
        // loop before the script is committed.
        if (IsAdxEntryName(fileName) && !output.File().Write(script.EntryLine(SplitEntryFileName(fileName))))
            return writeFailed + Reason();
        // Counting row + 1 lets the last row reach 100: three rows give 33, 66 and 100. The
        // division needs no zero check, since an empty list never enters the loop.
        const int percent = static_cast<int>((row + 1) * 100 / rowCount);
        if (percent != shownPercent) {
            shownPercent = percent;
            feedback.SetStatusText(kPanePercent, std::to_string(percent) + "%");
            feedback.SetPercent(percent);
        }
        // Runs for every row, not just for a new percentage, so the window keeps responding.
        // rowCount was read before the loop, so the rows must not change in number meanwhile; the
        // dialog disables its list commands for this.
        feedback.Pump();
    }
    if (!output.File().Write(script.Finish()) || !output.Commit())
        return writeFailed + Reason();
    return {};
}

// Copies the converter over any file of its name beside the list; an empty
// result means it is in place.
std::string CopyConverter(AdxConversion conversion, const std::string& converterFolder, const std::string& target)
{
    const Texts texts = TextsFor(conversion);
    const std::string source = converterFolder + ConverterName(conversion);
    const std::string failed = std::string("Code ") + texts.copyCode + " - Error Copying " + source + " to " + target;
    BinaryFile input;
    std::uint64_t size = 0;
    // The size is read once, before the target is created, and sets how many bytes the copy must
    // bring over.
    if (!input.OpenRead(source) || !input.Size(size))
        return failed + Reason();
    OutputFile output;
    if (!output.Create(target) || ::fchmod(output.File().Descriptor(), kExecutableMode) != 0)
        return failed + Reason();
    FileCopier copier;
    if (copier.Copy(input.Descriptor(), 0, output.File().Descriptor(), 0, size).outcome != FileCopier::Outcome::Done ||
        !output.Commit())
        return failed + Reason();
    return {};
}

} // namespace

std::string AdxBatchFilePath(const RelinkerList& list, AdxConversion conversion)
{
    // Only the last dot counts: "disc.v2.txt" gives "disc.v2-adx2wav.sh". A list name without a
    // dot adds nothing, which leaves "-adx2wav.sh" in the list's folder.
    const std::size_t dot = list.listName.rfind('.');
    const std::string stem = dot == std::string::npos ? std::string() : list.listName.substr(0, dot);
    return list.folder + stem + TextsFor(conversion).script;
}

CommandOutcome WriteAdxBatchFile(const RelinkerList& list, AdxConversion conversion,
                                 const std::string& converterFolder, RelinkerFeedback& feedback)
{
    // Stops before a path is built or a file is created, so an unloaded list leaves nothing
    // behind.
    if (list.rows.RowCount() == 0)
        return Warning(" error ! => please click the Load button ");

    const std::string scriptPath = AdxBatchFilePath(list, conversion);
    std::string failure = WriteScript(list, conversion, scriptPath, feedback);
    if (failure.empty())
        failure = CopyConverter(conversion, converterFolder, list.folder + ConverterName(conversion));
    // Success and failure both pass here, so the display never stays at the percentage where a
    // command stopped.
    feedback.SetStatusText(kPanePercent, "0%");
    feedback.SetPercent(0);
    if (!failure.empty())
        return Warning(std::move(failure));

    CommandOutcome outcome;
    outcome.box = CommandOutcome::Box::Information;
    outcome.text = TextsFor(conversion).done + scriptPath;
    outcome.ok = true;
    return outcome;
}

CommandOutcome WriteAdxBatchFile(const RelinkerList& list, AdxConversion conversion, RelinkerFeedback& feedback)
{
    std::string programFolder;
    try {
        // A missing program folder is reported under the copy code, as only the converter copy
        // needs it. Nothing has been written at that point.
        programFolder = CResourceFile::GetProgramFolder() + "/";
    } catch (const std::runtime_error& error) {
        return Warning(std::string("Code ") + TextsFor(conversion).copyCode + " - " + error.what());
    }
    return WriteAdxBatchFile(list, conversion, programFolder, feedback);
}

} // namespace kelvo::relinker

// Step 2: copies every listed entry out of the big file (or its part files)
// into "<big file's folder>@<big file's name>", inflating compressed entries.
#include "CompressedEntries.h"
#include "EntryOutput.h"
#include "FourSteps.h"
#include "ListWalk.h"
#include "StepFileNames.h"
#include "StepStart.h"
#include "StepSupport.h"

#include "BinaryFile.h"
#include "EntryPathPlan.h"
#include "FileCopy.h"
#include "Leftovers.h"
#include "MessagePump.h"
#include "StepConstants.h"
#include "WorkFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <vector>

using namespace steps;

namespace {

// How copying one entry ended. An abort tells whether more than one sector
// was left, as the two abort codes do.
enum class CopyEnd { Done, StoppedEarly, StoppedInLastSector, Failed };

// Copies entries, reporting the whole run's progress.
class EntryCopier {
public:
    // The hooks capture this object's address, so a copier must stay where it was built: a copy's
    // hooks would still call the first one.
    EntryCopier(StepFeedback& feedback, std::uint64_t totalBytes) : m_feedback(feedback), m_total(totalBytes)
    {
        m_hooks.shouldStop = [this] { return m_feedback.AbortRequested(); };
        m_hooks.copied = [this](std::uint64_t bytes) { Advance(bytes); };
    }

    // Copies length bytes from source at start into out. Past the end of the
    // source (a tail the range check let through) the entry is filled with
    // zeros, so it keeps its listed length. On Failed, failure has the text.
    CopyEnd Copy(const BinaryFile& source, std::uint64_t sourceSize, std::uint64_t start, std::uint64_t length,
                 EntryOutput& out, const std::string& listName, CString& failure)
    {
        // The test comes first because sourceSize - start is unsigned and would wrap. With a
        // source of 10000 bytes, start 9000 and length 3000, 1000 bytes are available and the loop
        // below writes 2000 zeros.
        const std::uint64_t available = start >= sourceSize ? 0 : std::min(length, sourceSize - start);
        const FileCopier::Result copied =
            m_copier.Copy(source.Descriptor(), start, out.Descriptor(), 0, available, m_hooks);
        switch (copied.outcome) {
        case FileCopier::Outcome::Done:
            break;
        case FileCopier::Outcome::Stopped:
            // What the copier had left covers only the available bytes, so the zero tail is added.
            // With length 3000, available 1000 and 400 left, 2400 bytes are still missing.
            return Stopped(length - available + copied.left);
        case FileCopier::Outcome::ReadFailed:
            failure = FormatString("Code 201r - Error!!! Reading [%s]: %s", listName.c_str(), std::strerror(errno));
            return CopyEnd::Failed;
        case FileCopier::Outcome::WriteFailed:
            failure = WriteFailure(listName, std::strerror(errno));
            return CopyEnd::Failed;
        }
        // Starts where the source ended and does not run when the whole length was available. The
        // abort is polled before each piece, as the copier's hooks do not cover this loop.
        for (std::uint64_t done = available; done < length;) {
            if (m_feedback.AbortRequested())
                return Stopped(length - done);
            const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof kZeros, length - done));
            if (!out.WriteAt(done, kZeros, piece)) {
                failure = WriteFailure(listName, std::strerror(errno));
                return CopyEnd::Failed;
            }
            // The zeros count as progress too, since the run's total is built from listed sizes
            // and not from bytes present in the source.
            done += piece;
            Advance(piece);
        }
        return CopyEnd::Done;
    }

    // Public because the step reports a failed Commit with the same code and wording as a failed
    // write.
    static CString WriteFailure(const std::string& listName, const std::string& why)
    {
        return FormatString("Code 204w - Error!!! Writing [%s]: %s", listName.c_str(), why.c_str());
    }

private:
    static CopyEnd Stopped(std::uint64_t left)
    {
        // Exactly one sector left still counts as the last sector; one byte more makes it an early
        // stop.
        return left > kSectorSize ? CopyEnd::StoppedEarly : CopyEnd::StoppedInLastSector;
    }

    // Takes the bytes since the previous call, not a running total. Pumping messages here keeps
    // the window alive during a long entry and lets an abort request arrive.
    void Advance(std::uint64_t bytes)
    {
        m_copied += bytes;
        // 150 of 400 bytes show as 37, rounded down. A total of 0 shows 100 instead of dividing by
        // zero, and the cap holds when more is copied than the total foresaw.
        m_feedback.SetProgress(static_cast<int>(m_total ? std::min<std::uint64_t>(100, m_copied * 100 / m_total) : 100));
        PumpMessages();
    }

    // Static, so the 64 KiB are neither part of every copier nor on the stack.
    static constexpr char kZeros[64 * 1024] = {};

    StepFeedback& m_feedback;
    std::uint64_t m_total;
    std::uint64_t m_copied = 0;
    FileCopier m_copier;
    FileCopier::Hooks m_hooks;
};

// The big file, or for a multi-part archive the part that holds the entry.
class SourceFiles {
public:
    // Keeps references only: the names and inputs must outlive this object.
    SourceFiles(const DerivedFileNames& names, const StepInputs& inputs) : m_names(names), m_inputs(inputs) {}

    // Must succeed before Measure or Size is used for a single-file archive. The size is kept
    // twice because SelectPart overwrites m_size, while Measure goes on answering from m_bigSize.
    bool OpenBig(WorkFileProblem& problem)
    {
        if (!OpenWorkInput(m_names.bigFile, m_file, m_size, problem))
            return false;
        m_bigSize = m_size;
        return true;
    }

    // Switches to the part file of an entry; false with the failure text.
    bool SelectPart(std::uint32_t part, CString& failure)
    {
        // Neighbouring entries of one part reuse the open file. The optional is empty until the
        // first switch, so part 0 is not mistaken for one already open.
        if (m_part && *m_part == part)
            return true;
        std::string partName;
        if (!FindPart(part, partName, failure))
            return false;
        const std::string folder = m_inputs.bigFolder.str();
        if (WorkFileProblem problem; !OpenWorkInput(folder + partName, m_file, m_size, problem)) {
            failure = WithReason("Code 201a - Error!!! Opening " + folder + partName, problem).c_str();
            return false;
        }
        // Recorded only after the open succeeded, so a part that failed to open is not taken for
        // the current one.
        m_part = part;
        return true;
    }

    // The file an entry is copied from, without switching to it, and the
    // folder it is extracted to.
    struct Measured {
        std::string path;
        std::uint64_t size = 0;
        std::string folder;
    };
    // Fills measured without touching the open file, so planning can look at every part before the
    // first copy. For a single-file archive the part argument is ignored.
    bool Measure(bool multiPart, std::uint32_t part, Measured& measured, CString& failure)
    {
        if (!multiPart) {
            measured = {m_names.bigFile, m_bigSize, m_names.extractFolder};
            return true;
        }
        // A part is searched and measured once, however many entries lie in it. Failures are not
        // remembered, but the caller ends the run on the first.
        if (const auto known = m_parts.find(part); known != m_parts.end()) {
            measured = known->second;
            return true;
        }
        std::string partName;
        if (!FindPart(part, partName, failure))
            return false;
        measured.path = m_inputs.bigFolder.str() + partName;
        // Each part gets its own extraction folder, derived from the part's name instead of the
        // big file's.
        measured.folder = ExtractionFolderPath(m_inputs.bigFolder.str(), partName);
        if (!GetFileSize(measured.path, measured.size)) {
            failure.Format("Code 201a - Error!!! Opening %s", measured.path.c_str());
            return false;
        }
        m_parts[part] = measured;
        return true;
    }

    const BinaryFile& File() const { return m_file; }
    std::uint64_t Size() const { return m_size; }

private:
    // The part's name as it lies in the big file's folder.
    bool FindPart(std::uint32_t part, std::string& partName, CString& failure) const
    {
        if (FindPartFile(m_inputs, m_names, part, partName))
            return true;
        failure.Format("Code 201d - Error!!! invalid part number %u for %s", part, m_names.bigFile.c_str());
        return false;
    }

    const DerivedFileNames& m_names;
    const StepInputs& m_inputs;
    BinaryFile m_file;
    std::uint64_t m_size = 0;
    std::uint64_t m_bigSize = 0;
    std::map<std::uint32_t, Measured> m_parts;
    std::optional<std::uint32_t> m_part;
};

// The one ending for every abort. The text in where tells the places apart: "1a" while planning,
// "1" and "2" while copying, as Stopped decided.
StepResult Terminated(StepFeedback& feedback, const char* where)
{
    return StopWithBox(feedback, AfterStep::Failed, BoxIcon::Information,
                FormatString("Code Terminated %s !!! Extracting File(s) Terminated ", where));
}

// Empty when the entry's range may be copied out of its file, else the
// failure's text: a list that asks for bytes its file does not hold would
// otherwise be extracted as zeros, as many as a damaged size says.
CString RangeProblem(std::uint64_t number, const LbaListEntry& entry, std::uint64_t start,
                     const SourceFiles::Measured& from, std::uint64_t tolerance)
{
    static const char kAdvice[] = "The list does not match this file: its table is damaged or belongs to another "
                                  "file. Nothing was extracted.";
    // The tolerance is the alignment in bytes, so an entry may run over the end of its file by a
    // limited tail, which Copy then fills with zeros.
    const RangeFit fit = FitListedRange(start, entry.fileSize, from.size, tolerance);
    if (fit == RangeFit::Inside)
        return {};
    if (fit == RangeFit::StartsPastEnd)
        return FormatString("Code 205 - Error!!! entry %s [%s] starts at byte %s, past the end of %s (%s bytes). %s",
                            Decimal(number).c_str(), entry.fileName.c_str(), Decimal(start).c_str(),
                            from.path.c_str(), Decimal(from.size).c_str(), kAdvice);
    // What remains is a range that begins inside the file and overruns it. Start 9000 with 3000
    // bytes in a file of 10000 reaches 2000 bytes past the end. The sum is made in 64 bits, so it
    // does not wrap.
    return FormatString("Code 205a - Error!!! entry %s [%s] (%s bytes from byte %s) reaches %s bytes past the end of "
                        "%s (%s bytes). %s",
                        Decimal(number).c_str(), entry.fileName.c_str(), Decimal(entry.fileSize).c_str(),
                        Decimal(start).c_str(), Decimal(start + entry.fileSize - from.size).c_str(),
                        from.path.c_str(), Decimal(from.size).c_str(), kAdvice);
}

// One entry as the plan holds it before anything is written.
struct PlannedEntry {
    // Points into the step list's entries, so that list must outlive the plan and must not grow or
    // shrink meanwhile.
    const LbaListEntry* entry = nullptr;
    std::string root;     // the extraction folder (of its part)
    std::string relative; // below root, '/'-separated
    std::uint64_t start = 0;
};

CString ListProblem(const StepList& list, const std::string& listPath)
{
    return FormatString("Code 203L - Error!!! %s. Nothing was extracted: correct the line, or run 1. Extract LBA "
                        "again for a new list.",
                        BadLineText(list, listPath).c_str());
}

} // namespace

// Runs in three stages: check the list and index, plan all entries, then write them one by one.
// Refusals in the first two stages come before any entry is created. A failure or abort in the
// third returns at once, and this function does not take back entries already committed.
StepResult RunExtractFileStep(StepInputs& inputs, StepFeedback& feedback, Mode3HeaderStore& mode3)
{
    // SourceFiles holds a reference to this, so it has to live until the last entry is copied.
    const DerivedFileNames names = DeriveStepFileNames(inputs);
    const CompressionSettings compression = CompressionSettingsOf(inputs.trailer);
    auto stop = [&](AfterStep after, BoxIcon icon, const CString& text) { return StopWithBox(feedback, after, icon, text); };
    StepStart start;
    if (StepResult refused; !start.Begin(inputs, feedback, refused))
        return refused;

    // Check: the list and the index.
    StepList list;
    const ListCheck check = OpenStepList(names.lbaList, names.lbaIndex, kMinListColumns, list);
    // Reads list.problem when called, not when defined, so it carries the reason OpenStepList left
    // there.
    const auto opening = [&](const std::string& text) { return CString(WithReason(text, list.problem).c_str()); };
    switch (check) {
    case ListCheck::Passed:
        break;
    case ListCheck::ListMissing:
    case ListCheck::LinesUnreadable:
        return stop(AfterStep::Failed, BoxIcon::Information, opening("Code 201 - Error!!! Opening " + names.lbaList));
    case ListCheck::IndexUnreadable:
        return stop(AfterStep::Failed, BoxIcon::Information, opening("Code 203 - Error!!! Opening " + names.lbaIndex));
    case ListCheck::ListUnreadable:
        return stop(AfterStep::Failed, BoxIcon::Warning, opening("Code 203A - Error Opening " + names.lbaList));
    }
    const IndexHead& head = list.head;
    // Passed only means the files could be read; empty ones are sorted out here. ENODATA merely
    // supplies the wording, as no call failed with it.
    if (list.indexSize == 0)
        return stop(AfterStep::StepButtonsLocked, BoxIcon::Warning,
                    FormatString("Code 203a - Error!!! No data %s %s ", std::strerror(ENODATA), names.lbaIndex.c_str()));
    if (list.empty)
        return stop(AfterStep::StepButtonsLocked, BoxIcon::Warning,
                    FormatString("Code 203ab - Error!!! No data %s %s ", std::strerror(ENODATA), names.lbaList.c_str()));
    if (list.columns > kMaxListColumns || list.columns < kMinListColumns)
        return stop(AfterStep::Failed, BoxIcon::Warning, FormatString("Code 203B - Error invalid text format %s", names.lbaList.c_str()));
    // Stored in the inputs and shown once the count is in range, even if one of the next checks
    // refuses the list.
    inputs.listColumns = list.columns;
    feedback.ShowListColumns(list.columns);
    // Differs from the empty index above: this one has bytes, but its head counts no record.
    if (head.records == 0)
        return stop(AfterStep::Failed, BoxIcon::Information, FormatString("Code mod 2 - Error!!! invalid size %s", names.lbaIndex.c_str()));
    // 0 means every line was readable; otherwise the whole run is refused instead of skipping the
    // line.
    if (list.badLine != 0)
        return stop(AfterStep::Failed, BoxIcon::Warning, ListProblem(list, names.lbaList));

    const bool blockKind = compression.kind == CompressionSettings::Kind::Block;

    // The big file is opened for multi-part archives as well, under its own failure code;
    // SelectPart later replaces it with the first part needed.
    SourceFiles source(names, inputs);
    if (WorkFileProblem problem; !source.OpenBig(problem))
        return stop(AfterStep::Failed, BoxIcon::Information,
                    WithReason((head.multiPart ? "Code 201c - Error!!! Opening " : "Code 201b - Error!!! Opening ") +
                                   names.bigFile, problem).c_str());

    // Plan: every entry's file, range and place, checked before anything is
    // written; the total for the progress.
    std::vector<PlannedEntry> plan;
    plan.reserve(list.entries.size());
    EntryOutput output;
    std::uint64_t total = 0;
    for (const ListedEntry& listed : list.entries) {
        const LbaListEntry& entry = listed.entry;
        // For the block kind the fileId column is summed in place of fileSize. This total drives
        // the percentage and is printed in the closing log line.
        total += blockKind ? entry.fileId : entry.fileSize;
        if (feedback.AbortRequested())
            return Terminated(feedback, "1a");
        CString failure;
        SourceFiles::Measured from;
        if (!source.Measure(head.multiPart, entry.fileId, from, failure))
            return stop(AfterStep::Failed, BoxIcon::Information, failure);
        // The listed start is in units that depend on the padding, so it is turned into bytes once
        // here and both the range check and the copy use the same value.
        PlannedEntry planned{&entry, from.folder, {}, StartInBytes(entry.startLba, inputs.padding)};
        // The current entry is not in the plan yet, so plan.size() is its number, counted from 0.
        const CString problem =
            RangeProblem(plan.size(), entry, planned.start, from, AlignmentOf(inputs.padding));
        if (!problem.IsEmpty())
            return stop(AfterStep::Failed, BoxIcon::Warning, problem);
        plan.push_back(std::move(planned));
    }
    // Every entry's place, unique and possible, before anything is written.
    std::vector<EntryPathRequest> requests;
    // Built in plan order, because paths.relative[i] is assigned to plan[i] below.
    requests.reserve(plan.size());
    for (const PlannedEntry& planned : plan)
        requests.push_back({planned.root, planned.entry->fileName});
    const EntryPathPlan paths = PlanEntryPaths(requests);
    if (paths.problem == EntryPathProblem::LeavesFolder)
        return stop(AfterStep::Failed, BoxIcon::Information,
                    FormatString("Code 204n - Error!!! %s", EntryPathProblemText(paths, requests).c_str()));
    if (!paths.Passed())
        return stop(AfterStep::Failed, BoxIcon::Warning,
                    FormatString("Code 204p - Error!!! %s. Nothing was extracted.",
                                 EntryPathProblemText(paths, requests).c_str()));
    // A second pass, since the relative places exist only after all names were planned together.
    // CheckWay returns an empty text when nothing blocks the entry's place.
    for (std::size_t i = 0; i < plan.size(); ++i) {
        PlannedEntry& planned = plan[i];
        planned.relative = paths.relative[i];
        if (const std::string inTheWay = output.CheckWay(planned.root, planned.relative); !inTheWay.empty())
            return stop(AfterStep::Failed, BoxIcon::Warning,
                        FormatString("Code 204l - Error!!! [%s]: %s. Nothing was extracted.",
                                     planned.entry->fileName.c_str(), inTheWay.c_str()));
    }

    // What a killed run left in the folders this run writes to.
    std::set<std::string> roots;
    // insert reports true only for a folder not seen before, so each is cleaned once even if
    // thousands of entries share it. This has to precede the first Create, whose temporary file
    // must not be swept away.
    for (const PlannedEntry& planned : plan)
        if (roots.insert(planned.root).second)
            RemoveLeftoverTemporaries(planned.root, true);

    LogTimed(feedback, "[2. Extract File]");
    LogTimed(feedback, names.bigFile.c_str());
    feedback.SetStatusText("Extracting Files, please Wait");

    // Act: the entries, each under a temporary name until it is complete.
    EntryCopier copier(feedback, total);
    std::uint64_t extracted = 0;
    // The index is also handed to DecompressEntry, so the plan must keep the list's order.
    for (std::size_t index = 0; index < plan.size(); ++index) {
        const PlannedEntry& planned = plan[index];
        const LbaListEntry& entry = *planned.entry;
        CString failure;
        // Single-file archives skip this and go on reading the file OpenBig left open.
        if (head.multiPart && !source.SelectPart(entry.fileId, failure))
            return stop(AfterStep::Failed, BoxIcon::Information, failure);
        feedback.ShowFileName(ShortEntryName(entry.fileName));
        feedback.ShowAmount(FormatString("%u bytes", entry.fileSize));

        std::string problem;
        // Opens the temporary file that Copy writes through its descriptor; the entry's final name
        // is not used until Commit.
        if (!output.Create(planned.root, planned.relative, problem))
            return stop(AfterStep::Failed, BoxIcon::Information,
                        FormatString("Code 204 - Error!!! Opening [%s]: %s", entry.fileName.c_str(), problem.c_str()));
        switch (copier.Copy(source.File(), source.Size(), planned.start, entry.fileSize, output, entry.fileName,
                            failure)) {
        case CopyEnd::Done:
            break;
        case CopyEnd::StoppedEarly:
            return Terminated(feedback, "1");
        case CopyEnd::StoppedInLastSector:
            return Terminated(feedback, "2");
        case CopyEnd::Failed:
            return stop(AfterStep::Failed, BoxIcon::Information, failure);
        }
        // Inflates the temporary file, hence between Copy and Commit: the final name then only
        // ever receives the plain form. With no compression kind set the call is still made, and
        // the settings tell it so.
        if (!DecompressEntry(compression, output.TemporaryPath(), entry.fileName, index, entry.fileSize, entry.fileId,
                             entry.hashString, mode3, feedback, failure))
            return stop(AfterStep::Failed, BoxIcon::Information, failure);
        // Only now does the entry take its final name; an entry that failed or was stopped above
        // never gets here.
        if (!output.Commit(problem))
            return stop(AfterStep::Failed, BoxIcon::Information, EntryCopier::WriteFailure(entry.fileName, problem));
        ++extracted;
        PumpMessages();
    }

    // In a multi-part run the entries may lie in several folders, and the log names the last
    // entry's. A trailing slash is dropped for display.
    std::string location = plan.empty() ? names.extractFolder : plan.back().root;
    if (!location.empty() && location.back() == '/')
        location.pop_back();
    LogTimed(feedback, "Extracting FILES done");
    LogTimed(feedback, FormatString("Location: All in %s", location.c_str()));
    LogTimed(feedback, FormatString("%llu File(s) Size : %s bytes", static_cast<unsigned long long>(extracted),
                                    Decimal(total).c_str()));
    feedback.SetStatusText("Extracting FILES done");
    // Set outright, because rounding down or a total that differs from the bytes copied can leave
    // the bar short of 100.
    feedback.SetProgress(100);

    StepResult done;
    done.completionText = "Extracting FILES done !";
    return done;
}

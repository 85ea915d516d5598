// Step 3: a NEW- big file from the head of the original and the entry files of
// the extraction folder in list order, each aligned as the plug-in asks and
// compressed again where the format is compressed, and the relink list with
// every entry's new start and size.
#include "CompressedEntries.h"
#include "EntryInput.h"
#include "FourSteps.h"
#include "ListWalk.h"
#include "Padding.h"
#include "PaddingMarker.h"
#include "RebuiltHead.h"
#include "StepFileNames.h"
#include "StepStart.h"
#include "StepSupport.h"

#include "BinaryFile.h"
#include "ByteOrder.h"
#include "EntryPathPlan.h"
#include "FileCopy.h"
#include "MessagePump.h"
#include "OutputFile.h"
#include "StepConstants.h"
#include "StoredName.h"
#include "WorkFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

using namespace steps;

namespace {

const CallSite kPaddingSite = {"LoadLibrary failed 32. \nError code: %d", "GetProcAddress failed 31. \nError code: %d"};

// What the rebuild works from once its checks pass: the files, the list's
// head and layout.
struct RebuildSetup {
    StepInputs& inputs;
    StepFeedback& feedback;
    DerivedFileNames names;
    IndexHead head;
    int columns = 3;
    int padding = 0;           // Onpadding, with the index word in place of kPaddingFromIndex
    std::uint64_t alignment = 0;
};

StepResult Terminated(StepFeedback& feedback, const char* where)
{
    return StopWithBox(feedback, AfterStep::Failed, BoxIcon::Information,
                FormatString("Code Terminated %s !!! Rebuilding File(s) Terminated ", where));
}

// The folder an entry was extracted to: per part for multi-part archives.
bool EntryFolder(const RebuildSetup& setup, const LbaListEntry& entry, std::string& folder)
{
    if (!setup.head.multiPart) {
        folder = setup.names.extractFolder;
        return true;
    }
    std::string partName;
    if (!FindPartFile(setup.inputs, setup.names, entry.fileId, partName))
        return false;
    folder = ExtractionFolderPath(setup.inputs.bigFolder.str(), partName);
    return true;
}

CString NameOutsideFolder(const LbaListEntry& entry, const std::string& folder)
{
    return FormatString("Code 306n - Error!!! the entry name [%s] would leave the folder %s", entry.fileName.c_str(),
                        folder.c_str());
}

// A FIFO would make the step wait for ever, a device would be read to no end.
CString EntryUnopened(const LbaListEntry& entry, const std::string& path, const WorkFileProblem& problem)
{
    if (problem.kind.empty())
        return FormatString("Code 306 - Error Opening [%s]: %s", entry.fileName.c_str(), problem.Text().c_str());
    return FormatString("Code 306f - Error!!! [%s]: %s is %s, not a file. Rebuild File reads only files: put the "
                        "entry's file there and rebuild again.",
                        entry.fileName.c_str(), path.c_str(), problem.kind.c_str());
}

// The MODE3 header bytes come back from the original big file, so a rebuild
// needs nothing that an earlier run kept in memory.
void RefillMode3Header(const RebuildSetup& setup, const BinaryFile& big, std::uint64_t bigSize,
                       const LbaListEntry& entry, std::size_t index, Mode3HeaderStore& store)
{
    ZlibMode3Header::KeptBytes kept{};
    const std::uint64_t start = StartInBytes(entry.startLba, setup.padding);
    // Only from the entry's own bytes: an empty entry has no head to keep.
    if (entry.fileSize >= kept.size() && start + kept.size() <= bigSize && big.ReadAt(start, kept.data(), kept.size()))
        store.Set(index, kept);
}

// Entries are copied at explicit offsets, so their padding is too.
bool WritePaddingAt(BinaryFile& to, std::uint64_t offset, std::uint64_t count)
{
    const std::string padding = PaddingBytes(count);
    return to.WriteAt(offset, padding.data(), padding.size());
}

} // namespace

StepResult RunRebuildFileStep(StepInputs& inputs, StepFeedback& feedback)
{
    StepResult failure;
    StepStart start;
    if (!start.Begin(inputs, feedback, failure))
        return failure;
    int padding = 0;
    if (!CallPadding(inputs, kPaddingSite, feedback, padding, failure))
        return failure;

    RebuildSetup setup{inputs, feedback, DeriveStepFileNames(inputs), {}};
    auto stop = [&](AfterStep after, BoxIcon icon, const CString& text) { return StopWithBox(feedback, after, icon, text); };
    const std::string& listPath = setup.names.lbaList;

    // Check: the big file, the list and the index, before any output exists.
    BinaryFile big;
    std::uint64_t bigSize = 0;
    if (WorkFileProblem problem; !OpenWorkInput(setup.names.bigFile, big, bigSize, problem))
        return stop(AfterStep::Failed, BoxIcon::Warning, WithReason("Code 301- Error Opening " + setup.names.bigFile, problem).c_str());
    StepList list;
    const ListCheck check = OpenStepList(listPath, setup.names.lbaIndex, kMinListColumns + 1, list);
    const auto opening = [&](const std::string& text) { return CString(WithReason(text, list.problem).c_str()); };
    switch (check) {
    case ListCheck::Passed:
        break;
    case ListCheck::ListMissing:
    case ListCheck::LinesUnreadable:
        return stop(AfterStep::Failed, BoxIcon::Warning, opening("Code 302 - Error Opening " + listPath));
    case ListCheck::IndexUnreadable:
        return stop(AfterStep::Failed, BoxIcon::Warning, opening("Code 305- Error Opening " + setup.names.lbaIndex));
    case ListCheck::ListUnreadable:
        return stop(AfterStep::Failed, BoxIcon::Warning, opening("Code 3020 - Error Opening " + listPath));
    }
    setup.head = list.head;
    BinaryFile index;
    std::uint64_t indexOpened = 0;
    if (WorkFileProblem problem; !OpenWorkInput(setup.names.lbaIndex, index, indexOpened, problem))
        return stop(AfterStep::Failed, BoxIcon::Warning, WithReason("Code 305- Error Opening " + setup.names.lbaIndex, problem).c_str());
    const std::uint64_t indexSize = list.indexSize;
    auto indexWord = [&](std::uint64_t offset, std::uint32_t& value) {
        unsigned char bytes[4];
        if (offset + 4 > indexSize || !index.ReadAt(offset, bytes, 4))
            return false;
        value = kelvo::LoadLE32(bytes);
        return true;
    };
    const CString badIndex = FormatString("Code mod 3 - Error!!! invalid size %s", setup.names.lbaIndex.c_str());

    if (padding == kPaddingFromIndex) {
        std::uint32_t word = 0;
        if (!indexWord(kIndexAlignmentField, word))
            return stop(AfterStep::Failed, BoxIcon::Information, badIndex);
        padding = static_cast<int>(word);
    }
    inputs.padding = padding;
    feedback.ShowPadding(padding);
    setup.padding = padding;
    setup.alignment = AlignmentOf(padding);
    const bool sectors = StartsCountSectors(padding);

    std::uint32_t headWord = 0;
    if (!indexWord(kIndexHeadField, headWord))
        return stop(AfterStep::Failed, BoxIcon::Information, badIndex);
    const std::uint64_t head = StartInBytes(headWord, padding);

    // The head: everything of the original before its first entry. A DVD9
    // layer-1 image takes it from where its second layer starts.
    std::uint64_t headOffset = 0;
    if (padding == kPaddingLayerOne) {
        std::uint32_t layerOne = 0;
        if (!indexWord(kIndexLayerOneField, layerOne))
            return stop(AfterStep::Failed, BoxIcon::Information, badIndex);
        headOffset = layerOne * kSectorSize;
    }
    if (headOffset + head > bigSize)
        return stop(AfterStep::Failed, BoxIcon::Warning,
                    FormatString("Code 308 - Error!!! %s is shorter than the head the index asks for (%s bytes)",
                                 setup.names.bigFile.c_str(), Decimal(headOffset + head).c_str()));

    if (list.empty)
        return stop(AfterStep::StepButtonsLocked, BoxIcon::Warning,
                    FormatString("Code 3021 - Error!!! No data %s %s ", std::strerror(ENODATA), listPath.c_str()));
    setup.columns = list.columns;
    if (setup.columns > kMaxListColumns || setup.columns < kMinListColumns + 1)
        return stop(AfterStep::Failed, BoxIcon::Warning, FormatString("Code 3022 - Error invalid text format %s", listPath.c_str()));
    inputs.listColumns = setup.columns;
    feedback.ShowListColumns(setup.columns);
    if (setup.head.records == 0)
        return stop(AfterStep::Failed, BoxIcon::Information, badIndex);
    if (list.badLine != 0)
        return stop(AfterStep::Failed, BoxIcon::Warning,
                    FormatString("Code 3023 - Error!!! %s. Nothing was written: correct the line, or run 1. Extract "
                                 "LBA again for a new list.",
                                 BadLineText(list, listPath).c_str()));

    feedback.SetStatusText("Rebuilding Files, please Wait");
    LogTimed(feedback, "[3. Rebuild File]");
    LogTimed(feedback, "Please Wait..Calculating File(s) Size ");

    // Plan: every entry's path. The total for the progress takes the listed
    // sizes: each entry file is looked at once, when it is copied.
    std::vector<EntryPathRequest> requests;
    requests.reserve(list.entries.size());
    for (const ListedEntry& listed : list.entries) {
        std::string folder;
        if (!EntryFolder(setup, listed.entry, folder))
            return stop(AfterStep::Failed, BoxIcon::Information,
                        FormatString("Code 201d - Error!!! invalid part number %u for %s", listed.entry.fileId, setup.names.bigFile.c_str()));
        requests.push_back({std::move(folder), listed.entry.fileName});
    }
    const EntryPathPlan entryPaths = PlanEntryPaths(requests);
    if (entryPaths.problem == EntryPathProblem::LeavesFolder)
        return stop(AfterStep::Failed, BoxIcon::Information,
                    NameOutsideFolder(list.entries[entryPaths.entry].entry, requests[entryPaths.entry].root));
    if (!entryPaths.Passed())
        return stop(AfterStep::Failed, BoxIcon::Warning,
                    FormatString("Code 306p - Error!!! %s. Nothing was written.",
                                 EntryPathProblemText(entryPaths, requests).c_str()));
    std::vector<std::string> paths;
    paths.reserve(list.entries.size());
    std::uint64_t total = head;
    for (std::size_t number = 0; number < list.entries.size(); ++number) {
        const LbaListEntry& entry = list.entries[number].entry;
        std::string path = requests[number].root + entryPaths.relative[number];
        if (feedback.AbortRequested())
            return Terminated(feedback, "3a");
        total += kelvo::RoundUpTo(entry.fileSize, setup.alignment);
        paths.push_back(std::move(path));
    }
    LogTimed(feedback, FormatString("%llu File(s) %s bytes", static_cast<unsigned long long>(paths.size()),
                                    Decimal(total).c_str()));

    // Act: the outputs, under temporary names until both are complete.
    OutputFile relink, rebuilt;
    if (!relink.Create(setup.names.relinkList))
        return stop(AfterStep::Failed, BoxIcon::Warning,
                    FormatString("Code 303 - Error Opening %s: %s", setup.names.relinkList.c_str(), std::strerror(errno)));
    if (!rebuilt.Create(setup.names.newBigFile))
        return stop(AfterStep::Failed, BoxIcon::Warning, FormatString("Code 304 - Error Opening [%s]", setup.names.newBigFile.c_str()));
    const auto writeFailure = [&] {
        return stop(AfterStep::Failed, BoxIcon::Warning,
                    FormatString("Code 304w - Error!!! Writing [%s]: %s", setup.names.newBigFile.c_str(), std::strerror(errno)));
    };
    FileCopier copier;
    FileCopier::Hooks pumping;
    pumping.copied = [](std::uint64_t) { PumpMessages(); };
    if (copier.Copy(big.Descriptor(), headOffset, rebuilt.File().Descriptor(), 0, head, pumping).outcome !=
        FileCopier::Outcome::Done)
        return writeFailure();

    // The entries, back to back after the head.
    const CompressionSettings compression = CompressionSettingsOf(inputs.trailer);
    const bool multiExtentKind = inputs.trailer.processingKind == "PS3";
    const bool namesBehind = inputs.trailer.processingKind == kelvo::kKindNamesBehind;
    Mode3HeaderStore mode3;
    std::uint64_t position = head, written = head;
    std::string relinkText;
    FileCopier::Hooks entryHooks = pumping;
    entryHooks.shouldStop = [&feedback] { return feedback.AbortRequested(); };
    for (std::size_t number = 0; number < list.entries.size(); ++number) {
        const LbaListEntry& entry = list.entries[number].entry;
        const std::string& path = paths[number];
        feedback.ShowFileName(ShortEntryName(entry.fileName));

        // The entry itself is opened first, so that compression never reads a FIFO either.
        EntryInput entryFile;
        if (!entryFile.Open(path))
            return stop(AfterStep::Failed, BoxIcon::Warning, EntryUnopened(entry, path, entryFile.Problem()));
        if (compression.mode == "MODE3")
            RefillMode3Header(setup, big, bigSize, entry, number, mode3);
        RebuildSource source;
        CString compressFailure;
        if (!CompressEntry(compression, path, entry.fileName, number, entry.hashString, mode3, feedback, source,
                           compressFailure))
            return stop(AfterStep::Failed, BoxIcon::Information, compressFailure);

        if (source.Path() != path && !entryFile.Open(source.Path()))
            return stop(AfterStep::Failed, BoxIcon::Warning, EntryUnopened(entry, source.Path(), entryFile.Problem()));
        const std::uint64_t length = entryFile.Size();
        const bool multiExtent = multiExtentKind && entry.fileId == kMultiExtentFileId;
        const std::uint64_t nameRoom = namesBehind ? DecodeStoredName(entry.fileName).size() + 1 : 0;
        const std::uint64_t padBytes = multiExtent ? 0 : kelvo::PaddingBehind(length, nameRoom, setup.alignment);
        const std::uint64_t pad = kelvo::PaddingTo(length, kSectorSize);
        if (multiExtent && pad != 0) {
            return stop(AfterStep::Failed, BoxIcon::Information,
                        FormatString("Code Terminated PS3 !! \nvalid multiple file(s): Filesize: [0x%llX] Remainder: [0x0] "
                                     "\ninvalid multiple file(s) : \nFilename: [%s] \nFilesize: [0x%llX] \nRemainder: [0x%llX]",
                                     static_cast<unsigned long long>(length + pad), entry.fileName.c_str(),
                                     static_cast<unsigned long long>(length), static_cast<unsigned long long>(pad)));
        }
        // The list holds 32-bit values: a start or size beyond them cannot be relinked.
        const std::uint64_t listedStart = sectors ? position / kSectorSize : position;
        if (listedStart > kLargestListValue || length > kLargestListValue)
            return stop(AfterStep::Failed, BoxIcon::Warning,
                        FormatString("Code 307 - Error!!! [%s] would lie beyond what the list can address in %s",
                                     entry.fileName.c_str(), setup.names.newBigFile.c_str()));
        feedback.ShowAmount(FormatString("%s bytes", Decimal(length).c_str()));

        const FileCopier::Result copied =
            copier.Copy(entryFile.Descriptor(), 0, rebuilt.File().Descriptor(), position, length, entryHooks);
        if (copied.outcome == FileCopier::Outcome::Stopped)
            return Terminated(feedback, copied.left > kSectorSize ? "3" : "4");
        if (copied.outcome != FileCopier::Outcome::Done)
            return writeFailure();
        if (padBytes > 0 && !WritePaddingAt(rebuilt.File(), position + length, padBytes))
            return writeFailure();

        LbaListEntry relinked = entry;
        // An empty entry in the head points where the head still holds its place.
        const bool keepsStart = !setup.head.multiPart && !namesBehind &&
                                kelvo::KeepsListedStart(length, StartInBytes(entry.startLba, padding), head);
        relinked.startLba = keepsStart ? entry.startLba : static_cast<std::uint32_t>(listedStart);
        relinked.fileSize = static_cast<std::uint32_t>(length);
        if (compression.kind == CompressionSettings::Kind::Block && entry.hashString != 0)
            relinked.fileId = static_cast<std::uint32_t>(source.PlainLength());
        relinkText += FormatLbaListLine(relinked, setup.columns);

        position += length + padBytes;
        written += length;
        feedback.SetProgress(static_cast<int>(total ? std::min<std::uint64_t>(100, written * 100 / total) : 100));
    }

    if (!rebuilt.Commit())
        return writeFailure();
    if (!relink.File().Write(relinkText) || !relink.Commit())
        return stop(AfterStep::Failed, BoxIcon::Warning,
                    FormatString("Code 303 - Error Opening %s: %s", setup.names.relinkList.c_str(), std::strerror(errno)));

    LogTimed(feedback, "Rebuilding FILES done");
    feedback.SetStatusText("Rebuilding FILES done ");
    feedback.ShowFileName("NEW-" + inputs.bigName);
    feedback.ShowAmount(FormatString("%s bytes", Decimal(position).c_str()));
    feedback.SetProgress(100);
    LogTimed(feedback, setup.names.newBigFile.c_str());
    LogTimed(feedback, FormatString("File Size : %s bytes", Decimal(position).c_str()));
    LogTimed(feedback, setup.names.relinkList.c_str());

    StepResult done;
    done.completionText = "Rebuilding FILES done !";
    return done;
}

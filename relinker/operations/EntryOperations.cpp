/*
 * Runs the commands that carry bytes between the image, the master file and the entry files.
 * Extracting and both replace commands end in WriteEntryFile, which builds a new file and commits
 * it; injecting goes the other way and writes straight into the open image. Each command checks
 * its input, gives a lambda to one of the CommandFrame passes, and turns the text that comes back
 * into a warning or, when it is empty, into the Finish box. Extract and inject settle once, before
 * the pass, whether entry starts count sectors.
 */
#include "EntryOperations.h"

#include "BinaryFile.h"
#include "CString.h"
#include "CommandFrame.h"
#include "EntryFiles.h"
#include "EntryOutput.h"
#include "OperationPaths.h"
#include "RowIcons.h"
#include "SameFile.h"
#include "WorkFiles.h"

#include <cerrno>
#include <cstring>

namespace kelvo::relinker {
namespace {

// Reads errno at the moment of the call, so it must come right after the failed operation, before
// another library call can overwrite the value.
std::string Reason()
{
    return std::strerror(errno);
}

CommandOutcome Finish(RelinkerFeedback& feedback, std::string doneText, const char* statusText)
{
    feedback.SetPercent(0);
    // A null statusText leaves the pane as the last row set it, which is how ExtractTicked ends.
    if (statusText)
        feedback.SetStatusText(kPaneStatus, statusText);
    return InformationOutcome(std::move(doneText));
}

void ShowWork(RelinkerFeedback& feedback, const char* statusText, const std::string& fileName, std::uint64_t bytes)
{
    feedback.SetStatusText(kPaneStatus, statusText);
    feedback.SetStatusText(kPaneFile, fileName);
    feedback.SetStatusText(kPaneBytes, BytesText(bytes));
}

// Writes a new entry file (folder + relative) from total bytes (the first
// `available` from read, zeros after), replacing the old one only once all is
// written. Like Extract File, it writes through no link at the folder or its
// sub-folders. Empty on success, else the failure text.
std::string WriteEntryFile(const std::string& folder, const std::string& path, std::uint64_t total,
                           std::uint64_t available, const BlockRead& read, const std::string& createFailure,
                           const std::string& readFailure, RelinkerFeedback& feedback)
{
    EntryOutput out;
    // path must begin with folder, since only its length is cut off: with folder "/out/" the path
    // "/out/a/b.bin" leaves "a/b.bin".
    const std::string relative = path.substr(folder.size());
    std::string problem = out.CheckWay(folder, relative);
    // CheckWay runs first and a problem there skips Create, so nothing is created along a refused
    // way. The reason from either call ends up in the same text.
    if (!problem.empty() || !out.Create(folder, relative, problem))
        return createFailure + " " + path + " (" + problem + ")";
    const BlockWrite write = [&out](std::uint64_t at, const char* buffer, std::size_t length) {
        return out.WriteAt(at, buffer, length);
    };
    switch (TransferBlocks(total, available, read, write, feedback)) {
    case TransferFault::None:
        break;
    case TransferFault::Read:
        return readFailure + " (" + Reason() + ")";
    case TransferFault::Write:
        return createFailure + " " + path + " (" + Reason() + ")";
    }
    if (!out.Commit(problem))
        return createFailure + " " + path + " (" + problem + ")";
    return {};
}

} // namespace

CommandOutcome ExtractTicked(RelinkerList& list, const std::string& imagePath, RelinkerFeedback& feedback)
{
    BinaryFile image;
    std::uint64_t imageLength = 0;
    if (WorkFileProblem problem; !OpenWorkInput(imagePath, image, imageLength, problem))
        return WarningOutcome(WithReason("Code 901 - Open failed on input file " + imagePath, problem));
    if (std::string problem =
            TickedRowsProblem(list, " error ! => please enable row check box files for Extracting Files ", feedback);
        !problem.empty())
        return StopWithWarning(list, problem);

    const bool sectors = StartsCountSectors(list, imagePath);
    const EntryFiles files(list);
    const std::string& folder = files.Folder();
    const auto work = [&](std::size_t row, const EntryRow& entry) {
        std::string text;
        ShowWork(feedback, "Extracting File........", entry.fileName, entry.size);
        // Checked before WriteEntryFile starts, so an entry reaching past the image's end leaves
        // its old file untouched. The literal is wrapped in std::string because the lambda's
        // return type is deduced and its returns must agree.
        if (!RangeFits(entry.offset, entry.size, imageLength))
            return std::string(" error ! => extracting file size > original size ");
        std::string path;
        if (!files.RowPath(row, path, text))
            return text;
        // at counts from the start of the entry, not of the image: for an entry at offset 4096 the
        // second block has at = 2048 and is read from 6144.
        const BlockRead read = [&](std::uint64_t at, char* buffer, std::size_t length) {
            return image.ReadAt(entry.offset + at, buffer, length);
        };
        return WriteEntryFile(folder, path, entry.size, entry.size, read, "Code 903 Write failed on output file",
                              "Code 902 - Read failed on input file " + imagePath, feedback);
    };
    const std::string failure = ForEachTickedEntry(list, sectors, feedback, work);
    if (!failure.empty())
        return StopWithWarning(list, failure);
    return Finish(feedback, "Extracting FILES done ! > Folder " + FolderText(folder), nullptr);
}

CommandOutcome ReplaceTickedWithDummy(RelinkerList& list, int dummyBytes, RelinkerFeedback& feedback)
{
    // Refused before any row is looked at, so the ticks stay. The later cast to an unsigned size
    // relies on this, as a negative value would turn into a huge one.
    if (dummyBytes < 0 || dummyBytes > 16)
        return WarningOutcome(" error ! => choose a dummy size of 0 to 16 bytes ");
    feedback.SetStatusText(kPaneStatus, "Please Wait...Replacing");
    if (std::string problem = TickedRowsProblem(
            list, " error ! => please enable row check box files for Replace with Dummy Files ", feedback);
        !problem.empty())
        return StopWithWarning(list, problem);

    const EntryFiles files(list);
    const std::string& folder = files.Folder();
    // Uses the plain row pass because ForEachTickedEntry would stop at a row whose start or size
    // cannot be read.
    const std::string failure = ForEachTickedRow(list, feedback, [&](std::size_t row) {
        EntryRow entry;
        std::string text;
        // The start and size only show; a dummy does not need them to be numbers.
        ReadEntryRow(list, row, false, entry, text);
        ShowRowAsMaster(list, entry);
        ShowWork(feedback, "Replace File........", entry.fileName, static_cast<std::uint64_t>(dummyBytes));
        std::string path;
        if (!files.RowPath(row, path, text))
            return text;
        // With available at 0 the transfer never calls read, so an empty function can be passed,
        // and the bytes written are zeros; a size of 0 writes no block at all. Assigning to text
        // also drops anything the ignored ReadEntryRow put there, which would otherwise count as a
        // failure.
        text = WriteEntryFile(folder, path, static_cast<std::uint64_t>(dummyBytes), 0, {},
                              "Code 903d Write failed on output file", {}, feedback);
        if (text.empty())
            list.rows.SetCellImage(row, kIconDummy);
        return text;
    });
    if (!failure.empty())
        return StopWithWarning(list, failure);
    return Finish(feedback, "Replace With Dummy FILES done ! > Folder " + FolderText(folder),
                  "Done Replace Dummy File(s)");
}

CommandOutcome ReplaceTickedWithMaster(RelinkerList& list, RelinkerFeedback& feedback)
{
    if (std::string problem = TickedRowsProblem(
            list, " error ! => please enable row check box files for Replace with Master File ", feedback);
        !problem.empty())
        return StopWithWarning(list, problem);

    // The master entry is never overwritten, even when ticked.
    for (std::size_t row = 0; row < list.rows.RowCount(); ++row) {
        // The master is recognised by its Number text and not by its position, because rows can be
        // moved after it was chosen.
        if (list.rows.CellText(row, kNumber) == list.master.number)
            list.rows.SetTicked(row, false);
        feedback.Pump();
    }
    const EntryFiles files(list);
    const std::string& folder = files.Folder();
    std::string masterPath;
    std::string text;
    if (list.master.fileName.empty())
        return StopWithWarning(list, "Code 903r Read failed on input file (choose a master file first)");
    if (!files.NamedPath(list.master.fileName, list.master.number, masterPath, text))
        return StopWithWarning(list, text);
    BinaryFile master;
    std::uint64_t masterLength = 0;
    if (WorkFileProblem problem; !OpenWorkInput(masterPath, master, masterLength, problem))
        return StopWithWarning(list, "Code 903r Read failed on input file " + masterPath + " (" + problem.Text() + ")");

    // ForEachTickedEntry would call ShowRowAsMaster and so replace the chosen master with each
    // ticked row; this pass leaves list.master alone.
    const std::string failure = ForEachTickedRow(list, feedback, [&](std::size_t row) {
        const std::string fileName(list.rows.CellText(row, kFileName));
        ShowWork(feedback, "Replace File........", fileName, masterLength);
        std::string path;
        if (!files.RowPath(row, path, text))
            return text;
        // Another row naming the master's own file: rewriting it would
        // destroy the very bytes being copied.
        if (SameFile(path, masterPath))
            return std::string();
        const BlockRead read = [&master](std::uint64_t at, char* buffer, std::size_t length) {
            return master.ReadAt(at, buffer, length);
        };
        return WriteEntryFile(folder, path, masterLength, masterLength, read, "Code 903d Write failed on output file",
                              "Code 903r Read failed on input file " + masterPath, feedback);
    });
    if (!failure.empty())
        return StopWithWarning(list, failure);
    const std::string done = "Replace With Master FILE done ! > Folder " + FolderText(folder);
    // done is copied into the first parameter, so its own buffer stays valid as the status text;
    // moving it here would break that.
    return Finish(feedback, done, done.c_str());
}

CommandOutcome InjectTicked(RelinkerList& list, const std::string& imagePath, RelinkerFeedback& feedback)
{
    feedback.SetStatusText(kPaneStatus, "Please Wait...Replacing");
    BinaryFile image;
    std::uint64_t imageLength = 0;
    // Opened for writing and kept open over all rows. As in ExtractTicked, a failure here keeps
    // the ticks.
    if (!image.OpenReadWrite(imagePath) || !image.Size(imageLength))
        return WarningOutcome(FormatString("Code 1001 - Open failed on input file %s", imagePath.c_str()).str());
    if (std::string problem =
            TickedRowsProblem(list, " error ! => please enable row check box files for Replacing Files ", feedback);
        !problem.empty())
        return StopWithWarning(list, problem);

    const bool sectors = StartsCountSectors(list, imagePath);
    const EntryFiles files(list);
    const std::string& folder = files.Folder();
    const auto work = [&](std::size_t row, const EntryRow& entry) {
        std::string text;
        ShowWork(feedback, "Replacing File........", entry.fileName, entry.size);
        std::string path;
        if (!files.RowPath(row, path, text))
            return text;
        BinaryFile source;
        std::uint64_t sourceLength = 0;
        const std::string readFailure = "Code 1003 Read failed on output file " + path;
        if (WorkFileProblem problem; !OpenWorkInput(path, source, sourceLength, problem))
            return WithReason(readFailure, problem);
        // A file of exactly the entry's size passes. A longer one is refused before any byte of
        // this row is written, since the transfer stops at entry.size and would cut off the rest.
        if (sourceLength > entry.size)
            return FormatString(" error ! => %s Existing file size > original size ", entry.fileName.c_str()).str();
        // The image must already hold the whole range: inject changes bytes
        // in place and never grows the image.
        if (!RangeFits(entry.offset, entry.size, imageLength))
            return FormatString(" error ! => %s injecting range > original image size ", entry.fileName.c_str())
                .str();
        const BlockRead read = [&source](std::uint64_t at, char* buffer, std::size_t length) {
            return source.ReadAt(at, buffer, length);
        };
        const BlockWrite write = [&](std::uint64_t at, const char* buffer, std::size_t length) {
            return image.WriteAt(entry.offset + at, buffer, length);
        };
        // A successful transfer fills the range up to entry.size: a 3000-byte file in a 5000-byte
        // entry is followed by 2000 zeros, so no old bytes remain behind it. Writes go directly to
        // the image, so blocks written before a fault are not undone here.
        switch (TransferBlocks(entry.size, sourceLength, read, write, feedback)) {
        case TransferFault::None:
            break;
        case TransferFault::Read:
            return readFailure + " (" + Reason() + ")";
        case TransferFault::Write:
            return "Code 1004 - Write failed on input file " + imagePath + " (" + Reason() + ")";
        }
        list.rows.SetCellImage(row, kIconInjected);
        return std::string();
    };
    const std::string failure = ForEachTickedEntry(list, sectors, feedback, work);
    if (!failure.empty())
        return StopWithWarning(list, failure);
    // Closed by hand rather than left to the destructor because a write error can surface as late
    // as the close, and the done box must not appear then. The finished rows have already lost
    // their ticks by this point.
    if (!image.Close())
        return StopWithWarning(list, "Code 1004 - Write failed on input file " + imagePath + " (" + Reason() + ")");
    return Finish(feedback, "Inject File(s) done ! > Folder " + FolderText(folder), "Injected File(s) done !");
}

} // namespace kelvo::relinker

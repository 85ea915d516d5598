/*
 * Carries a row command from its opening checks to its closing box. A command asks
 * TickedRowsProblem first, then hands its work to ForEachTickedRow or ForEachTickedEntry, and that
 * work may move its bytes through TransferBlocks. Failures travel upwards as text, with an empty
 * string for success, until an outcome wraps them. The ticks in the list are the shared state:
 * they pick the rows and go out one by one as rows succeed.
 */
#include "CommandFrame.h"

#include <algorithm>
#include <cstring>

namespace kelvo::relinker {

CommandOutcome WarningOutcome(std::string text)
{
    CommandOutcome outcome;
    outcome.box = CommandOutcome::Box::Warning;
    outcome.text = std::move(text);
    return outcome;
}

CommandOutcome InformationOutcome(std::string text)
{
    CommandOutcome outcome;
    outcome.box = CommandOutcome::Box::Information;
    outcome.text = std::move(text);
    outcome.ok = true;
    return outcome;
}

void UntickAllRows(SortableRows& rows)
{
    for (std::size_t row = 0; row < rows.RowCount(); ++row)
        rows.SetTicked(row, false);
}

CommandOutcome StopWithWarning(RelinkerList& list, std::string text)
{
    UntickAllRows(list.rows);
    return WarningOutcome(std::move(text));
}

std::string TickedRowsProblem(const RelinkerList& list, const char* noTickedText, RelinkerFeedback& feedback)
{
    // Tested first because an empty list has no ticked rows either and would otherwise get the
    // text about ticking rows.
    if (list.rows.RowCount() == 0)
        return kNoRowsLoaded;
    if (CountTickedRows(list.rows, feedback) == 0)
        return noTickedText;
    return {};
}

std::string ForEachTickedRow(RelinkerList& list, RelinkerFeedback& feedback, const TickedRowWork& work)
{
    for (std::size_t row = 0; row < list.rows.RowCount(); ++row) {
        if (list.rows.IsTicked(row)) {
            std::string failure = work(row);
            if (!failure.empty())
                return failure;
            // Reached only on success, so a failing row and the ticked ones after it keep their
            // ticks until the caller clears them.
            list.rows.SetTicked(row, false);
        }
        feedback.Pump();
    }
    return {};
}

std::string ForEachTickedEntry(RelinkerList& list, bool sectors, RelinkerFeedback& feedback,
                               const TickedEntryWork& work)
{
    return ForEachTickedRow(list, feedback, [&](std::size_t row) {
        EntryRow entry;
        std::string failure;
        // A row that cannot be read ends the pass before the master fields change.
        if (!ReadEntryRow(list, row, sectors, entry, failure))
            return failure;
        ShowRowAsMaster(list, entry);
        return work(row, entry);
    });
}

std::size_t CountTickedRows(const SortableRows& rows, RelinkerFeedback& feedback)
{
    std::size_t ticked = 0;
    for (std::size_t row = 0; row < rows.RowCount(); ++row) {
        if (rows.IsTicked(row))
            ++ticked;
        feedback.Pump();
    }
    return ticked;
}

void ShowRowAsMaster(RelinkerList& list, const EntryRow& entry)
{
    list.master.decStartLba = entry.decStartLba;
    list.master.decFileSize = entry.decFileSize;
    list.master.fileName = entry.fileName;
    list.master.number = entry.number;
}

std::string FolderText(const std::string& folder)
{
    std::string text = folder;
    // The length test keeps a lone "/" whole, while "/out/" becomes "/out".
    if (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

std::string BytesText(std::uint64_t bytes)
{
    return std::to_string(bytes) + " bytes";
}

TransferFault TransferBlocks(std::uint64_t total, std::uint64_t available, const BlockRead& read,
                             const BlockWrite& write, RelinkerFeedback& feedback)
{
    char buffer[kSectorBytes];
    const std::uint64_t blocks = std::max<std::uint64_t>(1, (total + kSectorBytes - 1) / kSectorBytes);
    std::uint64_t done = 0;
    int shown = -1;
    for (std::uint64_t at = 0; at < total; at += kSectorBytes) {
        const auto length = static_cast<std::size_t>(std::min(kSectorBytes, total - at));
        // With total 5000 and available 3000 the lengths are 2048, 2048 and 904: the second block
        // reads 952 bytes and gets 1096 zeros, the third reads nothing. Testing at >= available
        // first keeps the unsigned subtraction from wrapping.
        const std::size_t fromFile =
            at >= available ? 0 : static_cast<std::size_t>(std::min<std::uint64_t>(length, available - at));
        if (fromFile > 0 && !read(at, buffer, fromFile))
            return TransferFault::Read;
        std::memset(buffer + fromFile, 0, length - fromFile);
        if (!write(at, buffer, length))
            return TransferFault::Write;
        ++done;
        // A big entry takes many blocks per percent: only changes are shown.
        const int percent = static_cast<int>(done * 100 / blocks);
        if (percent != shown) {
            shown = percent;
            feedback.SetPercent(percent);
        }
        feedback.Pump();
    }
    return TransferFault::None;
}

} // namespace kelvo::relinker

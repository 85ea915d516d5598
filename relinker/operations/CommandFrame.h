// What every row command shares: its closing boxes, the passes over the
// ticked rows and the block transfer with its percentage.
#pragma once

#include "OperationPaths.h"

#include <cstdint>
#include <functional>
#include <string>

namespace kelvo::relinker {

CommandOutcome WarningOutcome(std::string text);
CommandOutcome InformationOutcome(std::string text);

// Clears every row's tick, as a failed command leaves them.
void UntickAllRows(SortableRows& rows);

// A command that fails after its first checks: every tick goes.
CommandOutcome StopWithWarning(RelinkerList& list, std::string text);

inline constexpr char kNoRowsLoaded[] = " error ! => please click the Load button ";

// The checks every row command starts with: rows loaded, and at least one
// ticked (else noTickedText). Empty when both hold, else the warning's text.
std::string TickedRowsProblem(const RelinkerList& list, const char* noTickedText, RelinkerFeedback& feedback);

// Runs work on every ticked row in order, pumping over the others; a row
// whose work succeeds (returns "") is unticked. Stops at the first failure
// and returns its text; empty when every ticked row went through.
using TickedRowWork = std::function<std::string(std::size_t row)>;
std::string ForEachTickedRow(RelinkerList& list, RelinkerFeedback& feedback, const TickedRowWork& work);

// The same over the ticked rows read as entries of the image (starts in
// sectors or bytes), each shown in the master fields before its work.
using TickedEntryWork = std::function<std::string(std::size_t row, const EntryRow& entry)>;
std::string ForEachTickedEntry(RelinkerList& list, bool sectors, RelinkerFeedback& feedback,
                               const TickedEntryWork& work);

// Counts the ticked rows, pumping once per row.
std::size_t CountTickedRows(const SortableRows& rows, RelinkerFeedback& feedback);

// The master fields show the row being worked on.
void ShowRowAsMaster(RelinkerList& list, const EntryRow& entry);

// A folder for the closing texts: the extraction folder without its last '/'.
std::string FolderText(const std::string& folder);

// Decimal digits and " bytes".
std::string BytesText(std::uint64_t bytes);

// Moves total bytes in 2048-byte blocks: the first `available` bytes come
// from read, the rest are zeros. After each block the percentage of blocks
// done goes to the feedback and messages are pumped.
enum class TransferFault { None, Read, Write };
using BlockRead = std::function<bool(std::uint64_t at, char* buffer, std::size_t length)>;
using BlockWrite = std::function<bool(std::uint64_t at, const char* buffer, std::size_t length)>;
TransferFault TransferBlocks(std::uint64_t total, std::uint64_t available, const BlockRead& read,
                             const BlockWrite& write, RelinkerFeedback& feedback);

} // namespace kelvo::relinker

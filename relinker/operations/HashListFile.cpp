#include "HashFiles.h"

#include "CString.h"
#include "CommandFrame.h"
#include "OutputFile.h"
#include "relinker/list/ListLines.h"

#include <cerrno>
#include <cstring>
#include <optional>

namespace kelvo::relinker {
namespace {

constexpr std::size_t kFlushBytes = 64 * 1024;

// One row's line, or nullopt with the failure text when a number column
// does not hold a 32-bit value.
std::optional<std::string> HashLine(const RelinkerList& list, std::size_t row, std::string& failure)
{
    const SortableRows& rows = list.rows;
    auto number = [&](int column) -> std::optional<std::uint32_t> {
        const auto value = ParseListDecimal(rows.CellText(row, column));
        if (!value)
            failure = FormatString("Code 503 - Error row %s [%s]: %s [%s] is not a 32-bit number",
                                   std::string(rows.CellText(row, kNumber)).c_str(),
                                   std::string(rows.CellText(row, kFileName)).c_str(),
                                   rows.Column(column).name.c_str(), std::string(rows.CellText(row, column)).c_str())
                          .str();
        return value;
    };
    const std::string name(rows.CellText(row, kFileName));
    const auto start = number(kDecStartLba);
    const auto checksum = start ? number(kHashStringDec) : std::nullopt;
    if (!checksum)
        return std::nullopt;
    if (list.form == ListForm::Comma)
        return FormatString("%07u  %08X %s\r\n", *start, *checksum, name.c_str()).str();

    const auto size = number(kDecFileSize);
    if (!size)
        return std::nullopt;
    switch (list.columnCount) {
    case 2:
        return FormatString("%08X|%08X|%08X|%s\r\n", *start, *size, *checksum, name.c_str()).str();
    case 3: {
        const auto lbaPos = number(kLbaPos);
        if (!lbaPos)
            return std::nullopt;
        return FormatString("%08X|%08X|%08X|%08X|%s\r\n", *start, *size, *lbaPos, *checksum, name.c_str()).str();
    }
    case 4:
    case 5: {
        // A five-column list's own hash column gives way to the checksum.
        const auto lbaPos = number(kLbaPos);
        const auto fileId = lbaPos ? number(kFileID) : std::nullopt;
        if (!fileId)
            return std::nullopt;
        return FormatString("%08X|%08X|%08X|%08X|%08X|%s\r\n", *start, *size, *lbaPos, *fileId, *checksum,
                            name.c_str())
            .str();
    }
    default:
        return std::string();  // no line for fewer than two columns
    }
}

// Rows whose checksum was never computed would be saved as 00000000, a value
// that a later check takes for a real one.
std::string RowsWithoutChecksum(const RelinkerList& list)
{
    const SortableRows& rows = list.rows;
    std::size_t missing = 0;
    std::size_t first = 0;
    for (std::size_t row = rows.RowCount(); row-- > 0;) {
        if (rows.CellText(row, kHashStringDec).empty()) {
            ++missing;
            first = row;
        }
    }
    if (missing == 0)
        return {};
    return FormatString("Code 504 - Error row %s [%s]: %zu row(s) have no checksum yet, so nothing was saved. Run "
                        "\"Load Hash File\" first (after extracting the entries).",
                        std::string(rows.CellText(first, kNumber)).c_str(),
                        std::string(rows.CellText(first, kFileName)).c_str(), missing)
        .str();
}

} // namespace

std::string HashListPath(const RelinkerList& list)
{
    return list.folder + "Hash-" + list.listName;
}

CommandOutcome SaveHashFile(const RelinkerList& list, RelinkerFeedback& feedback)
{
    feedback.SetStatusText(kPaneStatus, "Please Wait...Saving Hash File");
    const std::string path = HashListPath(list);
    OutputFile out;
    if (!out.Create(path))
        return WarningOutcome(FormatString("Code 502 - Error Opening %s", path.c_str()).str());
    auto writeFailure = [&path] {
        return WarningOutcome(FormatString("Code 502w - Error Writing %s (%s)", path.c_str(), std::strerror(errno)).str());
    };
    const std::size_t count = list.rows.RowCount();
    if (count == 0) {
        // As before: the empty hash list is left in place.
        if (!out.Commit())
            return writeFailure();
        return WarningOutcome(kNoRowsLoaded);
    }
    if (list.form == ListForm::Pipe && list.columnCount > 5)
        return WarningOutcome(" error ! => text format too large ");
    if (const std::string missing = RowsWithoutChecksum(list); !missing.empty())
        return WarningOutcome(missing);

    std::string pending;
    for (std::size_t row = 0; row < count; ++row) {
        feedback.SetPercent(static_cast<int>((row + 1) * 100 / count));
        feedback.Pump();
        std::string failure;
        const auto line = HashLine(list, row, failure);
        if (!line)
            return WarningOutcome(failure);
        pending += *line;
        if (pending.size() >= kFlushBytes) {
            if (!out.File().Write(pending))
                return writeFailure();
            pending.clear();
        }
    }
    if (!out.File().Write(pending) || !out.Commit())
        return writeFailure();
    feedback.SetPercent(0);
    feedback.SetStatusText(kPaneStatus, "Done Hash File");
    return InformationOutcome(" done ! =>  " + path);
}

} // namespace kelvo::relinker

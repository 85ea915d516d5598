/*
 * Copies one row's texts into list.master and stamps them onto other rows. The selection picks the
 * master in SelectMaster, while ticks pick the rows that RelinkToMaster changes. The struct
 * list.master links the two, so it must hold a start and a size above zero before relinking. Only
 * the rows in memory change here; no file is written.
 */
#include "MasterCommands.h"

#include "ListLines.h"

#include "CString.h"

namespace kelvo::relinker {

namespace {

constexpr std::size_t kPumpEveryRows = 256;

} // namespace

void SelectMaster(RelinkerList& list)
{
    const SortableRows& rows = list.rows;
    long last = -1;
    // Starting at -1 includes row 0, and each hit becomes the next starting point until a negative
    // result ends the walk.
    for (long row = rows.FindNextRow(kRowSelected, -1); row >= 0; row = rows.FindNextRow(kRowSelected, row))
        last = row;
    MasterFields& master = list.master;
    if (last < 0) {
        // A fresh struct also empties the file ID and both hashes, so nothing of an earlier master
        // remains.
        master = MasterFields();
        return;
    }
    // The text is copied, so the master does not depend on the row's cell afterwards.
    const auto text = [&](int column) { return std::string(rows.CellText(static_cast<std::size_t>(last), column)); };
    master.number = text(kNumber);
    master.decStartLba = text(kDecStartLba);
    master.decFileSize = text(kDecFileSize);
    master.fileName = text(kFileName);
    master.fileId = text(kFileID);
    master.hashStringHex = text(kHashStringHex);
    master.hashStringDec = text(kHashStringDec);
}

RelinkOutcome RelinkToMaster(RelinkerList& list, RelinkerFeedback& feedback)
{
    RelinkOutcome outcome;
    const MasterFields& master = list.master;
    const auto start = ParseUnsignedDecimal(master.decStartLba);
    const auto size = ParseUnsignedDecimal(master.decFileSize);
    // No master, a master of size 0, or a comma-form list (no sizes).
    if (!start || !size || *size == 0) {
        outcome.box = CommandOutcome::Box::Information;
        outcome.text = " error ! => Please select ROW line text and click Select ";
        return outcome;
    }
    SortableRows& rows = list.rows;
    if (rows.CountRows(kRowTicked) == 0) {
        outcome.box = CommandOutcome::Box::Warning;
        outcome.text = " error ! => please enable row check box files for relink";
        return outcome;
    }

    feedback.SetStatusText(kPaneStatus, "Please Wait...Relinking File");
    // Worked out once from the parsed numbers, because the master holds no hexadecimal start or
    // size. A start of 2048 gives "00000800".
    const std::string hexStart = Hex8Text(*start);
    const std::string hexSize = Hex8Text(*size);
    const bool handOnStoredData = IsLibList(list);
    const std::size_t rowCount = rows.RowCount();
    for (std::size_t row = 0; row < rowCount; ++row) {
        if (rows.IsTicked(row)) {
            // Start and size are replaced, while name, type and LbaPos stay the row's own.
            rows.SetCellText(row, kDecStartLba, master.decStartLba);
            rows.SetCellText(row, kDecFileSize, master.decFileSize);
            if (handOnStoredData) {
                rows.SetCellText(row, kFileID, master.fileId);
                rows.SetCellText(row, kHashStringHex, master.hashStringHex);
                // Save writes the hash from this column: it must follow the one shown.
                rows.SetCellText(row, kHashStringDec, master.hashStringDec);
            }
            rows.SetCellText(row, kHexStartLba, hexStart);
            rows.SetCellText(row, kHexFileSize, hexSize);
            rows.SetCellImage(row, kRelinkedRowImage);
            // Taking the tick away means a second call finds no ticked rows and stops at the check
            // above.
            rows.SetTicked(row, false);
            ++outcome.relinked;
        }
        if (row % kPumpEveryRows == 0)
            feedback.Pump();
    }

    outcome.ok = true;
    outcome.box = CommandOutcome::Box::Information;
    outcome.text = FormatString(" done ! => check box %zu files relinked", outcome.relinked).str();
    feedback.SetStatusText(kPaneStatus, outcome.text);
    return outcome;
}

} // namespace kelvo::relinker

#include "Searches.h"

#include "CommandFrame.h"
#include "RowIcons.h"

#include <cstdio>

namespace kelvo::relinker {
namespace {

CommandOutcome Fail(RelinkerList& list, const char* text)
{
    UntickAllRows(list.rows);
    return WarningOutcome(text);
}

CommandOutcome FillFromHighlighted(RelinkerList& list, Column column, std::string& field, const char* failure)
{
    std::string text = field;
    for (std::size_t row = 0; row < list.rows.RowCount(); ++row) {
        if (list.rows.IsSelected(row))
            text = list.rows.CellText(row, column);
    }
    if (text.empty())
        return Fail(list, failure);
    field = UpperCaseField(text);
    CommandOutcome outcome;
    outcome.ok = true;
    return outcome;
}

enum class Side { Right, Left };

// Whether one row matches; may also show what it compared.
using RowMatch = bool (*)(RelinkerList& list, std::size_t row, std::string_view wanted, Side side);

bool NameMatches(RelinkerList& list, std::size_t row, std::string_view wanted, Side side)
{
    const std::string_view name = list.rows.CellText(row, kFileName);
    std::string part;
    if (name.size() >= wanted.size())
        part = side == Side::Right ? name.substr(name.size() - wanted.size()) : name.substr(0, wanted.size());
    list.master.fileName = part;
    // A shorter name compares an empty part, which never equals a text of
    // at least one character.
    return (name.size() >= wanted.size()) && UpperCaseField(part) == wanted;
}

bool HashMatches(RelinkerList& list, std::size_t row, std::string_view wanted, Side)
{
    return list.rows.CellText(row, kHashStringHex) == wanted;
}

bool FileIdMatches(RelinkerList& list, std::size_t row, std::string_view wanted, Side)
{
    return list.rows.CellText(row, kFileID) == wanted;
}

struct SearchKind {
    RowMatch match;
    int icon;
    int neededColumn;            // -1: none
    const char* missingText;     // when a row lacks the needed column
    const char* doneStatus;
};

CommandOutcome Search(RelinkerList& list, std::string_view wanted, Side side, const SearchKind& kind,
                      RelinkerFeedback& feedback)
{
    feedback.SetStatusText(kPaneStatus, "Please Wait...Searching");
    SortableRows& rows = list.rows;
    const std::size_t count = rows.RowCount();
    if (count == 0)
        return Fail(list, kNoRowsLoaded);
    for (std::size_t row = 0; row < count; ++row) {
        if (kind.neededColumn >= 0 && rows.CellText(row, kind.neededColumn).empty())
            return Fail(list, kind.missingText);
        rows.SetCellImage(row, kIconPlain);
        rows.SetTicked(row, false);
        feedback.Pump();
    }
    int found = 0;
    for (std::size_t row = 0; row < count; ++row) {
        if (kind.match(list, row, wanted, side)) {
            rows.SetCellImage(row, kind.icon);
            rows.SetTicked(row, true);
            ++found;
        }
        feedback.SetPercent(static_cast<int>((row + 1) * 100 / count));
        feedback.Pump();
    }
    char text[40];
    std::snprintf(text, sizeof text, "%d items found  ", found);
    feedback.SetStatusText(kPaneFile, text);
    feedback.SetStatusText(kPaneStatus, kind.doneStatus);
    feedback.SetPercent(0);
    return InformationOutcome(text);
}

const SearchKind kNameSearch{NameMatches, kIconFoundByName, -1, nullptr, "Done Search File Name"};
const SearchKind kHashSearch{HashMatches, kIconFoundByHash, kHashStringDec,
                             " error ! => please Right click PopUp Menu Select Load Hash File ",
                             "Done Search Hash File"};
const SearchKind kFileIdSearch{FileIdMatches, kIconFoundByFileId, kFileID,
                               " error ! => please Right click PopUp Menu Select Load Hash File or needed column "
                               "File ID  ",
                               "Done Search File ID"};

} // namespace

std::string UpperCaseField(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

CommandOutcome UseNameForSearch(RelinkerList& list, std::string& nameField)
{
    return FillFromHighlighted(list, kFileName, nameField, " error ! =>  please click the Load button ");
}

CommandOutcome UseHashForSearch(RelinkerList& list, std::string& hashField)
{
    return FillFromHighlighted(list, kHashStringHex, hashField,
                               " error ! => please Right click PopUp Menu Select Load Hash File ");
}

CommandOutcome UseFileIdForSearch(RelinkerList& list, std::string& fileIdField)
{
    return FillFromHighlighted(list, kFileID, fileIdField,
                               " error ! => please Right click PopUp Menu Select Save Hash File or column FILE ID");
}

CommandOutcome SearchNameRight(RelinkerList& list, std::string_view nameField, RelinkerFeedback& feedback)
{
    return Search(list, UpperCaseField(nameField), Side::Right, kNameSearch, feedback);
}

CommandOutcome SearchNameLeft(RelinkerList& list, std::string_view nameField, RelinkerFeedback& feedback)
{
    return Search(list, UpperCaseField(nameField), Side::Left, kNameSearch, feedback);
}

CommandOutcome SearchHash(RelinkerList& list, std::string_view hashField, RelinkerFeedback& feedback)
{
    return Search(list, UpperCaseField(hashField), Side::Right, kHashSearch, feedback);
}

CommandOutcome SearchFileId(RelinkerList& list, std::string_view fileIdField, RelinkerFeedback& feedback)
{
    return Search(list, UpperCaseField(fileIdField), Side::Right, kFileIdSearch, feedback);
}

} // namespace kelvo::relinker

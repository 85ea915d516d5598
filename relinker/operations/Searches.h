// The row menu's searches: find rows by the start or end of their name, by
// hash or by file ID, and tick and mark what they find so the entry
// commands work on it next; and the commands that fill a search field from
// the highlighted row. The search fields belong to the dialog: they come in
// as parameters and, like the dialog's fields, hold upper-case text.
#pragma once

#include "relinker/list/RelinkerList.h"

#include <string>
#include <string_view>

namespace kelvo::relinker {

// The field takes the FileName (HashStringHex, FileID) of the last
// highlighted row, in upper case; with no row highlighted it keeps its text.
// An empty result fails and unticks every row.
CommandOutcome UseNameForSearch(RelinkerList& list, std::string& nameField);
CommandOutcome UseHashForSearch(RelinkerList& list, std::string& hashField);
CommandOutcome UseFileIdForSearch(RelinkerList& list, std::string& fileIdField);

// Ticks (icon kIconFoundByName) the rows whose FileName ends (begins) with
// the field's text, compared in upper case; every other row is unticked and
// gets icon kIconPlain. The master field FileName shows the part compared
// last. The outcome's text is "%d items found  ".
CommandOutcome SearchNameRight(RelinkerList& list, std::string_view nameField, RelinkerFeedback& feedback);
CommandOutcome SearchNameLeft(RelinkerList& list, std::string_view nameField, RelinkerFeedback& feedback);

// Ticks the rows whose HashStringHex (FileID) equals the field's text
// exactly. Every row needs HashStringDec (FileID): the first without stops
// the search.
CommandOutcome SearchHash(RelinkerList& list, std::string_view hashField, RelinkerFeedback& feedback);
CommandOutcome SearchFileId(RelinkerList& list, std::string_view fileIdField, RelinkerFeedback& feedback);

// What the dialog's upper-case fields make of a text (ASCII letters only).
std::string UpperCaseField(std::string_view text);

} // namespace kelvo::relinker

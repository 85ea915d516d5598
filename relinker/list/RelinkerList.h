// The Relinker's list model: the rows of one entry list, the list's form and
// the master row. GUI-free; the dialog shows it and the commands change it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ui/rows/SortableRows.h"

namespace kelvo::relinker {

// The eleven list-view columns.
enum Column : int {
    kNumber, kDecStartLba, kDecFileSize, kFileName, kLbaPos, kFileID, kType,
    kHexStartLba, kHexFileSize, kHashStringHex, kHashStringDec, kColumnTotal
};
// "Number,80;DecStartLba,80;...;HashStringDec,80": names and widths of the columns.
extern const char* const kColumnSpec;

// The separator of a list: '|' lists (2 to 5 numeric columns) or the comma
// form of the disc file lists.
enum class ListForm { Pipe = 0, Comma = 44 };

struct MasterFields {
    std::string number, decStartLba, decFileSize, fileName, fileId, hashStringHex;
    // Kept with the hexadecimal hash so that a relinked row saves the hash it shows.
    std::string hashStringDec;
};

// What the Relinker has loaded: the rows (the list view shows them) and the list's form.
struct RelinkerList {
    kelvo::SortableRows rows;   // columns from kColumnSpec
    std::string folder;         // the "Text File Path" field, ends in '/'
    std::string listName;       // the "Text File" field
    int columnCount = 3;        // numeric columns of a pipe list (2..5); 1 for the comma form
    ListForm form = ListForm::Pipe;
    bool hasAdxRows = false;
    bool sectorLba = false;     // the "Sector LBA" box
    MasterFields master;

    // Save writes the line end the list was loaded with, so a list comes back byte for byte.
    std::string lineEnd = "\r\n";
    // A loaded line that Save would not write the same way (lower-case hex,
    // other leading zeros, its own line end, blank lines after it, no final
    // line end): its bytes, kept while the row still shows what it showed.
    // A row's value is its index here plus one (0: none kept).
    struct KeptLine {
        std::string bytes;     // the line with its line end and the blank lines after it
        std::string canonical; // the line as Save writes it, without a line end
    };
    std::vector<KeptLine> keptLines;
    std::string leadingBlankLines; // before the first row
    // Lines that Load could not take as entries. Save refuses such a list:
    // writing it would drop those lines.
    std::size_t unreadLines = 0;
    long firstUnreadLine = 0;   // 1-based, for the message

    // Each row's entry file, planned on the first command that needs it
    // (see EntryFiles.h); Load drops it.
    struct EntryPathCache {
        // Per name and number, the files of the rows holding them in list order.
        std::unordered_map<std::string, std::vector<std::string>> byRow;
        std::string folder;      // the files lie below it
        std::size_t files = 0;   // rows planned
    };
    EntryPathCache entryPaths;

    RelinkerList();  // rows get the eleven columns

    std::string ListPath() const;          // folder + listName
    std::string ImageName() const;         // list name before its last '-' ("" when none)
    std::string Suffix() const;            // after the last '-' ("" when none)
    std::string ExtractionFolder() const;  // folder + "@" + image name + "/": the extracted entries
};

// Name rules of the list name; capitals in the rules match either case.
// The list name's extension is TXT or NEW.
bool HasListExtension(std::string_view listName);
// StartLba counts 2048-byte sectors: suffix LSN.TXT or LSN1.TXT, or an image named *.ISO.
bool NameCountsSectors(const RelinkerList& list);
// Relink also hands on the master's FileID and hash: suffix LIB.TXT.
bool IsLibList(const RelinkerList& list);

// Long commands report through this; the dialog maps it to status panes and the pane progress bar.
class RelinkerFeedback {
public:
    virtual ~RelinkerFeedback() = default;
    virtual void SetStatusText(int /*pane*/, const std::string& /*text*/) {}
    virtual void SetPercent(int /*percent*/) {}  // 0..100
    virtual void Pump() {}                       // between rows/blocks
};

// The status panes the commands write.
enum StatusPane : int { kPaneFile = 0, kPaneBytes = 1, kPaneStatus = 2, kPanePercent = 3 };

// The box a command ends with (the core never shows one itself).
struct CommandOutcome {
    enum class Box { None, Information, Warning } box = Box::None;
    std::string text;
    std::string caption;
    bool ok = false;
};

} // namespace kelvo::relinker

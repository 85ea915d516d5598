// The one place every file name the program and the plug-ins derive from the
// user's choice is made: entry list, index, relink list, NEW- copies,
// extraction folder, and the layer-1 names of a dual-layer disc image.
// Folders end with '/'.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// What the names depend on: the chosen files, the open mode and the list
// suffix of the plug-in's trailer (empty for the default).
struct FileNameChoice {
    std::string_view bigFolder, bigName;
    std::string_view tableFolder, tableName;
    int openMode = 1;
    std::string_view listSuffix;
};

struct DerivedFileNames {
    std::string bigFile;        // big folder + big name
    std::string tableFile;      // table folder + table name
    std::string mainInput;      // what EXTRACTLBA reads: the table of a two-file format
    std::string listFolder;     // the folder and name the lists are named after
    std::string listName;
    std::string listSuffix;     // the trailer's, or "-LBA.TXT"
    std::string lbaList;        // <list name><suffix>
    std::string lbaIndex;       // <list name>.tqx
    std::string relinkList;     // <list name>-relink<suffix>
    std::string newBigFile;     // what Rebuild File writes: NEW-<big name>
    std::string newPatched;     // what REBUILDLBA patches: the NEW- big file, or NEW-<table name>
    std::string extractFolder;  // <big folder>@<big name>/
    std::string stem;           // the big name around its last '.'
    std::string extension;      // without the dot
    bool layerOne = false;      // a layer-1 image: index and NEW- file named <stem>L1<.extension>
};

constexpr char kLayerOneListSuffix[] = "-LSN1.TXT";
constexpr char kNewFilePrefix[] = "NEW-";
constexpr char kIndexExtension[] = ".tqx";
constexpr char kRelinkInfix[] = "-relink";

DerivedFileNames DeriveFileNames(const FileNameChoice& choice);

// The list suffix in force: the trailer's, or "-LBA.TXT" when it declares none.
std::string ListSuffixOrDefault(std::string_view trailerSuffix);

// Names of a single list file, as DeriveFileNames builds them.
std::string LbaListPath(const std::string& folder, const std::string& name, const std::string& suffix);
std::string LbaIndexPath(const std::string& folder, const std::string& name);
std::string RelinkListPath(const std::string& folder, const std::string& name, const std::string& suffix);
std::string NewFilePath(const std::string& folder, const std::string& name);
// The folder a file's entries are extracted to: "<folder>@<name>/".
std::string ExtractionFolderPath(const std::string& folder, const std::string& name);

// A part of a multi-part archive: the stem with its last character (the
// opened part's "0") replaced by the part's number in decimal, so part 10 of
// SOUND0.WAD is SOUND10.WAD. False when there is no stem.
bool PartFileName(const DerivedFileNames& names, std::uint32_t part, std::string& partName);

// Window and command ids of the Relinker dialog, numbered as its template and
// menus number them, so a control keeps one id everywhere (profile values
// such as the column widths of the list are keyed by it).
#pragma once

namespace kelvo::relinker::ids {

// wx menu ids must stay below 0x7FFF, above which the resource numbers its
// commands; they keep their number less this offset (above wxID_HIGHEST).
constexpr int MenuCommand(int resourceNumber)
{
    return resourceNumber - 26000;
}

enum : int {
    // fields and boxes
    kFolderField = 1038,
    kListNameField = 1039,
    kMasterNumber = 1040,
    kMasterStartLba = 1041,
    kMasterFileSize = 1042,
    kMasterFileName = 1043,
    kTickAllRows = 1044,
    kTickHighlightedRows = 1045,
    kProgressHost = 1046,
    kRowList = 1047,
    kDummySize = 1053,
    kSectorLba = 1078,
    kNameSearch = 1092,
    kAlgorithm = 1099,
    kHashSearch = 1102,
    kFileIdSearch = 1105,

    // buttons ("Exit" is wxID_OK)
    kOpen = 1001,
    kSelect = 1005,
    kRelink = 1010,
    kLoad = 1012,
    kSave = 1013,
    kPosition = 1014,
    kAdx2Wav = 1051,
    kWav2Adx = 1075,

    // the "Position" menu
    kMoveUp = MenuCommand(32771),
    kMoveDown = MenuCommand(32772),
    kMoveToTop = MenuCommand(32773),
    kMoveToBottom = MenuCommand(32774),
    kSwapRows = MenuCommand(32775),

    // the row menu
    kExtractSelected = MenuCommand(32776),
    kRelinkToMaster = MenuCommand(32778),
    kUseAsMaster = MenuCommand(32779),
    kReplaceWithDummy = MenuCommand(32780),
    kInjectSelected = MenuCommand(32781),
    kReplaceWithMaster = MenuCommand(32782),
    kCreateSfv = MenuCommand(32856),
    kSaveHash = MenuCommand(32857),
    kLoadHash = MenuCommand(32858),
    kSearchNameLeft = MenuCommand(32859),
    kSearchHash = MenuCommand(32860),
    kSearchFileId = MenuCommand(32862),
    kUseHashForSearch = MenuCommand(32863),
    kUseFileIdForSearch = MenuCommand(32864),
    kUseNameForSearch = MenuCommand(32865),
    kSearchNameRight = MenuCommand(32866),
    kScanFileTypes = MenuCommand(32869),
};

// Status bar panes.
enum : int { kPaneFile = 0, kPaneBytes = 1, kPaneStatus = 2, kPanePercent = 3, kPaneCount = 4 };

// Progress-bar skins: one while a list is read or rows are worked on, one
// while a file is saved.
constexpr unsigned kWorkSkin = 297;
constexpr unsigned kSaveSkin = 207;

} // namespace kelvo::relinker::ids

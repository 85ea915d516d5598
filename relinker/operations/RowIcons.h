// Row icons (indexes into the Relinker's 16 x 16 image strip) that the row
// commands leave.
#pragma once

namespace kelvo::relinker {

enum RowIcon : int {
    kIconPlain = 0,
    kIconFoundByName = 2,
    kIconFoundByHash = 3,
    kIconFoundByFileId = 4,
    kIconInjected = 5,
    kIconDummy = 6,
    kIconRiff = 7,
    kIconPsmf = 9,
    kIconExecutable = 11,
    kIconVag = 12,
    kIconNpsf = 13,
    kIconBnk = 14,
    kIconMus = 15,
    kIconPad = 16,
    kIconBffb = 17,
    kIconPng = 18,
};

} // namespace kelvo::relinker

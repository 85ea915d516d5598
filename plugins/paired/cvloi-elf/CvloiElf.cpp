// Castlevania: Lament of Innocence (PS2, SLUS_207.33): the directory of
// FILEDATA.BIN lies inside the executable, in the one build whose bytes at
// offset 32 are 44 16 3C 00:
//
//   3357482    886 records of 8 bytes (SectorTable.h): u24 start sector,
//              u24 sector count, 2 bytes kept
//
// Entries are "file%06u.<extension from their first bytes>".
#include "SectorTable.h"

namespace {

constexpr kelvo::exetable::SectorTable kLamentOfInnocence = {
    .displayName = "PS2 Castlevania Lament of Innocence *.ELF|*.BIN",
    .tableFileFilter = KELVO_FILTER("SLUS_207.33 File(*.33)", "*.33"),
    .build = std::string_view("\x44\x16\x3C\x00", 4),
    .count = 886,
    .tableOffset = 3357482,
};

constexpr kelvo::PluginDescriptor kCvloiElf = kelvo::exetable::SectorTableDescriptor<kLamentOfInnocence>();

} // namespace

KELVO_TWO_FILE_PLUGIN(kCvloiElf)

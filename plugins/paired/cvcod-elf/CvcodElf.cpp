// Castlevania: Curse of Darkness (PS2, SLUS_211.68): the directory of
// FILEDATA.BIN lies inside the executable, in the one build whose bytes at
// offset 32 are CC 32 5F 00:
//
//   5454098    1982 records of 8 bytes (SectorTable.h): u24 start sector,
//              u24 sector count, 2 bytes kept
//
// Entries are "file%06u.<extension from their first bytes>".
#include "SectorTable.h"

namespace {

constexpr kelvo::exetable::SectorTable kCurseOfDarkness = {
    .displayName = "PS2 Castlevania Curse Of Darkness *.ELF|*.BIN",
    .tableFileFilter = KELVO_FILTER("SLUS_211.68.kvx File(*.68)", "*.68"),
    .build = std::string_view("\xCC\x32\x5F\x00", 4),
    .count = 1982,
    .tableOffset = 5454098,
};

constexpr kelvo::PluginDescriptor kCvcodElf = kelvo::exetable::SectorTableDescriptor<kCurseOfDarkness>();

} // namespace

KELVO_TWO_FILE_PLUGIN(kCvcodElf)

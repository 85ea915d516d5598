// Tony Hawk's American Wasteland (PS2): a three-byte start field, in sectors
// in the tables named DATAP.HED, in bytes in the others.
#include "HedWadFamily.h"

namespace {

// In bytes the listing reads all four bytes of the start field but a new
// start is three bytes: the fourth byte keeps what the table holds.
constexpr kelvo::RecordField kByteFields[] = {
    {.value = kelvo::ListValue::StartLba, .offset = 0, .keptBits = 0xFF000000, .listedBits = 0xFFFFFFFF},
    kelvo::hedwad::kSizeAfterStart,
};

constexpr kelvo::hedwad::HedWadMember kMember = {
    .displayName = "PS2 Tony Hawk's American Wasteland *.Hed | *.Wad",
    .headerTag = "No Header",
    .unit = kelvo::hedwad::StartUnit::SectorsWhenDatap,
    .inBytes = {.fields = kByteFields},
    .inSectors = {.fields = kelvo::hedwad::kThreeByteSectorFields},
};
constexpr kelvo::PluginDescriptor kThawHedWad = kelvo::hedwad::Descriptor<kMember>();

} // namespace

KELVO_TWO_FILE_PLUGIN(kThawHedWad)

// Tony Hawk's Project 8 (PS2): a three-byte start field in sectors, high
// sectors raised (RaisedHighSector).
#include "HedWadFamily.h"

namespace {

constexpr kelvo::hedwad::HedWadMember kMember = {
    .displayName = "PS2 Tony Hawk's Project 8 *.Hed | *.Wad",
    .headerTag = "No Header",
    .unit = kelvo::hedwad::StartUnit::Sectors,
    .inSectors = {.fields = kelvo::hedwad::kRaisedThreeByteSectorFields},
};
constexpr kelvo::PluginDescriptor kThp8HedWad = kelvo::hedwad::Descriptor<kMember>();

} // namespace

KELVO_TWO_FILE_PLUGIN(kThp8HedWad)

// Tony Hawk's Project 8 (PSP): a four-byte start field, in sectors in the
// tables named DATAP.HED, in bytes in the others.
#include "HedWadFamily.h"

namespace {

constexpr kelvo::hedwad::HedWadMember kMember = {
    .displayName = "PSP Tony Hawk's Project 8 *.Hed | *.Wad",
    .headerTag = "No Header",
    .unit = kelvo::hedwad::StartUnit::SectorsWhenDatap,
    .inSectors = {.fields = kelvo::hedwad::kFourByteSectorFields},
};
constexpr kelvo::PluginDescriptor kThp8HedWadPsp = kelvo::hedwad::Descriptor<kMember>();

} // namespace

KELVO_TWO_FILE_PLUGIN(kThp8HedWadPsp)

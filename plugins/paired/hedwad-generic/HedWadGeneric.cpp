// Activision's generic HED/WAD (PS2): a four-byte start field in bytes; the
// scan steps back 10 bytes from each name.
#include "HedWadFamily.h"

namespace {

constexpr kelvo::hedwad::HedWadMember kMember = {
    .displayName = "PS2 Generic [Activision] *.Hed | *.Wad",
    .headerTag = "FFFF Header",
    .unit = kelvo::hedwad::StartUnit::Bytes,
    .stepBack = kelvo::hedwad::StepBack::Always10,
};
constexpr kelvo::PluginDescriptor kHedWadGeneric = kelvo::hedwad::Descriptor<kMember>();

} // namespace

KELVO_TWO_FILE_PLUGIN(kHedWadGeneric)

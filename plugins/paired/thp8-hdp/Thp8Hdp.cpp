// Tony Hawk's Project 8 (PS2) HDP tables (*PF, *PD): high sectors raised as
// in the game's HED table.
#include "HdpPair.h"

namespace {

constexpr kelvo::hdp::HdpGame kThp8 = {
    .displayName = "PS2 Tony Hawk's [*PF] [*PD] *.HDP|*.HDP",
    .record = {.size = 12, .fields = kelvo::hedwad::kRaisedThreeByteSectorFields},
};
constexpr kelvo::PluginDescriptor kThp8Hdp = kelvo::hdp::Descriptor<kThp8>();

} // namespace

KELVO_TWO_FILE_PLUGIN(kThp8Hdp)

// Tony Hawk's American Wasteland (PS2) HDP tables, DATAPF.HDP and DATAPD.HDP.
#include "HdpPair.h"

namespace {

constexpr kelvo::hdp::HdpGame kThaw = {
    .displayName = "PS2 Tony Hawk's DATAPF|DATAPD *.HDP|*.HDP",
    .record = {.size = 12, .fields = kelvo::hedwad::kThreeByteSectorFields},
};
constexpr kelvo::PluginDescriptor kThawHdp = kelvo::hdp::Descriptor<kThaw>();

} // namespace

KELVO_TWO_FILE_PLUGIN(kThawHdp)

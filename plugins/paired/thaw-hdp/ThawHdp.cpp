// Tony Hawk's American Wasteland (PS2) HDP tables, DATAPF.HDP and DATAPD.HDP.
#include "HdpPair.h"

namespace {

constexpr kelvo::RecordField kFields[] = {kelvo::hedwad::SectorStart(3, false), kelvo::hedwad::kSizeAfterStart};
constexpr kelvo::hdp::HdpGame kThaw = {
    .displayName = "PS2 Tony Hawk's DATAPF|DATAPD *.HDP|*.HDP",
    .record = {.size = 12, .fields = kFields},
};
constexpr kelvo::PluginDescriptor kThawHdp = kelvo::hdp::Descriptor<kThaw>();

} // namespace

KELVO_TWO_FILE_PLUGIN(kThawHdp)

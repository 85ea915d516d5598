// ZAP archives of Wallace and Gromit's audio data: overlays (extension
// exactly "ovl") take whole 32768-byte units, every other file 2048-byte
// units (layout in ZapArchive.h).
#include "ZapArchive.h"

namespace {

constexpr kelvo::zap::DataUnits kUnits = {.unit = 2048, .largeExtension = "ovl", .largeUnit = 32768};

constexpr kelvo::PluginDescriptor kWgAuddataZap = {
    .displayName = "PS2 Wallace And Gromit Auddata *.ZAP",
    .bigFileFilter = KELVO_FILTER("ZAP File(*.ZAP)", "*.ZAP"),
    .padding = kelvo::zap::kAlignment,
    .trailer = {.headerTag = "ZAP Header"},
    .extract = kelvo::zap::ListEntries<kUnits>,
    .magic = kelvo::zap::kMagic,
    .record = kelvo::zap::kRecord,
    .afterLines = kelvo::zap::CheckStarts<kUnits>,
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kWgAuddataZap)

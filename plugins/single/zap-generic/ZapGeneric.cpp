// ZAP archives of the PS2 and PSP Wallace and Gromit and Thrillville games:
// every file's data takes whole 2048-byte units (layout in ZapArchive.h).
#include "ZapArchive.h"

namespace {

constexpr kelvo::zap::DataUnits kUnits = {.unit = 2048};

constexpr kelvo::PluginDescriptor kZapGeneric = {
    .displayName = "PS2 psp Wallace | Thrillville Generic *.ZAP",
    .bigFileFilter = KELVO_FILTER("ZAP File(*.ZAP)", "*.ZAP"),
    .padding = kelvo::zap::kAlignment,
    .trailer = {.headerTag = "ZAP Header"},
    .extract = kelvo::zap::ListEntries<kUnits>,
    .magic = kelvo::zap::kMagic,
    .record = kelvo::zap::kRecord,
    .afterLines = kelvo::zap::CheckStarts<kUnits>,
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kZapGeneric)

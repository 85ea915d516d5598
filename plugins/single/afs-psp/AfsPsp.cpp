// PSP sector-table AFS of sound: every entry is named as ATRAC3 sound.
#include "SectorTableAfs.h"

namespace {

void NameAsSound(kelvo::InputFile&, LbaListEntry& entry, std::uint64_t index)
{
    entry.fileName = kelvo::FormatEntryName("File%04llu.at3", static_cast<unsigned long long>(index));
}

constexpr kelvo::PluginDescriptor kAfsPsp = {
    .displayName = "psp Generic *.AFS",
    .bigFileFilter = KELVO_FILTER("AFS File(*.AFS)", "*.AFS"),
    .trailer = {.headerTag = "No Header"},
    .extract = kelvo::sectorafs::ListEntries<NameAsSound>,
    .record = kelvo::sectorafs::kSectorPair,
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kAfsPsp)

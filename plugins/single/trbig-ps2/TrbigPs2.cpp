// Tomb Raider bigfile (PS2): every entry is a sound, numbered by its place
// in the directory.
#include "TrBigfile.h"

namespace {

std::string NameAsSound(kelvo::InputFile&, const LbaListEntry&, const kelvo::trbig::BigfileEntry& where)
{
    return kelvo::FormatEntryName("file%06u.vag", where.index);
}

constexpr kelvo::PluginDescriptor kTrbigPs2 = {
    .displayName = "PS2 Tomb Raider Bigfile *.DAT",
    .bigFileFilter = KELVO_FILTER("DAT File(*.DAT)", "*.DAT"),
    .trailer = {.headerTag = "No Header"},
    .extract = kelvo::trbig::ListEntries<NameAsSound>,
    .record = kelvo::trbig::kRecord,
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kTrbigPs2)

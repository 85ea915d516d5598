// King Kong BF (PS2, Xbox, PSP): the BF archive of BfArchive.h with a BUG
// header, always scrambled, name records of 88 bytes and the offset table
// at 68. Its directory always travels in the descrambled side table.
#include "BfArchive.h"
#include "ExtractContext.h"

namespace {

constexpr bf::Variant kKingKong = {.recordLength = 88, .offsetTableInHeader = false};

void ListEntries(kelvo::ExtractContext& context)
{
    const auto table = bf::DescrambleToSideTable(context, bf::kScrambledTable);
    bf::ListTable(context, *table, *table, bf::ReadShape(*table, kKingKong));
}

constexpr kelvo::PluginDescriptor kKingKongBf = {
    .displayName = "PS2 XBOX psp King Kong *.BF",
    .bigFileFilter = KELVO_FILTER("BF File(*.BF)", "*.BF"),
    .padding = 2048,
    .trailer = {.headerTag = "BUG Header"},
    .extract = ListEntries,
    .magic = {.bytes = "BUG"},
    .record = bf::kOffsetRecord,
    .rebuildLine = bf::PatchLineOf<kKingKong>,
    .afterLines = bf::RequireSideTableInHead,
    .sideTable = &bf::kScrambledTable,
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kKingKongBf)

// Beyond Good and Evil BF (PS2): the BF archive of BfArchive.h with a BIG or
// BUG header, name records as long as the version says and the offset table
// where the word at 52 puts it. An archive is plain or scrambled, as the
// marker at 16 tells: a plain one is listed and patched in place, a
// scrambled one travels through the descrambled side table. A marker that
// is neither leaves a table nobody can patch, and the rebuild refuses it.
#include "BfArchive.h"

#include "BinaryFile.h"
#include "ByteOrder.h"
#include "DirectoryInHead.h"
#include "ExtractContext.h"
#include "LinePatching.h"
#include "MagicCheck.h"
#include "PluginFileNames.h"
#include "RebuildContext.h"
#include "RelinkList.h"
#include "WorkFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr kelvo::HeaderMagic kMagics[] = {{.bytes = "BIG"}, {.bytes = "BUG"}};
constexpr bf::Variant kBge = {.recordLength = 0, .offsetTableInHeader = true};
constexpr std::uint64_t kMarkerField = 16;

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::InputFile& archive = context.Input();
    // Checked here: the descriptor declares one magic, this format has two.
    kelvo::RequireOneOfMagics(archive, kMagics);
    if (archive.U32LE(kMarkerField) != bf::kTableKey) {
        bf::ListTable(context, archive, archive, bf::ReadShape(archive, kBge));
        return;
    }
    const auto table = bf::DescrambleToSideTable(context, bf::kScrambledTable);
    bf::ListTable(context, *table, *table, bf::ReadShape(*table, kBge));
}

// A plain table is patched in NEW- itself; both tables lie in its head.
void RequireTablesInHead(kelvo::RebuildContext& context, const std::vector<kelvo::RelinkLine>& lines)
{
    unsigned char header[56];
    context.ReadTarget(0, header, sizeof header);
    const std::uint64_t count = kelvo::LoadLE32(header + 8);
    const std::uint32_t version = kelvo::LoadLE32(header + 4);
    const std::uint64_t offsetEnd = kelvo::LoadLE32(header + 52) + 8 * count;
    const std::uint64_t nameEnd = bf::kFixedOffsetTable + 8 * std::uint64_t{kelvo::LoadLE32(header + 32)} +
                                  (version == 34 ? 84 : 88) * count;
    kelvo::RequireDirectoryInHead(context, lines, std::max(offsetEnd, nameEnd));
}

constexpr kelvo::PluginDescriptor kBgeScrambled = {
    .padding = 2048,
    .record = bf::kOffsetRecord,
    .rebuildLine = bf::PatchLineOf<kBge>,
    .afterLines = bf::RequireSideTableInHead,
    .sideTable = &bf::kScrambledTable,
};

void RebuildPlain(const kelvo::PluginDescriptor& descriptor, const kelvo::PluginArguments& arguments,
                  const DerivedFileNames& paths, BinaryFile& target, std::uint64_t size)
{
    const std::uint64_t records = kelvo::RequireRelinkInputs(paths);
    const auto lines = kelvo::ReadRelinkLines(paths.relinkList, records, descriptor.listColumns);
    kelvo::PatchRebuiltInPlace(descriptor, arguments, paths, target, size, lines);
}

void Rebuild(const kelvo::PluginDescriptor& descriptor, const kelvo::PluginArguments& arguments)
{
    kelvo::RequireChosenFiles(descriptor, arguments, "Code 400a - Error No BigFile Selected ", "");
    const DerivedFileNames paths = kelvo::DerivePluginFileNames(descriptor, arguments);
    BinaryFile target;
    std::uint64_t size = 0;
    if (WorkFileProblem problem; !OpenWorkPatchTarget(paths.newPatched, target, size, problem))
        kelvo::FailOpening("Code 401 - Error Opening %s", paths.newPatched, problem);
    unsigned char marker[4];
    if (size < kMarkerField + 4 || !target.ReadAt(kMarkerField, marker, sizeof marker))
        kelvo::Fail("Code 401r - Error Reading %s: it ends before the word at 16 that says how its table is stored",
                    paths.newPatched.c_str());

    switch (const std::uint32_t word = kelvo::LoadLE32(marker)) {
    case 0:
        RebuildPlain(descriptor, arguments, paths, target, size);
        return;
    case bf::kTableKey:
        target.Close();
        kelvo::RebuildThroughSideTable(kBgeScrambled, arguments, paths);
        return;
    default:
        kelvo::Fail("Code 408k - Error!!! the word at 16 of %s is %08X, neither 0 (a plain table) nor the table key "
                    "(a scrambled one), so its table cannot be patched",
                    paths.newPatched.c_str(), word);
    }
}

constexpr kelvo::PluginDescriptor kBgeBf = {
    .displayName = "PS2 Beyond Good and Evil SALLY|*.BF",
    .bigFileFilter = KELVO_FILTER("BF File(*.BF)", "*.BF"),
    .padding = 2048,
    .trailer = {.headerTag = "BIG|BUG Header"},
    .extract = ListEntries,
    .record = bf::kOffsetRecord,
    .rebuildLine = bf::PatchLineOf<kBge>,
    .afterLines = RequireTablesInHead,
    .rebuildWhole = Rebuild,
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kBgeBf)

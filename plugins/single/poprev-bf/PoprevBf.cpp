// POP Revelations BF (PSP): the BF archive of BfArchive.h with a BIG header,
// never scrambled, name records of 84 bytes, in a fixed layout:
//
//   0x00000  header (S = 8185 at 32, 8184 at 64)
//   0x00044  offset table, 8185 slots of 8 bytes
//   0x10000  name region of 0x8D000 bytes: 12 bytes of the offset table's
//            end, then the name table at 0x1000C
//   0x9D000  entry data
//
// The name region travels in a side table; the list's LbaPos points at the
// offset records in the archive, and the index's first word is the fixed
// head's length, so Rebuild File keeps the whole head. REBUILDLBA puts the
// region back at 0x10000 first and then patches the offset and name records
// over it.
#include "BfArchive.h"

#include "BinaryFile.h"
#include "ByteOrder.h"
#include "DirectoryInHead.h"
#include "ExtractContext.h"
#include "MessagePump.h"
#include "PluginFileNames.h"
#include "RebuildContext.h"
#include "RelinkList.h"
#include "WorkFiles.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

constexpr bf::Variant kPoprev = {.recordLength = 84, .offsetTableInHeader = false};
constexpr std::uint64_t kSlotsField = 32;
constexpr std::uint64_t kSpareField = 64;
constexpr std::uint32_t kSlots = 8185;
constexpr std::uint32_t kSpare = 8184;
constexpr std::uint64_t kNameRegion = 0x10000;
constexpr std::uint64_t kNameRegionLength = 0x8D000;
constexpr std::uint64_t kNameTableInRegion = 12;
constexpr std::uint32_t kHeadLength = 0x9D000;

constexpr kelvo::SideTableRule kNameRegionCopy = {
    .nameSuffix = ".fat",
    .createCode = "Code 104-",
    .reopenCode = "Code 105-",
    .missingCode = "Code 405 -",
};

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::InputFile& archive = context.Input();
    bf::TableShape shape = bf::ReadShape(archive, kPoprev);
    const auto region = kelvo::CopyRegionToSideTable(context, kNameRegionCopy, shape.nameTable - kNameTableInRegion,
                                                      kNameRegionLength);
    // Names come from the copy, offsets from the archive.
    shape.nameTable = kNameTableInRegion;
    bf::ListTable(context, archive, *region, shape);
    context.Entries().SetFirstIndexWord(kHeadLength);
}

// Only the fixed layout can be rebuilt: the region goes back at 0x10000.
void RequireFixedLayout(BinaryFile& newFile, const std::string& path)
{
    unsigned char slots[4];
    if (!newFile.ReadAt(kSlotsField, slots, sizeof slots))
        kelvo::Fail("Code 401r - Error Reading %s: %s", path.c_str(), std::strerror(errno));
    if (kelvo::LoadLE32(slots) != kSlots)
        kelvo::Fail("Code 408f - Error!!! %s has %u offset slots; only the fixed layout of %u slots with its names "
                    "at 0x1000C can be rebuilt",
                    path.c_str(), kelvo::LoadLE32(slots), kSlots);
}

void Rebuild(const kelvo::PluginDescriptor& descriptor, const kelvo::PluginArguments& arguments)
{
    kelvo::RequireChosenFiles(descriptor, arguments, "Code 400a - Error No BigFile Selected ", "");
    const DerivedFileNames paths = kelvo::DerivePluginFileNames(descriptor, arguments);
    BinaryFile newFile;
    std::uint64_t newSize = 0;
    if (WorkFileProblem problem; !OpenWorkPatchTarget(paths.newPatched, newFile, newSize, problem))
        kelvo::FailOpening("Code 401 - Error Opening %s", paths.newPatched, problem);
    const std::uint64_t records = kelvo::RequireRelinkInputs(paths);
    const auto lines = kelvo::ReadRelinkLines(paths.relinkList, records, descriptor.listColumns);
    const std::string sidePath = kelvo::SideTablePath(arguments, kNameRegionCopy);
    BinaryFile side;
    std::uint64_t sideSize = 0;
    if (WorkFileProblem problem; !OpenWorkInput(sidePath, side, sideSize, problem))
        kelvo::FailOpening((std::string(kNameRegionCopy.missingCode) + " Error Opening %s").c_str(), sidePath, problem);
    if (newSize < kHeadLength)
        kelvo::Fail("Code 403r - Error!!! %s is shorter than the fixed head of %u bytes; rebuild it with this plug-in",
                    paths.newPatched.c_str(), kHeadLength);
    RequireFixedLayout(newFile, paths.newPatched);

    // Every line is checked and queued before the first byte is written, and
    // nothing is written past the head into the entries' data.
    const std::uint64_t head = kelvo::RebuiltHeadOf(lines, descriptor.padding, newSize);
    kelvo::RebuildContext context(arguments, paths, newFile, newSize);
    context.KeepPatchesInHead(head);
    for (const kelvo::RelinkLine& line : lines) {
        PumpMessages();
        descriptor.rebuildLine(context, line);
    }
    kelvo::RequireDirectoryInHead(context, lines, kHeadLength);

    kelvo::SideTableWriteBack writeBack(sidePath, side, sideSize, paths.newPatched, newFile, newSize);
    writeBack.KeepWritesInHead(head);
    writeBack.CopyOver(kNameRegion);
    writeBack.StoreU32(kSlotsField, kSlots);
    writeBack.StoreU32(kSpareField, kSpare);
    context.Apply();
    if (!newFile.Close())
        kelvo::Fail("Code 401w - Error Writing %s: %s", paths.newPatched.c_str(), std::strerror(errno));
    side.Close();
    if (::unlink(sidePath.c_str()) != 0 && errno != ENOENT)
        kelvo::Fail("Code 409 - Error Deleting %s: %s", sidePath.c_str(), std::strerror(errno));
}

constexpr kelvo::PluginDescriptor kPoprevBf = {
    .displayName = "psp POP Revelations *.BF",
    .bigFileFilter = KELVO_FILTER("BF File(*.BF)", "*.BF"),
    .padding = 2048,
    .trailer = {.headerTag = "BIG Header"},
    .extract = ListEntries,
    .magic = {.bytes = "BIG"},
    .record = bf::kOffsetRecord,
    .rebuildLine = bf::PatchLineOf<kPoprev>,
    .rebuildWhole = Rebuild,
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kPoprevBf)

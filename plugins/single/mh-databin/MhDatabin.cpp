// Monster Hunter DATA.BIN (PSP): no header, count or magic; a fixed table of
// 5822 start sectors at offset 0, little-endian. Entry i (0 to 5820) runs
// from sector W[i] to sector W[i + 1]; W[5821] closes the last entry.
//
// Entries are named by number, the extension guessed from their first bytes.
#include "ByteOrder.h"
#include "ExtensionFromMagic.h"
#include "ExtractContext.h"
#include "MessagePump.h"
#include "PluginExports.h"
#include "RebuildContext.h"
#include "RecordAccess.h"
#include "SectorArithmetic.h"
#include "StepConstants.h"

namespace {

constexpr std::uint32_t kEntryCount = 5821;
constexpr std::uint64_t kClosingWord = 4 * std::uint64_t{kEntryCount};

constexpr kelvo::RecordField kStartField[] = {
    {.value = kelvo::ListValue::StartLba, .unit = kSectorSize, .fit = kelvo::Fit::WholeUnits},
};
constexpr kelvo::RecordLayout kStartSector = {.size = 4, .fields = kStartField};

constexpr kelvo::MagicRow kMagicRows[] = {
    {{0x42, 0x46, 0x46, 0x42}, "bf"},  {{0x50, 0x41, 0x44, 0x20}, "pad"}, {{0x50, 0x53, 0x4D, 0x46}, "pmf"},
    {{0x52, 0x49, 0x46, 0x46}, "at3"}, {{0x4D, 0x75, 0x73, 0x21}, "mus"}, {{0x7E, 0x50, 0x53, 0x50}, "prx"},
    {{0x7E, 0x53, 0x43, 0x45}, "prx"}, {{0x7F, 0x45, 0x4C, 0x46}, "prx"}, {{0x4E, 0x50, 0x53, 0x46}, "wav"},
    {{0x42, 0x4E, 0x4B, 0x6C}, "bnk"},
};

// An entry that starts too near the end of the file has no bytes to guess from.
const char* ExtensionOf(kelvo::InputFile& bin, std::uint32_t start)
{
    if (start + std::uint64_t{4} > bin.Size())
        return "dat";
    return kelvo::ExtensionFromMagic(kMagicRows, bin.U32LE(start));
}

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::InputFile& bin = context.Input();
    bin.CheckTable(0, kEntryCount + 1, kStartSector.size, "the table of start sectors");

    for (std::uint32_t i = 0; i < kEntryCount; ++i) {
        LbaListEntry entry = kelvo::ReadRecord(bin, kStartSector.size * i, kStartSector, i);
        const LbaListEntry next = kelvo::ReadRecord(bin, kStartSector.size * (i + 1), kStartSector, i + 1);
        if (next.startLba < entry.startLba)
            kelvo::FailDamaged(bin.Path(), "entry " + std::to_string(i) + " would end at sector " +
                                               std::to_string(next.startLba / kSectorSize) + ", before it begins");
        entry.fileSize = next.startLba - entry.startLba;
        entry.fileName = kelvo::FormatEntryName("file%06u.%s", i, ExtensionOf(bin, entry.startLba));
        context.Entries().Add(std::move(entry));
        PumpMessages();
    }
}

// The closing sector follows the rebuilt file's end, so the last entry keeps
// all its bytes however far it moved.
void WriteClosingSector(kelvo::RebuildContext& context, const std::vector<kelvo::RelinkLine>&)
{
    const std::uint64_t sectors = kelvo::SectorsFor(context.TargetSize());
    if (context.TargetSize() < kClosingWord + 4)
        kelvo::Fail("Code 401t - Error!!! %s ends before its table of start sectors", context.TargetPath().c_str());
    if (sectors > UINT32_MAX)
        kelvo::Fail("Code 408 - Error!!! %s is too large for its 32-bit closing sector", context.TargetPath().c_str());
    unsigned char closing[4];
    kelvo::StoreLE32(closing, static_cast<std::uint32_t>(sectors));
    context.Write(kelvo::RelinkLine{}, kClosingWord, closing, sizeof closing);
}

constexpr kelvo::PluginDescriptor kMhDatabin = {
    .displayName = "psp Monster Hunter Data *.BIN",
    .bigFileFilter = KELVO_FILTER("BIN File(*.BIN)", "*.BIN"),
    .trailer = {.headerTag = "No Header"},
    .extract = ListEntries,
    .record = kStartSector,
    .afterLines = WriteClosingSector,
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kMhDatabin)

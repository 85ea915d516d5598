// PSP sector-table AFS: no magic, no count. From offset 0 a table of 8-byte
// pairs, little-endian, closed by the first pair whose start sector is 0:
//
//   +0  u32 start sector      entry data at start * 2048
//   +4  u32 length in sectors entry data covers length * 2048 bytes
//
// One source builds two deliverables; KELVO_SECTOR_AFS_VARIANT picks the row
// of kVariants. afs-psp names every entry as a sound. afs-psp-text looks at
// each entry's head to find the compressed ones, which the host inflates and
// deflates (MODE3):
//
//   +2   u16 1 = compressed (with the stream at +32), 0 = plain "mcf"
//   +4   u32 listed as the fourth column
//   +32  zlib stream, 78 DA
#include "HelperRoutines.h"
#include "PluginExports.h"

#include <cstdio>

#ifndef KELVO_SECTOR_AFS_VARIANT
#error "build with KELVO_SECTOR_AFS_VARIANT=SoundNames or CompressedText"
#endif

namespace {

constexpr std::uint64_t kPairSize = 8;
constexpr std::uint32_t kSectorSize = 2048;
constexpr std::size_t kHeadSize = 34;          // through the stream's first two bytes
constexpr std::uint32_t kCompressedMark = 0xFFFF;

enum class SectorAfsVariant { SoundNames, CompressedText };

struct VariantParameters {
    const char* displayName;
    int listColumns;
    PluginTrailerBytes trailer;
    void (*describe)(kelvo::InputFile& afs, LbaListEntry& entry, std::uint64_t index);
};

void NameAsSound(kelvo::InputFile&, LbaListEntry& entry, std::uint64_t index)
{
    char name[32];
    std::snprintf(name, sizeof name, "File%04llu.at3", static_cast<unsigned long long>(index));
    entry.fileName = name;
}

void NameByHead(kelvo::InputFile& afs, LbaListEntry& entry, std::uint64_t index)
{
    const char* extension = "dat";
    // An empty entry has no head; the bytes at its start belong to another.
    if (entry.fileSize != 0) {
        char what[48];
        std::snprintf(what, sizeof what, "the head of entry %llu", static_cast<unsigned long long>(index));
        afs.CheckRange(entry.startLba, kHeadSize, what);
        unsigned char head[kHeadSize];
        afs.Read(entry.startLba, head, sizeof head);
        const unsigned word = head[2] | head[3] << 8;
        entry.fileId = kelvo::ReadU32LE(head + 4);
        if (word == 1 && head[32] == 0x78 && head[33] == 0xDA) {
            extension = "z2f";
            entry.hashString = kCompressedMark;
        } else if (word == 0) {
            extension = "mcf";
        }
    }
    char name[48];
    std::snprintf(name, sizeof name, "File%06llu.%s", static_cast<unsigned long long>(index), extension);
    entry.fileName = name;
}

constexpr VariantParameters kVariants[] = {
    {
        .displayName = "psp Generic *.AFS",
        .listColumns = 3,
        .trailer = {.headerTag = "No Header"},
        .describe = NameAsSound,
    },
    {
        .displayName = "psp Generic text  *.AFS",
        .listColumns = 5,
        .trailer = {.compressionLevel = "9",
                    .compressionMode = "MODE3",
                    .processingKind = "ZENB",
                    .headerTag = "No Header",
                    .listSuffix = "-LIB.TXT",
                    .bigFileExtension = ".afs",
                    .tableFileExtension = ".afs"},
        .describe = NameByHead,
    },
};

constexpr const VariantParameters& kVariant =
    kVariants[static_cast<int>(SectorAfsVariant::KELVO_SECTOR_AFS_VARIANT)];

// The pairs in front of the closing one; the table must close inside the file.
std::uint64_t CountPairs(kelvo::InputFile& afs)
{
    for (std::uint64_t pair = 0;; pair += kPairSize) {
        if (pair > UINT32_MAX)
            kelvo::FailDamaged(afs.Path(), "the sector table runs past the 4 GiB a list position can hold");
        if (pair + 4 > afs.Size())
            kelvo::FailDamaged(afs.Path(), "the sector table has no closing pair (start sector 0) before the end "
                                           "of the file; is this a PSP sector-table AFS?");
        if (afs.U32LE(pair) == 0)
            return pair / kPairSize;
    }
}

// Sectors as bytes for a list column; the list holds 32-bit byte values.
std::uint32_t SectorsAsBytes(kelvo::InputFile& afs, std::uint32_t sectors, std::uint64_t index, const char* field)
{
    if (sectors > UINT32_MAX / kSectorSize) {
        char what[128];
        std::snprintf(what, sizeof what, "the %s of entry %llu, 0x%08X sectors, lies beyond the 4 GiB a list can hold",
                      field, static_cast<unsigned long long>(index), sectors);
        kelvo::FailDamaged(afs.Path(), what);
    }
    return sectors * kSectorSize;
}

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::InputFile& afs = context.Input();
    const std::uint64_t count = CountPairs(afs);
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t pair = kPairSize * i;
        LbaListEntry entry;
        entry.startLba = SectorsAsBytes(afs, afs.U32LE(pair), i, "start");
        entry.fileSize = SectorsAsBytes(afs, afs.U32LE(pair + 4), i, "length");
        entry.lbaPos = static_cast<std::uint32_t>(pair);
        kVariant.describe(afs, entry, i);
        context.Entries().Add(std::move(entry));
    }
}

// The pair counts whole sectors: a size in bytes rounds up, so a resized
// entry keeps its last partial sector.
constexpr kelvo::FieldPatch kSectorPairFields[] = {
    {0, kelvo::PatchValue::StartLba, kelvo::PatchEncoding::U32LE, kSectorSize},
    {4, kelvo::PatchValue::FileSize, kelvo::PatchEncoding::U32LE, kSectorSize},
};

void PatchSectorPair(kelvo::RebuildContext& context, const kelvo::RelinkLine& line)
{
    if (line.values.startLba % kSectorSize != 0)
        kelvo::Fail("Code 408 - Error!!! line %ld of %s starts at %08X, not on a 2048-byte sector; the table of %s "
                    "holds whole sectors only",
                    line.number, context.Paths().relinkList.c_str(), line.values.startLba,
                    context.Paths().newPatched.c_str());
    kelvo::PatchFields(context, line, kSectorPairFields);
}

constexpr kelvo::PluginDescriptor kSectorTableAfs = {
    .displayName = kVariant.displayName,
    .bigFileFilter = KELVO_FILTER("AFS File(*.AFS)", "*.AFS"),
    .padding = 2048,
    .openMode = kOpenModeOneFile,
    .listColumns = kVariant.listColumns,
    .trailer = kVariant.trailer,
    .extract = ListEntries,
    .rebuildLine = PatchSectorPair,
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kSectorTableAfs)

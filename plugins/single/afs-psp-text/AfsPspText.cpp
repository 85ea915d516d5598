// PSP sector-table AFS of text: each entry's head tells the compressed ones,
// which the program inflates and deflates (MODE3):
//
//   +2   u16 1 = compressed (with the stream at +32), 0 = plain "mcf"
//   +4   u32 listed as the fourth column
//   +32  zlib stream, 78 DA
#include "SectorTableAfs.h"

#include "ByteOrder.h"

#include <cstdio>

namespace {

constexpr std::size_t kHeadSize = 34;          // through the stream's first two bytes
constexpr std::uint32_t kCompressedMark = 0xFFFF;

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
        const unsigned word = kelvo::LoadLE16(head + 2);
        entry.fileId = kelvo::LoadLE32(head + 4);
        if (word == 1 && head[32] == 0x78 && head[33] == 0xDA) {
            extension = "z2f";
            entry.hashString = kCompressedMark;
        } else if (word == 0) {
            extension = "mcf";
        }
    }
    entry.fileName = kelvo::FormatEntryName("File%06llu.%s", static_cast<unsigned long long>(index), extension);
}

constexpr kelvo::PluginDescriptor kAfsPspText = {
    .displayName = "psp Generic text  *.AFS",
    .bigFileFilter = KELVO_FILTER("AFS File(*.AFS)", "*.AFS"),
    .listColumns = 5,
    .trailer = {.compressionLevel = "9",
                .compressionMode = "MODE3",
                .processingKind = "ZENB",
                .headerTag = "No Header",
                .listSuffix = "-LIB.TXT",
                .bigFileExtension = ".afs",
                .tableFileExtension = ".afs"},
    .extract = kelvo::sectorafs::ListEntries<NameByHead>,
    .record = kelvo::sectorafs::kSectorPair,
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kAfsPspText)

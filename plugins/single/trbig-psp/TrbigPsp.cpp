// Tomb Raider bigfile (PSP): entries are sorted into folders by the record's
// language byte, then by the first four bytes of their data. Language
// entries keep their hash word as a second folder level; all others share
// the folder 0000000001.
//
//   \<folder>\<hash, ten digits>\<prefix><kind>.<extension>
#include "TrBigfile.h"

#include <array>
#include <cstring>
#include <string>

namespace {

struct Language {
    std::uint8_t byte;
    const char* kind;
    const char* prefix;
};

// Every language entry is a scene file in the folder "scene".
constexpr Language kLanguages[] = {
    {0xE1, "Eng", "file000000_"}, {0x02, "Fra", "file000001_"}, {0x04, "Ger", "file000002_"},
    {0x08, "Ita", "file000003_"}, {0x10, "Spa", "file000004_"},
};

struct DataMarker {
    std::array<char, 4> bytes;
    const char* kind;  // also the extension
    const char* folder;
};

constexpr DataMarker kMarkers[] = {
    {{'P', 'S', 'M', 'F'}, "pmf", "pmf"}, {{'R', 'I', 'F', 'F'}, "at3", "at3"},
    {{'M', 'u', 's', '!'}, "mus", "mus"}, {{'!', 'W', 'A', 'R'}, "war", "war"},
    {{'q', 'u', 'o', 'r'}, "quo", "quorvik"},
};

std::string NameByLanguageAndData(kelvo::InputFile& big, const LbaListEntry& entry,
                                  const kelvo::trbig::BigfileEntry& where)
{
    std::string folder = "0";
    std::string prefix = kelvo::FormatEntryName("file%06u_", where.index);
    std::string kind = "sfx";
    std::string extension = "vag";

    const std::uint8_t language = big.U8(where.record + kelvo::trbig::kLanguageField);
    for (const Language& row : kLanguages) {
        if (row.byte == language) {
            folder = "scene";
            prefix = row.prefix;
            kind = row.kind;
            extension = "scn";
        }
    }
    const bool hashFolder = folder == "scene";

    // An entry that starts too near the end of the file has no marker to read.
    if (entry.startLba + std::uint64_t{4} <= big.Size()) {
        char first[4];
        big.Read(entry.startLba, first, sizeof first);
        for (const DataMarker& row : kMarkers) {
            if (std::memcmp(first, row.bytes.data(), sizeof first) == 0) {
                folder = row.folder;
                kind = row.kind;
                extension = row.kind;
            }
        }
    }

    // Ten digits with leading zeros, whatever the C library pads a string with.
    const std::string hash =
        kelvo::FormatEntryName("%010u", hashFolder ? big.U32LE(where.hashWord) : 1u);
    return "\\" + folder + "\\" + hash + "\\" + prefix + kind + "." + extension;
}

constexpr kelvo::PluginDescriptor kTrbigPsp = {
    .displayName = "psp Tomb Raider Bigfile v1.00 *.DAT",
    .bigFileFilter = KELVO_FILTER("DAT File(*.DAT)", "*.DAT"),
    .trailer = {.headerTag = "No Header"},
    .extract = kelvo::trbig::ListEntries<NameByLanguageAndData>,
    .record = kelvo::trbig::kRecord,
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kTrbigPsp)

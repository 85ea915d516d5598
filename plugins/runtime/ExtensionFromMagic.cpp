#include "ExtensionFromMagic.h"

#include <cstring>
#include <iterator>
#include <string_view>

namespace kelvo {
namespace {

constexpr const char* kDefaultExtension = "dat";

// The full table; the other tables name its rows by these numbers.
constexpr MagicRow kMasterRows[] = {
    /*  1 */ {{0x49, 0x4D, 0x33, 0x00}, "im3"},
    /*  2 */ {{0x42, 0x46, 0x46, 0x42}, "bf"},
    /*  3 */ {{0x50, 0x41, 0x44, 0x20}, "pad"},
    /*  4 */ {{0x50, 0x53, 0x4D, 0x46}, "pmf"},
    /*  5 */ {{0x52, 0x49, 0x46, 0x46}, "at3"},
    /*  6 */ {{0x4D, 0x75, 0x73, 0x21}, "mus"},
    /*  7 */ {{0x7E, 0x50, 0x53, 0x50}, "prx"},
    /*  8 */ {{0x7E, 0x53, 0x43, 0x45}, "prx"},
    /*  9 */ {{0x7F, 0x45, 0x4C, 0x46}, "prx"},
    /* 10 */ {{0x4E, 0x50, 0x53, 0x46}, "wav"},
    /* 11 */ {{0x42, 0x4E, 0x4B, 0x6C}, "bnk"},
    /* 12 */ {{0x89, 0x50, 0x4E, 0x47}, "png"},
    /* 13 */ {{0x56, 0x41, 0x47, 0x70}, "vag"},
    /* 14 */ {{0x43, 0x50, 0x53, 0x50}, "cpsp"},
    /* 15 */ {{0x00, 0x50, 0x53, 0x46}, "sfo"},
    /* 16 */ {{0x41, 0x52, 0x43, 0x50}, "arc"},
    /* 17 */ {{0x41, 0x52, 0x43, 0x65}, "arc"},
    /* 18 */ {{0x54, 0x49, 0x4D, 0x32}, "tm2"},
    /* 19 */ {{0x7F, 0x45, 0x4C, 0x46}, "elf"},
    /* 20 */ {{0x00, 0x00, 0x01, 0xBA}, "sfd"},
    /* 21 */ {{0x42, 0x4F, 0x4F, 0x54}, "cnf"},
    /* 22 */ {{0x69, 0x70, 0x75, 0x6D}, "ipu"},
    /* 23 */ {{0x42, 0x49, 0x4B, 0x69}, "bik"},
    /* 24 */ {{0x4D, 0x50, 0x43, 0x68}, "mpc"},
    /* 25 */ {{0x00, 0x00, 0x01, 0xB3}, "m2v"},
    /* 26 */ {{0x53, 0x53, 0x5A, 0x4C}, "ssz"},
    /* 27 */ {{0x21, 0x57, 0x41, 0x52}, "war"},
    /* 28 */ {{0x3C, 0x3F, 0x78, 0x6D}, "xml"},
    /* 29 */ {{0x70, 0x6D, 0x6F, 0x00}, "pmo"},
    /* 30 */ {{0x2E, 0x54, 0x4D, 0x48}, "tmh"},
    /* 31 */ {{0x53, 0x53, 0x43, 0x46}, "sscf"},
    /* 32 */ {{0x41, 0x74, 0x65, 0x6C}, "Atel"},
    /* 33 */ {{0x49, 0x4D, 0x47, 0x00}, "img"},
    /* 34 */ {{0x46, 0x52, 0x52, 0x00}, "frr"},
    /* 35 */ {{0x46, 0x45, 0x50, 0x0D}, "fep"},
    /* 36 */ {{0x47, 0x54, 0x00, 0x02}, "gt"},
    /* 37 */ {{0x1F, 0x8B, 0x08, 0x00}, "gz"},
    /* 38 */ {{0x4D, 0x53, 0x56, 0x70}, "msv"},
    /* 39 */ {{0x50, 0x41, 0x43, 0x4B}, "pack"},
    /* 40 */ {{0x47, 0x5A, 0x49, 0x50}, "gzip"},
    /* 41 */ {{0x4E, 0x54, 0x50, 0x50}, "ntpp"},
    /* 42 */ {{0x42, 0x41, 0x52, 0x01}, "bar"},
    /* 43 */ {{0x50, 0x50, 0x48, 0x44}, "pph"},
    /* 44 */ {{0x50, 0x41, 0x43, 0x20}, "pac"},
    /* 45 */ {{0x30, 0x44, 0x41, 0x57}, "daw"},
    /* 46 */ {{0x0C, 0x02, 0x00, 0x00}, "vag"},
    /* 47 */ {{0x50, 0x54, 0x45, 0x58}, "ptex"},
    /* 48 */ {{0x52, 0x45, 0x4C, 0x4F}, "relo"},
    /* 49 */ {{0x53, 0x55, 0x4D, 0x4F}, "sumo"},
    /* 50 */ {{0x43, 0x4C, 0x55, 0x00}, "psp"},
    /* 51 */ {{0x41, 0x46, 0x53, 0x00}, "afs"},
    /* 52 */ {{0x42, 0x4F, 0x4F, 0x54}, "cnf"},
    /* 53 */ {{0x49, 0x45, 0x43, 0x53}, "vag"},
    /* 54 */ {{0x66, 0x73, 0x6C, 0x69}, "fsl"},
    /* 55 */ {{0x30, 0x30, 0x30, 0x30}, "dmy"},
    /* 56 */ {{0x53, 0x43, 0x43, 0x6C}, "asf"},
    /* 57 */ {{0x4C, 0x4F, 0x43, 0x48}, "loc"},
    /* 58 */ {{0x00, 0x90, 0x03, 0x00}, "ert"},
    /* 59 */ {{0x00, 0x00, 0x30, 0xB3}, "tpk"},
    /* 60 */ {{0x4D, 0x4F, 0x49, 0x52}, "moi"},
    /* 61 */ {{0x00, 0x40, 0x13, 0x80}, "bin"},
    /* 62 */ {{0x10, 0x40, 0xE3, 0x00}, "bun"},
    /* 63 */ {{0x21, 0x41, 0x03, 0x00}, "tra"},
    /* 64 */ {{0x41, 0x42, 0x4B, 0x43}, "abk"},
    /* 65 */ {{0x47, 0x6E, 0x73, 0x75}, "gns"},
    /* 66 */ {{0x0D, 0x0A, 0x2F, 0x2F}, "txt"},
    /* 67 */ {{0x42, 0x4E, 0x44, 0x00}, "bnd"},
    /* 68 */ {{0x53, 0x43, 0x50, 0x4B}, "scpk"},
    /* 69 */ {{0x44, 0x46, 0x53, 0x5F}, "dfs"},
    /* 70 */ {{0x44, 0x42, 0x49, 0x5F}, "dbi"},
    /* 71 */ {{0x42, 0x50, 0x45, 0x5F}, "dpe"},
    /* 72 */ {{0x4D, 0x55, 0x53, 0x58}, "mus"},
    /* 73 */ {{0x53, 0x4C, 0x5A, 0x01}, "slz"},
    /* 74 */ {{0x53, 0x4C, 0x5A, 0x02}, "slz"},
};

constexpr int kMasterRowCount = static_cast<int>(std::size(kMasterRows));

// Master rows first to last, numbered as above.
struct MasterRange {
    int first;
    int last;
};

// A table's own row that stands where the master row of its signature stood.
struct OwnRow {
    int replaces;
    MagicRow row;
};

// A table made from the master rows: the ranges in master order with the own
// rows in their places, then the appended rows.
struct TableRecipe {
    std::span<const MasterRange> masterRows;
    std::span<const OwnRow> ownRows = {};
    std::span<const MagicRow> appendedRows = {};
};

constexpr bool InRanges(const TableRecipe& recipe, int masterRow)
{
    for (const MasterRange& range : recipe.masterRows) {
        if (masterRow >= range.first && masterRow <= range.last)
            return true;
    }
    return false;
}

constexpr const OwnRow* OwnRowFor(const TableRecipe& recipe, int masterRow)
{
    for (const OwnRow& own : recipe.ownRows) {
        if (own.replaces == masterRow)
            return &own;
    }
    return nullptr;
}

constexpr std::size_t RowCount(const TableRecipe& recipe)
{
    std::size_t count = recipe.appendedRows.size();
    for (int masterRow = 1; masterRow <= kMasterRowCount; ++masterRow) {
        if (OwnRowFor(recipe, masterRow) || InRanges(recipe, masterRow))
            ++count;
    }
    return count;
}

constexpr bool FitsTheBuffer(const MagicRow& row)
{
    return std::string_view(row.extension).size() < kMagicExtensionBufferSize;
}

// Ranges ascend inside the master table; an own row replaces a row of its
// own signature that the ranges leave out; every extension fits the buffer.
constexpr bool IsWellFormed(const TableRecipe& recipe)
{
    int previousLast = 0;
    for (const MasterRange& range : recipe.masterRows) {
        if (range.first <= previousLast || range.last < range.first || range.last > kMasterRowCount)
            return false;
        previousLast = range.last;
    }
    for (const OwnRow& own : recipe.ownRows) {
        if (own.replaces < 1 || own.replaces > kMasterRowCount || InRanges(recipe, own.replaces) ||
            own.row.bytes != kMasterRows[own.replaces - 1].bytes || !FitsTheBuffer(own.row))
            return false;
    }
    for (const MagicRow& row : recipe.appendedRows) {
        if (!FitsTheBuffer(row))
            return false;
    }
    return true;
}

template <const TableRecipe& recipe>
consteval std::array<MagicRow, RowCount(recipe)> Assemble()
{
    static_assert(IsWellFormed(recipe));
    std::array<MagicRow, RowCount(recipe)> rows{};
    std::size_t next = 0;
    for (int masterRow = 1; masterRow <= kMasterRowCount; ++masterRow) {
        if (const OwnRow* own = OwnRowFor(recipe, masterRow))
            rows[next++] = own->row;
        else if (InRanges(recipe, masterRow))
            rows[next++] = kMasterRows[masterRow - 1];
    }
    for (const MagicRow& row : recipe.appendedRows)
        rows[next++] = row;
    return rows;
}

constexpr bool MasterFitsTheBuffer()
{
    for (const MagicRow& row : kMasterRows) {
        if (!FitsTheBuffer(row))
            return false;
    }
    return true;
}
static_assert(MasterFitsTheBuffer());

constexpr OwnRow kWavForRiff{5, {{0x52, 0x49, 0x46, 0x46}, "wav"}};
constexpr OwnRow kPssForMpegPack{20, {{0x00, 0x00, 0x01, 0xBA}, "pss"}};
constexpr OwnRow kTimForTim2{18, {{0x54, 0x49, 0x4D, 0x32}, "tim"}};

constexpr MasterRange kPataponRanges[] = {{1, 67}};
constexpr TableRecipe kPataponRecipe{kPataponRanges};

// Without row 5, RIFF gives "dat".
constexpr MasterRange kNfsu2Ranges[] = {{1, 4}, {6, 66}};
constexpr TableRecipe kNfsu2Recipe{kNfsu2Ranges};

constexpr MasterRange kBarbieRanges[] = {{1, 4}, {6, 8}, {10, 19}, {21, 68}};
constexpr OwnRow kBarbieOwnRows[] = {kWavForRiff, kPssForMpegPack};
constexpr TableRecipe kBarbieRecipe{kBarbieRanges, kBarbieOwnRows};

constexpr MasterRange kCastlevaniaRanges[] = {{1, 4}, {6, 53}};
constexpr OwnRow kCastlevaniaOwnRows[] = {kWavForRiff};
constexpr TableRecipe kCastlevaniaRecipe{kCastlevaniaRanges, kCastlevaniaOwnRows};

constexpr MasterRange kSilverfallRanges[] = {{1, 19}, {21, 46}};
constexpr OwnRow kSilverfallOwnRows[] = {kPssForMpegPack};
constexpr TableRecipe kSilverfallRecipe{kSilverfallRanges, kSilverfallOwnRows};

constexpr MasterRange kShrekRanges[] = {{1, 17}, {19, 19}, {21, 41}};
constexpr OwnRow kShrekOwnRows[] = {kTimForTim2, kPssForMpegPack};
constexpr TableRecipe kShrekRecipe{kShrekRanges, kShrekOwnRows};

constexpr MasterRange kOverdoseRanges[] = {{1, 19}, {21, 26}, {28, 28}};
constexpr OwnRow kOverdoseOwnRows[] = {kPssForMpegPack};
constexpr MagicRow kOverdoseAppendedRows[] = {
    {{0x41, 0x52, 0x43, 0x56}, "bin"},
    {{0x40, 0x00, 0x00, 0x00}, "vag"},
};
constexpr TableRecipe kOverdoseRecipe{kOverdoseRanges, kOverdoseOwnRows, kOverdoseAppendedRows};

constexpr MasterRange kDissidiaRanges[] = {{1, 19}, {21, 26}, {28, 28}, {31, 31}, {34, 34}};
constexpr MagicRow kDissidiaAppendedRows[] = {
    {{0x41, 0x52, 0x43, 0x56}, "bin"},
    {{0x4D, 0x49, 0x47, 0x2E}, "gim"},
    {{0x4D, 0x50, 0x4B, 0x20}, "mpk"},
    {{0x42, 0x45, 0x4E, 0x54}, "bent"},
    {{0x53, 0x45, 0x4F, 0x56}, "seov"},
    {{0x56, 0x50, 0x52, 0x49}, "vpri"},
    {{0x41, 0x52, 0x43, 0x01}, "arc"},
    {{0x6D, 0x65, 0x6E, 0x75}, "menu.pak"},
    {{0x6D, 0x65, 0x73, 0x73}, "mess.pak"},
    {{0x4F, 0x4D, 0x47, 0x2E}, "gmo"},
    {{0x44, 0x45, 0x53, 0x34}, "des"},
    {{0x72, 0x6D, 0x66, 0x64}, "rmfd"},
    {{0x73, 0x6B, 0x6C, 0x64}, "skld"},
    {{0x70, 0x72, 0x6F, 0x67}, "prog"},
    {{0x43, 0x4C, 0x53, 0x4D}, "clsm"},
    {{0x4C, 0x52, 0x57, 0x44}, "lrwd"},
    {{0x53, 0x45, 0x51, 0x20}, "seq"},
};
constexpr TableRecipe kDissidiaRecipe{kDissidiaRanges, {}, kDissidiaAppendedRows};
// The package table stops before the last appended row (SEQ).
constexpr TableRecipe kDissidiaPackageRecipe{
    kDissidiaRanges, {}, std::span(kDissidiaAppendedRows).first(std::size(kDissidiaAppendedRows) - 1)};

// Without row 19, ELF stays "prx".
constexpr MasterRange kScarfaceRanges[] = {{2, 15}};
constexpr TableRecipe kScarfaceRecipe{kScarfaceRanges};

constexpr auto kPataponRows = Assemble<kPataponRecipe>();
constexpr auto kNfsu2Rows = Assemble<kNfsu2Recipe>();
constexpr auto kBarbieRows = Assemble<kBarbieRecipe>();
constexpr auto kCastlevaniaRows = Assemble<kCastlevaniaRecipe>();
constexpr auto kSilverfallRows = Assemble<kSilverfallRecipe>();
constexpr auto kShrekRows = Assemble<kShrekRecipe>();
constexpr auto kOverdoseRows = Assemble<kOverdoseRecipe>();
constexpr auto kDissidiaRows = Assemble<kDissidiaRecipe>();
constexpr auto kDissidiaPackageRows = Assemble<kDissidiaPackageRecipe>();
constexpr auto kScarfaceRows = Assemble<kScarfaceRecipe>();

} // namespace

std::span<const MagicRow> MagicTableRows(MagicTable table)
{
    switch (table) {
    case MagicTable::Valkyrie: return kMasterRows;
    case MagicTable::Patapon: return kPataponRows;
    case MagicTable::Nfsu2: return kNfsu2Rows;
    case MagicTable::Barbie: return kBarbieRows;
    case MagicTable::Castlevania: return kCastlevaniaRows;
    case MagicTable::Silverfall: return kSilverfallRows;
    case MagicTable::Shrek: return kShrekRows;
    case MagicTable::Overdose: return kOverdoseRows;
    case MagicTable::Dissidia: return kDissidiaRows;
    case MagicTable::DissidiaPackage: return kDissidiaPackageRows;
    case MagicTable::Scarface: return kScarfaceRows;
    }
    return {};
}

const char* ExtensionFromMagic(std::span<const MagicRow> rows, std::uint32_t signature)
{
    const char* extension = kDefaultExtension;
    for (const MagicRow& row : rows) {
        if (row.Signature() == signature)
            extension = row.extension;
    }
    return extension;
}

const char* ExtensionFromMagic(MagicTable table, std::uint32_t signature)
{
    return ExtensionFromMagic(MagicTableRows(table), signature);
}

void ExtensionFromMagic(MagicTable table, std::uint32_t signature, char* ext)
{
    const char* extension = ExtensionFromMagic(table, signature);
    std::memcpy(ext, extension, std::strlen(extension) + 1);
}

} // namespace kelvo

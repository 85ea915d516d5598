/*
 * Checks how the first four bytes of an entry select a file extension from one of several
 * signature tables. One suite looks up chosen bytes in chosen tables, one compares the forms of
 * the lookup with each other and counts the rows, and one pins single rows by position. All of
 * them take their bytes in file order and turn them into the lookup's number with ReadLittleEndian
 * where a lookup is made. Row order matters because a signature can occur twice in a table with
 * different extensions, so the positions are tested as well as the results.
 */
#include "ExtensionFromMagic.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace kelvo {
namespace {

using Bytes = std::array<std::uint8_t, 4>;

// The entry's first four bytes read as the plug-ins read them.
std::uint32_t ReadLittleEndian(const Bytes& bytes)
{
    // Each byte is widened before the shift, since a uint8_t would become a signed int and a last
    // byte of 0x80 or more, such as the 0xBA of kMpegPack, would reach the sign bit. 7F 45 4C 46
    // becomes 0x464C457F.
    return std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 | std::uint32_t{bytes[2]} << 16 |
           std::uint32_t{bytes[3]} << 24;
}

constexpr Bytes kElf{0x7F, 0x45, 0x4C, 0x46};
constexpr Bytes kRiff{0x52, 0x49, 0x46, 0x46};
constexpr Bytes kMpegPack{0x00, 0x00, 0x01, 0xBA};
constexpr Bytes kZero{0x00, 0x00, 0x00, 0x00};
constexpr Bytes kTim2{0x54, 0x49, 0x4D, 0x32};
constexpr Bytes kBoot{0x42, 0x4F, 0x4F, 0x54};
// The fourth byte belongs to the signature even where it is zero, as the comparison covers all
// four.
constexpr Bytes kBnd{0x42, 0x4E, 0x44, 0x00};
constexpr Bytes kIm3{0x49, 0x4D, 0x33, 0x00};
constexpr Bytes kMenu{0x6D, 0x65, 0x6E, 0x75};
constexpr Bytes kMess{0x6D, 0x65, 0x73, 0x73};
constexpr Bytes kSeq{0x53, 0x45, 0x51, 0x20};
constexpr Bytes kArcv{0x41, 0x52, 0x43, 0x56};

// ---- the guesses the plug-ins rely on ----

struct Guess {
    // Used only in the printed test parameter; the lookup goes by the table value.
    const char* routineName;
    MagicTable table;
    Bytes bytes;
    const char* expected;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// Guess. Without it a failure would print the parameter as raw bytes.
void PrintTo(const Guess& guess, std::ostream* os)
{
    *os << guess.routineName << " -> " << guess.expected;
}

class ExtensionGuess : public ::testing::TestWithParam<Guess> {};

TEST_P(ExtensionGuess, NamesTheEntry)
{
    const Guess& guess = GetParam();
    // The texts are compared, not the pointers, so it does not matter where a table keeps its
    // strings.
    EXPECT_STREQ(ExtensionFromMagic(guess.table, ReadLittleEndian(guess.bytes)), guess.expected);
}

// The same bytes are given to different tables on purpose: kRiff is at3, wav or dat depending on
// the table, so a lookup that used the wrong table would be noticed.
INSTANTIATE_TEST_SUITE_P(Signatures, ExtensionGuess, ::testing::Values(
    // The later ELF row wins over the earlier one.
    Guess{"Valkyrie", MagicTable::Valkyrie, kElf, "elf"},
    Guess{"Scarface", MagicTable::Scarface, kElf, "prx"},
    Guess{"Barbie", MagicTable::Barbie, kElf, "elf"},
    Guess{"Valkyrie", MagicTable::Valkyrie, kRiff, "at3"},
    Guess{"Barbie", MagicTable::Barbie, kRiff, "wav"},
    Guess{"Castlevania", MagicTable::Castlevania, kRiff, "wav"},
    Guess{"Nfsu2", MagicTable::Nfsu2, kRiff, "dat"},
    Guess{"Valkyrie", MagicTable::Valkyrie, kZero, "dat"},
    Guess{"Valkyrie", MagicTable::Valkyrie, kMpegPack, "sfd"},
    Guess{"Silverfall", MagicTable::Silverfall, kMpegPack, "pss"},
    Guess{"Barbie", MagicTable::Barbie, kMpegPack, "pss"},
    Guess{"Shrek", MagicTable::Shrek, kMpegPack, "pss"},
    Guess{"Overdose", MagicTable::Overdose, kMpegPack, "pss"},
    Guess{"Dissidia", MagicTable::Dissidia, kMpegPack, "dat"},
    Guess{"Dissidia", MagicTable::Dissidia, kMenu, "menu.pak"},
    Guess{"Dissidia", MagicTable::Dissidia, kMess, "mess.pak"},
    Guess{"DissidiaPackage", MagicTable::DissidiaPackage, kMenu, "menu.pak"},
    Guess{"Dissidia", MagicTable::Dissidia, kSeq, "seq"},
    Guess{"DissidiaPackage", MagicTable::DissidiaPackage, kSeq, "dat"},
    Guess{"Overdose", MagicTable::Overdose, kArcv, "bin"},
    Guess{"Overdose", MagicTable::Overdose, Bytes{0x40, 0x00, 0x00, 0x00}, "vag"},
    Guess{"Valkyrie", MagicTable::Valkyrie, kTim2, "tm2"},
    Guess{"Shrek", MagicTable::Shrek, kTim2, "tim"},
    Guess{"Valkyrie", MagicTable::Valkyrie, kBoot, "cnf"},
    Guess{"Patapon", MagicTable::Patapon, kBnd, "bnd"},
    Guess{"Nfsu2", MagicTable::Nfsu2, kBnd, "dat"},
    Guess{"Scarface", MagicTable::Scarface, kIm3, "dat"},
    Guess{"Valkyrie", MagicTable::Valkyrie, Bytes{0x41, 0x74, 0x65, 0x6C}, "Atel"},
    Guess{"Valkyrie", MagicTable::Valkyrie, Bytes{0x53, 0x4C, 0x5A, 0x02}, "slz"}));

// ---- each routine and its table ----

struct Routine {
    const char* name;
    MagicTable table;
    std::size_t rowCount;
};

void PrintTo(const Routine& routine, std::ostream* os) { *os << routine.name; }

class MagicRoutine : public ::testing::TestWithParam<Routine> {};

TEST_P(MagicRoutine, HasTheListedNumberOfRows)
{
    // A lost or doubled row need not change any lookup, because another row with the same
    // signature can cover it; the count shows it.
    EXPECT_EQ(MagicTableRows(GetParam().table).size(), GetParam().rowCount);
}

TEST_P(MagicRoutine, AppliesItsOwnTableInBothForms)
{
    const Routine& routine = GetParam();
    const auto rows = MagicTableRows(routine.table);
    // The list starts with 0 so that an all-zero entry is tried against each table, whether or not
    // a row holds it.
    std::vector<std::uint32_t> signatures{0};
    for (const MagicRow& row : rows)
        signatures.push_back(ReadLittleEndian(row.bytes));

    for (std::uint32_t signature : signatures) {
        // The expected text comes from the lookup over the rows, not from the row's own extension,
        // since a later row may override it: row 9 of Valkyrie says prx, but its signature yields
        // elf. This proves that the forms agree, while the other suites fix what the answers are.
        const std::string expected = ExtensionFromMagic(rows, signature);
        EXPECT_EQ(ExtensionFromMagic(routine.table, signature), expected) << std::hex << signature;

        // Four bytes more than the lookup may use serve as a guard area behind the buffer.
        char buffer[kMagicExtensionBufferSize + 4];
        // The filler has no NUL, so the text read back below ends correctly only if the lookup
        // wrote its own terminator.
        std::memset(buffer, '#', sizeof buffer);
        ExtensionFromMagic(routine.table, signature, buffer);
        EXPECT_EQ(std::string(buffer), expected) << std::hex << signature;
        // The guard bytes must still be intact, which shows that nothing was written past
        // kMagicExtensionBufferSize.
        EXPECT_EQ(std::string(buffer + kMagicExtensionBufferSize, 4), "####");
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, MagicRoutine, ::testing::Values(
    Routine{"Valkyrie", MagicTable::Valkyrie, 74},
    Routine{"Patapon", MagicTable::Patapon, 67},
    Routine{"Nfsu2", MagicTable::Nfsu2, 65},
    Routine{"Barbie", MagicTable::Barbie, 67},
    Routine{"Castlevania", MagicTable::Castlevania, 53},
    Routine{"Silverfall", MagicTable::Silverfall, 46},
    Routine{"Shrek", MagicTable::Shrek, 41},
    Routine{"Overdose", MagicTable::Overdose, 29},
    Routine{"Dissidia", MagicTable::Dissidia, 45},
    Routine{"DissidiaPackage", MagicTable::DissidiaPackage, 44},
    Routine{"Scarface", MagicTable::Scarface, 14}));

// ---- rows at the places the tables are defined by ----

struct RowAt {
    const char* tableName;
    MagicTable table;
    // Must be at least 1, because the test subtracts 1 to get the index and 0 would wrap around.
    std::size_t position; // from 1
    Bytes bytes;
    const char* extension;
};

void PrintTo(const RowAt& row, std::ostream* os) { *os << row.tableName << " row " << row.position; }

class MagicTableRow : public ::testing::TestWithParam<RowAt> {};

TEST_P(MagicTableRow, HoldsTheListedRow)
{
    const RowAt& expected = GetParam();
    const auto rows = MagicTableRows(expected.table);
    // This has to be an ASSERT: an EXPECT would let the test go on and index past the end of a
    // table that is too short.
    ASSERT_LE(expected.position, rows.size());
    const MagicRow& row = rows[expected.position - 1];
    EXPECT_EQ(row.bytes, expected.bytes);
    EXPECT_STREQ(row.extension, expected.extension);
}

// The last row of each table is listed, at the position that equals its rowCount above, so
// appending a row means changing both lists. Valkyrie's rows 9 and 19 pin the two rows with the
// same signature whose order decides the result.
INSTANTIATE_TEST_SUITE_P(Places, MagicTableRow, ::testing::Values(
    RowAt{"Valkyrie", MagicTable::Valkyrie, 1, kIm3, "im3"},
    RowAt{"Valkyrie", MagicTable::Valkyrie, 9, kElf, "prx"},
    RowAt{"Valkyrie", MagicTable::Valkyrie, 19, kElf, "elf"},
    RowAt{"Valkyrie", MagicTable::Valkyrie, 74, {0x53, 0x4C, 0x5A, 0x02}, "slz"},
    RowAt{"Patapon", MagicTable::Patapon, 67, kBnd, "bnd"},
    RowAt{"Nfsu2", MagicTable::Nfsu2, 5, {0x4D, 0x75, 0x73, 0x21}, "mus"},
    RowAt{"Nfsu2", MagicTable::Nfsu2, 65, {0x0D, 0x0A, 0x2F, 0x2F}, "txt"},
    RowAt{"Barbie", MagicTable::Barbie, 5, kRiff, "wav"},
    RowAt{"Barbie", MagicTable::Barbie, 9, {0x4E, 0x50, 0x53, 0x46}, "wav"},
    RowAt{"Barbie", MagicTable::Barbie, 19, kMpegPack, "pss"},
    RowAt{"Barbie", MagicTable::Barbie, 67, {0x53, 0x43, 0x50, 0x4B}, "scpk"},
    RowAt{"Castlevania", MagicTable::Castlevania, 5, kRiff, "wav"},
    RowAt{"Castlevania", MagicTable::Castlevania, 53, {0x49, 0x45, 0x43, 0x53}, "vag"},
    RowAt{"Silverfall", MagicTable::Silverfall, 20, kMpegPack, "pss"},
    RowAt{"Silverfall", MagicTable::Silverfall, 46, {0x0C, 0x02, 0x00, 0x00}, "vag"},
    RowAt{"Shrek", MagicTable::Shrek, 18, kTim2, "tim"},
    RowAt{"Shrek", MagicTable::Shrek, 19, kElf, "elf"},
    RowAt{"Shrek", MagicTable::Shrek, 20, kMpegPack, "pss"},
    RowAt{"Shrek", MagicTable::Shrek, 41, {0x4E, 0x54, 0x50, 0x50}, "ntpp"},
    RowAt{"Overdose", MagicTable::Overdose, 20, kMpegPack, "pss"},
    RowAt{"Overdose", MagicTable::Overdose, 27, {0x3C, 0x3F, 0x78, 0x6D}, "xml"},
    RowAt{"Overdose", MagicTable::Overdose, 28, kArcv, "bin"},
    RowAt{"Overdose", MagicTable::Overdose, 29, {0x40, 0x00, 0x00, 0x00}, "vag"},
    RowAt{"Dissidia", MagicTable::Dissidia, 20, kBoot, "cnf"},
    RowAt{"Dissidia", MagicTable::Dissidia, 27, {0x53, 0x53, 0x43, 0x46}, "sscf"},
    RowAt{"Dissidia", MagicTable::Dissidia, 28, {0x46, 0x52, 0x52, 0x00}, "frr"},
    RowAt{"Dissidia", MagicTable::Dissidia, 29, kArcv, "bin"},
    RowAt{"Dissidia", MagicTable::Dissidia, 36, kMenu, "menu.pak"},
    RowAt{"Dissidia", MagicTable::Dissidia, 45, kSeq, "seq"},
    RowAt{"DissidiaPackage", MagicTable::DissidiaPackage, 44, {0x4C, 0x52, 0x57, 0x44}, "lrwd"},
    RowAt{"Scarface", MagicTable::Scarface, 1, {0x42, 0x46, 0x46, 0x42}, "bf"},
    RowAt{"Scarface", MagicTable::Scarface, 14, {0x00, 0x50, 0x53, 0x46}, "sfo"}));

} // namespace
} // namespace kelvo

/*
 * Checks the helpers that plug-ins share for listing entries, reading input within bounds,
 * splitting paths and decoding integers. The record tests use one layout declaration in both
 * directions: ReadRecord turns file bytes into list values, and WriteOneLine sends list values
 * back through a RebuildContext. Changes made through that context must be applied and the file
 * closed before a test compares the bytes on disk. Refusals are recognised by the PluginFailure
 * they throw, in places by the code at the start of its message.
 */
#include "ByteOrder.h"
#include "EntryList.h"
#include "InputFile.h"
#include "PathParts.h"
#include "PluginFailure.h"
#include "RebuildLba.h"

#include "FixtureBytes.h"
#include "RebuildContext.h"
#include "RecordAccess.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

// Writes one relink line's values into the file at path through the layout.
void WriteOneLine(const std::string& path, const LbaListEntry& values, const kelvo::RecordLayout& layout)
{
    BinaryFile file;
    std::uint64_t size = 0;
    // A failed ASSERT leaves only this helper. The calling test goes on and then also fails on its
    // comparison of the file.
    ASSERT_TRUE(file.OpenReadWrite(path) && file.Size(size));
    kelvo::PluginArguments arguments;
    DerivedFileNames paths;
    kelvo::RebuildContext context(arguments, paths, file, size);
    kelvo::RelinkLine line;
    line.values = values;
    kelvo::WriteRecord(context, line, layout);
    context.Apply();
    file.Close();
}

} // namespace

TEST(EntryList, SortIsStableByUnsignedStart)
{
    kelvo::EntryList list;
    // 0x80000000 would be negative in a signed comparison and sort first; here it has to come
    // last. The three entries at 0x10 must keep the order in which they were added.
    const std::pair<std::uint32_t, const char*> table[] = {
        {0x80000000u, "high"}, {0x10, "b1"}, {0x10, "b2"}, {0x0, "zero"}, {0x10, "b3"}};
    for (auto [start, name] : table)
        list.Add({start, 1, 0, 0, 0, name});
    list.SortByStartLba();
    std::vector<std::string> names;
    for (const auto& entry : list.Entries())
        names.push_back(entry.fileName);
    EXPECT_EQ(names, (std::vector<std::string>{"zero", "b1", "b2", "b3", "high"}));
    // The index records follow the sorted order too: the first one now belongs to "zero", which
    // was added fourth.
    EXPECT_EQ(list.IndexRecords()[0].startLba, 0u);
}

TEST(EntryList, EqualNamesBecomeUnique)
{
    kelvo::EntryList list;
    // Both kinds of slash count as equal, so the first three names collide. The first keeps its
    // name. The others cannot take "~2", because a later entry already has it, and become "~3" and
    // "~4". In "dir.d\x" the dot belongs to the folder, so the suffix goes at the very end and not
    // before ".d".
    for (const char* name : {"a\\b.bin", "a/b.bin", "a\\b.bin", "a\\b~2.bin", "noext", "noext", "dir.d\\x"})
        list.Add({0, 0, 0, 0, 0, name});
    list.Add({0, 0, 0, 0, 0, "dir.d\\x"});
    list.MakeNamesUnique();
    std::vector<std::string> names;
    for (const auto& entry : list.Entries())
        names.push_back(entry.fileName);
    EXPECT_EQ(names, (std::vector<std::string>{"a\\b.bin", "a/b~3.bin", "a\\b~4.bin", "a\\b~2.bin", "noext",
                                               "noext~2", "dir.d\\x", "dir.d\\x~2"}));
}

TEST(EntryList, RecordZeroOverrides)
{
    kelvo::EntryList list;
    list.Add({0x20, 1, 0, 0, 0, "a"});
    list.Add({0x40, 1, 0, 0, 0, "b"});
    // Two entries start at 0x20 and 0x40. The overrides replace these starts in the index records
    // with 0x10 for the first and 0x99 for the last, whichever setter is called first.
    list.SetLastIndexWord(0x99);
    list.SetFirstIndexWord(0x10);
    list.SetMultiPartRecord(5);
    const auto records = list.IndexRecords();
    EXPECT_EQ(records[0].startLba, 0x10u);
    EXPECT_TRUE(records[0].IsMultiPart());
    EXPECT_EQ(records[0].word2, 5u);
    EXPECT_EQ(records[1].startLba, 0x99u);
    EXPECT_EQ(records[1].word1, kIndexMarker);
}

TEST(InputFile, ReadsAreBounded)
{
    kit::ScratchFolder dir;
    // The file is 13 bytes long: the number at 0 to 3, "name" with its NUL at 4 to 8, and "tail"
    // at 9 to 12 without a NUL.
    const std::string path = dir.Write("f.bin", kit::FixtureBytes().U32LE(0x11223344).CStr("name").Raw("tail").Bytes());
    kelvo::InputFile in;
    ASSERT_TRUE(in.Open(path));
    EXPECT_EQ(in.U32LE(0), 0x11223344u);
    EXPECT_EQ(in.U32BE(0), 0x44332211u);
    EXPECT_EQ(in.String(4), "name");
    EXPECT_TRUE(in.Matches(9, "tail"));
    // Four bytes from 10 would end at 14, past the 13 bytes. Matches answers false there, whereas
    // U32LE at the same offset throws.
    EXPECT_FALSE(in.Matches(10, "tail"));
    EXPECT_THROW(in.U32LE(10), kelvo::PluginFailure);
    EXPECT_THROW(in.U32LE(0xFFFFFFFFFFFFFFF0ull), kelvo::PluginFailure);
    EXPECT_THROW(in.String(9), kelvo::PluginFailure) << "no NUL before the end";
    EXPECT_THROW(in.String(4, 3), kelvo::PluginFailure) << "longer than allowed";
    // 0x40000000 records of 16 bytes make 0x400000000, which is 0 when cut to 32 bits. The check
    // has to multiply in 64 bits to refuse this table.
    EXPECT_THROW(in.CheckTable(4, 0x40000000u, 16, "t"), kelvo::PluginFailure);
    // Two records of 4 bytes from offset 4 end at 12, inside the file.
    EXPECT_NO_THROW(in.CheckTable(4, 2, 4, "t"));
}

TEST(RuntimeHelpers, PathPartsAndByteOrder)
{
    EXPECT_EQ(kelvo::SplitPathExtension("C:\\x\\A.B.BIN"), ".BIN");
    // A dot in a folder name does not start an extension.
    EXPECT_EQ(kelvo::SplitPathExtension("/x.d/NAME"), "");
    EXPECT_EQ(kelvo::SplitPathName("/x.d/A.B.BIN"), "A.B");
    // The first byte is the lowest. 0x84 ends up on top and sets the highest bit, which must not
    // disturb the unsigned result.
    const unsigned char bytes[] = {0x01, 0x02, 0x03, 0x84};
    EXPECT_EQ(kelvo::LoadLE32(bytes), 0x84030201u);
}

TEST(RecordLayout, OneDeclarationReadsAndWritesEveryEncoding)
{
    // The fields mix widths, byte orders and units: a 3-byte big-endian start, a 2-byte size in
    // units of 2048, a 4-byte big-endian id and a hash that shares its word with a flag.
    static constexpr kelvo::RecordField fields[] = {
        {.value = kelvo::ListValue::StartLba, .offset = 0, .width = 3, .order = std::endian::big},
        {.value = kelvo::ListValue::FileSize, .offset = 3, .width = 2, .unit = 2048},
        {.value = kelvo::ListValue::FileId, .offset = 5, .width = 4, .order = std::endian::big},
        // The top bit is a flag of the format's own: listed without it, kept on write.
        {.value = kelvo::ListValue::HashString, .offset = 9, .keptBits = 0x80000000},
    };
    constexpr kelvo::RecordLayout layout = {.size = 16, .fields = fields, .lbaPos = 3};

    kit::ScratchFolder dir;
    // The word at 9 reads 0x80000001 in little-endian order; without the kept bit the list shows
    // 1. Bytes 13 to 15 belong to no field and must survive the write.
    const std::string original("\x12\x34\x56\x03\x00\x00\x00\x13\x88\x01\x00\x00\x80\x00\x00\x00", 16);
    const std::string path = dir.Write("t.bin", original);
    kelvo::InputFile input;
    ASSERT_TRUE(input.Open(path));
    const LbaListEntry read = kelvo::ReadRecord(input, 0, layout, 0);
    EXPECT_EQ(read.startLba, 0x123456u);
    EXPECT_EQ(read.fileSize, 3u * 2048);
    EXPECT_EQ(read.fileId, 0x1388u);
    EXPECT_EQ(read.hashString, 1u);
    EXPECT_EQ(read.lbaPos, 3u);

    // The line's lbaPos of 3 is the layout's own lbaPos for a record at 0, so this rewrites the
    // record just read. Hash 7 joins the kept bit as 0x80000007.
    WriteOneLine(path, {0x00654321, 5000, 3, 0x2468, 7, "x"}, layout);
    // 5000 bytes round up to 3 units; the flag bit stays.
    EXPECT_EQ(kit::ReadFile(path),
              std::string("\x65\x43\x21\x03\x00\x00\x00\x24\x68\x07\x00\x00\x80\x00\x00\x00", 16));
}

TEST(RecordLayout, FieldsOnlyListedOrOnlyWritten)
{
    // A mark that is listed but kept, and a sector count that is written but
    // not listed (the byte size says more).
    static constexpr kelvo::RecordField fields[] = {
        {.value = kelvo::ListValue::HashString, .offset = 0, .use = kelvo::FieldUse::ListOnly},
        {.value = kelvo::ListValue::FileSize, .offset = 4},
        {.value = kelvo::ListValue::FileSize, .offset = 8, .unit = 2048, .use = kelvo::FieldUse::WriteOnly},
    };
    constexpr kelvo::RecordLayout layout = {.size = 12, .fields = fields};

    kit::ScratchFolder dir;
    // The listed size must be 0x900, the exact byte count at 4. Two sectors would give 0x1000.
    const std::string path = dir.Write("t.bin", kit::FixtureBytes().U32LE(7).U32LE(0x900).U32LE(2).Bytes());
    kelvo::InputFile input;
    ASSERT_TRUE(input.Open(path));
    const LbaListEntry read = kelvo::ReadRecord(input, 0, layout, 0);
    EXPECT_EQ(read.hashString, 7u);
    EXPECT_EQ(read.fileSize, 0x900u);

    // 0x1001 is 4097 bytes, one more than two sectors, so the count becomes 3. The 99 for the mark
    // is dropped and the file keeps its 7.
    WriteOneLine(path, {0, 0x1001, 0, 0, 99, "x"}, layout);
    EXPECT_EQ(kit::ReadFile(path), kit::FixtureBytes().U32LE(7).U32LE(0x1001).U32LE(3).Bytes());
}

TEST(RecordLayout, RefusesWhatItsFieldsCannotHold)
{
    static constexpr kelvo::RecordField sectorStart[] = {
        {.value = kelvo::ListValue::StartLba, .offset = 0, .width = 2, .unit = 2048, .fit = kelvo::Fit::WholeUnits}};
    constexpr kelvo::RecordLayout layout = {.size = 4, .fields = sectorStart};

    kit::ScratchFolder dir;
    const std::string path = dir.Write("t.bin", std::string("\xFF\xFF\xFF\x00", 4));
    BinaryFile file;
    ASSERT_TRUE(file.OpenReadWrite(path));
    kelvo::PluginArguments arguments;
    DerivedFileNames paths;
    kelvo::RebuildContext context(arguments, paths, file, 4);
    const struct {
        std::uint32_t start, lbaPos;
        const char* code;
    } cases[] = {
        {0x801, 0, "Code 408s - "},      // off a sector
        {0x8000000, 0, "Code 408 - "},   // 0x10000 sectors need more than 2 bytes
        {0x800, 3, "Code 402p - "},      // the field would reach past the file
    };
    for (const auto& c : cases) {
        kelvo::RelinkLine line;
        // With lbaPos 3, the 2-byte field would cover bytes 3 and 4 of a 4-byte file.
        line.values = {c.start, 0, c.lbaPos, 0, 0, "x"};
        try {
            kelvo::WriteRecord(context, line, layout);
            ADD_FAILURE() << c.code;
        } catch (const kelvo::PluginFailure& failure) {
            // A result of 0 from rfind means the message begins with the code. The " - " in each
            // expected code keeps 408 and 408s apart.
            EXPECT_EQ(std::string(failure.what()).rfind(c.code, 0), 0u) << failure.what();
        }
    }

    // 0xFFFFFF sectors are more bytes than a list column holds.
    static constexpr kelvo::RecordField wideStart[] = {{.value = kelvo::ListValue::StartLba, .unit = 2048}};
    kelvo::InputFile input;
    ASSERT_TRUE(input.Open(path));
    try {
        // The low three bytes, FF FF FF, give 16777215 units, or 0x7FFFFF800 bytes, which does not
        // fit in 32 bits. The 7 is the entry number that the message names; the record itself is
        // read at offset 0.
        kelvo::ReadRecord(input, 0, {.size = 4, .fields = wideStart}, 7);
        ADD_FAILURE() << "listed";
    } catch (const kelvo::PluginFailure& failure) {
        EXPECT_EQ(std::string(failure.what()), "Code 101o - Error!!! the start of entry 7 of " + path +
                                                   ", 16777215 units of 2048 bytes, lies beyond the 4 GiB a list "
                                                   "can hold; the table is damaged or not of this format");
    }
}

// A carried region's old bytes are redirected to its copy; a patch just
// behind the old span is not, so it can never land inside the copy.
TEST(RebuildContext, RedirectsOnlyPatchesInsideACarriedRegion)
{
    kit::ScratchFolder dir;
    const std::string path = dir.Write("t.bin", std::string(16, '.'));
    BinaryFile file;
    ASSERT_TRUE(file.OpenReadWrite(path));
    kelvo::PluginArguments arguments;
    DerivedFileNames paths;
    kelvo::RebuildContext context(arguments, paths, file, 16);
    ASSERT_EQ(context.Append("NAME", 4), 16u);
    // Old bytes 8 to 11 now live at 16 to 19. The write at 9 therefore lands at 17, while the
    // write at 12, the first byte behind the span, stays where it is.
    context.Relocate(8, 12, 16);
    const kelvo::RelinkLine line;
    context.Write(line, 9, "ab", 2);
    context.Write(line, 12, "cd", 2);
    char copy[4] = {};
    // Reading old offset 8 follows the same redirection and already sees the patch, although Apply
    // has not run yet.
    context.ReadTarget(8, copy, sizeof copy);
    EXPECT_EQ(std::string(copy, 4), "NabE");
    context.Apply();
    file.Close();
    EXPECT_EQ(kit::ReadFile(path), "............cd..NabE");
}

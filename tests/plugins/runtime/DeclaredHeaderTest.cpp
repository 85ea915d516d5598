// A format declared as data only: its magic, its fixed table and a start that
// counts from a data base in its header. The runtime walks it, checks it and
// patches it without a line of the format's own code:
//
//   +0 "TINY"   +4 u32 count N   +8 u32 data base B   +12 N records: u32 start from B, u32 size
#include "ExtractLba.h"
#include "RebuildLba.h"
#include "ErrorCodeRecord.h"
#include "PluginFailure.h"

#include "FixtureBytes.h"
#include "MagicCheck.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

constexpr kelvo::RecordField kFields[] = {
    {.value = kelvo::ListValue::StartLba, .offset = 0, .base = {.field = 8}},
    {.value = kelvo::ListValue::FileSize, .offset = 4},
};
constexpr kelvo::FixedTable kTable = {.countField = 4, .tableOffset = 12, .nameFormat = "File%04u"};
constexpr kelvo::PluginDescriptor kTiny = {
    .magic = {.bytes = "TINY"},
    .table = &kTable,
    .record = {.size = 8, .fields = kFields},
};

std::string ErrorMessage()
{
    const auto record = ReadErrorCodeRecord();
    return record && record->flag == 1 ? record->message : std::string();
}

std::string Tiny(std::uint32_t base, std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> entries,
                 const char* magic = "TINY")
{
    kit::FixtureBytes bytes;
    bytes.Raw(magic).U32LE(static_cast<std::uint32_t>(entries.size())).U32LE(base);
    for (auto [fromBase, size] : entries)
        bytes.U32LE(fromBase).U32LE(size);
    return bytes.Bytes();
}

} // namespace

TEST(DeclaredHeader, ListsTheTableWithStartsFromTheBase)
{
    kit::ScratchFolder dir;
    dir.Write("T.BIN", Tiny(0x100, {{0, 5}, {0x20, 7}}));
    kelvo::RunExtractLba(kTiny, {dir.Path(), "T.BIN", "", ""});
    EXPECT_EQ(ErrorMessage(), "");
    EXPECT_EQ(dir.Read("T.BIN-LBA.TXT"),
              "00000100|00000005|0000000C|File0000\r\n00000120|00000007|00000014|File0001\r\n");
}

TEST(DeclaredHeader, RefusesWhatTheDeclarationRulesOut)
{
    kit::ScratchFolder dir;
    dir.Write("BAD.BIN", Tiny(0, {{0, 1}}, "TINX"));
    dir.Write("SHORT.BIN", "TI");
    dir.Write("FAR.BIN", Tiny(0xFFFFFF00, {{0x100, 1}}));
    const struct {
        const char* name;
        std::string expected;
    } cases[] = {
        {"BAD.BIN", "Code 101a - invalid file header " + dir.File("BAD.BIN")},
        {"SHORT.BIN", "Code 101a - invalid file header " + dir.File("SHORT.BIN")},
        {"FAR.BIN", "Code 101t - Error!!! damaged or truncated file " + dir.File("FAR.BIN") +
                        ": entry 0 starts beyond 4 GiB"},
    };
    for (const auto& c : cases) {
        kelvo::RunExtractLba(kTiny, {dir.Path(), c.name, "", ""});
        EXPECT_EQ(ErrorMessage(), c.expected) << c.name;
        EXPECT_FALSE(dir.Exists(std::string(c.name) + "-LBA.TXT")) << c.name;
    }
}

TEST(DeclaredHeader, RebuildStoresStartsFromTheRebuiltFilesBase)
{
    kit::ScratchFolder dir;
    dir.Write("T.BIN", Tiny(0x100, {{0, 5}, {0x20, 7}}));
    kelvo::RunExtractLba(kTiny, {dir.Path(), "T.BIN", "", ""});
    // The rebuilt header moved the data area to 0x200.
    dir.Write("NEW-T.BIN", Tiny(0x200, {{0, 5}, {0x20, 7}}));
    dir.Write("T.BIN-relink-LBA.TXT", "00000200|00000009|0000000C|File0000\r\n00000800|0000000A|00000014|File0001\r\n");
    kelvo::RunRebuildLba(kTiny, {dir.Path(), "T.BIN", "", ""});
    EXPECT_EQ(ErrorMessage(), "");
    EXPECT_EQ(dir.Read("NEW-T.BIN"), Tiny(0x200, {{0, 9}, {0x600, 10}}));

    // A start before the data area has no offset to store: nothing is written.
    dir.Write("T.BIN-relink-LBA.TXT", "00000300|00000001|0000000C|File0000\r\n000001FF|00000001|00000014|File0001\r\n");
    kelvo::RunRebuildLba(kTiny, {dir.Path(), "T.BIN", "", ""});
    EXPECT_EQ(ErrorMessage().rfind("Code 408 - Error!!! the StartLba 000001FF of line 2", 0), 0u) << ErrorMessage();
    EXPECT_EQ(dir.Read("NEW-T.BIN"), Tiny(0x200, {{0, 9}, {0x600, 10}}));
}

TEST(DeclaredHeader, OneOfSeveralMagics)
{
    static constexpr kelvo::HeaderMagic magics[] = {{.bytes = "BIG"}, {.offset = 4, .bytes = "BUG"}};
    kit::ScratchFolder dir;
    kelvo::InputFile second;
    ASSERT_TRUE(second.Open(dir.Write("b.bin", "xxxxBUG")));
    EXPECT_EQ(kelvo::RequireOneOfMagics(second, magics), 1u);
    kelvo::InputFile neither;
    ASSERT_TRUE(neither.Open(dir.Write("n.bin", "BUGxBIG")));
    EXPECT_THROW(kelvo::RequireOneOfMagics(neither, magics), kelvo::PluginFailure);
}

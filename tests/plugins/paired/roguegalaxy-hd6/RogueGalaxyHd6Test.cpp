/*
 * Checks the roguegalaxy-hd6 plugin against HD6 tables built by the fixture: how records become
 * list lines, how a relink list is packed back into a record's 3-byte fields, and how damaged
 * tables are refused. A name is joined from pool fragments picked by a run of tokens. The stored
 * token offset has only 16 bits, so a drop from one record to the next counts as a wrap, and that
 * count is also contained in the start field. Extract has to succeed before Rebuild, which writes
 * NEW-DATA.HD6 from the table and the relink list.
 */
#include "FixtureBytes.h"
#include "Hd6Fixture.h"
#include "ListFile.h"
#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

namespace {

using fixture::Hd6Token;

class RogueGalaxyHd6 : public kit::PairedPluginTest {
protected:
    // The data file is written for every test because Extract looks for it before it reads the
    // table. Its four bytes suffice even where entries start at 0x800 and beyond, so a listing
    // does not depend on the data being there.
    RogueGalaxyHd6() : PairedPluginTest("roguegalaxy-hd6", "DATA.DAT", "DATA.HD6") { dir.Write("DATA.DAT", "data"); }

    // Writes the table, extracts, and cuts off the common start of a damage message so that the
    // cases compare only the reason. Another kind of message comes back whole and so fails the
    // comparison.
    std::string Damage(const std::string& table)
    {
        dir.Write("DATA.HD6", table);
        const std::string message = Extract().message;
        const std::string head = "Code 101t - Error!!! damaged or truncated file " + dir.File("DATA.HD6") + ": ";
        return message.rfind(head, 0) == 0 ? message.substr(head.size()) : message;
    }
};

using kit::Hex8;

// Replaces one little-endian word in a copy of the table. The header offsets used with it are 20,
// where the token area starts, and 36, the record count plus one.
std::string WithWord(std::string bytes, std::size_t at, std::uint32_t value)
{
    return bytes.replace(at, 4, kit::FixtureBytes().U32LE(value).Bytes());
}

// Fragments 0 to 300 are "f<n>", with a few of their own.
std::vector<std::string> Fragments()
{
    std::vector<std::string> fragments;
    // So many fragments are made to get numbers above 127, which need two token bytes.
    for (int i = 0; i <= 300; ++i)
        fragments.push_back("f" + std::to_string(i));
    fragments[1] = "sys/data";
    fragments[2] = ".bin";
    // 0x95 folds in the same way: 149 - 2 * 26 is 97, the letter a.
    fragments[3] = "\x95\xB0\xFF";  // folded to a, b (0xB0 - 3 * 26) and c (0xFF - 6 * 26)
    return fragments;
}

} // namespace

TEST_F(RogueGalaxyHd6, ExportValues)
{
    // The padding of 2048 is four times the 512-byte unit of the start field, so a start aligned
    // to it can be stored.
    kit::ExpectExports(plugin, {.fileId = "PS2 Rogue Galaxy V1.1 FullName *.HD6 | *.DAT",
                                .open1 = "DAT File(*.DAT)|*.DAT|All files (*.*)|*.*|",
                                .open2 = "HD6 File(*.HD6)|*.HD6|All files (*.*)|*.*|",
                                .padding = 2048,
                                .openCheck = 2,
                                .trailer = {"", "", "", "HD6 Header", "", ".dat", ".hd6"}});
}

TEST_F(RogueGalaxyHd6, ListsRecordsInOrderWithTokenNamesAndTheLastAsDupe)
{
    fixture::Hd6Layout l;
    // Start fields count 512 bytes and size fields 16: 0x4 and 0x80 both become 00000800. The
    // starts go up and then down again, which shows that the list keeps the order of the records
    // and does not sort them. Fragment 0 is stored as the two bytes 80 00, because a single zero
    // byte closes a run.
    dir.Write("DATA.HD6", fixture::Hd6(Fragments(),
                                       {{Hd6Token(1) + Hd6Token(2), 0x10, 0x4, 0x80},
                                        {Hd6Token(261) + Hd6Token(3), 0x20, 0x10, 0x1},
                                        {Hd6Token(0) + Hd6Token(2), 0x30, 0x8, 0x2}},
                                       &l));
    const auto result = Extract();
    ASSERT_FALSE(result.failed) << result.message;
    // The third column points 2 bytes into each 8-byte record, past the token offset, to the start
    // field that a rebuild patches. The slash of "sys/data" is listed as a backslash, and the last
    // record gets .dupe added to its name.
    EXPECT_EQ(dir.Read("DATA.HD6-LBA.TXT"),
              "00000800|00000800|" + Hex8(l.records + 2) + "|00000000|sys\\data.bin\r\n"
              "00002000|00000010|" + Hex8(l.records + 10) + "|00000000|f261abc\r\n"
              "00001000|00000020|" + Hex8(l.records + 18) + "|00000000|f0.bin.dupe\r\n");
    // Fixes the fixture's encoding: 261 is 0x105, so its low seven bits with the top bit set give
    // 85 and the rest gives 02.
    EXPECT_EQ(Hd6Token(261), "\x85\x02");
}

TEST_F(RogueGalaxyHd6, ADropOfTheStoredOffsetCountsAWrap)
{
    fixture::Hd6Layout l;
    // Only the low halves FFF0, 0010 and 0020 are stored. The drop to 0010 counts one wrap, which
    // stays in force for the third record. It is taken off the start fields: 9 - 1 = 8 units are
    // 0x1000 and 13 - 1 = 12 units are 0x1800. The fourth column keeps the count for the rebuild.
    const std::string table = fixture::Hd6(Fragments(),
                                           {{Hd6Token(5), 0xFFF0, 0x4, 0x1},
                                            {Hd6Token(6), 0x10010, 0x9, 0x1},
                                            {Hd6Token(7), 0x10020, 0xD, 0x1}},
                                           &l);
    dir.Write("DATA.HD6", table);
    const auto result = Extract();
    ASSERT_FALSE(result.failed) << result.message;
    EXPECT_EQ(dir.Read("DATA.HD6-LBA.TXT"), "00000800|00000010|" + Hex8(l.records + 2) + "|00000000|f5\r\n"
                                            "00001000|00000010|" + Hex8(l.records + 10) + "|00000001|f6\r\n"
                                            "00001800|00000010|" + Hex8(l.records + 18) + "|00000001|f7.dupe\r\n");

    dir.Write("DATA.HD6-relink-LBA.TXT", "00002000|00000010|" + Hex8(l.records + 10) + "|00000001|f6\r\n");
    ASSERT_FALSE(Rebuild().failed);
    const std::string patched = dir.Read("NEW-DATA.HD6");
    EXPECT_EQ(patched.substr(l.records + 10, 3), std::string("\x11\x00\x00", 3)) << "0x2000 / 512 plus the wrap";
}

TEST_F(RogueGalaxyHd6, RebuildPacksStartsAndSizesRoundingSizesUp)
{
    fixture::Hd6Layout l;
    const std::string table =
        fixture::Hd6(Fragments(), {{Hd6Token(5), 0x10, 0x4, 0x80}, {Hd6Token(6), 0x20, 0x8, 0x80}}, &l);
    // The size 0x1234 is 4660 bytes, or 291.25 units of 16, and is stored as 292, which is 24 01
    // 00 in little-endian order. The start 0x1000 becomes 8 units.
    ASSERT_TRUE(ListAndRebuild(table, "00001000|00001234|" + Hex8(l.records + 2) + "|00000000|f5\r\n", kit::Rebuilds::Once));
    const std::string patched = dir.Read("NEW-DATA.HD6");
    ASSERT_EQ(patched.size(), table.size());
    EXPECT_EQ(patched.substr(l.records + 2, 6), std::string("\x08\x00\x00\x24\x01\x00", 6))
        << "the last partial 16 bytes count whole";
    std::string masked = patched;
    // The six bytes of the two fields are put back from the original, so the comparison that
    // follows covers the rest of the file.
    masked.replace(l.records + 2, 6, table, l.records + 2, 6);
    EXPECT_TRUE(masked == table) << "only the record's start and size fields change";
}

TEST_F(RogueGalaxyHd6, RebuildRefusesValuesItsFieldsCannotHold)
{
    fixture::Hd6Layout l;
    dir.Write("DATA.HD6", fixture::Hd6(Fragments(), {{Hd6Token(5), 0x10, 0x4, 0x80}}, &l));
    ASSERT_FALSE(Extract().failed);
    const std::string relink = dir.File("DATA.HD6-relink-LBA.TXT");
    const std::string pos = Hex8(l.records + 2);
    // The size 0x10000000 is 2^24 units of 16 bytes, one more than 24 bits hold. The start 0x900
    // is four and a half units of 512. The start FFFFFE00 is 0x7FFFFF units, and its wrap makes
    // that 0x800000; this is below 2^24, but 512 times it is 2^32.
    const struct {
        std::string line, message;
    } cases[] = {
        {"00000800|10000000|" + pos + "|00000000|f5",
         "Code 408 - Error!!! the size 268435456 of line 1 of " + relink + " does not fit its 24-bit field"},
        {"00000900|00000010|" + pos + "|00000000|f5",
         "Code 408s - Error!!! the start 00000900 of line 1 of " + relink + " is not a multiple of 512 bytes"},
        {"FFFFFE00|00000010|" + pos + "|00000001|f5",
         "Code 408 - Error!!! the start FFFFFE00 of line 1 of " + relink + " with its wrap count 1 does not fit"},
    };
    for (const auto& c : cases) {
        dir.Write("DATA.HD6-relink-LBA.TXT", c.line + "\r\n");
        const std::string message = Rebuild().message;
        // Only the beginning of the message is compared, so text that follows it does not matter.
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
        EXPECT_FALSE(dir.Exists("NEW-DATA.HD6"));
    }
}

TEST_F(RogueGalaxyHd6, ACountThatWouldWrapListsNothing)
{
    const std::string table = fixture::Hd6(Fragments(), {{Hd6Token(5), 0x10, 0x4, 0x80}});
    // The header stores the count plus one. A word of 1 therefore means no records, and a word of
    // 0 must not wrap round to 4294967295 of them.
    for (std::uint32_t word : {0u, 1u}) {
        dir.Write("DATA.HD6", WithWord(table, 36, word));
        const auto result = Extract();
        ASSERT_FALSE(result.failed) << result.message;
        EXPECT_EQ(dir.Read("DATA.HD6-LBA.TXT"), "") << word;
    }
}

TEST_F(RogueGalaxyHd6, Failures)
{
    const std::string table = fixture::Hd6(Fragments(), {{Hd6Token(5), 0x10, 0x4, 0x80}});
    dir.Write("DATA.HD6", table);
    kit::ExpectPairedStepFailures(plugin, dir, {"DATA.DAT", "DATA.HD6", "NONE.HD6", "GONE.HD6"});

    // The third byte of the magic is changed and the rest stays valid, so the header check alone
    // can refuse the file.
    dir.Write("BAD.HD6", "HD7" + table.substr(3));
    EXPECT_EQ(Extract("BAD.HD6").message, "Code 101a - invalid file header " + dir.File("BAD.HD6"));
    EXPECT_FALSE(dir.Exists("BAD.HD6-LBA.TXT"));
    // Both files are at fault here, which shows the order of the checks. The two errors share a
    // code, so the text has to tell them apart.
    EXPECT_EQ(plugin.ExtractLba(dir.Path(), "NONE.DAT", dir.Path(), "BAD.HD6").message,
              "Code 101a - Error Opening " + dir.File("NONE.DAT"))
        << "the data file is looked for before the header";
}

TEST_F(RogueGalaxyHd6, HostileTablesEndInAnError)
{
    const std::vector<std::string> two = {"a", "b"};
    fixture::Hd6Layout l;
    const std::string valid = fixture::Hd6(two, {{Hd6Token(1), 0, 0x4, 0x1}}, &l);
    // Pool "a\0b\0" at 48, tokens at 52 ("\x01\0"), the record at 56, 64 bytes in all.
    // A token run that starts on the last byte of the file runs past its end.
    const std::string endless = WithWord(valid + "\x01", 20, static_cast<std::uint32_t>(valid.size()));
    // FFFFFFFF less one gives the 4294967294 records of the first message. The endless table is 65
    // bytes long: its token run starts with the byte at 64 and the read for the next one, at 65,
    // fails. In the last case the offset drops from FFF0 to 0010, so one wrap would have to come
    // off a start field of 0.
    const struct {
        std::string table, what;
    } cases[] = {
        {WithWord(valid, 36, 0xFFFFFFFF), "the record table of 4294967294 records at 56"},
        // The pool has no end of its own: fragments past it are read up to the file's end.
        {fixture::Hd6(two, {{Hd6Token(15), 0, 0x4, 0x1}}), "a name "},
        {fixture::Hd6(two, {{Hd6Token(0x3FFF), 0, 0x4, 0x1}}), "fragment 16383 of the pool at 48 lies past the end"},
        {WithWord(valid, 20, 0xFFFFFF00), "a read at 4294967040 (1 bytes) lies past the end"},
        {endless, "a read at 65 (1 bytes) lies past the end"},
        {fixture::Hd6(two, {{Hd6Token(5), 0xFFF0, 0x4, 0x1}, {Hd6Token(1), 0x10, 0x0, 0x1}}),
         "the start field of record 1 is smaller than its wrap count 1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Damage(c.table).rfind(c.what, 0), 0u) << c.what << " / " << Damage(c.table);
}

TEST_F(RogueGalaxyHd6, ANameOfEndlessTokensIsRefused)
{
    // Fragment 0 is empty: a long run of it adds nothing but must still end.
    std::string tokens;
    // These 3000 tokens add no character to the name, so a limit on its length alone would not
    // stop the loop; the number of tokens needs its own limit.
    for (int i = 0; i < 3000; ++i)
        tokens += Hd6Token(0);
    EXPECT_EQ(Damage(fixture::Hd6({"", "x"}, {{tokens, 0, 0x4, 0x1}})),
              "the name of record 0 has more tokens than a list line holds");
    std::string longName;
    // Here 300 tokens of ten characters each make 3000 characters, so it is the length that is
    // refused and not the number of tokens.
    for (int i = 0; i < 300; ++i)
        longName += Hd6Token(1);
    EXPECT_EQ(Damage(fixture::Hd6({"", "0123456789"}, {{longName, 0, 0x4, 0x1}})),
              "the name of record 0 is longer than a list line holds");
}

TEST_F(RogueGalaxyHd6, RoundTripThroughTheFourSteps)
{
    // The payloads of 3008, 32 and 5008 bytes are multiples of 16, so the size field can hold them
    // exactly. With the wrap switched on, the second entry at byte 4096 gets the start field 8 + 1
    // = 9 and the third at 6144 gets 12 + 1 = 13.
    const auto files = fixture::Hd6Pair(Fragments(),
                                        {{Hd6Token(1) + Hd6Token(2), std::string(3008, 'a')},
                                         {Hd6Token(3) + Hd6Token(2), std::string(32, 'b')},
                                         {Hd6Token(261), std::string(5008, 'c')}},
                                        true);
    dir.Write("DATA.HD6", files.hd6);
    dir.Write("DATA.DAT", files.dat);
    // Growing by 4096 bytes keeps the first size a multiple of 16, so it can be listed again
    // without rounding.
    const std::string problem =
        kit::CheckRoundTrip({plugin.Path(), dir.Path(), "DATA.DAT", "DATA.HD6", files.listed},
                            [](const std::string& folder) { kit::GrowFirstEntry(folder, 4096); });
    EXPECT_EQ(problem, "");
}

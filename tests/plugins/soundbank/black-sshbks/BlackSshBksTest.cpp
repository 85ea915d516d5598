/*
 * Checks the black-sshbks plugin, whose SSH table gives starts and lengths in sectors while its
 * lists give bytes. A test writes an SSH from MakeSsh, calls Extract and compares the list and
 * index named after that SSH. For a rebuild the listing runs first and a relink list is written
 * next; the plugin makes NEW-BANK.SSH itself, so a refused rebuild can be told by that file being
 * absent. Stream data in a BKS matters in the round trip, where the entries are cut out and put
 * back.
 */
#include "FixtureBytes.h"
#include "PluginTestBase.h"
#include "PluginUnderTest.h"
#include "RoundTrip.h"
#include "ScratchFolder.h"
#include "SshBksFixture.h"

#include <gtest/gtest.h>

namespace {

using fixture::MakeSsh;

class BlackSshBks : public kit::PairedPluginTest {
protected:
    BlackSshBks() : PairedPluginTest("black-sshbks", "BANK.BKS", "BANK.SSH") {}

    // Lists the SSH, then patches a fresh NEW- copy of it from the relink list.
    kit::StepResult Rebuild(const std::string& ssh, const std::string& relink)
    {
        dir.Write("BANK.SSH", ssh);
        const auto listed = Extract();
        EXPECT_FALSE(listed.failed) << listed.message;
        dir.Write("BANK.SSH-relink-LBA.TXT", relink);
        // The two-argument Rebuild above hides the base class's, so the call has to name the
        // class; a plain Rebuild() would not compile.
        return PairedPluginTest::Rebuild();
    }
};

// The first four bytes of a table record as stored: start, then length, both in sectors.
std::string Halves(std::uint16_t start, std::uint16_t length)
{
    return kit::FixtureBytes().U16LE(start).U16LE(length).Bytes();
}

// The second stream ends at sector 3 and the third starts at 0x10, so the records need not lie
// back to back to be listed.
const std::vector<fixture::SshRecord> kRecords = {{0, 1}, {1, 2}, {0x10, 3}};

} // namespace

TEST_F(BlackSshBks, ExportValues)
{
    kit::ExpectExports(plugin, {.fileId = "PS2 Black stream *.ssh | *.bks",
                                .open1 = "BKS File(*.BKS)|*.BKS|All files (*.*)|*.*|",
                                .open2 = "SSH File(*.SSH)|*.SSH|All files (*.*)|*.*|",
                                .padding = 2048,
                                .openCheck = 2,
                                .trailer = {"", "", "", "No Header", "", ".bks", ".ssh"}});
}

// Sectors become bytes; the lists are named after the SSH, the only file read.
TEST_F(BlackSshBks, ListsSectorsAsBytes)
{
    dir.Write("BANK.SSH", MakeSsh(kRecords));
    const auto result = Extract();
    ASSERT_FALSE(result.failed) << result.message;
    EXPECT_EQ(dir.Read("BANK.SSH-LBA.TXT"), "00000000|00000800|00000020|file0000.vag\r\n"
                                            "00000800|00001000|00000028|file0001.vag\r\n"
                                            "00008000|00001800|00000030|file0002.vag\r\n");
    // Looks at the second 12-byte index entry, because the first one's start is 0 and would not
    // show the change from sectors to bytes.
    EXPECT_EQ(dir.Read("BANK.SSH.tqx").substr(12, 12), std::string("\x00\x08\x00\x00TarqTarq", 12));
    EXPECT_FALSE(dir.Exists("BANK.BKS"));
}

TEST_F(BlackSshBks, EmptyCountListsNothing)
{
    dir.Write("BANK.SSH", MakeSsh({}));
    const auto result = Extract();
    ASSERT_FALSE(result.failed) << result.message;
    EXPECT_EQ(dir.Read("BANK.SSH-LBA.TXT"), "");
    EXPECT_EQ(dir.Read("BANK.SSH.tqx"), "");
}

// Only the two sector words of each record change; sizes round up to whole
// sectors (4097 -> 3, 4096 -> 2, 1 -> 1). The SSH itself is left alone.
TEST_F(BlackSshBks, RebuildPatchesOnlyTheSectorWords)
{
    // The start 0x1800 becomes sector 3. The bytes behind each pair, the header and the tail are
    // compared too, since the expected text is the whole original with three pairs replaced.
    const std::string original = MakeSsh(kRecords);
    const auto result = Rebuild(original, "00000000|00001001|00000020|file0000.vag\r\n"
                                          "00001800|00001000|00000028|file0001.vag\r\n"
                                          "07FFF800|00000001|00000030|file0002.vag\r\n");
    ASSERT_FALSE(result.failed) << result.message;
    std::string expected = original;
    expected.replace(0x20, 4, Halves(0, 3));
    expected.replace(0x28, 4, Halves(3, 2));
    // 0x07FFF800 / 0x800 = 0xFFFF, the highest start a 16-bit field can hold.
    expected.replace(0x30, 4, Halves(0xFFFF, 1));
    EXPECT_TRUE(dir.Read("NEW-BANK.SSH") == expected);
    EXPECT_TRUE(dir.Read("BANK.SSH") == original);
}

// Starts and lengths past 16 bits of sectors, and starts off a sector, are
// refused rather than stored cut or rounded; no NEW- copy is left behind.
TEST_F(BlackSshBks, RebuildRefusesWhatTheTableCannotHold)
{
    // 0x08000000 is sector 0x10000, one past the highest. The length 0x07FFF801 also comes to
    // 0x10000, but only after rounding up, so the limit applies to the rounded value. Position
    // 0x40 lies behind the file's end at 0x3C.
    const struct {
        std::string relink, code;
    } cases[] = {
        {"08000000|00000800|00000020|file0000.vag\r\n", "Code 408 "},
        {"00000000|07FFF801|00000020|file0000.vag\r\n", "Code 408 "},
        {"00000801|00000800|00000020|file0000.vag\r\n", "Code 408s"},
        {"00000000|00000800|00000040|file0000.vag\r\n", "Code 402p"},
    };
    for (const auto& c : cases) {
        const auto result = Rebuild(MakeSsh(kRecords), c.relink);
        EXPECT_TRUE(result.failed);
        EXPECT_EQ(result.message.rfind(c.code, 0), 0u) << result.message;
        EXPECT_FALSE(dir.Exists("NEW-BANK.SSH"));
    }
}

TEST_F(BlackSshBks, Failures)
{
    // There is no case with a wrong tag here: the fixture's header starts with arbitrary text and
    // is still listed.
    dir.Write("BANK.SSH", MakeSsh(kRecords));
    kit::ExpectPairedStepFailures(plugin, dir, {"BANK.BKS", "BANK.SSH", "NONE.SSH", "GONE.SSH"});
}

TEST_F(BlackSshBks, HostileHeadersEndInAnError)
{
    const std::string valid = MakeSsh(kRecords);
    std::string hugeCount = valid;
    // The count becomes 0xFFFF, which would need 0x7FFF8 bytes of records.
    hugeCount[22] = hugeCount[23] = '\xff';
    std::string tableOutside = valid;
    // The high byte of the table's offset, which becomes 0x10000020.
    tableOutside[27] = '\x10';
    // The cuts fall inside the count (22 to 23), inside the table's offset (24 to 27) and in the
    // second record between its start and its length. The empty file has no header at all.
    const std::string cases[] = {hugeCount, tableOutside, valid.substr(0, 23), valid.substr(0, 27),
                                 valid.substr(0, 0x2A), ""};
    for (const std::string& bytes : cases) {
        dir.Write("BAD.SSH", bytes);
        const auto result = Extract("BAD.SSH");
        EXPECT_TRUE(result.failed);
        EXPECT_EQ(result.message.rfind("Code 101t - Error!!! damaged or truncated file " + dir.File("BAD.SSH"), 0), 0u)
            << result.message;
    }
}

// The format counts whole sectors, so the entry grows by one.
TEST_F(BlackSshBks, RoundTripThroughTheFourSteps)
{
    // MakeSshBks divides sizes by 2048 and drops the remainder, so the streams must be whole
    // sectors; these start at sectors 0, 1 and 3.
    const std::vector<std::string> streams = {std::string(2048, 'a'), std::string(4096, 'b'), std::string(2048, 'c')};
    const auto files = fixture::MakeSshBks(streams);
    dir.Write("BANK.SSH", files.ssh);
    dir.Write("BANK.BKS", files.bks);
    EXPECT_EQ(kit::CheckRoundTrip({plugin.Path(), dir.Path(), "BANK.BKS", "BANK.SSH", streams},
                                  [](const std::string& folder) { kit::GrowFirstEntry(folder, 2048); }),
              "");
}

// afs-psp-text: what it reads of each entry's head to tell the host which
// entries are compressed. The table, the patch and the failures it shares
// with afs-psp are tested in tests/plugins/single/afs-psp.
#include "SectorTableAfsFixture.h"

#include "FixtureBytes.h"
#include "PluginUnderTest.h"
#include "ScratchFolder.h"
#include "SectorRoundTrip.h"
#include "WholeFileZlib.h"
#include "ZlibResult.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace {

using afsfixture::kSector;
using afsfixture::MakeSectorTableAfs;
using afsfixture::Mode3Entry;
using afsfixture::SectorsFor;

class QuietSink : public MessageSink {
public:
    void ShowMessageBox(const CString& text, BoxIcon) override { boxes.push_back(text.str()); }
    std::vector<std::string> boxes;
};

std::string PlainText()
{
    std::string text;
    for (int line = 0; line < 300; ++line)
        text += "MSG_" + std::to_string(line) + "=Press START to continue.\n";
    return text;
}

std::string Head(std::uint16_t word, std::uint32_t fourthColumn, std::string_view at32)
{
    return kit::FixtureBytes().U16LE(0x1234).U16LE(word).U32LE(fourthColumn).PadTo(32).Raw(at32).PadTo(64).Bytes();
}

// Bytes deflate cannot shrink, so a compressed entry grows with them.
std::string NoiseBytes(std::size_t count)
{
    std::string bytes(count, '\0');
    std::uint32_t state = 12345;
    for (char& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

void AppendTo(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
}

// What Python's zlib makes of a zlib stream; empty when it refuses it.
std::string InflateWithPython(const std::string& streamPath)
{
    const std::string command = "python3 -c 'import sys, zlib; "
                                "sys.stdout.buffer.write(zlib.decompress(sys.stdin.buffer.read()))' < '" +
                                streamPath + "'";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return output;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, got);
    return pclose(pipe) == 0 ? output : std::string();
}

class AfsPspText : public ::testing::Test {
protected:
    kit::PluginUnderTest plugin{kit::PluginPath("afs-psp-text")};
    kit::ScratchFolder dir;
    const std::string compressed = Mode3Entry(PlainText());
};

} // namespace

TEST_F(AfsPspText, EntryHeadsChooseExtensionAndColumns)
{
    const std::uint32_t packedSectors = SectorsFor(compressed.size());
    dir.Write("TEXT.AFS", MakeSectorTableAfs({
                              {16, packedSectors, compressed},
                              {20, 1, Head(1, 0x77, "\x78\x9C")},   // marked, but not the level-9 stream
                              {21, 1, Head(0, 0xABCDEF01, "")},
                              {22, 1, Head(2, 0x55, "\x78\xDA")},
                              {16, 0, ""},                          // empty: the head at its start is another's
                          }));
    const auto result = plugin.ExtractLba(dir.Path(), "TEXT.AFS");
    ASSERT_FALSE(result.failed) << result.message;

    char first[96];
    std::snprintf(first, sizeof first, "00008000|%08X|00000000|%08X|0000FFFF|File000000.z2f\r\n",
                  packedSectors * kSector, static_cast<std::uint32_t>(compressed.size() - 32));
    EXPECT_EQ(dir.Read("TEXT.AFS-LIB.TXT"), std::string(first) +
                                                "0000A000|00000800|00000008|00000077|00000000|File000001.dat\r\n"
                                                "0000A800|00000800|00000010|ABCDEF01|00000000|File000002.mcf\r\n"
                                                "0000B000|00000800|00000018|00000055|00000000|File000003.dat\r\n"
                                                "00008000|00000000|00000020|00000000|00000000|File000004.dat\r\n");
    EXPECT_EQ(dir.Read("TEXT.AFS.tqx").size(), 5u * 12);
    EXPECT_FALSE(dir.Exists("TEXT.AFS-LBA.TXT"));
}

// The listed entry, whole sectors and all, is what the host's MODE3 inflate
// gets: it must give back the plain text.
TEST_F(AfsPspText, ListedCompressedEntryInflatesWithTheHostRoutine)
{
    const std::string archive = MakeSectorTableAfs({{16, SectorsFor(compressed.size()), compressed}});
    dir.Write("TEXT.AFS", archive);
    ASSERT_FALSE(plugin.ExtractLba(dir.Path(), "TEXT.AFS").failed);
    const std::string line = dir.Read("TEXT.AFS-LIB.TXT");
    ASSERT_EQ(line.substr(36, 9), "0000FFFF|");
    const std::size_t start = std::stoul(line.substr(0, 8), nullptr, 16);
    const std::size_t size = std::stoul(line.substr(9, 8), nullptr, 16);

    QuietSink sink;
    Mode3HeaderStore store;
    dir.Write("File000000.z2f", archive.substr(start, size));
    ASSERT_EQ(InflateFileMode3(dir.File("File000000.z2f"), dir.File("plain.txt"), 0, store, sink), kZlibOk);
    EXPECT_TRUE(dir.Read("plain.txt") == PlainText());
    EXPECT_TRUE(sink.boxes.empty());
}

TEST_F(AfsPspText, HeadOutsideTheFileEndsInAnError)
{
    const std::string archive = MakeSectorTableAfs({{16, 1, Head(0, 1, "")}, {17, 1, Head(0, 2, "")}});
    const struct {
        std::string bytes, detail;
    } cases[] = {
        {archive.substr(0, 17 * kSector + 20), "the head of entry 1 at 34816 (34 bytes) lies past the end of the file (34836 bytes)"},
        {archive.substr(0, 16 * kSector), "the head of entry 0 at 32768 (34 bytes) lies past the end of the file (32768 bytes)"},
    };
    for (const auto& c : cases) {
        dir.Write("BAD.AFS", c.bytes);
        const auto result = plugin.ExtractLba(dir.Path(), "BAD.AFS");
        EXPECT_EQ(result.message, "Code 101t - Error!!! damaged or truncated file " + dir.File("BAD.AFS") + ": " + c.detail);
        EXPECT_FALSE(dir.Exists("BAD.AFS-LIB.TXT"));
    }
}

// The compressed first entry grows across sectors (its new stream is longer
// by more than a sector), so the entries behind it move; the plain entry is
// changed too. The NEW- compressed entries carry the kept game bytes and a
// stream that any zlib inflates to the edited text.
TEST_F(AfsPspText, RoundTripThroughTheFourSteps)
{
    const std::string plainEntry = Head(0, 0xABCDEF01, "") + std::string(1500, 'm');
    const std::string second = Mode3Entry("MSG_END=Bye.\n", 0x2222, 0x66554433);
    const std::uint32_t plainAt = 16 + SectorsFor(compressed.size()), secondAt = plainAt + 1;
    dir.Write("TEXT.AFS", MakeSectorTableAfs({{16, SectorsFor(compressed.size()), compressed},
                                              {plainAt, 1, plainEntry},
                                              {secondAt, SectorsFor(second.size()), second}}));
    const std::string added = NoiseBytes(5000);
    const std::string problem = afsfixture::CheckSectorRoundTrip(
        {plugin.Path(), dir.Path(), "TEXT.AFS"}, [&](const std::string& folder) {
            AppendTo(folder + "File000000.z2f", added);
            AppendTo(folder + "File000001.mcf", "edited");
        });
    ASSERT_EQ(problem, "");
    EXPECT_TRUE(dir.Read("@NEW-TEXT.AFS/File000000.z2f") == PlainText() + added);
    // The plain entry was extracted with its whole sector; the rebuild pads it again.
    const std::string editedPlain = kit::FixtureBytes().Raw(plainEntry).PadTo(kSector).Raw("edited").Bytes();
    EXPECT_TRUE(dir.Read("@NEW-TEXT.AFS/File000001.mcf").substr(0, editedPlain.size()) == editedPlain);

    const std::string rebuilt = dir.Read("NEW-TEXT.AFS");
    const struct {
        std::size_t pair;
        std::string plain;
        std::uint16_t gameWord;
        std::uint32_t gameTail;
    } entries[] = {{0, PlainText() + added, 0x5854, 0x44332211}, {2, "MSG_END=Bye.\n", 0x2222, 0x66554433}};
    for (const auto& e : entries) {
        SCOPED_TRACE("pair " + std::to_string(e.pair));
        const std::size_t start = std::size_t{kit::LoadU32LE(rebuilt, 8 * e.pair)} * kSector;
        ASSERT_LE(start + 32, rebuilt.size());
        const std::uint32_t streamLength = kit::LoadU32LE(rebuilt, start + 4);
        ASSERT_LE(start + 32 + streamLength, rebuilt.size());
        EXPECT_EQ(kit::LoadU32LE(rebuilt, start), e.gameWord | 1u << 16);
        EXPECT_EQ(kit::LoadU32LE(rebuilt, start + 8), e.plain.size());
        EXPECT_EQ(kit::LoadU32LE(rebuilt, start + 12), e.gameTail);
        dir.Write("stream.z", rebuilt.substr(start + 32, streamLength));
        EXPECT_TRUE(InflateWithPython(dir.File("stream.z")) == e.plain);
    }
    EXPECT_GT(kit::LoadU32LE(rebuilt, 8 * 2), secondAt + 1) << "the third entry moved by more than a sector";
}

// An entry whose stream holds nothing extracts empty and goes back as a
// MODE3 head over a stream of nothing, its game bytes kept.
TEST_F(AfsPspText, EmptyCompressedEntryRoundTripsEmpty)
{
    const std::string empty = Mode3Entry("", 0x2222, 0x66554433);
    const std::uint32_t emptyAt = 16 + SectorsFor(compressed.size());
    dir.Write("TEXT.AFS", MakeSectorTableAfs({{16, SectorsFor(compressed.size()), compressed}, {emptyAt, 1, empty}}));
    const std::string problem =
        afsfixture::CheckSectorRoundTrip({plugin.Path(), dir.Path(), "TEXT.AFS"}, [](const std::string&) {});
    ASSERT_EQ(problem, "");
    EXPECT_EQ(dir.Read("@NEW-TEXT.AFS/File000001.z2f"), "");

    const std::string rebuilt = dir.Read("NEW-TEXT.AFS");
    const std::size_t start = std::size_t{kit::LoadU32LE(rebuilt, 8)} * kSector;
    ASSERT_LE(start + 32, rebuilt.size());
    EXPECT_EQ(kit::LoadU32LE(rebuilt, start), 0x2222u | 1u << 16);
    EXPECT_EQ(kit::LoadU32LE(rebuilt, start + 8), 0u);
    EXPECT_EQ(kit::LoadU32LE(rebuilt, start + 12), 0x66554433u);
    EXPECT_EQ(rebuilt.substr(start + 32, 2), "\x78\xDA");
}

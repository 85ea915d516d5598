// Every error path of cvm-image, and damaged or encrypted CVMs, which must
// end in a "Code ..." message, never a crash, a hang or a huge allocation.
#include "CvmFixture.h"
#include "Dvd5IsoSupport.h"

#include <gtest/gtest.h>

namespace {

using dvd5::Both32;
using dvd5::kNestedFiles;
using dvd5::Patched;
using dvd5::Pattern;
using fixture::DiscFile;
using fixture::MakePs2DiscImage;

class CvmFailure : public ::testing::Test {
protected:
    kit::PluginUnderTest plugin{kit::PluginPath("cvm-image")};
    kit::ScratchFolder dir;
};

} // namespace

TEST_F(CvmFailure, ListingFailures)
{
    const std::string cvm = cvmfixture::MakeCvm(MakePs2DiscImage(kNestedFiles, {}));
    dir.Write("ENCRYPTED.CVM", Patched(cvm, 0xA000, "\x5A\x91\x07"));
    dir.Write("TINY.CVM", "CVMH");
    const struct {
        std::string name, expected;
    } cases[] = {
        {"", "Code 100a - Error No BigFile Selected "},
        {"MISSING.CVM", "Code 101e - Error Opening " + dir.File("MISSING.CVM")},
        {"ENCRYPTED.CVM", "Code 1101a - invalid file header or File Encrypted " + dir.File("ENCRYPTED.CVM")},
        {"TINY.CVM", "Code 1101a - invalid file header or File Encrypted " + dir.File("TINY.CVM")},
    };
    for (const auto& c : cases) {
        const auto result = plugin.ExtractLba(dir.Path(), c.name);
        EXPECT_TRUE(result.failed);
        EXPECT_EQ(result.message, c.expected);
        EXPECT_FALSE(dir.Exists(c.name + "-LSN.TXT")) << "no list for a refused image";
    }
}

TEST_F(CvmFailure, DamagedImagesEndInAnError)
{
    fixture::DiscLayout layout;
    const std::string cvm = cvmfixture::MakeCvm(MakePs2DiscImage(kNestedFiles, {}, &layout));
    const std::size_t shift = cvmfixture::kHeaderBytes;
    const std::size_t data = shift + layout.directoryExtent.at("DATA") * 2048;
    const std::size_t record = shift + layout.recordOffset.at("DATA\\B.DAT;1");
    const struct {
        const char* label;
        std::string bytes;
    } cases[] = {
        {"a directory loop", Patched(cvm, data + 68 + 2, Both32(layout.directoryExtent.at("DATA")))},
        {"a file past the end", Patched(cvm, record + 2, Both32(0x00FFFFFF))},
        {"a file longer than the image", Patched(cvm, record + 10, Both32(0x7FFFFFFF))},
        {"a huge path table", Patched(cvm, shift + 16 * 2048 + 132, Both32(0xFFFFFFF0))},
        {"cut inside the directories", cvm.substr(0, data + 100)},
        {"cut behind the terminator", cvm.substr(0, 0xA000 + 100)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        dir.Write("BAD.CVM", c.bytes);
        const auto result = plugin.ExtractLba(dir.Path(), "BAD.CVM");
        EXPECT_TRUE(result.failed);
        EXPECT_EQ(result.message.rfind("Code 101t - Error!!! damaged or truncated file " + dir.File("BAD.CVM"), 0), 0u)
            << result.message;
    }
}

TEST_F(CvmFailure, DataOfAHiddenFileIsRefused)
{
    std::vector<DiscFile> files = kNestedFiles;
    files.push_back({"DATA\\HIDDEN.DAT;1", Pattern(10, 4), 0x01});
    dir.Write("HIDDEN.CVM", cvmfixture::MakeCvm(MakePs2DiscImage(files, {})));
    const auto result = plugin.ExtractLba(dir.Path(), "HIDDEN.CVM");
    EXPECT_EQ(result.message.rfind("Code 1101m - Error!!! " + dir.File("HIDDEN.CVM") + " cannot be rebuilt: ", 0), 0u)
        << result.message;
}

TEST_F(CvmFailure, PatchFailuresLeaveTheImageAsItWas)
{
    const std::string cvm = cvmfixture::MakeCvm(MakePs2DiscImage(kNestedFiles, {}));
    dir.Write("GAME.CVM", cvm);
    EXPECT_EQ(plugin.RebuildLba(dir.Path(), "").message, "Code 400a - Error No BigFile Selected ");
    EXPECT_EQ(plugin.RebuildLba(dir.Path(), "GAME.CVM").message, "Code 401 - Error Opening " + dir.File("NEW-GAME.CVM"));
    dir.Write("NEW-GAME.CVM", cvm);
    EXPECT_EQ(plugin.RebuildLba(dir.Path(), "GAME.CVM").message,
              "Code 402 - Error Opening " + dir.File("GAME.CVM-relink-LSN.TXT"));
    dir.Write("GAME.CVM-relink-LSN.TXT", "");
    EXPECT_EQ(plugin.RebuildLba(dir.Path(), "GAME.CVM").message, "Code 404- Error Opening " + dir.File("GAME.CVM.tqx"));

    ASSERT_EQ(plugin.ExtractLba(dir.Path(), "GAME.CVM").message, "");
    const auto listed = dvd5::ReadList(dir.File("GAME.CVM-LSN.TXT"), 3);
    const struct {
        const char* label;
        LbaListEntry line;
    } lines[] = {
        {"a position inside file data", [&] { auto l = listed.back(); l.lbaPos = l.startLba * 2048 + 4; return l; }()},
        {"a start inside the container header", [&] { auto l = listed.back(); l.startLba = 2; return l; }()},
    };
    for (const auto& c : lines) {
        SCOPED_TRACE(c.label);
        dir.Write("GAME.CVM-relink-LSN.TXT", FormatLbaListLine(listed.front(), 3) + FormatLbaListLine(c.line, 3));
        const auto result = plugin.RebuildLba(dir.Path(), "GAME.CVM");
        EXPECT_EQ(result.message.rfind("Code 4005 - Error!!! line 2 of ", 0), 0u) << result.message;
        EXPECT_TRUE(dir.Read("NEW-GAME.CVM") == cvm) << "nothing written";
    }
}

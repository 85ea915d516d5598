#include "HelperSource.h"

#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

TEST(HelperSource, SectorArithmetic)
{
    struct Case {
        std::uint32_t bytes, padding, sectors;
    } cases[] = {
        {0, 0, 0}, {1, 2047, 1}, {2048, 0, 1}, {2049, 2047, 2}, {4096, 0, 2}, {0xFFFFFFFFu, 1, 0x200000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetSectorPadding(c.bytes), c.padding) << c.bytes;
        EXPECT_EQ(GetSectorCount(c.bytes), c.sectors) << c.bytes;
    }
}

TEST(HelperSource, ParseHex8)
{
    std::uint32_t value = 0;
    ASSERT_TRUE(ParseHex8("0000FFff", value));
    EXPECT_EQ(value, 65535u);
    ASSERT_TRUE(ParseHex8("FFFFFFFF", value));
    EXPECT_EQ(value, 0xFFFFFFFFu);
    ASSERT_TRUE(ParseHex8("0000abcd", value));
    EXPECT_EQ(value, 0xABCDu);
    EXPECT_FALSE(ParseHex8("0000ABCG", value));
    EXPECT_FALSE(ParseHex8("  12AB34", value));
}

TEST(HelperSource, MakeDirectoriesCreatesEveryFolderBeforeTheLastSlash)
{
    kit::ScratchFolder scratch;
    MakeDirectories(scratch.File("one/two/file.bin"));
    struct stat st {};
    EXPECT_EQ(::stat(scratch.File("one/two").c_str(), &st), 0);
    EXPECT_FALSE(scratch.Exists("one/two/file.bin"));

    MakeDirectories(scratch.File("three/four/"));
    EXPECT_TRUE(scratch.Exists("three/four"));
    // A name without a slash names no folder: nothing is made where the call runs.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(scratch.Path());
    MakeDirectories("no-slash-here");
    std::filesystem::current_path(before);
    EXPECT_FALSE(scratch.Exists("no-slash-here"));
}

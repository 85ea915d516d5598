#include "SameFile.h"

#include "BinaryFile.h"
#include "ScratchFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

TEST(SameFile, KnowsAFileUnderEveryNameItHas)
{
    kit::ScratchFolder dir;
    dir.Write("GAME.BIN", "data");
    dir.Write("OTHER.BIN", "data");
    fs::create_hard_link(dir.File("GAME.BIN"), dir.File("HARD.BIN"));
    fs::create_symlink(dir.File("GAME.BIN"), dir.File("SOFT.BIN"));
    fs::create_directory(dir.File("sub"));

    const struct {
        std::string other;
        bool same;
    } cases[] = {
        {dir.File("GAME.BIN"), true},
        {dir.Path() + "sub/../GAME.BIN", true},
        {dir.File("HARD.BIN"), true},
        {dir.File("SOFT.BIN"), true},
        {dir.File("OTHER.BIN"), false},
        {dir.File("MISSING.BIN"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SameFile(dir.File("GAME.BIN"), c.other), c.same) << c.other;
    EXPECT_TRUE(SameFile(dir.File("NEW.BIN"), dir.File("NEW.BIN"))) << "one name is one file, made or not";
}

TEST(IsFolderOrSameFile, RefusesAFolderAndTheOpenInputUnderAnyName)
{
    kit::ScratchFolder dir;
    dir.Write("IMAGE.ISO", "data");
    dir.Write("OTHER.CSO", "");
    fs::create_symlink(dir.File("IMAGE.ISO"), dir.File("LINK.CSO"));
    BinaryFile input;
    ASSERT_TRUE(input.OpenRead(dir.File("IMAGE.ISO")));

    EXPECT_TRUE(IsFolderOrSameFile(dir.Path(), input));
    EXPECT_TRUE(IsFolderOrSameFile(dir.File("IMAGE.ISO"), input));
    EXPECT_TRUE(IsFolderOrSameFile(dir.File("LINK.CSO"), input));
    EXPECT_FALSE(IsFolderOrSameFile(dir.File("OTHER.CSO"), input));
    EXPECT_FALSE(IsFolderOrSameFile(dir.File("NEW.CSO"), input)) << "a new output is fine";
}

#include "FolderCreation.h"

#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

TEST(FolderCreation, MakeDirectoriesCreatesEveryFolderBeforeTheLastSlash)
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

#include "EntryOutput.h"

#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

// Create on its own, without the way checked first, still writes through no
// link and says which link stopped it.
TEST(EntryOutput, CreateRefusesALinkAtTheFolderOrASubFolderAndNamesIt)
{
    kit::ScratchFolder dir;
    std::filesystem::create_directories(dir.File("outside"));
    std::filesystem::create_directories(dir.File("real"));
    ASSERT_EQ(::symlink(dir.File("outside").c_str(), dir.File("linked").c_str()), 0);
    ASSERT_EQ(::symlink(dir.File("outside").c_str(), dir.File("real/sub").c_str()), 0);
    const struct {
        const char* root;
        const char* relative;
        const char* link;
    } cases[] = {
        {"linked/", "a.bin", "linked"},
        {"real/", "sub/a.bin", "real/sub"},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.link);
        EntryOutput out;
        std::string problem;
        EXPECT_FALSE(out.Create(dir.File(each.root), each.relative, problem));
        EXPECT_EQ(problem.rfind(dir.File(each.link) + " is a symbolic link", 0), 0u) << problem;
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("outside")));
}

} // namespace

#include "EntryPathPlan.h"
#include "StoredName.h"

#include <gtest/gtest.h>

namespace {

std::vector<EntryPathRequest> Requests(const std::vector<std::string>& names, const std::string& root = "/x/@G/")
{
    std::vector<EntryPathRequest> requests;
    for (const std::string& name : names)
        requests.push_back({root, name});
    return requests;
}

} // namespace

TEST(StoredName, BytesALineCannotHoldTravelEscapedAndComeBackExactly)
{
    const std::string stored = std::string("a|b\r\nc\x01\x7f\x10\xe9 d.bin");
    const std::string listed = EncodeStoredName(stored);
    EXPECT_EQ(listed.find_first_of("|\r\n\x01\x7f"), std::string::npos);
    EXPECT_EQ(DecodeStoredName(listed), stored);
    // Names of older lists read as they stand, a stray escape byte too.
    EXPECT_EQ(DecodeStoredName("plain\\name~2.bin"), "plain\\name~2.bin");
    EXPECT_EQ(DecodeStoredName("a\x10zz"), "a\x10zz");
    EXPECT_EQ(DecodeStoredName("a\x10" "4"), "a\x10" "4");
}

TEST(EntryPathPlan, NamesThatAreOnePathGetPathsOfTheirOwn)
{
    const struct {
        std::vector<std::string> names, paths;
    } cases[] = {
        {{"/x", "\\x", "//x", "x"}, {"x", "x~2", "x~3", "x~4"}},
        {{"a\\b.bin", "a/b.bin", "a\\b~2.bin", "a//b.bin"}, {"a/b.bin", "a/b~3.bin", "a/b~2.bin", "a/b~4.bin"}},
        {{"d\\\\e\\", "c\x10" "01|", "c__"}, {"d/e", "c__", "c__~2"}},
        {{"dir.d\\x", "dir.d\\x"}, {"dir.d/x", "dir.d/x~2"}},
        {{"A", "a"}, {"A", "a"}},
    };
    for (const auto& c : cases) {
        const EntryPathPlan plan = PlanEntryPaths(Requests(c.names));
        ASSERT_TRUE(plan.Passed()) << c.names[0];
        EXPECT_EQ(plan.relative, c.paths);
    }
    // Each part's folder is a place of its own.
    std::vector<EntryPathRequest> parts = {{"/x/@P0/", "x"}, {"/x/@P1/", "x"}};
    EXPECT_EQ(PlanEntryPaths(parts).relative, (std::vector<std::string>{"x", "x"}));
}

TEST(EntryPathPlan, ANameOnItsOwnStaysBelowItsFolderOrIsRefused)
{
    for (const char* name : {"a.bin", "\\DATA\\a.bin", "/etc/passwd", "dir/..hidden", "dir\\\\a.bin"})
        EXPECT_TRUE(EntryNameStaysBelow(name)) << name;
    for (const char* name : {"", "\\", "..\\a.bin", "dir\\..\\..\\a.bin", "dir\\.\\a.bin", "C:\\a.bin", "dir\\D:a.bin"})
        EXPECT_FALSE(EntryNameStaysBelow(name)) << name;
    // "/etc/passwd" lies below the folder, as Extract File writes it.
    EXPECT_EQ(PlanEntryPaths(Requests({"/etc/passwd"})).relative.front(), "etc/passwd");
}

TEST(EntryPathPlan, PathsThatCannotAllExistAreRefused)
{
    const struct {
        std::vector<std::string> names;
        EntryPathProblem problem;
        std::size_t entry;
    } cases[] = {
        {{"ok", "a\\..\\..\\b"}, EntryPathProblem::LeavesFolder, 1},
        {{"C:\\x"}, EntryPathProblem::LeavesFolder, 0},
        {{"\\\\"}, EntryPathProblem::LeavesFolder, 0},
        {{"A", "A\\B"}, EntryPathProblem::FileAndFolder, 0},
        {{"A/B/C", "/A/B"}, EntryPathProblem::FileAndFolder, 1},
        {{"ok", std::string(256, 'n')}, EntryPathProblem::TooLong, 1},
        {{std::string(255, 'n'), std::string(255, 'n')}, EntryPathProblem::TooLong, 1},  // "~2" makes it 257
    };
    for (const auto& c : cases) {
        const auto requests = Requests(c.names);
        const EntryPathPlan plan = PlanEntryPaths(requests);
        EXPECT_EQ(plan.problem, c.problem) << c.names.back().substr(0, 20);
        EXPECT_EQ(plan.entry, c.entry) << c.names.back().substr(0, 20);
    }
    std::string path;
    for (int i = 0; i < 40; ++i)
        path += std::string(120, 'f') + "\\";
    const EntryPathPlan plan = PlanEntryPaths(Requests({path + "x"}));
    EXPECT_EQ(plan.problem, EntryPathProblem::TooLong);

    const auto clash = Requests({"A", "A\\B"});
    EXPECT_EQ(EntryPathProblemText(PlanEntryPaths(clash), clash),
              "entry 1 [A] would be a file where entry 2 [A\\B] needs the folder /x/@G/A; rename one of them in the list");
}

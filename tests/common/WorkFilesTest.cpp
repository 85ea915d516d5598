#include "WorkFiles.h"

#include "ScratchFolder.h"

#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Door {
    std::string what;
    std::function<void(const kit::ScratchFolder&, const std::string&)> make;
    std::string inputProblem, patchProblem; // empty: opened
};

} // namespace

// Each role opens what may stand at a work file's name as it must: an input
// never waits on a FIFO, a patched file is never reached through a link.
TEST(WorkFiles, EachRoleTakesOnlyWhatItMay)
{
    const Door doors[] = {
        {"a file", [](auto& d, auto& p) { d.Write(p.substr(d.Path().size()), "data"); }, "", ""},
        {"a FIFO", [](auto&, auto& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "it is a FIFO, not a file",
         "it is a FIFO, not a file"},
        {"a folder", [](auto&, auto& p) { ASSERT_EQ(::mkdir(p.c_str(), 0700), 0); }, "it is a folder, not a file",
         "Is a directory"},
        {"a device", [](auto&, auto& p) { ASSERT_EQ(::symlink("/dev/null", p.c_str()), 0); },
         "it is a device, not a file", "it is a symbolic link, which Kelvo does not write through"},
        {"a link to a file",
         [](auto& d, auto& p) { ASSERT_EQ(::symlink(d.Write("target", "data").c_str(), p.c_str()), 0); }, "",
         "it is a symbolic link, which Kelvo does not write through"},
        {"a second hard link",
         [](auto& d, auto& p) { ASSERT_EQ(::link(d.Write("target", "data").c_str(), p.c_str()), 0); }, "",
         "it is one of 2 hard links to the same data, which would all change with it"},
        {"nothing", [](auto&, auto&) {}, "No such file or directory", "No such file or directory"},
    };
    for (const Door& door : doors) {
        SCOPED_TRACE(door.what);
        const kit::ScratchFolder dir;
        const std::string path = dir.File("door");
        door.make(dir, path);
        BinaryFile file;
        std::uint64_t size = 0;
        WorkFileProblem problem;
        EXPECT_EQ(OpenWorkInput(path, file, size, problem), door.inputProblem.empty());
        EXPECT_EQ(door.inputProblem.empty() ? std::string() : problem.Text(), door.inputProblem);
        if (door.inputProblem.empty()) {
            EXPECT_EQ(size, 4u);
        }
        EXPECT_EQ(OpenWorkPatchTarget(path, file, size, problem), door.patchProblem.empty());
        EXPECT_EQ(door.patchProblem.empty() ? std::string() : problem.Text(), door.patchProblem);
    }
}

TEST(WorkFiles, AnOutputFolderIsMadeButNeverALink)
{
    const kit::ScratchFolder dir, outside;
    WorkFileProblem problem;
    const int made = OpenWorkFolder(dir.File("@GAME.BIN/"), problem);
    EXPECT_GE(made, 0) << problem.Text();
    ::close(made);
    ASSERT_EQ(::symlink(outside.Path().c_str(), dir.File("@LINKED.BIN").c_str()), 0);
    EXPECT_EQ(OpenWorkFolder(dir.File("@LINKED.BIN/"), problem), -1);
    EXPECT_EQ(problem.kind, "a symbolic link");
    dir.Write("@FILE.BIN", "x");
    EXPECT_EQ(OpenWorkFolder(dir.File("@FILE.BIN"), problem), -1);
    EXPECT_EQ(problem.kind, "a file");
}

TEST(WorkFiles, TheListHeadIsItsFirstLine)
{
    const kit::ScratchFolder dir;
    const struct {
        std::string bytes, head;
        bool empty;
    } cases[] = {
        {"a|b|c\r\nd|e\r\n", "a|b|c", false},
        {"a|b\nc", "a|b", false},
        {"no line end", "no line end", false},
        {"", "", true},
        {std::string(5000, '|') + "\r\nx", std::string(5000, '|'), false},
    };
    for (const auto& c : cases) {
        std::string head;
        bool empty = false;
        WorkFileProblem problem;
        ASSERT_TRUE(ReadListHead(dir.Write("list", c.bytes), head, empty, problem));
        EXPECT_EQ(head, c.head);
        EXPECT_EQ(empty, c.empty);
    }
}

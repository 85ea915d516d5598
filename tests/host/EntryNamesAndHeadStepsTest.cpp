// How the steps place entries: names that come to one path, names edited in
// the list, paths that cannot all exist, and the head an empty entry must not
// cut short. On the probe plug-in, whose table lies in the head.
#include "ProbeFixture.h"

#include "ListFile.h"
#include "ScratchFolder.h"
#include "StepRunner.h"

#include <gtest/gtest.h>

using fixture::MakeProbe;

namespace {

const std::string kProbe = std::string(KELVO_TEST_PLUGIN_DIR) + "/probe.kvx";

class EntryNamesAndHead : public ::testing::Test {
protected:
    kit::StepRunner Runner() { return kit::StepRunner(kProbe, dir.Path(), "GAME.PRB"); }

    // The entries as a fresh listing of the NEW- file gives them, with their bytes.
    std::vector<std::pair<std::string, std::string>> ListRebuilt()
    {
        const std::string rebuilt = dir.Read("NEW-GAME.PRB");
        std::vector<std::pair<std::string, std::string>> entries;
        kit::ScratchFolder again;
        again.Write("GAME.PRB", rebuilt);
        kit::StepRunner runner(kProbe, again.Path(), "GAME.PRB");
        EXPECT_EQ(runner.ExtractLba().after, AfterStep::Done);
        for (const LbaListEntry& entry : kit::ReadList(again.File("GAME.PRB-LBA.TXT"), 5))
            entries.emplace_back(entry.fileName, rebuilt.substr(entry.startLba, entry.fileSize));
        return entries;
    }

    kit::ScratchFolder dir;
};

} // namespace

// "/x", "\x" and "x" are one path: each gets a file of its own, and the
// rebuilt file holds each entry's own bytes under its own stored name.
TEST_F(EntryNamesAndHead, NamesThatAreOnePathKeepTheirOwnBytesAndNames)
{
    dir.Write("GAME.PRB", MakeProbe({{0x800, 3, 0, 0, "/x", "one"}, {0x1000, 3, 0, 0, "x", "two"},
                                     {0x1800, 5, 0, 0, "\\x", "three"}}));
    auto runner = Runner();
    ASSERT_EQ(runner.RunAll(), "");
    EXPECT_EQ(dir.Read("@GAME.PRB/x"), "one");
    EXPECT_EQ(dir.Read("@GAME.PRB/x~2"), "two");
    EXPECT_EQ(dir.Read("@GAME.PRB/x~3"), "three");
    EXPECT_EQ(ListRebuilt(), (std::vector<std::pair<std::string, std::string>>{
                                 {"/x", "one"}, {"x", "two"}, {"\\x", "three"}}));
}

// Two list lines edited to one name: each entry still reaches the rebuilt
// file with its own bytes (the probe writes no names back).
TEST_F(EntryNamesAndHead, TwoLinesEditedToOneName)
{
    dir.Write("GAME.PRB", MakeProbe({{0x800, 3, 0, 0, "a", "one"}, {0x1000, 3, 0, 0, "b", "two"}}));
    auto runner = Runner();
    ASSERT_EQ(runner.ExtractLba().after, AfterStep::Done);
    std::string list = dir.Read("GAME.PRB-LBA.TXT");
    list.replace(list.rfind("|b"), 2, "|a");
    dir.Write("GAME.PRB-LBA.TXT", list);
    for (auto step : {&kit::StepRunner::ExtractFile, &kit::StepRunner::RebuildFile, &kit::StepRunner::RebuildLba})
        ASSERT_EQ((runner.*step)().after, AfterStep::Done) << runner.feedback.boxes.back().first;
    EXPECT_EQ(dir.Read("@GAME.PRB/a~2"), "two");
    EXPECT_EQ(ListRebuilt(), (std::vector<std::pair<std::string, std::string>>{{"a", "one"}, {"b", "two"}}));
}

// A file beside a folder of its name cannot both exist: refused before
// anything is written, by Extract File and by Rebuild File alike.
TEST_F(EntryNamesAndHead, AFileBesideAFolderOfItsNameWritesNothing)
{
    dir.Write("GAME.PRB", MakeProbe({{0x800, 3, 0, 0, "A", "one"}, {0x1000, 3, 0, 0, "A\\B", "two"}}));
    auto runner = Runner();
    ASSERT_EQ(runner.ExtractLba().after, AfterStep::Done);
    const StepResult extracted = runner.ExtractFile();
    EXPECT_EQ(extracted.after, AfterStep::Failed);
    EXPECT_EQ(extracted.message.str().rfind("Code 204p - Error!!! entry 1 [A] would be a file where entry 2 [A\\B] "
                                            "needs the folder " + dir.Path() + "@GAME.PRB/A",
                                            0),
              0u)
        << extracted.message.str();
    EXPECT_FALSE(dir.Exists("@GAME.PRB"));
    const StepResult rebuilt = runner.RebuildFile();
    EXPECT_EQ(rebuilt.message.str().rfind("Code 306p - Error!!! entry 1 [A]", 0), 0u) << rebuilt.message.str();
    EXPECT_FALSE(dir.Exists("NEW-GAME.PRB"));

    dir.Write("GAME.PRB", MakeProbe({{0x800, 3, 0, 0, std::string(31, 'n'), "one"}}));
    ASSERT_EQ(runner.ExtractLba().after, AfterStep::Done);
    std::string list = dir.Read("GAME.PRB-LBA.TXT");
    list.replace(list.find('n'), 31, std::string(300, 'n'));
    dir.Write("GAME.PRB-LBA.TXT", list);
    EXPECT_EQ(runner.ExtractFile().message.str().rfind("Code 204p - Error!!! entry 1 [nnn", 0), 0u);
    EXPECT_FALSE(dir.Exists("@GAME.PRB"));
}

// An empty entry whose start word is 0 does not cut the head: the rebuilt
// file keeps the table, and the entry keeps its start.
TEST_F(EntryNamesAndHead, EmptyEntryAtZeroKeepsTheHead)
{
    dir.Write("GAME.PRB", MakeProbe({{0, 0, 0, 0, "empty"}, {0x800, 3, 0, 0, "a", "one"}, {0x1000, 0, 0, 0, "late"}},
                                    false, 0x1000));
    auto runner = Runner();
    ASSERT_EQ(runner.RunAll(), "");
    const std::string original = dir.Read("GAME.PRB");
    const std::string rebuilt = dir.Read("NEW-GAME.PRB");
    EXPECT_TRUE(rebuilt.substr(0, 0x800) == original.substr(0, 0x800)) << "the head is the original's";
    const auto listed = kit::ReadList(dir.File("GAME.PRB-relink-LBA.TXT"), 5);
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0].startLba, 0u);
    EXPECT_EQ(listed[1].startLba, 0x800u);
    EXPECT_EQ(ListRebuilt(), (std::vector<std::pair<std::string, std::string>>{
                                 {"empty", ""}, {"a", "one"}, {"late", ""}}));
}

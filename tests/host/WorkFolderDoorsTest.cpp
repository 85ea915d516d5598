// The work folder's own files as a careless or hostile hand leaves them: the
// extraction folder, NEW-, the lists, the index and the big file, a second
// process on the same files, and what a killed run left behind.
#include "ProbeFixture.h"

#include "BigFileLock.h"
#include "EntryOutput.h"
#include "OutputFile.h"
#include "ScratchFolder.h"
#include "StepRunner.h"
#include "TempFolder.h"
#include "Watchdog.h"

#include <csignal>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using fixture::MakeProbe;

namespace {

const std::string kProbe = std::string(KELVO_TEST_PLUGIN_DIR) + "/probe.kvx";

class WorkFolderDoors : public ::testing::Test {
protected:
    // Three entries listed, extracted and rebuilt, as a user leaves the folder before step 4.
    void Rebuilt()
    {
        dir.Write("GAME.PRB", MakeProbe({{0x800, 4, 0, 0, "a", "AAAA"}, {0x900, 4, 0, 0, "sub\\b", "BBBB"},
                                         {0xA00, 4, 0, 0, "c", "CCCC"}}));
        EXPECT_EQ(runner.ExtractLba().after, AfterStep::Done);
        EXPECT_EQ(runner.ExtractFile().after, AfterStep::Done);
        EXPECT_EQ(runner.RebuildFile().after, AfterStep::Done);
    }

    // Replaces a file of the work folder by a FIFO.
    void PlantFifo(const std::string& name)
    {
        std::filesystem::remove(dir.File(name));
        ASSERT_EQ(::mkfifo(dir.File(name).c_str(), 0600), 0);
    }

    const kit::Watchdog watchdog{60};
    kit::ScratchFolder dir;
    kit::StepRunner runner{kProbe, dir.Path(), "GAME.PRB"};
};

// Runs body in a child process that ends when the parent lets it (or is killed).
class Child {
public:
    explicit Child(const std::function<void()>& body)
    {
        int ready[2];
        if (::pipe(ready) != 0 || ::pipe(m_release) != 0)
            throw std::runtime_error("pipe");
        m_pid = ::fork();
        if (m_pid == 0) {
            body();
            char byte = 1;
            static_cast<void>(::write(ready[1], &byte, 1) == 1);
            static_cast<void>(::read(m_release[0], &byte, 1));
            ::_exit(0);
        }
        // Closed here first, so that a child that ends early ends the wait too.
        ::close(ready[1]);
        char byte = 0;
        static_cast<void>(::read(ready[0], &byte, 1));
        ::close(ready[0]);
    }
    ~Child() { Kill(); }
    void Kill()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
        ::close(m_release[0]);
        ::close(m_release[1]);
    }
    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    int m_release[2] = {-1, -1};
};

} // namespace

// A link planted at the extraction folder once sent every entry to its
// target and replaced a file there, and the step said done.
TEST_F(WorkFolderDoors, ExtractFileRefusesALinkAtTheExtractionFolder)
{
    const kit::ScratchFolder outside;
    outside.Write("a", "keep me");
    ASSERT_EQ(::symlink(outside.Path().c_str(), dir.File("@GAME.PRB").c_str()), 0);
    dir.Write("GAME.PRB", MakeProbe({{0x800, 4, 0, 0, "a", "AAAA"}, {0x900, 4, 0, 0, "sub\\b", "BBBB"}}));
    ASSERT_EQ(runner.ExtractLba().after, AfterStep::Done);

    const StepResult result = runner.ExtractFile();
    EXPECT_EQ(result.after, AfterStep::Failed);
    EXPECT_EQ(result.message, "Code 204l - Error!!! [a]: " + dir.File("@GAME.PRB") +
                                  " is a symbolic link; Extract File extracts only into a folder of its own. Remove "
                                  "the link and extract again (to extract onto another disk, mount or bind a folder "
                                  "there). Nothing was extracted.");
    EXPECT_EQ(outside.Read("a"), "keep me");
    EXPECT_FALSE(outside.Exists("sub"));
}

// Rebuild LBA once opened whatever stood at NEW- read-write and patched it:
// a file outside, reached through a symbolic or a hard link.
TEST_F(WorkFolderDoors, RebuildLbaPatchesNoNewFileThatIsALink)
{
    Rebuilt();
    const std::string newFile = dir.File("NEW-GAME.PRB");
    const std::string unpatched = dir.Read("NEW-GAME.PRB");
    const kit::ScratchFolder outside;
    const struct {
        const char* kind;
        int (*plant)(const char*, const char*);
        std::string why;
    } links[] = {
        {"symbolic", ::symlink, "it is a symbolic link, which Kelvo does not write through"},
        {"hard", ::link, "it is one of 2 hard links to the same data, which would all change with it"},
    };
    for (const auto& link : links) {
        SCOPED_TRACE(link.kind);
        const std::string victim = outside.Write(std::string(link.kind) + "-victim", unpatched);
        std::filesystem::remove(newFile);
        ASSERT_EQ(link.plant(victim.c_str(), newFile.c_str()), 0);
        const StepResult result = runner.RebuildLba();
        EXPECT_EQ(result.after, AfterStep::StepButtonsLocked);
        EXPECT_EQ(result.message, "Code 401 - Error Opening " + newFile + ": " + link.why);
        EXPECT_TRUE(kit::ReadFile(victim) == unpatched) << "the file outside is unchanged";
        EXPECT_TRUE(dir.Exists("GAME.PRB.tqx"));
    }
}

// A FIFO at the list, the index, the relink list or the big file once made
// the step wait in open() until it was killed.
TEST_F(WorkFolderDoors, AFifoAtAnyInputEndsTheStepAtOnce)
{
    const std::string fifo = ": it is a FIFO, not a file";
    const struct {
        std::string name;
        std::function<StepResult(kit::StepRunner&)> step;
        std::string message;
    } doors[] = {
        {"GAME.PRB-LBA.TXT", &kit::StepRunner::ExtractFile, "Code 203A - Error Opening "},
        {"GAME.PRB.tqx", &kit::StepRunner::RebuildFile, "Code 305- Error Opening "},
        {"GAME.PRB-relink-LBA.TXT", &kit::StepRunner::RebuildLba, "Code 402 - Error Opening "},
        {"GAME.PRB", &kit::StepRunner::ExtractFile, "Code 201b - Error!!! Opening "},
        {"GAME.PRB", &kit::StepRunner::RebuildFile, "Code 301- Error Opening "},
        {"GAME.PRB", &kit::StepRunner::ExtractLba, "Code 101 - Error Opening "},
    };
    Rebuilt();
    const std::string rebuilt = dir.Read("NEW-GAME.PRB");
    for (const auto& door : doors) {
        SCOPED_TRACE(door.name + " " + door.message);
        const std::string kept = dir.Read(door.name);
        PlantFifo(door.name);
        EXPECT_EQ(door.step(runner).message, door.message + dir.File(door.name) + fifo);
        EXPECT_TRUE(dir.Read("NEW-GAME.PRB") == rebuilt);
        std::filesystem::remove(dir.File(door.name));
        dir.Write(door.name, kept);
    }
    // Rebuild LBA does not read the big file of this format, and must not wait on it either.
    PlantFifo("GAME.PRB");
    EXPECT_EQ(runner.RebuildLba().after, AfterStep::Done);
}

// A list edited by hand: a column missing from the first line once made every
// name take a column ("00000078|demos/..." folders), a column more read the
// wrong range, and lines past the index's count were dropped without a word.
TEST_F(WorkFolderDoors, AListLineThatDoesNotMatchItsIndexStopsBothStepsBeforeAnythingIsWritten)
{
    Rebuilt();
    const std::string list = dir.Read("GAME.PRB-LBA.TXT");
    const std::string rebuilt = dir.Read("NEW-GAME.PRB");
    const std::string listPath = dir.File("GAME.PRB-LBA.TXT");
    const std::size_t secondLine = list.find('\n') + 1;
    const struct {
        std::string what, list, problem;
    } cases[] = {
        {"first column deleted", list.substr(9), "line 2 of " + listPath + ": the line has 5 columns, the list 4"},
        {"extra column", list.substr(0, secondLine) + "00000000|" + list.substr(secondLine),
         "line 2 of " + listPath + ": the line has 6 columns, the list 5"},
        {"separator moved", list.substr(0, secondLine) + "0" + list.substr(secondLine + 1, 7) + "|0" +
                                list.substr(secondLine + 9),
         "line 2 of " + listPath + ": column 2 is not followed by '|'"},
        {"line past the count", list + list.substr(0, secondLine),
         "line 4 of " + listPath + ": the index counts 3 entries, but the list goes on"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dir.Write("GAME.PRB-LBA.TXT", c.list);
        std::filesystem::remove_all(dir.File("@GAME.PRB"));
        StepResult result = runner.ExtractFile();
        EXPECT_EQ(result.message.str().rfind("Code 203L - Error!!! " + c.problem + ". Nothing was extracted", 0), 0u)
            << result.message.str();
        EXPECT_FALSE(dir.Exists("@GAME.PRB"));
        result = runner.RebuildFile();
        EXPECT_EQ(result.message.str().rfind("Code 3023 - Error!!! " + c.problem + ". Nothing was written", 0), 0u)
            << result.message.str();
        EXPECT_TRUE(dir.Read("NEW-GAME.PRB") == rebuilt);
    }
    dir.Write("GAME.PRB-LBA.TXT", list);
}

// A killed Extract File or Rebuild File once left its temporary files (and a
// killed process its private folder) for good.
TEST_F(WorkFolderDoors, TheNextRunClearsWhatAKilledRunLeft)
{
    Rebuilt();
    pid_t dead = 0;
    {
        // It dies as a killed step would: without its destructors or exit handlers.
        const Child killed([&] {
            OutputFile rebuilt;
            EntryOutput entry;
            std::string problem, folder;
            if (!rebuilt.Create(dir.File("NEW-GAME.PRB")) || !entry.Create(dir.File("@GAME.PRB/"), "sub/b", problem) ||
                !GetPrivateTempFolder(folder, problem))
                ::_exit(1);
            ::_exit(0);
        });
        dead = killed.Pid();
    }
    std::string userFolder, error;
    ASSERT_TRUE(GetUserTempFolder(userFolder, error)) << error;
    std::vector<std::string> left = {dir.File("NEW-GAME.PRB.kvtmp-" + std::to_string(dead) + "-0"),
                                     dir.File("@GAME.PRB/sub/.kvtmp-" + std::to_string(dead) + "-0")};
    for (const auto& item : std::filesystem::directory_iterator(userFolder))
        if (item.path().filename().string().rfind("proc-" + std::to_string(dead) + "-", 0) == 0)
            left.push_back(item.path());
    ASSERT_EQ(left.size(), 3u);
    for (const std::string& path : left)
        ASSERT_TRUE(std::filesystem::exists(path)) << path;
    // Of a live process, or not of our pattern: kept.
    const std::vector<std::string> kept = {
        dir.Write("@GAME.PRB/.kvtmp-" + std::to_string(::getppid()) + "-0", "live"),
        dir.Write("@GAME.PRB/notes.kvtmp-" + std::to_string(dead) + "-x", "the user's"),
    };

    ASSERT_EQ(runner.ExtractFile().after, AfterStep::Done);
    for (const std::string& path : left)
        EXPECT_FALSE(std::filesystem::exists(path)) << path;
    for (const std::string& path : kept)
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
}

// Two windows on one folder once interleaved their steps: in some rounds one
// reported every step done while the final NEW- was left unpatched.
TEST_F(WorkFolderDoors, ASecondProcessOnTheSameBigFileIsRefused)
{
    Rebuilt();
    const std::string rebuilt = dir.Read("NEW-GAME.PRB");
    Child other([&] {
        static BigFileLock lock;
        long holder = 0;
        std::string error;
        if (lock.Take(dir.File("GAME.PRB"), holder, error) != BigFileLock::Outcome::Taken)
            ::_exit(1);
    });
    const std::string refused = "Code 0016 - Error!!! another Kelvo process (" + std::to_string(other.Pid()) +
                                ") is working on " + dir.File("GAME.PRB") +
                                ": wait until it has finished, or close its window, then run the step again";
    for (auto step : {&kit::StepRunner::ExtractLba, &kit::StepRunner::ExtractFile, &kit::StepRunner::RebuildFile,
                      &kit::StepRunner::RebuildLba}) {
        const StepResult result = (runner.*step)();
        EXPECT_EQ(result.after, AfterStep::Failed);
        EXPECT_EQ(result.message, refused);
    }
    EXPECT_TRUE(dir.Read("NEW-GAME.PRB") == rebuilt);
    EXPECT_TRUE(dir.Exists("GAME.PRB.tqx"));

    // However the other process ends, the big file is free again.
    other.Kill();
    EXPECT_EQ(runner.RebuildLba().after, AfterStep::Done);
    EXPECT_FALSE(dir.Read("NEW-GAME.PRB") == rebuilt) << "patched";
}

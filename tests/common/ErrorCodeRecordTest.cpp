#include "ErrorCodeRecord.h"
#include "OutputFile.h"
#include "TempFolder.h"

#include "ScratchFolder.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(ErrorCodeRecord, ResetWriteReadClear)
{
    ASSERT_TRUE(ResetErrorCodeRecord());
    auto record = ReadErrorCodeRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->flag, 0);
    EXPECT_EQ(record->message, "");
    EXPECT_EQ(kit::ReadFile(kit::TempFolder() + "errorcode.erc").size(), kErrorRecordSize);

    ASSERT_TRUE(WriteErrorCodeRecord("Code 101 - Error Opening /x"));
    record = ReadErrorCodeRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->flag, 1);
    EXPECT_EQ(record->message, "Code 101 - Error Opening /x");

    ASSERT_TRUE(ClearErrorCodeFlag());
    record = ReadErrorCodeRecord();
    EXPECT_EQ(record->flag, 0);
    EXPECT_EQ(record->message, "Code 101 - Error Opening /x");

    RemoveErrorCodeRecord();
    EXPECT_FALSE(ReadErrorCodeRecord());
}

TEST(ErrorCodeRecord, LongMessageStaysTerminated)
{
    ASSERT_TRUE(WriteErrorCodeRecord(std::string(5000, 'm')));
    const auto record = ReadErrorCodeRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->message.size(), kErrorMessageSize - 1);
}

TEST(TempFolder, RefusesASymlinkedFolder)
{
    kit::ScratchFolder scratch;
    const std::string target = scratch.File("elsewhere");
    ASSERT_EQ(::mkdir(target.c_str(), 0700), 0);
    const std::string link = scratch.File("link");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);

    const std::string saved = std::getenv("KELVO_TEMP_DIR");
    ::setenv("KELVO_TEMP_DIR", link.c_str(), 1);
    std::string folder, error;
    EXPECT_FALSE(GetPrivateTempFolder(folder, error));
    EXPECT_NE(error.find("symbolic link"), std::string::npos);
    EXPECT_FALSE(ResetErrorCodeRecord());
    ::setenv("KELVO_TEMP_DIR", saved.c_str(), 1);
}

TEST(OutputFile, FailureLeavesTheTargetAsItWas)
{
    kit::ScratchFolder scratch;
    const std::string target = scratch.Write("NEW-good.bin", "earlier good output");
    {
        OutputFile out;
        ASSERT_TRUE(out.Create(target));
        ASSERT_TRUE(out.File().Write(std::string("half")));
        // Goes out of scope without Commit: the step failed.
    }
    EXPECT_EQ(scratch.Read("NEW-good.bin"), "earlier good output");

    OutputFile out;
    ASSERT_TRUE(out.Create(target));
    ASSERT_TRUE(out.File().Write(std::string("complete")));
    ASSERT_TRUE(out.Commit());
    EXPECT_EQ(scratch.Read("NEW-good.bin"), "complete");
}

// Every process keeps its error file in a folder of its own, made safely and
// removed when it exits; a forked child, whose pid differs, makes its own.
TEST(TempFolder, EachProcessHasItsOwnFolderRemovedAtExit)
{
    std::string folder, again, error;
    ASSERT_TRUE(GetPrivateTempFolder(folder, error)) << error;
    ASSERT_TRUE(GetPrivateTempFolder(again, error)) << error;
    EXPECT_EQ(folder, again);
    std::string user;
    ASSERT_TRUE(GetUserTempFolder(user, error));
    EXPECT_EQ(folder.rfind(user + "proc-" + std::to_string(::getpid()) + "-", 0), 0u) << folder;
    struct stat st {};
    ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    std::string path;
    ASSERT_TRUE(GetErrorCodeRecordPath(path, error));
    EXPECT_EQ(path, folder + "errorcode.erc");

    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string childFolder, childError;
        const bool made = GetPrivateTempFolder(childFolder, childError) && ResetErrorCodeRecord();
        const std::string report = made ? childFolder : "failed: " + childError;
        [[maybe_unused]] const auto written = ::write(pipeFds[1], report.data(), report.size());
        std::exit(0); // runs the removal at exit
    }
    ::close(pipeFds[1]);
    std::string childFolder;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        childFolder.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(childFolder.rfind(user + "proc-" + std::to_string(child) + "-", 0), 0u) << childFolder;
    EXPECT_NE(childFolder, folder);
    EXPECT_NE(::access(childFolder.c_str(), F_OK), 0) << "the child's folder is gone with it";
    EXPECT_EQ(::access(folder.c_str(), F_OK), 0) << "the parent's folder stays";
}

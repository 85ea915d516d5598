#include "FileCopy.h"

#include "BinaryFile.h"
#include "ScratchFolder.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

constexpr std::uint64_t kChunk = FileCopier::kChunkBytes;

std::string Pattern(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 2654435761u) >> 11);
    return bytes;
}

} // namespace

// A range over several chunks, at odd offsets on both sides, into a file that
// already holds bytes before and after it.
TEST(FileCopier, KernelAndBufferGiveTheSameBytesAndLeavePositionsAlone)
{
    kit::ScratchFolder dir;
    const std::string source = Pattern(2 * kChunk + 5000);
    dir.Write("source", source);
    const std::uint64_t from = 777, to = 55, length = 2 * kChunk + 123;
    for (const bool kernel : {true, false}) {
        SCOPED_TRACE(kernel ? "kernel" : "buffer");
        const std::string target = dir.Write("target", std::string(3 * kChunk, 'T'));
        BinaryFile in, out;
        ASSERT_TRUE(in.OpenRead(dir.File("source")));
        ASSERT_TRUE(out.OpenReadWrite(target));
        std::uint64_t reported = 0;
        FileCopier::Hooks hooks;
        hooks.copied = [&](std::uint64_t bytes) { reported += bytes; };
        const FileCopier::Result result = FileCopier(kernel).Copy(in.Descriptor(), from, out.Descriptor(), to, length, hooks);
        EXPECT_EQ(result.outcome, FileCopier::Outcome::Done);
        EXPECT_EQ(reported, length);
        EXPECT_EQ(::lseek(in.Descriptor(), 0, SEEK_CUR), 0);
        EXPECT_EQ(::lseek(out.Descriptor(), 0, SEEK_CUR), 0);
        std::string expected(3 * kChunk, 'T');
        expected.replace(to, length, source.substr(from, length));
        EXPECT_TRUE(dir.Read("target") == expected);
    }
}

TEST(FileCopier, StopsBetweenChunks)
{
    kit::ScratchFolder dir;
    dir.Write("source", Pattern(3 * kChunk));
    for (const bool kernel : {true, false}) {
        SCOPED_TRACE(kernel ? "kernel" : "buffer");
        BinaryFile in, out;
        ASSERT_TRUE(in.OpenRead(dir.File("source")));
        dir.Write("target", "");
        ASSERT_TRUE(out.OpenReadWrite(dir.File("target")));
        int checks = 0;
        FileCopier::Hooks hooks;
        hooks.shouldStop = [&] { return ++checks == 2; };
        const FileCopier::Result result =
            FileCopier(kernel).Copy(in.Descriptor(), 0, out.Descriptor(), 0, 3 * kChunk, hooks);
        EXPECT_EQ(result.outcome, FileCopier::Outcome::Stopped);
        EXPECT_EQ(result.left, 2 * kChunk);
        EXPECT_EQ(dir.Read("target").size(), kChunk) << "the first chunk whole, nothing of the second";
    }
}

TEST(FileCopier, ASourceThatEndsEarlyIsAReadFailure)
{
    kit::ScratchFolder dir;
    dir.Write("source", Pattern(1000));
    for (const bool kernel : {true, false}) {
        SCOPED_TRACE(kernel ? "kernel" : "buffer");
        BinaryFile in, out;
        ASSERT_TRUE(in.OpenRead(dir.File("source")));
        dir.Write("target", "");
        ASSERT_TRUE(out.OpenReadWrite(dir.File("target")));
        errno = 0;
        const FileCopier::Result result = FileCopier(kernel).Copy(in.Descriptor(), 500, out.Descriptor(), 0, 600);
        EXPECT_EQ(result.outcome, FileCopier::Outcome::ReadFailed);
        EXPECT_EQ(errno, EIO);
    }
}

// The kernel refuses a character device as the source: the buffer takes over.
TEST(FileCopier, FallsBackWhenTheKernelRefuses)
{
    kit::ScratchFolder dir;
    BinaryFile in, out;
    ASSERT_TRUE(in.OpenRead("/dev/zero"));
    ASSERT_TRUE(out.OpenReadWrite(dir.Write("target", std::string(kChunk + 10, 'x'))));
    const FileCopier::Result result = FileCopier().Copy(in.Descriptor(), 0, out.Descriptor(), 5, kChunk);
    EXPECT_EQ(result.outcome, FileCopier::Outcome::Done);
    EXPECT_TRUE(dir.Read("target") == "xxxxx" + std::string(kChunk, '\0') + "xxxxx");
}

TEST(FileCopier, AWriteThatFailsIsAWriteFailure)
{
    kit::ScratchFolder dir;
    dir.Write("source", Pattern(100));
    for (const bool kernel : {true, false}) {
        SCOPED_TRACE(kernel ? "kernel" : "buffer");
        BinaryFile in, out;
        ASSERT_TRUE(in.OpenRead(dir.File("source")));
        ASSERT_TRUE(out.OpenRead(dir.File("source")));
        const FileCopier::Result result = FileCopier(kernel).Copy(in.Descriptor(), 0, out.Descriptor(), 0, 100);
        EXPECT_EQ(result.outcome, FileCopier::Outcome::WriteFailed);
        EXPECT_EQ(errno, EBADF);
    }
}

// The reader keeps a few windows: a walk that goes back and forth between a
// table and the entries must still see the file's own bytes and be refused
// past its end.
#include "ByteOrder.h"
#include "InputFile.h"
#include "PluginFailure.h"

#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

constexpr std::uint64_t kFileSize = 1'000'003; // many windows, not a multiple of a page

unsigned char ByteAt(std::uint64_t offset)
{
    return static_cast<unsigned char>((offset * 2654435761u) >> 11);
}

std::string Pattern()
{
    std::string bytes(kFileSize, '\0');
    for (std::uint64_t i = 0; i < kFileSize; ++i)
        bytes[i] = static_cast<char>(ByteAt(i));
    return bytes;
}

std::uint32_t ExpectedU32LE(std::uint64_t offset)
{
    return ByteAt(offset) | ByteAt(offset + 1) << 8 | ByteAt(offset + 2) << 16 |
           static_cast<std::uint32_t>(ByteAt(offset + 3)) << 24;
}

std::string FailureOf(const std::function<void()>& read)
{
    try {
        read();
    } catch (const kelvo::PluginFailure& failure) {
        return failure.what();
    }
    return "no failure";
}

} // namespace

TEST(InputFileWindows, AlternatingTableAndPeeksSeeTheFilesBytes)
{
    kit::ScratchFolder dir;
    const std::string path = dir.Write("walk.bin", Pattern());
    kelvo::InputFile in;
    ASSERT_TRUE(in.Open(path));
    // Forwards and backwards through the entries, and a peek that straddles
    // two windows, each between two table reads.
    for (std::uint64_t i = 0; i < 3000; ++i) {
        const std::uint64_t table = 8 + 8 * i;
        const std::uint64_t peek = i % 2 ? 70'000 + 300 * i : kFileSize - 4 - 311 * i;
        ASSERT_EQ(in.U32LE(table), ExpectedU32LE(table)) << i;
        ASSERT_EQ(in.U32LE(peek), ExpectedU32LE(peek)) << i;
        ASSERT_EQ(in.U16LE(table + 4), ExpectedU32LE(table + 4) & 0xFFFF) << i;
    }
    unsigned char across[9000];
    in.Read(65536 - 4500, across, sizeof across);
    for (std::size_t i = 0; i < sizeof across; ++i)
        ASSERT_EQ(across[i], ByteAt(65536 - 4500 + i)) << i;
    std::vector<unsigned char> large(200'000);
    in.Read(kFileSize - large.size(), large.data(), large.size());
    EXPECT_EQ(large.back(), ByteAt(kFileSize - 1));
}

TEST(InputFileWindows, ReadsPastTheEndAreRefusedWhateverIsCached)
{
    kit::ScratchFolder dir;
    const std::string path = dir.Write("walk.bin", Pattern());
    kelvo::InputFile in;
    ASSERT_TRUE(in.Open(path));
    EXPECT_EQ(in.U32LE(kFileSize - 4), ExpectedU32LE(kFileSize - 4));
    EXPECT_EQ(in.U32LE(0), ExpectedU32LE(0));
    EXPECT_EQ(FailureOf([&] { in.U32LE(kFileSize - 3); }),
              "Code 101t - Error!!! damaged or truncated file " + path +
                  ": a read at 1000000 (4 bytes) lies past the end of the file (1000003 bytes)");
    EXPECT_FALSE(in.Matches(kFileSize - 1, "ab"));
    unsigned char buffer[100'000];
    EXPECT_EQ(FailureOf([&] { in.Read(kFileSize - 99'999, buffer, sizeof buffer); }),
              "Code 101t - Error!!! damaged or truncated file " + path +
                  ": a read at 900004 (100000 bytes) lies past the end of the file (1000003 bytes)");
}

TEST(InputFileWindows, NamesAcrossWindowEnds)
{
    kit::ScratchFolder dir;
    std::string bytes(200'000, 'n');
    bytes[65536 + 10] = '\0';          // a name from 65530 crosses the first window's end
    bytes[140'000] = '\0';             // a name of 70,000 bytes
    const std::string path = dir.Write("names.bin", bytes);
    kelvo::InputFile in;
    ASSERT_TRUE(in.Open(path));
    EXPECT_EQ(in.U8(0), 'n');
    EXPECT_EQ(in.String(65530), std::string(16, 'n'));
    EXPECT_EQ(in.String(70'000, 80'000), std::string(70'000, 'n'));
    EXPECT_EQ(FailureOf([&] { in.String(70'000, 69'999); }),
              "Code 101t - Error!!! damaged or truncated file " + path + ": a name at 70000 is longer than 69999 bytes");
    EXPECT_EQ(FailureOf([&] { in.String(150'000, 80'000); }),
              "Code 101t - Error!!! damaged or truncated file " + path +
                  ": a name runs to the end of the file without its terminating NUL");
}

namespace {

// An AFS-like file: a table of count (offset, size) pairs, then entries
// stride bytes apart, each starting with "AF" when its number is even. Only
// the table and the entries' first bytes are written, so a file of large
// entries stays sparse.
std::string EntriesFile(const kit::ScratchFolder& dir, std::uint32_t count, std::uint64_t stride)
{
    const std::uint64_t dataStart = (8 + 8ull * count + 2047) / 2048 * 2048;
    const std::string path = dir.File("entries.bin");
    std::ofstream out(path, std::ios::binary);
    std::string table(dataStart, '\0');
    for (std::uint32_t i = 0; i < count; ++i) {
        kelvo::StoreLE32(reinterpret_cast<unsigned char*>(table.data()) + 8 + 8ull * i,
                         static_cast<std::uint32_t>(dataStart + stride * i));
        kelvo::StoreLE32(reinterpret_cast<unsigned char*>(table.data()) + 12 + 8ull * i,
                         static_cast<std::uint32_t>(stride));
    }
    out.write(table.data(), static_cast<std::streamsize>(table.size()));
    for (std::uint32_t i = 0; i < count; ++i) {
        out.seekp(static_cast<std::streamoff>(dataStart + stride * i));
        out.write(i % 2 ? "xx" : "AF", 2);
    }
    out.close();
    std::filesystem::resize_file(path, dataStart + stride * count);
    return path;
}

// The walk of a lister that names entries by their first bytes.
kelvo::InputFile::ReadCounts ListEntries(const std::string& path, std::uint32_t count)
{
    kelvo::InputFile in;
    EXPECT_TRUE(in.Open(path));
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t start = in.U32LE(8 + 8ull * i);
        EXPECT_EQ(in.Matches(start, "AF"), i % 2 == 0) << i;
    }
    return in.Counts();
}

} // namespace

TEST(InputFileWindows, PeeksAtLargeEntriesReadSmallBlocks)
{
    kit::ScratchFolder dir;
    constexpr std::uint32_t kCount = 5000;
    const std::string path = EntriesFile(dir, kCount, 100 * 1024);
    const auto counts = ListEntries(path, kCount);
    // One window for the table and a block per peek: not 64 KiB per entry.
    EXPECT_LE(counts.bytes, 3u << 20);
    EXPECT_LE(counts.calls, kCount + 2);
}

TEST(InputFileWindows, PeeksAtCloseEntriesShareWindows)
{
    kit::ScratchFolder dir;
    constexpr std::uint32_t kCount = 4000;
    constexpr std::uint64_t kStride = 2048;
    const std::string path = EntriesFile(dir, kCount, kStride);
    const auto counts = ListEntries(path, kCount);
    // Entries a few to a window are read as windows, each byte about once.
    const std::uint64_t fileSize = std::filesystem::file_size(path);
    EXPECT_LE(counts.calls, fileSize / (64 * 1024) + 4);
    EXPECT_LE(counts.bytes, fileSize + 2 * 64 * 1024);
}

// Digests of generated files against other programs: Debian's rhash for
// every algorithm but MD2, Perl's Digest::MD2 for MD2.
#include "HashRequest.h"
#include "HashTestSupport.h"
#include "ScratchFolder.h"
#include "ShellWord.h"

#include <array>
#include <cstdio>
#include <fcntl.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using hashtest::BothPaths;

// Standard output of a shell command; empty when it fails.
std::string RunCommand(const std::string& command)
{
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return {};
    std::string output;
    std::array<char, 4096> chunk;
    std::size_t got;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0)
        output.append(chunk.data(), got);
    const int status = ::pclose(pipe);
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return output;
}

bool ToolAvailable(const char* check)
{
    return !RunCommand(check).empty();
}

// The request's algorithm number and SHA-2 bits, and the other program's digest.
struct ExpectedDigest {
    int algorithm;
    int sha2Bits;
    std::string digest;
};

std::vector<ExpectedDigest> DigestsFromOtherPrograms(const std::string& path)
{
    std::vector<ExpectedDigest> result;
    const std::string rhash = RunCommand(
        "rhash --crc32 --md4 --md5 --sha1 --sha256 --sha384 --sha512 --gost94 "
        "--printf '%{crc32} %{gost94} %{md4} %{md5} %{sha1} %{sha-256} %{sha-384} %{sha-512}\\n' -- " +
        ShellQuoted(path));
    std::istringstream fields(rhash);
    const std::pair<int, int> order[] = {{HashCrc32, 256}, {HashGost94, 256}, {HashMd4, 256}, {HashMd5, 256},
                                         {HashSha1, 256},  {HashSha2, 256},   {HashSha2, 384}, {HashSha2, 512}};
    for (const auto& [algorithm, bits] : order) {
        std::string digest;
        fields >> digest;
        result.push_back({algorithm, bits, digest});
    }
    const std::string md2 = RunCommand("perl -MDigest::MD2=md2_hex -e 'local $/; open(my $f, \"<:raw\", $ARGV[0]) "
                                 "or die; print md2_hex(scalar <$f> // \"\")' -- " +
                                 ShellQuoted(path));
    result.push_back({HashMd2, 256, md2});
    return result;
}

CString RunOnFile(const std::string& path, int algorithm, int sha2Bits)
{
    CHashRequest request;
    request.SetInputKind(HashFromFile);
    request.SetFilePath(path.c_str());
    request.SetOutputForm(HashHexLower);
    request.SetAlgorithm(algorithm);
    request.SetSha2Bits(sha2Bits);
    return request.Run();
}

class CrossCheck : public BothPaths {
protected:
    void SetUp() override
    {
        BothPaths::SetUp();
        if (IsSkipped())
            return;
        if (!ToolAvailable("rhash --version") || !ToolAvailable("perl -MDigest::MD2 -e 'print 1'"))
            GTEST_SKIP() << "rhash or Perl's Digest::MD2 is missing: run scripts/setup.sh";
    }

    void ExpectSameDigests(const std::string& path, const std::string& what)
    {
        for (const ExpectedDigest& entry : DigestsFromOtherPrograms(path)) {
            ASSERT_FALSE(entry.digest.empty()) << "the other program gave no digest for " << what;
            EXPECT_EQ(RunOnFile(path, entry.algorithm, entry.sha2Bits).str(), entry.digest)
                << "algorithm " << entry.algorithm << " (" << entry.sha2Bits << " bits) of " << what;
        }
    }

    kit::ScratchFolder folder;
};

TEST_P(CrossCheck, GeneratedFilesAroundBlockAndReadSizes)
{
    const std::size_t lengths[] = {0, 1, 55, 56, 63, 64, 65, 16000, 16001, (std::size_t{1} << 20) + 7};
    for (std::size_t length : lengths) {
        // A quote and a blank in the name prove the path reaches the tools intact.
        const std::string path =
            folder.Write("entry 'x' " + std::to_string(length) + ".bin", hashtest::MixedBytes(length, length + 3));
        ExpectSameDigests(path, std::to_string(length) + " bytes");
    }
}

HASH_TEST_BOTH_PATHS(CrossCheck);

// Past 2^32 bits the 64-bit length counters carry into their high words, and
// the padding must carry the full count. A sparse file costs no disk space.
TEST(CrossCheckLarge, LengthCountersCarryPastFourGibibits)
{
    if (!ToolAvailable("rhash --version"))
        GTEST_SKIP() << "rhash is missing: run scripts/setup.sh";
    kit::ScratchFolder folder;
    const std::string path = folder.Write("sparse.bin", "");
    const off_t length = (off_t{1} << 29) + 5;
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, length), 0);
    ASSERT_EQ(::pwrite(fd, "tail!", 5, length - 5), 5);
    ::close(fd);

    const std::string rhash = RunCommand("rhash --md4 --md5 --sha1 --sha256 --printf "
                                         "'%{md4} %{md5} %{sha1} %{sha-256}\\n' -- " +
                                         ShellQuoted(path));
    std::istringstream fields(rhash);
    for (int algorithm : {HashMd4, HashMd5, HashSha1, HashSha2}) {
        std::string expected;
        fields >> expected;
        ASSERT_FALSE(expected.empty()) << "rhash gave no digest";
        EXPECT_EQ(RunOnFile(path, algorithm, 256).str(), expected) << "algorithm " << algorithm;
    }
}

} // namespace

// Hashes one 1 GiB file per algorithm through CHashRequest, the way the
// Relinker hashes an entry, with the page cache warm, and the same file with
// rhash and openssl, so every figure stands next to its peers measured in the
// same run. Each case is repeated and reports its best pass ("min"); run with
// random interleaving, the passes of Kelvo and its peers take turns. sys_s and
// user_s are the system and user seconds of a pass (all threads, or the peer
// process).
//
// ReadFile1GiB compares the system time of the hash file reader with a
// plain sequential read of the same file (in this process, and by cat).
//
// KELVO_BENCH_HASH_FILE names the file to use (made there and kept when it is
// missing), so other programs can hash the same file; without it a file is
// made in the temp folder and removed at the end.
#include "BestOfRepetitions.h"
#include "CpuUsage.h"
#include "HashCpuSupport.h"
#include "HashFileReader.h"
#include "HashRequest.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <fcntl.h>
#include <new>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::uint64_t kFileSize = std::uint64_t{1} << 30;

// Random bytes, zero runs and repeated text, like a disc image.
void WriteMixedFile(const std::string& path)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::mt19937_64 random(42);
    std::vector<char> chunk(1 << 20);
    for (std::uint64_t written = 0; written < kFileSize; written += chunk.size()) {
        switch ((written >> 20) % 4) {
        case 0:
        case 1:
            for (std::size_t i = 0; i < chunk.size(); i += 8) {
                const std::uint64_t r = random();
                std::memcpy(chunk.data() + i, &r, 8);
            }
            break;
        case 2:
            std::fill(chunk.begin(), chunk.end(), '\0');
            break;
        default:
            for (std::size_t i = 0; i < chunk.size(); ++i)
                chunk[i] = "SOUND\\BGM_01.ADX 0000123 "[i % 25];
            break;
        }
        out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    }
    if (!out.flush())
        throw std::runtime_error("cannot write the benchmark file " + path);
}

void WarmPageCache(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> chunk(1 << 20);
    while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
    }
}

class BenchFile {
public:
    BenchFile()
    {
        if (const char* given = std::getenv("KELVO_BENCH_HASH_FILE"); given && *given) {
            m_path = given;
        } else {
            m_path = (std::filesystem::temp_directory_path() / ("kelvo-bench-hash-" + std::to_string(::getpid()))).string();
            m_remove = true;
        }
        std::error_code error;
        if (std::filesystem::file_size(m_path, error) != kFileSize || error) {
            std::fprintf(stderr, "Writing the 1 GiB benchmark file %s ...\n", m_path.c_str());
            WriteMixedFile(m_path);
        }
        WarmPageCache(m_path);
    }
    ~BenchFile()
    {
        if (m_remove)
            std::filesystem::remove(m_path);
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    bool m_remove = false;
};

// Reports the system and user seconds per iteration used since start.
void SetCpuCounters(benchmark::State& state, Who who, const CpuSeconds& start)
{
    const CpuSeconds end = UsedSoFar(who);
    const double iterations = static_cast<double>(std::max<std::int64_t>(state.iterations(), 1));
    state.counters["sys_s"] = (end.system - start.system) / iterations;
    state.counters["user_s"] = (end.user - start.user) / iterations;
}

extern "C" char** environ;

// Runs a program with its output thrown away; true when it exits with 0.
bool RunQuietly(const std::vector<std::string>& arguments)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int error = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return false;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void RunPeer(benchmark::State& state, const std::vector<std::string>& command)
{
    const CpuSeconds start = UsedSoFar(Who::Children);
    for (auto _ : state) {
        if (!RunQuietly(command)) {
            state.SkipWithError((command[0] + " failed or is missing: run scripts/setup.sh").c_str());
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
    SetCpuCounters(state, Who::Children, start);
}

// The hash file reader with a sink that does nothing.
void ReadWithReader(benchmark::State& state, const std::string& path)
{
    const CpuSeconds start = UsedSoFar(Who::Self);
    for (auto _ : state) {
        std::uint64_t sum = 0;
        const auto status = ReadFileBlocks(path.c_str(), [&sum](const std::uint8_t* data, std::size_t length) {
            sum += data[0] + length;
        });
        if (status != FileReadStatus::Ok) {
            state.SkipWithError("the file could not be read");
            break;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
    SetCpuCounters(state, Who::Self, start);
}

// A plain loop of read() into one page-aligned 128 KiB buffer, as cat does.
void ReadPlainly(benchmark::State& state, const std::string& path)
{
    constexpr std::size_t kSize = 128 << 10;
    constexpr std::align_val_t kAlignment{4096};
    auto* buffer = static_cast<std::uint8_t*>(::operator new[](kSize, kAlignment));
    const CpuSeconds start = UsedSoFar(Who::Self);
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            state.SkipWithError("the file could not be opened");
            break;
        }
        std::uint64_t total = 0;
        ssize_t got;
        while ((got = ::read(fd, buffer, kSize)) > 0)
            total += static_cast<std::uint64_t>(got);
        ::close(fd);
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
    SetCpuCounters(state, Who::Self, start);
    ::operator delete[](buffer, kAlignment);
}

void HashFile(benchmark::State& state, const std::string& path, int algorithm, int sha2Bits, bool portable)
{
    ForcePortableHashing(portable);
    CHashRequest request;
    request.SetInputKind(HashFromFile);
    request.SetFilePath(path.c_str());
    request.SetOutputForm(HashHexLower);
    request.SetAlgorithm(algorithm);
    request.SetSha2Bits(sha2Bits);
    const CpuSeconds start = UsedSoFar(Who::Self);
    for (auto _ : state) {
        CString digest = request.Run();
        if (digest.IsEmpty()) {
            state.SkipWithError("the file could not be hashed");
            break;
        }
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
    SetCpuCounters(state, Who::Self, start);
    ForcePortableHashing(false);
}

void Register(const std::string& name, int repetitions, auto&& function, auto&&... arguments)
{
    benchmark::RegisterBenchmark(name.c_str(), function, arguments...)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(1)
        ->Repetitions(repetitions)
        ->DisplayAggregatesOnly(true)
        ->Apply(AddMinimumStatistic);
}

void RegisterAll(const std::string& path)
{
    struct Case {
        const char* name;
        int algorithm;
        int sha2Bits;
        bool portable;
        int repetitions;
        const char* rhash;    // rhash's option, or nullptr when it has no such hash
        const char* openssl;  // openssl dgst's options, blank-separated, or nullptr
    };
    const Case cases[] = {
        {"crc32", HashCrc32, 256, false, 5, "--crc32", nullptr},
        {"crc32/portable", HashCrc32, 256, true, 3, nullptr, nullptr},
        {"md2", HashMd2, 256, false, 1, nullptr, nullptr},
        {"md4", HashMd4, 256, false, 3, "--md4", "-provider legacy -provider default -md4"},
        {"md5", HashMd5, 256, false, 3, "--md5", "-md5"},
        {"sha1", HashSha1, 256, false, 5, "--sha1", "-sha1"},
        {"sha1/portable", HashSha1, 256, true, 3, nullptr, nullptr},
        {"sha256", HashSha2, 256, false, 5, "--sha256", "-sha256"},
        {"sha256/portable", HashSha2, 256, true, 3, nullptr, nullptr},
        {"sha384", HashSha2, 384, false, 5, "--sha384", "-sha384"},
        {"sha384/portable", HashSha2, 384, true, 3, nullptr, nullptr},
        {"sha512", HashSha2, 512, false, 5, "--sha512", "-sha512"},
        {"sha512/portable", HashSha2, 512, true, 3, nullptr, nullptr},
        {"gost94", HashGost94, 256, false, 1, "--gost94", nullptr},
    };
    for (const Case& c : cases) {
        const std::string base = std::string("HashFile1GiB/") + c.name;
        Register(base + "/kelvo", c.repetitions, HashFile, path, c.algorithm, c.sha2Bits, c.portable);
        if (c.rhash)
            Register(base + "/rhash", c.repetitions, RunPeer, std::vector<std::string>{"rhash", c.rhash, "--", path});
        if (c.openssl) {
            std::vector<std::string> command{"openssl", "dgst"};
            std::istringstream options(c.openssl);
            for (std::string option; options >> option;)
                command.push_back(option);
            command.push_back(path);
            Register(base + "/openssl", c.repetitions, RunPeer, command);
        }
    }
    Register("ReadFile1GiB/kelvo-reader", 5, ReadWithReader, path);
    Register("ReadFile1GiB/plain-read", 5, ReadPlainly, path);
    Register("ReadFile1GiB/cat", 5, RunPeer, std::vector<std::string>{"cat", path});
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const BenchFile file;
    RegisterAll(file.Path());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

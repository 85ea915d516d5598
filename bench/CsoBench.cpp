// "iso2cso" at level 9 and "cso2iso" on one PSP image, with the page cache
// warm, beside maxcso --fast on the same image when it is given.
//
// KELVO_BENCH_CSO_FILE names the image to use, taken as it is when it exists
// (scripts/bench-cso.sh makes one of real files) and made there and kept when
// it is missing; without it a 1 GiB image of mixed content (text, zeros and
// noise) is made in the temp folder and removed at the end.
// KELVO_BENCH_CSO_THREADS sets the worker threads (default: one per
// processor). KELVO_BENCH_MAXCSO names a maxcso program to run on the same
// image with the same thread count.
#include "BestOfRepetitions.h"
#include "ImageConversion.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

constexpr std::uint64_t kImageSize = std::uint64_t{1} << 30;
constexpr std::size_t kChunk = 1 << 20;

class SilentFeedback : public OperationFeedback {
public:
    // Only failures: the done boxes would drown the table.
    void ShowMessageBox(const CString& text, BoxIcon) override
    {
        if (!std::strstr(text.c_str(), "Done"))
            std::fprintf(stderr, "box: %s\n", text.c_str());
    }
    void LogLine(const CString&) override {}
    void SetStatusText(const CString&) override {}
    void SetProgress(int) override {}
    bool AbortRequested() override { return false; }
};

struct Noise {
    std::uint64_t state;
    std::uint32_t Next()
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::uint32_t>(state >> 32);
    }
};

// Words drawn at random: text that compresses like text, not like a pattern.
void FillText(std::vector<char>& chunk, Noise& noise)
{
    static const char* const kWords[] = {
        "the ", "sound ", "bank ", "entry ", "of ", "stream ", "table ", "and ", "data ", "file ", "LBA ",
        "sector ", "PSP_GAME/", "USRDIR/", ".AT3 ", ".PMF ", "0x0800 ", "header ", "level ", "\r\n", "= ",
        "texture ", "model ", "script ", "event ", "player ", "enemy ", "stage ", "music ", "voice ",
    };
    constexpr std::size_t kWordCount = sizeof kWords / sizeof kWords[0];
    std::size_t at = 0;
    while (at < chunk.size()) {
        const char* word = kWords[noise.Next() % kWordCount];
        for (; *word && at < chunk.size(); ++word)
            chunk[at++] = *word;
    }
}

void WriteImage(const std::string& path)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    Noise noise{42};
    std::vector<char> chunk(kChunk);
    for (std::uint64_t written = 0; written < kImageSize; written += kChunk) {
        switch ((written / kChunk) % 3) {
        case 0:
            FillText(chunk, noise);
            break;
        case 1:
            std::fill(chunk.begin(), chunk.end(), '\0');
            break;
        default:
            for (std::size_t i = 0; i < chunk.size(); i += 4) {
                const std::uint32_t r = noise.Next();
                std::memcpy(chunk.data() + i, &r, 4);
            }
            break;
        }
        if (written == 0)
            std::memcpy(chunk.data() + 16 * 2048 + 574, "PSP", 3);
        out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    }
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

struct BenchFiles {
    std::string image;
    std::string cso;
    std::string back;
    std::string peerCso;
    bool removeImage = false;

    BenchFiles()
    {
        const char* temp = std::getenv("KELVO_TEMP_DIR");
        const std::string folder = (temp && *temp ? std::string(temp) : std::filesystem::temp_directory_path().string()) + "/";
        const char* configured = std::getenv("KELVO_BENCH_CSO_FILE");
        image = configured && *configured ? configured : folder + "kelvo-bench-cso.iso";
        removeImage = !(configured && *configured);
        cso = folder + "kelvo-bench.cso";
        back = folder + "kelvo-bench-back.iso";
        peerCso = folder + "kelvo-bench-maxcso.cso";
        if (!std::filesystem::exists(image))
            WriteImage(image);
    }
    ~BenchFiles()
    {
        std::remove(cso.c_str());
        std::remove(back.c_str());
        std::remove(peerCso.c_str());
        if (removeImage)
            std::remove(image.c_str());
    }
};

BenchFiles& Files()
{
    static BenchFiles files;
    return files;
}

unsigned Threads()
{
    const char* configured = std::getenv("KELVO_BENCH_CSO_THREADS");
    return configured ? static_cast<unsigned>(std::strtoul(configured, nullptr, 10)) : 0;
}

std::uint64_t SizeOf(const std::string& path)
{
    std::error_code ignored;
    const std::uint64_t size = std::filesystem::file_size(path, ignored);
    return ignored ? 0 : size;
}

ConversionRequest Request(const std::string& in, const std::string& out)
{
    ConversionRequest request;
    request.inputPath = in;
    request.outputPath = out;
    request.level = 9;
    request.threads = Threads();
    return request;
}

// Reads the file once so the first run starts with the page cache warm.
void Warm(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> chunk(kChunk);
    while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())))
        ;
}

bool SameBytes(const std::string& left, const std::string& right)
{
    std::ifstream a(left, std::ios::binary);
    std::ifstream b(right, std::ios::binary);
    std::vector<char> chunkA(kChunk);
    std::vector<char> chunkB(kChunk);
    while (a && b) {
        a.read(chunkA.data(), static_cast<std::streamsize>(chunkA.size()));
        b.read(chunkB.data(), static_cast<std::streamsize>(chunkB.size()));
        if (a.gcount() != b.gcount() || std::memcmp(chunkA.data(), chunkB.data(), static_cast<std::size_t>(a.gcount())) != 0)
            return false;
    }
    return !a && !b;
}

void IsoToCso(benchmark::State& state)
{
    BenchFiles& files = Files();
    Warm(files.image);
    SilentFeedback feedback;
    ConversionResult result;
    for (auto _ : state) {
        result = ConvertIsoToCso(Request(files.image, files.cso), feedback);
        if (!result.Succeeded())
            state.SkipWithError("iso2cso failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * SizeOf(files.image)));
    state.counters["cso_bytes"] = static_cast<double>(result.outputLength);
}

// cso2iso of the iso2cso output, checked to give the image back byte for byte.
void CsoToIso(benchmark::State& state)
{
    BenchFiles& files = Files();
    SilentFeedback feedback;
    if (!ConvertIsoToCso(Request(files.image, files.cso), feedback).Succeeded()) {
        state.SkipWithError("iso2cso failed");
        return;
    }
    Warm(files.cso);
    for (auto _ : state) {
        if (!ConvertCsoToIso(Request(files.cso, files.back), feedback).Succeeded())
            state.SkipWithError("cso2iso failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * SizeOf(files.image)));
    state.counters["same_bytes"] = SameBytes(files.image, files.back) ? 1 : 0;
}

// The peer: maxcso --fast with 2048-byte blocks and as many threads.
void MaxcsoFast(benchmark::State& state)
{
    const char* program = std::getenv("KELVO_BENCH_MAXCSO");
    if (!program || !*program) {
        state.SkipWithError("KELVO_BENCH_MAXCSO names no maxcso program");
        return;
    }
    BenchFiles& files = Files();
    Warm(files.image);
    const unsigned threads = Threads();
    std::vector<std::string> args = {program, "--quiet", "--fast", "--block=2048", files.image, "-o", files.peerCso};
    if (threads != 0)
        args.push_back("--threads=" + std::to_string(threads));
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    for (auto _ : state) {
        std::remove(files.peerCso.c_str());
        pid_t child = 0;
        int status = 0;
        if (posix_spawn(&child, program, nullptr, nullptr, argv.data(), environ) != 0
            || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            state.SkipWithError("maxcso failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * SizeOf(files.image)));
    state.counters["cso_bytes"] = static_cast<double>(SizeOf(files.peerCso));
}

// The work runs on worker threads (and in another process): only the wall
// clock means anything.
BENCHMARK(IsoToCso)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3)->Apply(AddMinimumStatistic);
BENCHMARK(MaxcsoFast)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3)->Apply(AddMinimumStatistic);
BENCHMARK(CsoToIso)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3)->Apply(AddMinimumStatistic);

} // namespace

BENCHMARK_MAIN();

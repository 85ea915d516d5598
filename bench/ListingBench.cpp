// Extract LBA of PS2 AFS archives of 100,000 and 1,000,000 small entries and
// of 5,000 entries of 100 KiB through afs-ps2, as the program calls it (the
// module loaded for the call), beside a small Python lister that writes the
// same list and index. The plug-in peeks at the first two bytes of every
// entry between its table reads.
//
// Each run is a child process, so its time, its peak memory (the child's
// maximum resident set) and the bytes it read (the kernel's count of its
// reads, the Python interpreter's own start-up included) are its own; both
// listers run back to back per archive.
//
//   KELVO_BENCH_DIR   where the archives go (default /tmp; needs ~2.8 GB,
//                     kept between runs: delete kelvo-bench/listing after)
#include "ByteOrder.h"
#include "ErrorCodeRecord.h"
#include "PluginLibrary.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Entries sit 2048 bytes apart like on the discs; the name table follows them.
constexpr std::uint64_t kStride = 2048;
constexpr std::uint64_t kNameRecord = 48;
// The archives with large entries: every entry fills its whole slot.
constexpr std::uint64_t kLargeStride = 100 * 1024;

std::string BenchFolder()
{
    const char* dir = std::getenv("KELVO_BENCH_DIR");
    std::string folder = std::string(dir && *dir ? dir : "/tmp") + "/kelvo-bench/listing/";
    fs::create_directories(folder);
    ::setenv("KELVO_TEMP_DIR", (folder + "temp").c_str(), 0);
    return folder;
}

// count entries, each in a slot of stride bytes.
struct ArchiveShape {
    std::uint32_t count;
    std::uint64_t stride;
};

std::string ArchiveName(ArchiveShape shape)
{
    const std::string name = "AFS" + std::to_string(shape.count);
    return shape.stride == kStride ? name + ".AFS" : name + "x" + std::to_string(shape.stride / 1024) + "K.AFS";
}

std::uint64_t DataStart(std::uint32_t count)
{
    return (8 + 8ull * (count + 1) + kStride - 1) / kStride * kStride;
}

std::uint32_t EntrySize(ArchiveShape shape, std::uint32_t i)
{
    if (shape.stride != kStride)
        return static_cast<std::uint32_t>(shape.stride);
    return i % 97 == 0 ? 1 : 2 + (i * 7919u) % (kStride - 2);
}

// Every tenth entry is a nested AFS, every third one else an ADX stream.
void PutEntryHead(unsigned char* at, std::uint32_t i)
{
    if (i % 10 == 0) {
        at[0] = 'A';
        at[1] = 'F';
    } else if (i % 3 == 0) {
        at[0] = 0x80;
        at[1] = 0x00;
    } else {
        at[0] = 'x';
        at[1] = static_cast<unsigned char>(i);
    }
}

bool WriteAll(std::FILE* out, const void* bytes, std::size_t length)
{
    return std::fwrite(bytes, 1, length, out) == length;
}

// "AFS\0", the count, the pairs, the name-table pair; the entries; the names.
bool MakeArchive(const std::string& path, ArchiveShape shape)
{
    const std::uint32_t count = shape.count;
    const std::uint64_t stride = shape.stride;
    const std::uint64_t dataStart = DataStart(count);
    const std::uint64_t namesStart = dataStart + stride * count;
    const std::uint64_t total = namesStart + kNameRecord * count;
    std::error_code error;
    if (fs::file_size(path, error) == total)
        return true;

    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    bool ok = true;
    {
        std::vector<unsigned char> head(static_cast<std::size_t>(dataStart), 0);
        std::copy_n("AFS", 4, head.data());
        kelvo::StoreLE32(head.data() + 4, count);
        for (std::uint32_t i = 0; i < count; ++i) {
            kelvo::StoreLE32(head.data() + 8 + 8ull * i, static_cast<std::uint32_t>(dataStart + stride * i));
            kelvo::StoreLE32(head.data() + 12 + 8ull * i, EntrySize(shape, i));
        }
        kelvo::StoreLE32(head.data() + 8 + 8ull * count, static_cast<std::uint32_t>(namesStart));
        kelvo::StoreLE32(head.data() + 12 + 8ull * count, static_cast<std::uint32_t>(kNameRecord * count));
        ok = WriteAll(out, head.data(), head.size());
    }
    const auto perBlock = static_cast<std::uint32_t>(std::max<std::uint64_t>(1, (1u << 20) / stride));
    std::vector<unsigned char> block(perBlock * stride, 0);
    for (std::uint32_t first = 0; ok && first < count; first += perBlock) {
        const std::uint32_t n = std::min(perBlock, count - first);
        for (std::uint32_t k = 0; k < n; ++k)
            PutEntryHead(block.data() + stride * k, first + k);
        ok = WriteAll(out, block.data(), stride * n);
    }
    std::fill(block.begin(), block.end(), 0);
    for (std::uint64_t left = kNameRecord * count; ok && left > 0;) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(left, block.size()));
        ok = WriteAll(out, block.data(), n);
        left -= n;
    }
    return std::fclose(out) == 0 && ok;
}

constexpr char kPythonLister[] = R"(import struct, sys

def main(afs_path, list_path, index_path):
    with open(afs_path, 'rb') as afs:
        head = afs.read(8)
        if head[:3] != b'AFS':
            sys.exit('not an AFS archive')
        count = struct.unpack_from('<I', head, 4)[0]
        table = afs.read(8 * count + 8)
        lines, index = [], bytearray()
        for i, (start, size) in enumerate(struct.iter_unpack('<II', table[:8 * count])):
            ext = 'bin'
            if size >= 2:
                afs.seek(start)
                magic = afs.read(2)
                ext = 'afs' if magic == b'AF' else 'adx' if magic == b'\x80\x00' else 'bin'
            lines.append('%08X|%08X|%08X|FILE%06u.%s\r\n' % (start, size, 8 + 8 * i, i, ext))
            index += struct.pack('<I8s', start, b'TarqTarq')
        names_start, names_size = struct.unpack_from('<II', table, 8 * count)
        if names_size:
            lines.append('%08X|%08X|%08X|FILE%06u.names\r\n' % (names_start, names_size, 8 + 8 * count, count))
            index += struct.pack('<I8s', names_start, b'TarqTarq')
    with open(list_path, 'w', newline='') as out:
        out.write(''.join(lines))
    with open(index_path, 'wb') as out:
        out.write(index)

main(*sys.argv[1:4])
)";

struct Fixture {
    std::string folder = BenchFolder();
    std::string plugin = std::string(KELVO_PLUGIN_DIR) + "/afs-ps2.kvx";
    std::string lister = folder + "lister.py";

    Fixture() { std::ofstream(lister) << kPythonLister; }

    // The archive, made on first use and kept.
    std::string Archive(ArchiveShape shape)
    {
        const std::string name = ArchiveName(shape);
        if (!MakeArchive(folder + name, shape))
            return {};
        // Nothing of the build may stay resident in the children.
        ::malloc_trim(0);
        return name;
    }
};

Fixture& TheFixture()
{
    static Fixture fixture;
    return fixture;
}

struct ChildRun {
    bool succeeded = false;
    double seconds = 0;
    double peakMegabytes = 0;
    double readMegabytes = 0;
};

// The bytes an ended child read, while it waits to be reaped.
double ReadMegabytesOf(pid_t child)
{
    std::ifstream io("/proc/" + std::to_string(child) + "/io");
    for (std::string key; io >> key;) {
        std::uint64_t value = 0;
        io >> value;
        if (key == "rchar:")
            return static_cast<double>(value) / (1 << 20);
    }
    return 0;
}

// Runs work in a child process; its exit code 0 is success.
ChildRun RunChild(const std::function<int()>& work)
{
    ChildRun run;
    const auto started = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child < 0)
        return run;
    if (child == 0)
        ::_exit(work());
    siginfo_t ended{};
    if (::waitid(P_PID, static_cast<id_t>(child), &ended, WEXITED | WNOWAIT) != 0)
        return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    run.readMegabytes = ReadMegabytesOf(child);
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child)
        return run;
    run.peakMegabytes = static_cast<double>(usage.ru_maxrss) * 1024 / 1e6;
    run.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

void Report(benchmark::State& state, const std::vector<ChildRun>& runs, std::uint32_t count)
{
    double best = runs.empty() ? 0 : runs[0].seconds;
    double peak = 0;
    double read = 0;
    for (const ChildRun& run : runs) {
        best = std::min(best, run.seconds);
        peak = std::max(peak, run.peakMegabytes);
        read = std::max(read, run.readMegabytes);
    }
    state.counters["entries"] = count;
    state.counters["best_s"] = best;
    state.counters["peak_MB"] = peak;
    state.counters["read_MiB"] = read;
}

// The archive a case lists: range(0) entries, in slots of range(1) bytes.
ArchiveShape ShapeOf(const benchmark::State& state)
{
    return {static_cast<std::uint32_t>(state.range(0)), static_cast<std::uint64_t>(state.range(1))};
}

void BM_KelvoExtractLbaAfs(benchmark::State& state)
{
    const ArchiveShape shape = ShapeOf(state);
    const std::uint32_t count = shape.count;
    Fixture& f = TheFixture();
    const std::string name = f.Archive(shape);
    if (name.empty()) {
        state.SkipWithError("the archive could not be written");
        return;
    }
    std::vector<ChildRun> runs;
    for (auto _ : state) {
        const ChildRun run = RunChild([&] {
            PluginCallError error;
            if (!PluginLibrary::CallStep(f.plugin, "EXTRACTLBA", f.folder.c_str(), name.c_str(), "", "", error))
                return 2;
            const auto record = ReadErrorCodeRecord();
            if (!record || record->flag != 0) {
                std::fprintf(stderr, "%s\n", record ? record->message.c_str() : "no error file");
                return 1;
            }
            return 0;
        });
        if (!run.succeeded) {
            state.SkipWithError("EXTRACTLBA failed");
            return;
        }
        state.SetIterationTime(run.seconds);
        runs.push_back(run);
    }
    Report(state, runs, count);
}

void BM_PythonListerAfs(benchmark::State& state)
{
    const ArchiveShape shape = ShapeOf(state);
    const std::uint32_t count = shape.count;
    Fixture& f = TheFixture();
    const std::string name = f.Archive(shape);
    if (name.empty()) {
        state.SkipWithError("the archive could not be written");
        return;
    }
    const std::string archive = f.folder + name;
    const std::string list = f.folder + "python-" + name + "-LBA.TXT";
    const std::string index = f.folder + "python-" + name + ".tqx";
    std::vector<ChildRun> runs;
    for (auto _ : state) {
        const ChildRun run = RunChild([&] {
            ::execlp("python3", "python3", f.lister.c_str(), archive.c_str(), list.c_str(), index.c_str(),
                     static_cast<char*>(nullptr));
            return 127;
        });
        if (!run.succeeded) {
            state.SkipWithError("the Python lister failed");
            return;
        }
        state.SetIterationTime(run.seconds);
        runs.push_back(run);
    }
    Report(state, runs, count);
    // Same work only if the same bytes: the plug-in's list and index as the peer's.
    const auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    if (read(list) != read(archive + "-LBA.TXT") || read(index) != read(archive + ".tqx"))
        state.SkipWithError("the Python list or index differs from the plug-in's (run the Kelvo case first)");
}

} // namespace

BENCHMARK(BM_KelvoExtractLbaAfs)->Args({100'000, kStride})->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_PythonListerAfs)->Args({100'000, kStride})->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_KelvoExtractLbaAfs)->Args({1'000'000, kStride})->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_PythonListerAfs)->Args({1'000'000, kStride})->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
// Large entries: a peek must not read a whole window of each.
BENCHMARK(BM_KelvoExtractLbaAfs)->Args({5'000, kLargeStride})->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(BM_PythonListerAfs)->Args({5'000, kLargeStride})->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

BENCHMARK_MAIN();

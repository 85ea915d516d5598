// The Relinker's list model on a 1,000,000-row five-column list: Load (goal
// under one second), a sort by one column, and Save, beside a plain read of
// the same file into memory as the peer figure for Load.
#include "LoadList.h"
#include "RelinkerList.h"
#include "SaveList.h"

#include "LbaList.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using namespace kelvo::relinker;

constexpr int kRows = 1'000'000;
constexpr char kListName[] = "BENCH.AFS-LIB.TXT";

// Adds nothing to the base class, so the benchmarks run with whatever RelinkerFeedback does by
// default.
struct Quiet : RelinkerFeedback {};

// A list folder made once for the whole run and removed at exit.
class BenchFolder {
public:
    BenchFolder()
    {
        // The process id keeps two runs at once out of each other's folder. The trailing slash
        // matters because callers append the list name by plain concatenation.
        m_folder = (std::filesystem::temp_directory_path() / ("kelvo-rlist-bench-" + std::to_string(::getpid())))
                       .string() + "/";
        std::filesystem::create_directories(m_folder);
        std::string text;
        text.reserve(static_cast<std::size_t>(kRows) * 80);
        // A fixed seed gives every run the same rows, so timings stay comparable.
        std::uint32_t state = 12345;
        for (int i = 0; i < kRows; ++i) {
            // Relies on unsigned arithmetic wrapping at 32 bits.
            state = state * 1664525u + 1013904223u;
            // The largest first value is 999,999 * 2048 = 2,047,997,952, which still fits in 32
            // bits; a much higher kRows would wrap it.
            const std::uint32_t values[kMaxListColumns] = {static_cast<std::uint32_t>(i) * 2048u, state >> 8,
                                                           static_cast<std::uint32_t>(i) * 16u, state & 0xFFFF, state};
            char name[48];
            // Row 1234 becomes DATA\FOLDER234\FILE001234.BIN, 29 characters, well inside the
            // buffer.
            std::snprintf(name, sizeof name, "DATA\\FOLDER%03d\\FILE%06d.BIN", i % 1000, i);
            AppendLbaListLine(text, values, name, 5);
        }
        // The temporary stream closes at the end of this statement, so the file is flushed before
        // any benchmark opens it.
        std::ofstream(m_folder + kListName, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    ~BenchFolder() { std::filesystem::remove_all(m_folder); }
    const std::string& Path() const { return m_folder; }

private:
    std::string m_folder;
};

const BenchFolder& Folder()
{
    // Built on the first call and destroyed at normal exit, so all benchmarks share one generated
    // file.
    static const BenchFolder folder;
    return folder;
}

void Prepare(RelinkerList& list)
{
    list.folder = Folder().Path();
    list.listName = kListName;
}

void BM_PlainRead(benchmark::State& state)
{
    const std::string path = Folder().Path() + kListName;
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        std::fseek(file, 0, SEEK_END);
        const long size = std::ftell(file);
        std::fseek(file, 0, SEEK_SET);
        // Left uninitialised, so the figure holds no time for zeroing a buffer that fread
        // overwrites.
        auto bytes = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(size));
        benchmark::DoNotOptimize(std::fread(bytes.get(), 1, static_cast<std::size_t>(size), file));
        std::fclose(file);
    }
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

void BM_Load(benchmark::State& state)
{
    Quiet quiet;
    for (auto _ : state) {
        // A fresh list per pass makes each load start empty; building and destroying it count in
        // the time.
        RelinkerList list;
        Prepare(list);
        // The row count catches a load that reports success but stops short.
        if (!LoadList(list, quiet).ok || list.rows.RowCount() != kRows)
            state.SkipWithError("the list did not load");
    }
    state.counters["rows"] = kRows;
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

void BM_SortByColumn(benchmark::State& state)
{
    Quiet quiet;
    RelinkerList list;
    Prepare(list);
    LoadList(list, quiet);
    const int column = static_cast<int>(state.range(0));
    // Flipping the direction after each pass, starting with descending, keeps later sorts from
    // meeting rows already in the requested order.
    bool ascending = false;
    for (auto _ : state) {
        list.rows.Sort(column, ascending);
        ascending = !ascending;
    }
    state.SetLabel(list.rows.Column(column).name);
}
BENCHMARK(BM_SortByColumn)->Arg(kDecFileSize)->Arg(kFileName)->Arg(kHashStringDec)->Unit(benchmark::kMillisecond);

void BM_Save(benchmark::State& state)
{
    Quiet quiet;
    RelinkerList list;
    Prepare(list);
    // Loaded once before the loop, so only saving is timed.
    LoadList(list, quiet);
    for (auto _ : state)
        if (!SaveList(list, quiet).ok)
            state.SkipWithError("the list did not save");
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// The list views' row store with a million Relinker rows of eleven columns:
// loading them, and sorting them by a number column and by the name column,
// each beside the plain way of holding and sorting the same texts (a vector of
// strings per column, std::stable_sort with the same comparison).
//
// Goals: well under 200 MB for the loaded rows ("heap MB"), well under a
// second for one sort of the million rows.
#include "ui/rows/RowSortKeys.h"
#include "ui/rows/SortableRows.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kRows = 1000000;
constexpr const char* kColumns = "Number,80;DecStartLba,80;DecFileSize,80;FileName,150;LbaPos,80;FileID,80;Type,80;"
                                 "HexStartLba,80;HexFileSize,80;HashStringHex,80;HashStringDec,80";
constexpr int kDecStartLba = 1;
constexpr int kFileName = 3;

// A scrambled but repeatable value per row, so sorting has real work to do.
std::uint32_t Scrambled(std::size_t row)
{
    std::uint64_t x = row * 0x9E3779B97F4A7C15ull;
    x ^= x >> 29;
    return static_cast<std::uint32_t>(x * 0xBF58476D1CE4E5B9ull >> 32);
}

// The eleven texts of one row as the Relinker's loader writes them.
struct RowTexts {
    char number[16], start[16], size[16], name[48], position[16], id[16], startHex[16], sizeHex[16], hashHex[16],
        hashDec[16];

    explicit RowTexts(std::size_t row)
    {
        const std::uint32_t start = Scrambled(row), size = Scrambled(row + kRows) % 5000000;
        std::snprintf(number, sizeof number, "%06zu", row);
        std::snprintf(this->start, sizeof this->start, "%010u", start);
        std::snprintf(this->size, sizeof this->size, "%010u", size);
        std::snprintf(name, sizeof name, "DATA\\SOUND\\BANK%04u\\FILE%08X.BIN", Scrambled(row) % 1000, Scrambled(row * 3));
        std::snprintf(position, sizeof position, "%zu", row * 12);
        std::snprintf(id, sizeof id, "%010zu", row % 7);
        std::snprintf(startHex, sizeof startHex, "%08X", start);
        std::snprintf(sizeHex, sizeof sizeHex, "%08X", size);
        std::snprintf(hashHex, sizeof hashHex, "%08X", Scrambled(row * 5));
        std::snprintf(hashDec, sizeof hashDec, "%010u", Scrambled(row * 5));
    }

    std::vector<std::string_view> Texts() const
    {
        return {number, start, size, name, position, id, "BIN", startHex, sizeHex, hashHex, hashDec};
    }
};

std::size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void LoadRows(kelvo::SortableRows& rows)
{
    rows.DeleteAllRows();
    rows.Reserve(kRows);
    for (std::size_t row = 0; row < kRows; ++row)
        rows.AddRow(RowTexts(row).Texts());
}

void BM_LoadRows(benchmark::State& state)
{
    for (auto _ : state) {
        const std::size_t before = HeapInUse();
        kelvo::SortableRows rows;
        rows.SetColumns(kColumns);
        LoadRows(rows);
        state.counters["heap MB"] = static_cast<double>(HeapInUse() - before) / (1 << 20);
        benchmark::DoNotOptimize(rows.RowCount());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kRows));
}
BENCHMARK(BM_LoadRows)->Unit(benchmark::kMillisecond)->Iterations(2);

// The plain way: one std::string per cell.
void BM_LoadRowsAsStrings(benchmark::State& state)
{
    for (auto _ : state) {
        const std::size_t before = HeapInUse();
        std::vector<std::array<std::string, 11>> table;
        table.reserve(kRows);
        for (std::size_t row = 0; row < kRows; ++row) {
            const std::vector<std::string_view> texts = RowTexts(row).Texts();
            std::array<std::string, 11> cells;
            for (std::size_t column = 0; column < cells.size(); ++column)
                cells[column] = texts[column];
            table.push_back(std::move(cells));
        }
        state.counters["heap MB"] = static_cast<double>(HeapInUse() - before) / (1 << 20);
        benchmark::DoNotOptimize(table.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kRows));
}
BENCHMARK(BM_LoadRowsAsStrings)->Unit(benchmark::kMillisecond)->Iterations(2);

// One sort of the million rows; the rows go back to their loaded order (by Number) untimed.
void BM_SortRows(benchmark::State& state)
{
    const int column = static_cast<int>(state.range(0));
    kelvo::SortableRows rows;
    rows.SetColumns(kColumns);
    LoadRows(rows);
    for (auto _ : state) {
        rows.Sort(column, true);
        state.PauseTiming();
        rows.Sort(0, true);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kRows));
}
BENCHMARK(BM_SortRows)->Arg(kDecStartLba)->Arg(kFileName)->Unit(benchmark::kMillisecond);

// The same column as a vector of strings, sorted with the same comparison made afresh for every pair.
void BM_SortStrings(benchmark::State& state)
{
    const int column = static_cast<int>(state.range(0));
    std::vector<std::string> loaded;
    loaded.reserve(kRows);
    for (std::size_t row = 0; row < kRows; ++row)
        loaded.emplace_back(RowTexts(row).Texts()[static_cast<std::size_t>(column)]);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::string> texts = loaded;
        state.ResumeTiming();
        std::stable_sort(texts.begin(), texts.end(),
                         [](const std::string& a, const std::string& b) { return kelvo::CompareCells(a, b) < 0; });
        benchmark::DoNotOptimize(texts.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kRows));
}
BENCHMARK(BM_SortStrings)->Arg(kDecStartLba)->Arg(kFileName)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

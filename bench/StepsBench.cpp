// Extract File and Rebuild File on a 1 GiB archive of 10,000 entries, beside a
// plain copy of the same bytes into the same files; and Extract LBA of a
// 100,000-entry table out of offset order.
//
//   KELVO_BENCH_DIR   where the archive goes (default /tmp; needs ~3 GiB)
//   KELVO_PLUGIN_DIR / KELVO_TEST_PLUGIN_DIR   the built plug-ins (set by CMake)
#include "BinaryFile.h"
#include "FourSteps.h"
#include "HelperSource.h"
#include "LbaIndex.h"
#include "PluginLibrary.h"
#include "PluginModuleFile.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kEntries = 10000;
constexpr std::uint64_t kArchiveBytes = 1ull << 30;
constexpr std::uint32_t kEntryBytes = static_cast<std::uint32_t>((kArchiveBytes / kEntries) & ~2047ull) - 1000;

class QuietFeedback : public StepFeedback {
public:
    void ShowMessageBox(const CString& text, BoxIcon) override { std::fprintf(stderr, "%s\n", text.c_str()); }
    void LogLine(const CString&) override {}
    void SetStatusText(const CString&) override {}
    void SetProgress(int) override {}
    bool AbortRequested() override { return false; }
    void SetPaneText(StatusPane, const CString&) override {}
};

std::string BenchFolder()
{
    const char* dir = std::getenv("KELVO_BENCH_DIR");
    std::string folder = std::string(dir && *dir ? dir : "/tmp") + "/kelvo-bench/";
    fs::create_directories(folder);
    ::setenv("KELVO_TEMP_DIR", (folder + "temp").c_str(), 0);
    return folder;
}

StepInputs InputsFor(const std::string& plugin, const std::string& folder, const std::string& name)
{
    StepInputs inputs;
    PluginModuleFile module;
    std::string error;
    PluginCallError callError;
    ReadPluginModuleFile(plugin, module, error);
    PluginLibrary::CallInt(plugin, "Onopencheck", 0, inputs.openMode, callError);
    inputs.trailer = module.trailer;
    inputs.pluginPath = plugin;
    inputs.bigFolder = folder.c_str();
    inputs.bigName = name.c_str();
    return inputs;
}

// A Pursuit Force PAK of 10,000 sector-aligned entries, 1 GiB in all.
struct ArchiveFixture {
    std::string folder = BenchFolder();
    std::string name = "BENCH.PAK";
    StepInputs inputs = InputsFor(std::string(KELVO_PLUGIN_DIR) + "/pursuit-pak.kvx", folder, name);
    std::vector<std::pair<std::uint64_t, std::uint32_t>> entries;

    ArchiveFixture()
    {
        const std::uint64_t table = 140 + 16ull * kEntries;
        std::uint64_t start = (table + 20 * kEntries + 2047) & ~2047ull;
        std::string head(static_cast<std::size_t>(start), '\0');
        kelvo::StoreLE32(reinterpret_cast<unsigned char*>(head.data()) + 4, kEntries);
        std::string names;
        for (std::uint32_t i = 0; i < kEntries; ++i) {
            auto* record = reinterpret_cast<unsigned char*>(head.data()) + 140 + 16 * i;
            kelvo::StoreLE32(record, static_cast<std::uint32_t>(start));
            kelvo::StoreLE32(record + 4, kEntryBytes);
            kelvo::StoreLE32(record + 12, static_cast<std::uint32_t>(names.size()));
            names += "dir" + std::to_string(i % 50) + "\\entry" + std::to_string(i) + ".bin";
            names += '\0';
            entries.emplace_back(start, kEntryBytes);
            start += (kEntryBytes + 2047) & ~2047u;
        }
        head.replace(static_cast<std::size_t>(table), names.size(), names);
        const std::string path = folder + name;
        std::uint64_t size = 0;
        if (GetFileSize(path, size) && size == start)
            return;
        BinaryFile out;
        out.CreateOrTruncate(path);
        out.Write(head);
        std::string block(1 << 20, '\0');
        for (std::size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<char>((i * 2654435761u) >> 13);
        for (std::uint64_t done = head.size(); done < start; done += block.size())
            out.Write(block.data(), static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), start - done)));
    }
};

ArchiveFixture& Archive()
{
    static ArchiveFixture archive;
    return archive;
}

void PrepareList(ArchiveFixture& archive)
{
    QuietFeedback feedback;
    RunExtractLbaStep(archive.inputs, feedback);
}

void BM_ExtractFile(benchmark::State& state)
{
    ArchiveFixture& archive = Archive();
    PrepareList(archive);
    QuietFeedback feedback;
    for (auto _ : state) {
        Mode3HeaderStore mode3;
        if (RunExtractFileStep(archive.inputs, feedback, mode3).after != AfterStep::Done)
            state.SkipWithError("Extract File failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kEntries * kEntryBytes);
}

// The same bytes into the same files, with nothing else around it.
void BM_PlainCopyOut(benchmark::State& state)
{
    ArchiveFixture& archive = Archive();
    const std::string out = archive.folder + "@plain/";
    std::vector<char> buffer(1 << 20);
    for (auto _ : state) {
        BinaryFile in;
        in.OpenRead(archive.folder + archive.name);
        for (std::uint32_t i = 0; i < kEntries; ++i) {
            const std::string path = out + "dir" + std::to_string(i % 50) + "/entry" + std::to_string(i) + ".bin";
            MakeDirectories(path);
            BinaryFile file;
            file.CreateOrTruncate(path);
            auto [start, size] = archive.entries[i];
            for (std::uint64_t done = 0; done < size;) {
                const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), size - done));
                in.ReadAt(start + done, buffer.data(), chunk);
                file.Write(buffer.data(), chunk);
                done += chunk;
            }
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kEntries * kEntryBytes);
}

void BM_RebuildFile(benchmark::State& state)
{
    ArchiveFixture& archive = Archive();
    PrepareList(archive);
    QuietFeedback feedback;
    Mode3HeaderStore mode3;
    RunExtractFileStep(archive.inputs, feedback, mode3);
    for (auto _ : state)
        if (RunRebuildFileStep(archive.inputs, feedback).after != AfterStep::Done)
            state.SkipWithError("Rebuild File failed");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kEntries * kEntryBytes);
}

// The extracted files back to back into one file, with nothing else around it.
void BM_PlainCopyIn(benchmark::State& state)
{
    ArchiveFixture& archive = Archive();
    const std::string folder = archive.folder + "@" + archive.name + "/";
    std::vector<char> buffer(1 << 20);
    const std::string padding(2048, '\0');
    for (auto _ : state) {
        BinaryFile out;
        out.CreateOrTruncate(archive.folder + "plain-rebuilt.bin");
        for (std::uint32_t i = 0; i < kEntries; ++i) {
            BinaryFile in;
            in.OpenRead(folder + "dir" + std::to_string(i % 50) + "/entry" + std::to_string(i) + ".bin");
            std::uint64_t size = 0;
            in.Size(size);
            for (std::uint64_t done = 0; done < size;) {
                const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), size - done));
                in.ReadAt(done, buffer.data(), chunk);
                out.Write(buffer.data(), chunk);
                done += chunk;
            }
            out.Write(padding.data(), static_cast<std::size_t>((2048 - size % 2048) % 2048));
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kEntries * kEntryBytes);
}

// 100,000 entries listed in descending offset order, sorted by the step.
void BM_ExtractLbaOutOfOrder(benchmark::State& state)
{
    constexpr std::uint32_t kCount = 100000;
    const std::string folder = BenchFolder();
    std::string probe(8 + 48ull * kCount, '\0');
    auto* bytes = reinterpret_cast<unsigned char*>(probe.data());
    kelvo::StoreLE32(bytes, kCount);
    for (std::uint32_t i = 0; i < kCount; ++i) {
        unsigned char* record = bytes + 8 + 48ull * i;
        kelvo::StoreLE32(record, (kCount - i) * 2048u);
        kelvo::StoreLE32(record + 4, 100);
        const std::string name = "e" + std::to_string(i);
        std::copy(name.begin(), name.end(), record + 16);
    }
    BinaryFile out;
    out.CreateOrTruncate(folder + "ORDER.PRB");
    out.Write(probe);
    out.Close();
    StepInputs inputs = InputsFor(std::string(KELVO_TEST_PLUGIN_DIR) + "/probe.kvx", folder, "ORDER.PRB");
    QuietFeedback feedback;
    for (auto _ : state)
        if (RunExtractLbaStep(inputs, feedback).after != AfterStep::Done)
            state.SkipWithError("Extract LBA failed");
}

} // namespace

BENCHMARK(BM_ExtractFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PlainCopyOut)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_RebuildFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PlainCopyIn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ExtractLbaOutOfOrder)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();

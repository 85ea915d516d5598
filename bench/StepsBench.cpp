// Extract File and Rebuild File beside the tools a user would compare them
// with, measured back to back in the same run: "cp -r" of the extracted
// folder and "cat" of the entry files into one, each with the peak memory of
// the step; and Extract LBA of a 100,000-entry table out of offset order.
//
//   KELVO_BENCH_DIR     where the archive goes (default /tmp); run it once on
//                       ext4 and once on tmpfs (scripts/bench-steps.sh does)
//   KELVO_BENCH_ROUNDS  rounds of each comparison, Kelvo and its peer going
//                       first in turn; the best counts (default 6)
//   KELVO_PLUGIN_DIR / KELVO_TEST_PLUGIN_DIR   the built plug-ins (set by CMake)
#include "BinaryFile.h"
#include "ByteOrder.h"
#include "CpuUsage.h"
#include "FourSteps.h"
#include "LbaIndex.h"
#include "PluginLibrary.h"
#include "PluginModuleFile.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Beyond 1 GiB the entries repeat 512 MiB of distinct bytes, so the archive,
// the extraction and a peer's copy stay under 6 GB of scratch space.
constexpr std::uint64_t kDistinctBytesBeyondOneGiB = 512ull << 20;

class QuietFeedback : public StepFeedback {
public:
    void ShowMessageBox(const CString& text, BoxIcon) override { std::fprintf(stderr, "%s\n", text.c_str()); }
    void LogLine(const CString&) override {}
    void SetStatusText(const CString&) override {}
    void SetProgress(int) override {}
    bool AbortRequested() override { return false; }
    void ShowFileName(const CString&) override {}
    void ShowAmount(const CString&) override {}
    void ShowPadding(int) override {}
    void ShowListColumns(int) override {}
    void ShowProgressRestart() override {}
};

std::string BenchFolder()
{
    const char* dir = std::getenv("KELVO_BENCH_DIR");
    std::string folder = std::string(dir && *dir ? dir : "/tmp") + "/kelvo-bench/";
    fs::create_directories(folder);
    ::setenv("KELVO_TEMP_DIR", (folder + "temp").c_str(), 0);
    return folder;
}

int Rounds()
{
    const char* rounds = std::getenv("KELVO_BENCH_ROUNDS");
    return rounds && std::atoi(rounds) > 0 ? std::atoi(rounds) : 6;
}

const char* FileSystemName(const std::string& folder)
{
    struct statfs info {};
    if (::statfs(folder.c_str(), &info) != 0)
        return "?";
    switch (info.f_type) {
    case 0xEF53: return "ext4";
    case 0x01021994: return "tmpfs";
    case 0x58465342: return "xfs";
    case 0x9123683E: return "btrfs";
    default: return "other";
    }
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

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

struct Timing {
    double seconds = -1; // wall clock; negative when the run failed
    double cpu = 0;      // user plus system seconds
};

// Runs a program (stdout into outPath when given, in folder when given).
Timing TimeProgram(const std::vector<std::string>& args, const std::string& folder = {}, const std::string& outPath = {})
{
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const double cpuBefore = UsedSoFar(Who::Children).Total();
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        if (!folder.empty() && ::chdir(folder.c_str()) != 0)
            ::_exit(126);
        if (!outPath.empty()) {
            const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (out < 0 || ::dup2(out, 1) < 0)
                ::_exit(126);
        }
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    const double seconds = Seconds(start);
    const bool succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return {succeeded ? seconds : -1, UsedSoFar(Who::Children).Total() - cpuBefore};
}

// Times a step of this process.
template <class Step>
Timing TimeStep(Step&& step)
{
    const double cpuBefore = UsedSoFar(Who::Self).Total();
    const auto start = std::chrono::steady_clock::now();
    step();
    const double seconds = Seconds(start);
    return {seconds, UsedSoFar(Who::Self).Total() - cpuBefore};
}

// The peak resident memory from here on is measured by PeakMiB.
void ResetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

double PeakMiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024;
    return -1;
}

// A Pursuit Force PAK of sector-aligned entries: 10,000 of them filling gib
// GiB, or count entries of entryBytes each.
struct ArchiveFixture {
    std::string folder = BenchFolder();
    std::string name;
    std::string label; // what the figures are of
    StepInputs inputs;
    std::uint32_t entries = 10000;
    std::uint32_t entryBytes = 0;
    std::uint32_t distinct = entries; // entries with their own bytes; the rest repeat them
    std::vector<std::string> entryNames; // relative to the extraction folder

    explicit ArchiveFixture(std::uint64_t gib)
        : name("BENCH" + std::to_string(gib) + "G.PAK"), label(std::to_string(gib) + " GiB (10000 entries)")
    {
        entryBytes = static_cast<std::uint32_t>(((gib << 30) / entries) & ~2047ull) - 1000;
        const std::uint64_t stride = (entryBytes + 2047) & ~2047u;
        if (gib > 1)
            distinct = static_cast<std::uint32_t>(kDistinctBytesBeyondOneGiB / stride);
        Write();
    }
    ArchiveFixture(std::uint32_t count, std::uint32_t bytes)
        : name("BENCH" + std::to_string(count) + "X" + std::to_string(bytes) + ".PAK"),
          label(std::to_string(count) + " entries of " + std::to_string(bytes / 1024) + " KiB"), entries(count),
          entryBytes(bytes), distinct(count)
    {
        Write();
    }

    void Write()
    {
        inputs = InputsFor(std::string(KELVO_PLUGIN_DIR) + "/pursuit-pak.kvx", folder, name);
        const std::uint64_t stride = (entryBytes + 2047) & ~2047u;
        const std::uint64_t table = 140 + 16ull * entries;
        const std::uint64_t first = (table + 20 * entries + 2047) & ~2047ull;
        std::string head(static_cast<std::size_t>(first), '\0');
        kelvo::StoreLE32(reinterpret_cast<unsigned char*>(head.data()) + 4, entries);
        std::string names;
        for (std::uint32_t i = 0; i < entries; ++i) {
            auto* record = reinterpret_cast<unsigned char*>(head.data()) + 140 + 16 * i;
            kelvo::StoreLE32(record, static_cast<std::uint32_t>(first + stride * (i % distinct)));
            kelvo::StoreLE32(record + 4, entryBytes);
            kelvo::StoreLE32(record + 12, static_cast<std::uint32_t>(names.size()));
            const std::string dir = "dir" + std::to_string(i % 50), file = "entry" + std::to_string(i) + ".bin";
            names += dir + "\\" + file;
            names += '\0';
            entryNames.push_back(dir + "/" + file);
        }
        head.replace(static_cast<std::size_t>(table), names.size(), names);
        const std::uint64_t end = first + stride * distinct;
        BinaryFile out;
        fs::remove(folder + name);
        bool written = out.CreateExclusive(folder + name) && out.Write(head);
        std::string block(1 << 20, '\0');
        for (std::size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<char>((i * 2654435761u) >> 13);
        for (std::uint64_t done = head.size(); written && done < end; done += block.size())
            written = out.Write(block.data(), static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), end - done)));
        if (!written || !out.Close()) {
            std::perror(("writing " + folder + name).c_str());
            std::exit(1);
        }
        QuietFeedback feedback;
        RunExtractLbaStep(inputs, feedback);
    }
    ~ArchiveFixture()
    {
        for (const auto& item : fs::directory_iterator(folder))
            if (item.path().filename().string().find(name) != std::string::npos)
                fs::remove_all(item.path());
    }

    std::string Extraction() const { return folder + "@" + name + "/"; }
    std::uint64_t EntryTotal() const { return std::uint64_t(entries) * entryBytes; }

    // Entries that repeat bytes become hard links to the entry they repeat:
    // the folder holds the same bytes under the same names in far less space.
    void LinkRepeatedEntries() const
    {
        for (std::uint32_t i = distinct; i < entries; ++i) {
            const std::string path = Extraction() + entryNames[i];
            fs::remove(path);
            fs::create_hard_link(Extraction() + entryNames[i % distinct], path);
        }
    }
};

struct Best {
    double kelvo = 1e30, peer = 1e30, kelvoCpu = 1e30, peerCpu = 1e30, peakMiB = 0;
    void Take(const Timing& kelvoRun, const Timing& peerRun, double peak)
    {
        kelvo = std::min(kelvo, kelvoRun.seconds);
        kelvoCpu = std::min(kelvoCpu, kelvoRun.cpu);
        if (peerRun.seconds >= 0) {
            peer = std::min(peer, peerRun.seconds);
            peerCpu = std::min(peerCpu, peerRun.cpu);
        }
        peakMiB = std::max(peakMiB, peak);
    }
    double Speed() const { return peer / kelvo; }
    double CpuRatio() const { return kelvoCpu / peerCpu; }
};

// Extract File against "cp -r" of its folder, Rebuild File against "cat" of
// the entry files.
void CompareWithPeers(benchmark::State& state, ArchiveFixture& archive)
{
    const std::string copy = archive.folder + "cp-copy/", catOut = archive.folder + "cat-out.bin";
    const std::string rebuilt = archive.folder + "NEW-" + archive.name;
    Best extract, rebuild;
    for (auto _ : state) {
        for (int round = 0; round < Rounds(); ++round) {
            // Kelvo and its peer take turns at going first, so neither always
            // meets the machine right after the other has filled its caches.
            // The first round extracts first: cp needs the extraction.
            const bool peerFirst = round % 2 == 1;
            QuietFeedback feedback;
            Timing cp, cat, extractStep, rebuildStep;
            const auto runCp = [&] {
                cp = TimeProgram({"cp", "-r", archive.Extraction(), copy});
                fs::remove_all(copy);
                ::sync();
            };
            const auto runCat = [&] {
                std::vector<std::string> command = {"cat"};
                command.insert(command.end(), archive.entryNames.begin(), archive.entryNames.end());
                ::sync();
                cat = TimeProgram(command, archive.Extraction(), catOut);
                fs::remove(catOut);
                ::sync();
            };

            if (peerFirst)
                runCp();
            fs::remove_all(archive.Extraction());
            ::sync();
            ResetPeakMemory();
            extractStep = TimeStep([&] {
                Mode3HeaderStore mode3;
                if (RunExtractFileStep(archive.inputs, feedback, mode3).after != AfterStep::Done)
                    state.SkipWithError("Extract File failed");
            });
            const double extractPeak = PeakMiB();
            archive.LinkRepeatedEntries();
            ::sync();
            if (!peerFirst)
                runCp();
            extract.Take(extractStep, cp, extractPeak);

            if (peerFirst)
                runCat();
            fs::remove(rebuilt);
            ::sync();
            ResetPeakMemory();
            rebuildStep = TimeStep([&] {
                if (RunRebuildFileStep(archive.inputs, feedback).after != AfterStep::Done)
                    state.SkipWithError("Rebuild File failed");
            });
            const double rebuildPeak = PeakMiB();
            fs::remove(rebuilt);
            ::sync();
            if (!peerFirst)
                runCat();
            rebuild.Take(rebuildStep, cat, rebuildPeak);
            // Every round, so the spread between rounds shows beside the best.
            std::fprintf(stderr,
                         "  round %2d%s: Extract File %.3f s (cpu %.3f), cp -r %.3f s (cpu %.3f); "
                         "Rebuild File %.3f s (cpu %.3f), cat %.3f s (cpu %.3f)\n",
                         round + 1, peerFirst ? " (peers first)" : "", extractStep.seconds, extractStep.cpu, cp.seconds,
                         cp.cpu, rebuildStep.seconds, rebuildStep.cpu, cat.seconds, cat.cpu);
        }
    }
    state.counters["extract_s"] = extract.kelvo;
    state.counters["cp_r_s"] = extract.peer;
    state.counters["extract_speed_vs_cp"] = extract.Speed();
    state.counters["extract_peak_MiB"] = extract.peakMiB;
    state.counters["rebuild_s"] = rebuild.kelvo;
    state.counters["cat_s"] = rebuild.peer;
    state.counters["rebuild_speed_vs_cat"] = rebuild.Speed();
    state.counters["rebuild_peak_MiB"] = rebuild.peakMiB;
    std::printf("\n%s in %s (%s), best of %d rounds:\n"
                "  Extract File %7.3f s   cp -r %7.3f s   speed %.2fx of cp -r   cpu %.2fx   peak %.1f MiB\n"
                "  Rebuild File %7.3f s   cat   %7.3f s   speed %.2fx of cat     cpu %.2fx   peak %.1f MiB\n"
                "  (cpu: Kelvo's least user+system seconds over the peer's; below 1 is less)\n\n",
                archive.label.c_str(), archive.folder.c_str(), FileSystemName(archive.folder),
                Rounds(), extract.kelvo, extract.peer, extract.Speed(), extract.CpuRatio(), extract.peakMiB,
                rebuild.kelvo, rebuild.peer, rebuild.Speed(), rebuild.CpuRatio(), rebuild.peakMiB);
    std::fflush(stdout);
    state.SetBytesProcessed(static_cast<std::int64_t>(archive.EntryTotal()));
}

// An archive of range(0) GiB in 10,000 entries.
void BM_CopyStepsBesidePeers(benchmark::State& state)
{
    ArchiveFixture archive(static_cast<std::uint64_t>(state.range(0)));
    CompareWithPeers(state, archive);
}

// range(0) entries of range(1) KiB: what the steps do per entry (opening,
// checking) weighs most here.
void BM_SmallEntriesBesidePeers(benchmark::State& state)
{
    ArchiveFixture archive(static_cast<std::uint32_t>(state.range(0)), static_cast<std::uint32_t>(state.range(1) * 1024));
    CompareWithPeers(state, archive);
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
        std::string name = "e";
        name += std::to_string(i); // "e" + to_string() trips a false -Wrestrict in GCC 12
        std::copy(name.begin(), name.end(), record + 16);
    }
    BinaryFile out;
    fs::remove(folder + "ORDER.PRB");
    if (!out.CreateExclusive(folder + "ORDER.PRB") || !out.Write(probe) || !out.Close())
        state.SkipWithError("writing the table failed");
    StepInputs inputs = InputsFor(std::string(KELVO_TEST_PLUGIN_DIR) + "/probe.kvx", folder, "ORDER.PRB");
    QuietFeedback feedback;
    for (auto _ : state)
        if (RunExtractLbaStep(inputs, feedback).after != AfterStep::Done)
            state.SkipWithError("Extract LBA failed");
}

} // namespace

BENCHMARK(BM_CopyStepsBesidePeers)->Arg(1)->Arg(4)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_SmallEntriesBesidePeers)->Args({5000, 100})->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ExtractLbaOutOfOrder)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();

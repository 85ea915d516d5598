// Every plug-in's valid fixture, damaged a few hundred ways from a fixed
// seed, through the four steps: no crash, no hang, no file outside the
// scratch folder, no write that runs into the file-size limit, and every
// refusal an error text. The valid fixture itself must pass all four.
#include "IsolatedCase.h"
#include "MutationRows.h"
#include "Mutator.h"
#include "PluginUnderTest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
#include <set>

namespace mutation {

// Failure output names the plug-in, not the row's bytes.
void PrintTo(const MutationRow& row, std::ostream* out)
{
    *out << row.deliverable;
}

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kSeed = 20240611;
// Past this many failing cases of one plug-in, only the count is shown.
constexpr unsigned kShownFailures = 10;

std::uint64_t SeedOf(const std::string& deliverable)
{
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (unsigned char c : deliverable)
        hash = (hash ^ c) * 1099511628211ull;
    return kSeed ^ hash;
}

std::string TestName(const ::testing::TestParamInfo<MutationRow>& info)
{
    std::string name = info.param.deliverable;
    for (char& c : name)
        if (c == '-')
            c = '_';
    return name;
}

// A refusal's text: a "Code ..." message, or the text of a zlib result that
// a plug-in shows for its own directory, or the steps show with the entry
// they stopped at ("zlib 1.2.3 : ... [-3]\nFilename: [name]").
bool IsErrorText(const std::string& message)
{
    static const std::regex zlibResult("zlib 1\\.2\\.3 : [^\\n]+ \\[-?[0-9]+\\]\n(Filename: \\[.*\\])?");
    return message.rfind("Code ", 0) == 0 || std::regex_match(message, zlibResult);
}

// What is wrong with a case's outcome, one line each; empty when it is sound.
std::string Problems(const CaseOutcome& outcome, bool mustComplete)
{
    std::string problems;
    auto add = [&](const std::string& text) { problems += "\n    " + text; };
    if (outcome.end == CaseOutcome::End::Crashed)
        add("crashed: " + outcome.howItEnded);
    if (outcome.end == CaseOutcome::End::TimedOut)
        add("hung: " + outcome.howItEnded);
    const std::string tooLarge = std::strerror(EFBIG);
    for (const StepRecord& record : outcome.steps) {
        if (record.after == AfterStep::Done)
            continue;
        if (record.after == AfterStep::PluginUnusable)
            add(record.step + ": the plug-in could not be called: " + record.message);
        else if (!IsErrorText(record.message))
            add(record.step + ": refused without a \"Code ...\" text: [" + record.message + "]");
        if (record.message.find(tooLarge) != std::string::npos)
            add(record.step + ": a write ran into the file-size limit: " + record.message);
    }
    if (mustComplete && outcome.end == CaseOutcome::End::Finished &&
        (outcome.steps.size() != 4 || outcome.steps.back().after != AfterStep::Done))
        add("the valid fixture did not pass the four steps: " +
            (outcome.steps.empty() ? std::string("no step ran") : outcome.steps.back().message));
    for (const std::string& path : outcome.strayFiles)
        add("wrote outside the scratch folder: " + path);
    for (const std::string& path : outcome.oversizeFiles)
        add("grew a file to the file-size limit: " + path);
    return problems;
}

class PluginMutation : public ::testing::TestWithParam<MutationRow> {};

} // namespace

TEST_P(PluginMutation, DamagedFixturesEndInCodeMessages)
{
    const MutationRow& row = GetParam();
    const std::string plugin = kit::PluginPath(row.deliverable);
    ASSERT_TRUE(fs::exists(plugin)) << plugin;
    const Fixture fixture = row.makeFixture();
    const std::uint64_t seed = SeedOf(row.deliverable);

    unsigned failed = 0, completed = 0;
    std::map<std::string, unsigned> refusedBy;
    for (unsigned number = 0; number <= row.cases; ++number) {
        const MutatedCase mutated = Mutate(fixture, seed, number);
        const CaseOutcome outcome = RunIsolatedCase(plugin, fixture, mutated.files, CaseLimits{});
        const std::string problems = Problems(outcome, number == 0);
        if (!problems.empty() && ++failed <= kShownFailures)
            ADD_FAILURE() << row.deliverable << ", " << mutated.description << problems;
        if (!outcome.steps.empty() && outcome.steps.back().after != AfterStep::Done)
            ++refusedBy[outcome.steps.back().step];
        else if (outcome.steps.size() == 4)
            ++completed;
    }
    EXPECT_EQ(failed, 0u) << "cases of " << row.deliverable << " failed (at most " << kShownFailures
                          << " are shown above)";
    std::string refusals;
    for (const auto& [step, count] : refusedBy)
        refusals += ", " + std::to_string(count) + " refused by " + step;
    std::printf("%s: %u cases, %u through all four steps%s\n", row.deliverable.c_str(), row.cases + 1, completed,
                refusals.c_str());
}

INSTANTIATE_TEST_SUITE_P(EveryPlugin, PluginMutation, ::testing::ValuesIn(MutationRows()), TestName);

TEST(MutationTable, EveryBuiltPluginHasARow)
{
    std::set<std::string> rows;
    for (const MutationRow& row : MutationRows())
        EXPECT_TRUE(rows.insert(row.deliverable).second) << row.deliverable << " has two rows";
    for (const auto& item : fs::directory_iterator(KELVO_PLUGIN_DIR)) {
        if (item.path().extension() != ".kvx")
            continue;
        const std::string deliverable = item.path().stem().string();
        EXPECT_TRUE(rows.count(deliverable)) << deliverable << " has no row in tests/mutation/MutationRows.cpp";
    }
}

} // namespace mutation

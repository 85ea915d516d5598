#include "PluginTestBase.h"

#include <cstdio>
#include <functional>

namespace kit {

void ExpectExports(const PluginUnderTest& plugin, const ExpectedExports& expected)
{
    EXPECT_EQ(plugin.FileId(), expected.fileId.c_str());
    EXPECT_EQ(ReadableFilter(plugin.Open1()), expected.open1);
    if (expected.open2.empty()) {
        EXPECT_FALSE(plugin.HasExport("OnOpen2"));
    } else {
        EXPECT_EQ(ReadableFilter(plugin.Open2()), expected.open2);
    }
    EXPECT_EQ(plugin.Padding(), expected.padding);
    EXPECT_EQ(plugin.OpenCheck(), expected.openCheck);
    EXPECT_EQ(plugin.TrailerFields(), expected.trailer);
}

namespace {

// A second run patches the same NEW- file again and must succeed alike.
::testing::AssertionResult RunRebuild(Rebuilds runs, const std::function<StepResult()>& rebuild)
{
    for (int call = 0; call < static_cast<int>(runs); ++call)
        if (const auto result = rebuild(); result.failed)
            return ::testing::AssertionFailure() << "Rebuild LBA, run " << call + 1 << ": " << result.message;
    return ::testing::AssertionSuccess();
}

} // namespace

::testing::AssertionResult ListAndRebuild(const PluginUnderTest& plugin, const ScratchFolder& dir,
                                          const OneFileRebuild& files)
{
    dir.Write(files.big, files.original);
    if (const auto listed = plugin.ExtractLba(dir.Path(), files.big); listed.failed)
        return ::testing::AssertionFailure() << "Extract LBA: " << listed.message;
    dir.Write("NEW-" + files.big, files.rebuilt.empty() ? files.original : files.rebuilt);
    dir.Write(files.big + "-relink" + plugin.ListSuffix(), files.relink);
    return RunRebuild(files.runs, [&] { return plugin.RebuildLba(dir.Path(), files.big); });
}

::testing::AssertionResult PairedPluginTest::ListAndRebuild(const std::string& table, const std::string& relink,
                                                            Rebuilds runs)
{
    dir.Write(m_tableName, table);
    if (const auto listed = Extract(); listed.failed)
        return ::testing::AssertionFailure() << "Extract LBA: " << listed.message;
    dir.Write(m_tableName + "-relink" + plugin.ListSuffix(), relink);
    return RunRebuild(runs, [this] { return Rebuild(); });
}

void ExpectDamagedFilesRefused(const PluginUnderTest& plugin, const ScratchFolder& dir, const std::string& name,
                               std::span<const std::string> damaged)
{
    const std::string refusal = "Code 101t - Error!!! damaged or truncated file " + dir.File(name);
    for (std::size_t i = 0; i < damaged.size(); ++i) {
        dir.Write(name, damaged[i]);
        const auto result = plugin.ExtractLba(dir.Path(), name);
        EXPECT_TRUE(result.failed) << "damaged case " << i;
        EXPECT_EQ(result.message.rfind(refusal, 0), 0u) << "damaged case " << i << ": " << result.message;
    }
}

void ExpectEntryInsideHeaderRefused(const PluginUnderTest& plugin, const ScratchFolder& dir, const std::string& name,
                                    const std::string& bytes)
{
    dir.Write(name, bytes);
    const std::string message = plugin.ExtractLba(dir.Path(), name).message;
    EXPECT_EQ(message.rfind("Code 101h - Error!!! " + dir.File(name) + ": entry ", 0), 0u) << message;
    EXPECT_NE(message.find(", inside the header, "), std::string::npos) << message;
    EXPECT_FALSE(dir.Exists(name + plugin.ListSuffix()));
}

void ExpectPairedStepFailures(const PluginUnderTest& plugin, const ScratchFolder& dir, const PairedNames& names)
{
    const std::string& d = dir.Path();
    EXPECT_EQ(plugin.ExtractLba(d, "", d, names.table).message, "Code 100a - Error No BigFile Selected ");
    EXPECT_EQ(plugin.ExtractLba(d, names.big, d, "").message, "Code 100b - Error No TableFile Selected ");
    EXPECT_EQ(plugin.ExtractLba(d, names.big, d, names.missingTable).message,
              "Code 101 - Error Opening " + dir.File(names.missingTable));

    const std::string suffix = plugin.ListSuffix();
    const std::string relinkList = names.table + "-relink" + suffix;
    EXPECT_EQ(plugin.RebuildLba(d, "", d, names.table).message, "Code 400a - Error No BigFile Selected ");
    EXPECT_EQ(plugin.RebuildLba(d, names.big, d, "").message, "Code 400b - Error No TableFile Selected ");
    EXPECT_EQ(plugin.RebuildLba(d, names.big, d, names.table).message, "Code 402 - Error Opening " + dir.File(relinkList));
    dir.Write(relinkList, "");
    EXPECT_EQ(plugin.RebuildLba(d, names.big, d, names.table).message,
              "Code 404- Error Opening " + dir.File(names.table + ".tqx"));
    dir.Write(names.goneTable + "-relink" + suffix, "");
    dir.Write(names.goneTable + ".tqx", "");
    EXPECT_EQ(plugin.RebuildLba(d, names.big, d, names.goneTable).message,
              (names.tableOpensFirst ? "Code 401 - Error Opening " : "Code 405- Error Opening ") +
                  dir.File(names.goneTable));
    EXPECT_FALSE(dir.Exists("NEW-" + names.table)) << "a failed rebuild leaves no empty copy behind";
    EXPECT_FALSE(dir.Exists("NEW-" + names.goneTable));

    for (const std::string& written : {relinkList, names.goneTable + "-relink" + suffix, names.goneTable + ".tqx"})
        std::remove(dir.File(written).c_str());
}

void ExpectOneFileStepFailures(const PluginUnderTest& plugin, const ScratchFolder& dir, const OneFileCase& files)
{
    const std::string& d = dir.Path();
    dir.Write(files.big, files.bytes);
    EXPECT_EQ(plugin.ExtractLba(d, "").message, "Code 100a - Error No BigFile Selected ");
    EXPECT_EQ(plugin.ExtractLba(d, "MISSING-" + files.big).message,
              "Code 101 - Error Opening " + dir.File("MISSING-" + files.big));
    for (const auto& [name, bytes] : files.badHeaders) {
        dir.Write(name, bytes);
        EXPECT_EQ(plugin.ExtractLba(d, name).message, "Code 101a - invalid file header " + dir.File(name));
        EXPECT_FALSE(dir.Exists(name + plugin.ListSuffix()));
        std::remove(dir.File(name).c_str());
    }

    const std::string relinkList = files.big + "-relink" + plugin.ListSuffix();
    EXPECT_EQ(plugin.RebuildLba(d, "").message, "Code 400a - Error No BigFile Selected ");
    EXPECT_EQ(plugin.RebuildLba(d, files.big).message, "Code 401 - Error Opening " + dir.File("NEW-" + files.big));
    dir.Write("NEW-" + files.big, files.bytes);
    EXPECT_EQ(plugin.RebuildLba(d, files.big).message, "Code 402 - Error Opening " + dir.File(relinkList));
    dir.Write(relinkList, "");
    EXPECT_EQ(plugin.RebuildLba(d, files.big).message, "Code 404- Error Opening " + dir.File(files.big + ".tqx"));
    EXPECT_TRUE(dir.Read("NEW-" + files.big) == files.bytes) << "a failed rebuild writes nothing";

    for (const std::string& written : {relinkList, "NEW-" + files.big})
        std::remove(dir.File(written).c_str());
}

} // namespace kit

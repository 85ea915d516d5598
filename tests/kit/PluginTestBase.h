// What the tests of every plug-in share: checking the constants a plug-in
// declares, and a two-file plug-in's big file and table file in one scratch
// folder.
#pragma once

#include "PluginUnderTest.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <span>
#include <string>
#include <vector>

namespace kit {

struct ExpectedExports {
    std::string fileId;
    std::string open1;                // filters with '|' for the separator byte
    std::string open2;                // empty: the plug-in has no OnOpen2
    int padding = 2048;
    int openCheck = 1;
    std::vector<std::string> trailer; // the seven trailer fields, in order
};

void ExpectExports(const PluginUnderTest& plugin, const ExpectedExports& expected);

// The files a two-file plug-in's failing steps are run on; table must be a
// valid table already written in the folder, missingTable and goneTable
// names in it that hold no file.
struct PairedNames {
    std::string big;
    std::string table;
    std::string missingTable;
    std::string goneTable;
    bool tableOpensFirst = false;  // REBUILDLBA opens the table before the relink list (Code 401 names it)
};

// The failures every two-file plug-in reports alike: a step with no big file
// or no table file selected (100a/b, 400a/b), a table that cannot be opened
// (101), a rebuild without relink list (402), index (404) or table (405, or
// 401 for formats that open their table first).
// None leaves a rebuilt copy behind. Removes the files it wrote.
void ExpectPairedStepFailures(const PluginUnderTest& plugin, const ScratchFolder& dir, const PairedNames& names);

// The failures every one-file plug-in reports alike: no big file (100a, 400a),
// a big file that cannot be opened (101), files whose header is not the
// format's (101a, no list left), a rebuild without NEW- file (401), relink
// list (402) or index (404); no failed rebuild changes NEW-. The big file is
// written from bytes; the files it wrote are removed.
struct OneFileCase {
    std::string big;
    std::string bytes;                                          // a valid big file
    std::vector<std::pair<std::string, std::string>> badHeaders = {};  // name, bytes
};
void ExpectOneFileStepFailures(const PluginUnderTest& plugin, const ScratchFolder& dir, const OneFileCase& files);

// Each damaged copy of a one-file plug-in's big file, written under name,
// fails to list with "Code 101t" naming that file.
void ExpectDamagedFilesRefused(const PluginUnderTest& plugin, const ScratchFolder& dir, const std::string& name,
                               std::span<const std::string> damaged);
inline void ExpectDamagedFilesRefused(const PluginUnderTest& plugin, const ScratchFolder& dir, const std::string& name,
                                      std::initializer_list<std::string> damaged)
{
    ExpectDamagedFilesRefused(plugin, dir, name, std::span<const std::string>(damaged.begin(), damaged.size()));
}

// A one-file plug-in's big file, written under name, whose entry starts
// inside the header the rebuild keeps: listing it fails with "Code 101h"
// naming that file, and no list is written.
void ExpectEntryInsideHeaderRefused(const PluginUnderTest& plugin, const ScratchFolder& dir, const std::string& name,
                                    const std::string& bytes);

// How often Rebuild LBA runs on the same NEW- file.
enum class Rebuilds { Once = 1, Twice = 2 };

// The usual check of Rebuild LBA on a one-file format: big written from
// original and listed, NEW-big written from rebuilt (the original when
// empty) with the relink list, then Rebuild LBA run, by default twice, as a
// user may run it again on the same NEW- file. Fails with the first failing
// step's message.
struct OneFileRebuild {
    std::string big;
    std::string original;
    std::string relink;     // the relink list's text
    std::string rebuilt = {};
    Rebuilds runs = Rebuilds::Twice;
};
::testing::AssertionResult ListAndRebuild(const PluginUnderTest& plugin, const ScratchFolder& dir,
                                          const OneFileRebuild& files);

class PairedPluginTest : public ::testing::Test {
protected:
    PairedPluginTest(const std::string& deliverable, std::string bigName, std::string tableName)
        : plugin(PluginPath(deliverable)), m_bigName(std::move(bigName)), m_tableName(std::move(tableName))
    {
    }

    // The steps on the big file and a table file (the usual one by default).
    StepResult Extract(const std::string& table = {})
    {
        return plugin.ExtractLba(dir.Path(), m_bigName, dir.Path(), table.empty() ? m_tableName : table);
    }
    StepResult Rebuild(const std::string& table = {})
    {
        return plugin.RebuildLba(dir.Path(), m_bigName, dir.Path(), table.empty() ? m_tableName : table);
    }

    // The usual table file written from table and listed, its relink list
    // written, then Rebuild LBA run (by default twice); the plug-in makes the
    // NEW- table itself.
    ::testing::AssertionResult ListAndRebuild(const std::string& table, const std::string& relink,
                                              Rebuilds runs = Rebuilds::Twice);

    PluginUnderTest plugin;
    ScratchFolder dir;

private:
    std::string m_bigName, m_tableName;
};

} // namespace kit

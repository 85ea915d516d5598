/*
 * Finds and parses one relink list, then merges it by position with the records already held in
 * the context. The count check guards the merge, which indexes both lists with one counter.
 * Failures end in a coded message.
 */
#include "HedRelinkPairing.h"

#include "ExtractContext.h"
#include "FileLookup.h"
#include "OutputFile.h"
#include "PluginFailure.h"
#include "WorkFiles.h"

#include <cerrno>
#include <cstring>

namespace kelvo::hdp {

namespace {

// Used for both parsing and formatting, so the list written has the same columns as the list read.
constexpr int kColumns = 3;
constexpr std::size_t kTableSuffixLength = 5; // "F.HDP" of DATAPF.HDP

} // namespace

std::string HedRelinkListPath(const PluginArguments& arguments)
{
    const std::string& table = arguments.tableName;
    // A table name of five characters or fewer gives an empty stem, which avoids an underflow in
    // the subtraction.
    const std::string stem =
        table.size() > kTableSuffixLength ? table.substr(0, table.size() - kTableSuffixLength) : "";
    return arguments.tableFolder + FindNameIgnoringCase(arguments.tableFolder, stem + ".HED-relink-LBA.TXT");
}

std::vector<LbaListEntry> ReadHedRelinkList(const std::string& path)
{
    LbaListReader reader;
    if (WorkFileProblem problem; !reader.Open(path, &problem))
        FailOpening("Code 102a - Error Opening %s", path, problem);
    std::vector<LbaListEntry> entries;
    std::string line;
    while (reader.NextLine(line)) {
        // The limit is 9 * 3 = 27 characters: an empty line or one of exactly 27 ends the reading,
        // and later lines are ignored.
        if (line.size() <= 9 * kColumns) // no name: the list ends here
            break;
        LbaListEntry entry;
        std::string error;
        if (!ParseLbaListLine(line, kColumns, entry, error))
            Fail("Code 102x - Error!!! line %ld of %s is not a list line (%s); rebuild the data file through "
                 "its HED table to write it again",
                 reader.LineNumber(), path.c_str(), error.c_str());
        entries.push_back(std::move(entry));
    }
    // The loop also ends on a read error; without this test a list cut short would pass as
    // complete.
    if (reader.Failed())
        Fail("Code 102r - Error Reading %s: %s", path.c_str(), std::strerror(errno));
    return entries;
}

void CheckPairing(const ExtractContext& context, const std::string& hedRelinkPath,
                  const std::vector<LbaListEntry>& hedEntries)
{
    const std::vector<LbaListEntry>& records = context.Entries().Entries();
    // Nothing but their order ties the two lists together: with a different
    // count every later record would get another entry's start.
    if (hedEntries.size() != records.size())
        Fail("Code 102b - Error!!! %s holds %zu entries but the table %s has %zu records; rebuild the data file "
             "through the HED table that belongs to this table, then run this step again",
             hedRelinkPath.c_str(), hedEntries.size(), context.Paths().tableFile.c_str(), records.size());
}

// CheckPairing must have passed for the same lists, because hedEntries[i] is not bounds-checked
// here.
void WriteTableRelinkList(const ExtractContext& context, const std::vector<LbaListEntry>& hedEntries)
{
    const std::vector<LbaListEntry>& records = context.Entries().Entries();
    const std::string& relinkPath = context.Paths().relinkList;

    std::string lines;
    for (std::size_t i = 0; i < records.size(); ++i) {
        LbaListEntry line = hedEntries[i];
        line.lbaPos = records[i].lbaPos;
        line.fileName = SanitizeEntryName(line.fileName);
        lines += FormatLbaListLine(line, kColumns);
    }
    OutputFile relink;
    if (!relink.Create(relinkPath))
        Fail("Code 101a - Error Opening %s", relinkPath.c_str());
    // Commit is reached only after a successful Write, and either failure is reported.
    if (!relink.File().Write(lines) || !relink.Commit())
        Fail("Code 101w - Error Writing %s: %s", relinkPath.c_str(), std::strerror(errno));
}

} // namespace kelvo::hdp

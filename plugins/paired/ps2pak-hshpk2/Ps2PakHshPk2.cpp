// PS2PAK archives (PS2): the data lies in numbered part files PS2PAK_0.PK2,
// PS2PAK_1.PK2, ...; the directory is the HSH text file, one line per entry:
//
//   <name> <part> <size> <offset>        decimal; fields are found from the
//                                        line's end, so the name may hold blanks
//
// Part 0 begins with a table of its own, one record per HSH line in HSH order:
//
//   0         u32 N: records
//   4         u32 end of the last entry's data + 3
//   8         u32 B: base the records' offsets count from (also the head's length)
//   12        (4 bytes, kept)
//   16 + 12i  record i: +0 u32 size, +4 u32 offset - B, +8 (4 bytes, kept)
//
// The list's FileID is the part, which the program turns into the part file's
// last digit; its LbaPos column shows the HSH line's number in decimal. The
// rebuild puts every entry into part 0: a new HSH names part 0 for all, and
// the rebuilt part 0's table takes every entry's new size and offset.
#include "ByteOrder.h"
#include "ExtractContext.h"
#include "MessagePump.h"
#include "OutputFile.h"
#include "PluginExports.h"
#include "PluginFileNames.h"
#include "RebuildContext.h"
#include "RecordAccess.h"
#include "RelinkList.h"
#include "WorkFiles.h"

#include <strings.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <string_view>

namespace {

constexpr char kFirstPart[] = "PS2PAK_0.PK2";
constexpr std::uint64_t kBaseField = 8;
constexpr std::uint64_t kEndField = 4;
constexpr std::uint64_t kTableOffset = 16;
constexpr std::uint32_t kMultiPartWord = 2;
constexpr std::uint32_t kEndSlack = 3;
// The LbaPos column holds eight decimal digits.
constexpr std::uint64_t kMostLines = 100000000;

constexpr kelvo::RecordField kFields[] = {
    {.value = kelvo::ListValue::FileSize, .offset = 0},
    {.value = kelvo::ListValue::StartLba, .offset = 4, .base = {.field = kBaseField}},
};
constexpr kelvo::RecordLayout kRecord = {.size = 12, .fields = kFields};

// The HSH lines, each without its line end. A last line without a line feed
// is a line too; empty lines at the end are none.
std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

bool ParseDecimal(std::string_view text, std::uint32_t& value)
{
    if (text.empty() || text.size() > 10)
        return false;
    std::uint64_t number = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + static_cast<unsigned>(c - '0');
    }
    if (number > std::numeric_limits<std::uint32_t>::max())
        return false;
    value = static_cast<std::uint32_t>(number);
    return true;
}

// "<name> <part> <size> <offset>": the name keeps the blank after it, as the
// list has always shown it.
bool ParseHshLine(std::string_view line, LbaListEntry& entry)
{
    std::uint32_t* fields[] = {&entry.fileId, &entry.fileSize, &entry.startLba};
    std::string_view rest = line;
    for (int i = 2; i >= 0; --i) {
        const std::size_t blank = rest.rfind(' ');
        if (blank == std::string_view::npos || !ParseDecimal(rest.substr(blank + 1), *fields[i]))
            return false;
        rest = rest.substr(0, blank);
    }
    if (rest.empty())
        return false;
    entry.fileName = std::string(rest) + ' ';
    return true;
}

// The line number in decimal digits: every reader takes the column's eight
// characters as hexadecimal, so the value is those digits read so.
std::uint32_t DecimalColumn(std::uint64_t number)
{
    std::uint32_t value = 0;
    for (std::uint32_t shift = 0; number != 0; shift += 4, number /= 10)
        value |= static_cast<std::uint32_t>(number % 10) << shift;
    return value;
}

bool IsFirstPart(const std::string& bigName)
{
    return strncasecmp(bigName.c_str(), kFirstPart, sizeof kFirstPart - 1) == 0;
}

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::InputFile& hsh = context.Input();
    const DerivedFileNames& paths = context.Paths();
    kelvo::InputFile pk2;
    if (!pk2.Open(paths.bigFile))
        kelvo::FailOpening("Code 101a - Error Opening %s", paths.bigFile, pk2.Problem());
    const std::uint32_t base = pk2.U32LE(kBaseField);
    if (!IsFirstPart(context.Arguments().bigName))
        kelvo::Fail("Code 101a - invalid bigfile %s", paths.bigFile.c_str());
    const std::uint32_t records = pk2.U32LE(0);

    std::string text(static_cast<std::size_t>(hsh.Size()), '\0');
    if (!text.empty())
        hsh.Read(0, text.data(), text.size());
    const auto lines = SplitLines(text);
    if (lines.size() >= kMostLines)
        kelvo::FailDamaged(hsh.Path(), "its " + std::to_string(lines.size()) +
                                           " lines are more than the list's eight-digit line numbers count");
    for (std::size_t j = 0; j < lines.size(); ++j) {
        LbaListEntry entry;
        if (!ParseHshLine(lines[j], entry))
            kelvo::Fail("Code 101l - Error!!! line %zu of %s is not \"name part size offset\"", j + 1,
                        hsh.Path().c_str());
        entry.lbaPos = DecimalColumn(j);
        context.Entries().Add(std::move(entry));
        context.Entries().SetLastIndexWord(base);
    }
    // The rebuild patches one table record per HSH line.
    if (records != lines.size())
        kelvo::Fail("Code 101n - Error!!! the table of %s holds %u records for the %zu lines of %s; the two files do "
                    "not belong together",
                    paths.bigFile.c_str(), records, lines.size(), hsh.Path().c_str());
    context.Entries().SetMultiPartRecord(kMultiPartWord);
}

// The new HSH line of a relink line: every entry now lies in part 0.
std::string HshLine(const kelvo::RelinkLine& line)
{
    std::string_view name = line.values.fileName;
    if (!name.empty() && name.back() == ' ')
        name.remove_suffix(1);
    return std::string(name) + " 0 " + std::to_string(line.values.fileSize) + ' ' +
           std::to_string(line.values.startLba) + kListLineEnd;
}

void RebuildPartZero(const kelvo::PluginDescriptor& descriptor, const kelvo::PluginArguments& arguments)
{
    kelvo::RequireChosenFiles(descriptor, arguments, "Code 400a - Error No BigFile Selected ",
                              "Code 400b - Error No TableFile Selected ");
    const DerivedFileNames paths = kelvo::DerivePluginFileNames(descriptor, arguments);
    OutputFile hsh;
    if (!hsh.Create(paths.newPatched))
        kelvo::Fail("Code 401 - Error Opening %s", paths.newPatched.c_str());
    const std::uint64_t entries = kelvo::RequireRelinkInputs(paths);
    const std::string& pk2Path = paths.newBigFile;
    BinaryFile pk2;
    std::uint64_t pk2Size = 0;
    if (WorkFileProblem problem; !OpenWorkPatchTarget(pk2Path, pk2, pk2Size, problem))
        kelvo::FailOpening("Code 405- Error Opening %s", pk2Path, problem);

    // One relink line per HSH line, and one table record per line.
    const auto lines = kelvo::ReadRelinkLines(paths.relinkList, entries, descriptor.listColumns);
    if (lines.size() != entries)
        kelvo::Fail("Code 402n - Error!!! %s holds %zu lines for the %llu lines of the HSH file; run Rebuild File "
                    "again",
                    paths.relinkList.c_str(), lines.size(), static_cast<unsigned long long>(entries));
    if (pk2Size < kTableOffset)
        kelvo::Fail("Code 405t - Error!!! %s ends before its table", pk2Path.c_str());
    kelvo::RebuildContext context(arguments, paths, pk2, pk2Size, &pk2Path);
    const std::uint32_t records = context.TargetU32LE(0);
    if (records != lines.size())
        kelvo::Fail("Code 405n - Error!!! the table of %s holds %u records for the %zu lines of the HSH file",
                    pk2Path.c_str(), records, lines.size());

    context.KeepPatchesInHead(kelvo::RebuiltHeadOf(lines, descriptor.padding, pk2Size));
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const kelvo::RelinkLine& line = lines[i];
        PumpMessages();
        if (line.values.fileName.empty())
            kelvo::Fail("Code 402x - Error!!! line %ld of %s names no entry", line.number, paths.relinkList.c_str());
        kelvo::RelinkLine record = line;
        record.values.lbaPos = static_cast<std::uint32_t>(kTableOffset + kRecord.size * i);
        kelvo::WriteRecord(context, record, kRecord);
        text += HshLine(line);
    }
    if (!lines.empty()) {
        const kelvo::RelinkLine& last = lines.back();
        const std::uint64_t end = std::uint64_t{last.values.startLba} + last.values.fileSize + kEndSlack;
        if (end > std::numeric_limits<std::uint32_t>::max())
            kelvo::Fail("Code 408 - Error!!! the end of line %ld of %s, %llu, does not fit the 32-bit field of %s",
                        last.number, paths.relinkList.c_str(), static_cast<unsigned long long>(end), pk2Path.c_str());
        unsigned char word[4];
        kelvo::StoreLE32(word, static_cast<std::uint32_t>(end));
        context.Write(last, kEndField, word, sizeof word);
    }

    if (!hsh.File().Write(text))
        kelvo::Fail("Code 401w - Error Writing %s: %s", paths.newPatched.c_str(), std::strerror(errno));
    context.Apply();
    if (!pk2.Close())
        kelvo::Fail("Code 405w - Error Writing %s: %s", pk2Path.c_str(), std::strerror(errno));
    if (!hsh.Commit())
        kelvo::Fail("Code 401w - Error Writing %s: %s", paths.newPatched.c_str(), std::strerror(errno));
}

constexpr kelvo::PluginDescriptor kPs2PakHshPk2 = {
    .displayName = "PS2 Generic_DVC_SWE3_PS2PAK*.HSH|*.PK2",
    .bigFileFilter = KELVO_FILTER("PK2 File(*.PK2)", "*.PK2"),
    .tableFileFilter = KELVO_FILTER("HSH File(*.HSH)", "*.HSH"),
    .padding = 16,
    .openMode = kOpenModeTableNamesLists,
    .listColumns = 4,
    .trailer = {.headerTag = "No Header", .bigFileExtension = ".pk2", .tableFileExtension = ".hsh"},
    .extract = ListEntries,
    .record = kRecord,
    .rebuildWhole = RebuildPartZero,
};

} // namespace

KELVO_TWO_FILE_PLUGIN(kPs2PakHshPk2)

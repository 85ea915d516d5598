#include "ListWalk.h"

#include "BinaryFile.h"
#include "StepSupport.h"
#include "WorkFiles.h"

#include <cerrno>

namespace {

constexpr int kPartColumns = 4;

bool IsBlank(const std::string& line)
{
    return line.find_first_not_of(" \t") == std::string::npos;
}

// Reads up to maxLines lines into entries. Blank lines are the end of the list
// only when nothing but blank lines follows them (an editor's extra line end);
// before another line they are a line that cannot be read.
bool ReadListedEntries(const std::string& listPath, std::uint64_t maxLines, StepList& list)
{
    LbaListReader reader;
    if (!reader.Open(listPath, &list.problem))
        return false;
    std::string line, error;
    long firstBlank = 0;
    while (list.entries.size() < maxLines && reader.NextLine(line)) {
        if (IsBlank(line)) {
            if (firstBlank == 0)
                firstBlank = reader.LineNumber();
            continue;
        }
        if (firstBlank != 0) {
            list.badLine = firstBlank;
            list.badLineProblem = "the line is empty, and entries follow it";
            return true;
        }
        ListedEntry listed;
        listed.lineNumber = reader.LineNumber();
        if (!ParseLbaListLine(line, list.columns, listed.entry, error)) {
            list.badLine = listed.lineNumber;
            list.badLineProblem = error;
            return true;
        }
        if (listed.entry.fileName.empty()) {
            list.badLine = listed.lineNumber;
            list.badLineProblem = "the entry has no name";
            return true;
        }
        list.entries.push_back(std::move(listed));
    }
    // The index counts every entry the table has: a line after that count
    // belongs to no record, so the list does not match its index.
    while (list.entries.size() == maxLines && reader.NextLine(line)) {
        if (IsBlank(line))
            continue;
        list.badLine = reader.LineNumber();
        list.badLineProblem = "the index counts " + std::to_string(maxLines) + " entries, but the list goes on";
        return true;
    }
    if (reader.Failed()) {
        list.problem.error = errno;
        return false;
    }
    // A list cut short would leave the table's other records pointing at
    // data the rebuilt file no longer holds.
    if (list.entries.size() < maxLines) {
        list.badLine = reader.LineNumber() + 1;
        list.badLineProblem = "the list ends here, but its index counts " + std::to_string(maxLines) + " entries";
    }
    return true;
}

} // namespace

bool ReadIndexHead(const std::string& indexPath, IndexHead& head, std::uint64_t& size, WorkFileProblem& problem)
{
    BinaryFile index;
    if (!OpenWorkInput(indexPath, index, size, problem))
        return false;
    head.records = size / kIndexRecordSize;
    if (head.records > 0) {
        unsigned char bytes[kIndexRecordSize];
        if (!index.ReadAt(0, bytes, sizeof bytes)) {
            problem.error = errno;
            return false;
        }
        head.first = DecodeIndexRecord(bytes);
        head.multiPart = head.first.IsMultiPart();
    }
    return true;
}

ListCheck OpenStepList(const std::string& listPath, const std::string& indexPath, int minColumns, StepList& list)
{
    list = {};
    if (!FileExists(listPath))
        return ListCheck::ListMissing;
    if (!ReadIndexHead(indexPath, list.head, list.indexSize, list.problem))
        return ListCheck::IndexUnreadable;
    if (!steps::CountListColumns(listPath, list.columns, list.empty, &list.problem))
        return ListCheck::ListUnreadable;
    if (list.empty || list.head.records == 0 || list.columns < minColumns || list.columns > kMaxListColumns)
        return ListCheck::Passed;
    // The part of every entry of a multi-part archive stands in its fourth column.
    if (list.head.multiPart && list.columns < kPartColumns) {
        list.badLine = 1;
        list.badLineProblem = "the index is of a multi-part archive, whose lines name their part in a fourth column";
        return ListCheck::Passed;
    }
    return ReadListedEntries(listPath, list.head.records, list) ? ListCheck::Passed : ListCheck::LinesUnreadable;
}

std::string BadLineText(const StepList& list, const std::string& listPath)
{
    return "line " + std::to_string(list.badLine) + " of " + listPath + ": " + list.badLineProblem;
}

#include "RelinkList.h"

#include "LbaIndex.h"
#include "PluginFailure.h"
#include "RebuiltHead.h"
#include "StepConstants.h"
#include "StoredName.h"
#include "WorkFiles.h"

#include <cerrno>
#include <cstring>

namespace kelvo {

std::uint64_t RequireRelinkInputs(const DerivedFileNames& paths)
{
    if (!FileExists(paths.relinkList))
        Fail("Code 402 - Error Opening %s", paths.relinkList.c_str());
    std::uint64_t size = 0;
    if (!GetFileSize(paths.lbaIndex, size))
        Fail("Code 404- Error Opening %s", paths.lbaIndex.c_str());
    return size / kIndexRecordSize;
}

std::uint64_t RebuiltHeadOf(const std::vector<RelinkLine>& lines, int padding, std::uint64_t wholeFile)
{
    RebuiltHead head;
    for (const RelinkLine& line : lines)
        head.Add(StartInBytes(line.values.startLba, padding), line.values.fileSize);
    return head.Length(wholeFile);
}

const RelinkLine* FirstLineWithData(const std::vector<RelinkLine>& lines)
{
    const RelinkLine* first = nullptr;
    for (const RelinkLine& line : lines)
        if (line.values.fileSize > 0 && (!first || line.values.startLba < first->values.startLba))
            first = &line;
    return first;
}

std::vector<RelinkLine> ReadRelinkLines(const std::string& path, std::uint64_t maxLines, int columns)
{
    LbaListReader reader;
    if (WorkFileProblem problem; !reader.Open(path, &problem))
        FailOpening("Code 402 - Error Opening %s", path, problem);
    std::vector<RelinkLine> lines;
    std::string text;
    // Empty lines end the list only where nothing but empty lines follows
    // (an editor's extra line end); a short line is never the end.
    long firstEmpty = 0;
    while (lines.size() < maxLines && reader.NextLine(text)) {
        if (text.empty()) {
            if (firstEmpty == 0)
                firstEmpty = reader.LineNumber();
            continue;
        }
        if (firstEmpty != 0)
            Fail("Code 402x - Error!!! line %ld of %s is not a list line: the line is empty, and entries follow it",
                 firstEmpty, path.c_str());
        RelinkLine line;
        line.number = reader.LineNumber();
        std::string error;
        if (!ParseLbaListLine(text, columns, line.values, error))
            Fail("Code 402x - Error!!! line %ld of %s is not a list line: %s", line.number, path.c_str(),
                 error.c_str());
        line.values.fileName = DecodeStoredName(line.values.fileName);
        lines.push_back(std::move(line));
    }
    if (reader.Failed())
        Fail("Code 402r - Error Reading %s: %s", path.c_str(), std::strerror(errno));
    return lines;
}

} // namespace kelvo

/*
 * Reads a list file into a RelinkerList. LoadList empties the old content, reads the file into one
 * buffer, takes the shape from the first line that is not blank and passes each line to a
 * RowTextBuilder. The line views point into that buffer, so what outlives the call has to be
 * copied out. Beside the rows it stores the exact bytes of lines that would be written
 * differently, the blank lines ahead of the first row and a count of unreadable lines. A refusal
 * comes after the old rows are gone.
 */
#include "LoadList.h"

#include "ListLines.h"

#include "BinaryFile.h"
#include "CString.h"
#include "WorkFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace kelvo::relinker {

namespace {

constexpr std::size_t kPumpEveryRows = 256;

// ok keeps its default of false, which is what marks the outcome as a failure.
LoadOutcome Refusal(const CString& text)
{
    LoadOutcome outcome;
    outcome.box = CommandOutcome::Box::Warning;
    outcome.text = text.str();
    return outcome;
}

enum class ReadResult { Done, OpenFailed, ReadFailed };

// The whole file in one read: a million-line list loads in well under a second.
// Only a regular file is read: a FIFO at the list's name would never end.
ReadResult ReadWholeFile(const std::string& path, std::unique_ptr<char[]>& bytes, std::size_t& size,
                         WorkFileProblem& problem)
{
    BinaryFile file;
    std::uint64_t length = 0;
    if (!OpenWorkInput(path, file, length, problem))
        return ReadResult::OpenFailed;
    const int fd = file.Descriptor();
    // One spare byte shows whether the file grew since it was opened; the buffer then grows with it.
    std::size_t capacity = static_cast<std::size_t>(length) + 1;
    bytes = std::make_unique_for_overwrite<char[]>(capacity);
    std::size_t got = 0;
    while (true) {
        if (got == capacity) {
            auto larger = std::make_unique_for_overwrite<char[]>(capacity * 2);
            std::memcpy(larger.get(), bytes.get(), got);
            bytes = std::move(larger);
            capacity *= 2;
        }
        const ssize_t n = ::read(fd, bytes.get() + got, capacity - got);
        // A signal broke off the read before it delivered anything, so it is simply repeated.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return ReadResult::ReadFailed;
        // Zero means end of file only because the buffer has room left here; the growth step above
        // sees to that.
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    size = got;
    return ReadResult::Done;
}

// Splits text into lines: each ends at LF, a CR before the LF is cut off.
class LineCursor {
public:
    explicit LineCursor(std::string_view text) : m_rest(text) {}
    // For "AB\r\nCD" the first call gives line "AB" and raw "AB\r\n", the second "CD" for both. A
    // final LF is not followed by an extra empty line. When nothing is left, line keeps its former
    // value.
    bool Next(std::string_view& line)
    {
        if (m_rest.empty())
            return false;
        const auto end = m_rest.find('\n');
        line = m_rest.substr(0, end);
        m_raw = end == std::string_view::npos ? m_rest : m_rest.substr(0, end + 1);
        m_rest = end == std::string_view::npos ? std::string_view() : m_rest.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        return true;
    }

    // The last line as it stands in the text, with its line end.
    std::string_view LastRaw() const { return m_raw; }

private:
    std::string_view m_rest;
    std::string_view m_raw;
};

bool IsBlank(std::string_view line)
{
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

// Lines of a text that is not empty; a last line without its line end counts.
std::size_t CountLines(std::string_view text)
{
    std::size_t lines = 0;
    for (const char* p = text.data(), *end = p + text.size();
         (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)))) != nullptr; ++p)
        ++lines;
    // "A\nB" and "A\nB\n" both count as 2, the number of lines LineCursor gives, so the progress
    // ends at 100 percent.
    return text.back() == '\n' ? lines : lines + 1;
}

// Whether Save writes line (without its end) back as it stands: pipe columns
// in upper-case hex, a comma-form start with its usual leading zeros.
bool IsWrittenAsItStands(std::string_view line, const ListShape& shape)
{
    if (shape.form == ListForm::Comma) {
        const std::size_t digits = line.find_first_not_of("0123456789");
        const std::size_t significant = line.find_first_not_of('0');
        // "0000150" has 7 digits of which 3 count, and max(7, 3) matches its length. "150" is too
        // short, and "012345678" has 9 digits where 8 would be written. A start of only zeros
        // counts as one digit.
        const std::size_t natural = significant >= digits ? 1 : digits - significant;
        return digits == std::max<std::size_t>(7, natural);
    }
    // Nine bytes for each column, its '|' included. The name after them is written unchanged, so
    // its lower-case letters do not matter.
    const std::size_t columns = 9 * static_cast<std::size_t>(shape.columnCount);
    for (std::size_t i = 0; i < columns && i < line.size(); ++i)
        if (line[i] >= 'a' && line[i] <= 'f')
            return false;
    return true;
}

std::string FirstLineEnd(std::string_view text)
{
    // The first LF decides for the whole list; lines that end otherwise are stored with their own
    // bytes by LoadList.
    const auto lf = text.find('\n');
    return lf != std::string_view::npos && lf > 0 && text[lf - 1] == '\r' ? "\r\n" : "\n";
}

} // namespace

LoadOutcome LoadList(RelinkerList& list, RelinkerFeedback& feedback)
{
    const std::string path = list.ListPath();
    feedback.SetStatusText(kPaneStatus, "Please Wait...Loading");
    list.rows.DeleteAllRows();
    list.entryPaths = {};
    list.master.number.clear();
    list.master.decStartLba.clear();
    list.master.decFileSize.clear();
    list.master.fileName.clear();
    list.unreadLines = 0;
    list.firstUnreadLine = 0;
    list.keptLines.clear();
    list.leadingBlankLines.clear();
    feedback.SetStatusText(kPaneFile, "");

    // Decided by the name alone, before the file is opened. A box that is already ticked stays
    // ticked for other names.
    if (NameCountsSectors(list))
        list.sectorLba = true;
    if (!HasListExtension(list.listName)) {
        LoadOutcome outcome = Refusal(FormatString("invalid text file - Error Opening %s", path.c_str()));
        outcome.nameRefused = true;
        return outcome;
    }

    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
    WorkFileProblem problem;
    switch (ReadWholeFile(path, bytes, size, problem)) {
    case ReadResult::OpenFailed:
        return Refusal(WithReason("Code 401 - Error Opening " + path, problem).c_str());
    case ReadResult::ReadFailed:
        return Refusal(FormatString("Code 402 - Error Opening %s", path.c_str()));
    case ReadResult::Done:
        break;
    }
    // CountLines looks at the last character, so an empty text must not get past this point.
    if (size == 0)
        return Refusal(FormatString("Code 402a - Error Opening %s", path.c_str()));

    // The shape comes from the first line that holds anything.
    const std::string_view text(bytes.get(), size);
    LineCursor cursor(text);
    std::string_view line;
    // If the whole file is blank, line is left at the last blank line, which has no columns and is
    // refused below.
    while (cursor.Next(line) && IsBlank(line)) {
    }
    const ListShape shape = DetectListShape(line);
    list.columnCount = shape.columnCount;
    // A line of neither form leaves the former form in place, but the column count has become 0.
    if (shape.columnCount > 0)
        list.form = shape.form;
    // A file without a line end is refused even when its only line is a good entry.
    if (!IsReadableShape(shape) || text.find_first_of("\r\n") == std::string_view::npos)
        return Refusal(FormatString("Code 402A - Error invalid text format %s", path.c_str()));
    list.lineEnd = FirstLineEnd(text);

    const std::size_t lineCount = CountLines(text);
    list.rows.Reserve(lineCount);
    RowTextBuilder builder(shape);
    LineCursor lines(text);
    int shownPercent = -1;
    long lineNumber = 0;
    // Every line's bytes belong to the row before it, or lead the list.
    std::string_view* lastRowBytes = nullptr;
    std::size_t lastRow = 0;
    std::string_view leading, rowBytes;
    // Settles the previous row once its trailing blank lines are known, which is when the next row
    // arrives or the text ends.
    auto keepLastRow = [&] {
        if (!lastRowBytes)
            return;
        const std::string_view bytes = *lastRowBytes;
        // end runs from the first CR or LF to the last byte and so takes in following blank lines.
        // In a CRLF list a row with one blank line after it has "\r\n\r\n" here, differs from
        // lineEnd and is kept.
        const std::string_view end = bytes.substr(bytes.find_first_of("\r\n") == std::string_view::npos
                                                      ? bytes.size()
                                                      : bytes.find_first_of("\r\n"));
        const std::string_view content = bytes.substr(0, bytes.size() - end.size());
        if (end == list.lineEnd && IsWrittenAsItStands(content, shape))
            return;
        RelinkerList::KeptLine kept{std::string(bytes), {}};
        std::string error;
        AppendListLine(kept.canonical, list.rows, lastRow, list.form, list.columnCount, "", error);
        list.keptLines.push_back(std::move(kept));
        // The line was added just before, so the size is already its index plus one.
        list.rows.SetRowValue(lastRow, static_cast<std::uint32_t>(list.keptLines.size()));
    };
    for (; lines.Next(line); ++lineNumber) {
        const std::string_view raw = lines.LastRaw();
        if (builder.Build(line, lineNumber)) {
            // Must run before lastRow and rowBytes are overwritten with the new row.
            keepLastRow();
            lastRow = list.rows.AddRow(builder.Texts());
            rowBytes = raw;
            lastRowBytes = &rowBytes;
            if (builder.Type() == "ADX" || builder.Type() == "adx")
                list.hasAdxRows = true;
        } else if (IsBlank(line)) {
            std::string_view& grown = lastRowBytes ? rowBytes : leading;
            grown = grown.empty() ? raw : std::string_view(grown.data(), grown.size() + raw.size());
        } else {
            // Kept out of the rows and counted: Save must not write a list without them.
            if (list.unreadLines++ == 0)
                list.firstUnreadLine = lineNumber + 1;
        }
        // Computed in 64 bits so that the product cannot overflow. Of 200 lines the first gives 0
        // and the last 100.
        const int percent = static_cast<int>((static_cast<std::uint64_t>(lineNumber) + 1) * 100 / lineCount);
        // Reporting only a changed percentage keeps a long list to at most 101 updates.
        if (percent != shownPercent) {
            shownPercent = percent;
            feedback.SetStatusText(kPanePercent, std::to_string(percent) + "%");
            feedback.SetPercent(percent);
        }
        if (static_cast<std::size_t>(lineNumber) % kPumpEveryRows == 0)
            feedback.Pump();
    }

    // No further row follows to settle the last one.
    keepLastRow();
    // assign copies the bytes, which is needed because the buffer is freed on return.
    list.leadingBlankLines.assign(leading);

    feedback.SetStatusText(kPaneFile, list.folder);
    feedback.SetStatusText(kPaneStatus, "Done Loading Text File");
    feedback.SetStatusText(kPanePercent, "0%");
    feedback.SetPercent(0);

    LoadOutcome outcome;
    outcome.ok = true;
    outcome.box = CommandOutcome::Box::Information;
    outcome.text = FormatString(" done ! =>  %s", list.listName.c_str()).str();
    // The load still counts as successful with unread lines; only the box and its text change.
    if (list.unreadLines > 0) {
        outcome.box = CommandOutcome::Box::Warning;
        outcome.text += FormatString("\n\nCode 402b - %zu line(s) are not entries of this list's form and were not "
                                     "loaded (the first is line %ld). Save refuses this list so that they are not "
                                     "lost: correct them and click Load again.",
                                     list.unreadLines, list.firstUnreadLine)
                            .str();
    }
    return outcome;
}

} // namespace kelvo::relinker

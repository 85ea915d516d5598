#include "LbaList.h"

#include "ListColumnHex.h"
#include "WorkFiles.h"

#include <algorithm>
#include <cerrno>

#include <cstdlib>

namespace {

char* PutHex8(char* out, std::uint32_t value)
{
    static const char digits[] = "0123456789ABCDEF";
    for (int i = 7; i >= 0; --i, value >>= 4)
        out[i] = digits[value & 0xF];
    return out + 8;
}

char* PutDecimal8(char* out, std::uint32_t value)
{
    value %= 100000000u;
    for (int i = 7; i >= 0; --i, value /= 10)
        out[i] = static_cast<char>('0' + value % 10);
    return out + 8;
}

} // namespace

void AppendLbaListLine(std::string& out, const std::uint32_t (&values)[kMaxListColumns], std::string_view fileName,
                       int columns, LbaPosStyle style)
{
    // The columns are built on the stack and appended at once.
    char head[9 * kMaxListColumns];
    char* end = head;
    for (int i = 0; i < columns && i < kMaxListColumns; ++i) {
        end = i == 2 && style == LbaPosStyle::Decimal ? PutDecimal8(end, values[i]) : PutHex8(end, values[i]);
        *end++ = '|';
    }
    out.append(head, static_cast<std::size_t>(end - head));
    out += fileName;
    out += kListLineEnd;
}

std::string FormatLbaListLine(const LbaListEntry& entry, int columns, LbaPosStyle style)
{
    const std::uint32_t values[kMaxListColumns] = {entry.startLba, entry.fileSize, entry.lbaPos,
                                                   entry.fileId, entry.hashString};
    std::string line;
    line.reserve(static_cast<std::size_t>(9 * columns) + entry.fileName.size() + 2);
    AppendLbaListLine(line, values, entry.fileName, columns, style);
    return line;
}

int CountListColumns(std::string_view firstLine)
{
    int count = 0;
    for (char c : firstLine)
        if (c == '|')
            ++count;
    return count;
}

bool ParseLbaListLine(std::string_view line, int columns, LbaListEntry& entry, std::string& error)
{
    if (columns < kMinListColumns || columns > kMaxListColumns) {
        error = "the list has " + std::to_string(columns) + " columns; 2 to 5 are allowed";
        return false;
    }
    const std::size_t nameStart = static_cast<std::size_t>(9 * columns);
    if (line.size() < nameStart) {
        error = "the line is shorter than its " + std::to_string(columns) + " columns";
        return false;
    }
    std::uint32_t values[kMaxListColumns] = {};
    for (int i = 0; i < columns; ++i) {
        if (!ParseHex8(line.data() + 9 * i, values[i])) {
            error = "column " + std::to_string(i + 1) + " is not eight hexadecimal digits";
            return false;
        }
        if (line[static_cast<std::size_t>(9 * i + 8)] != '|') {
            error = "column " + std::to_string(i + 1) + " is not followed by '|'";
            return false;
        }
    }
    // Names never hold '|' (writers replace it), so one more is a column the
    // list does not have: taking it as part of the name would read the wrong range.
    if (const auto extra = static_cast<int>(std::count(line.begin() + static_cast<std::ptrdiff_t>(nameStart), line.end(), '|'));
        extra > 0) {
        error = "the line has " + std::to_string(columns + extra) + " columns, the list " + std::to_string(columns);
        return false;
    }
    entry.startLba = values[0];
    entry.fileSize = values[1];
    entry.lbaPos = values[2];
    entry.fileId = values[3];
    entry.hashString = values[4];
    entry.fileName.assign(line.substr(nameStart));
    return true;
}

std::string SanitizeEntryName(std::string_view rawName)
{
    std::string name(rawName);
    for (char& c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '|')
            c = '_';
    }
    return name;
}

LbaListReader::~LbaListReader()
{
    if (m_file)
        std::fclose(m_file);
    std::free(m_buffer);
}

bool LbaListReader::Open(const std::string& path, WorkFileProblem* problem)
{
    if (m_file)
        std::fclose(m_file);
    m_failed = false;
    m_lineNumber = 0;
    m_file = nullptr;
    BinaryFile file;
    std::uint64_t size = 0;
    WorkFileProblem refused;
    if (!OpenWorkInput(path, file, size, refused)) {
        if (problem)
            *problem = refused;
        errno = refused.error;
        return false;
    }
    m_file = ::fdopen(file.Descriptor(), "rb");
    if (m_file)
        static_cast<void>(file.Release());
    return m_file != nullptr;
}

bool LbaListReader::NextLine(std::string& line)
{
    if (!m_file)
        return false;
    const ssize_t got = ::getline(&m_buffer, &m_capacity, m_file);
    if (got < 0) {
        m_failed = std::ferror(m_file) != 0;
        return false;
    }
    std::size_t length = static_cast<std::size_t>(got);
    while (length > 0 && (m_buffer[length - 1] == '\n' || m_buffer[length - 1] == '\r'))
        --length;
    line.assign(m_buffer, length);
    ++m_lineNumber;
    return true;
}

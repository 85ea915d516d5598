#include "LbaList.h"

#include "HelperSource.h"

#include <cstdlib>

namespace {

void AppendHex8(std::string& out, std::uint32_t value)
{
    static const char digits[] = "0123456789ABCDEF";
    for (int shift = 28; shift >= 0; shift -= 4)
        out += digits[(value >> shift) & 0xF];
}

void AppendDecimal8(std::string& out, std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08u", value % 100000000u);
    out += text;
}

} // namespace

std::string FormatLbaListLine(const LbaListEntry& entry, int columns, LbaPosStyle style)
{
    const std::uint32_t values[kMaxListColumns] = {entry.startLba, entry.fileSize, entry.lbaPos,
                                                   entry.fileId, entry.hashString};
    std::string line;
    line.reserve(static_cast<std::size_t>(9 * columns) + entry.fileName.size() + 2);
    for (int i = 0; i < columns && i < kMaxListColumns; ++i) {
        if (i == 2 && style == LbaPosStyle::Decimal)
            AppendDecimal8(line, values[i]);
        else
            AppendHex8(line, values[i]);
        line += '|';
    }
    line += entry.fileName;
    line += kListLineEnd;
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

bool LbaListReader::Open(const std::string& path)
{
    if (m_file)
        std::fclose(m_file);
    m_failed = false;
    m_lineNumber = 0;
    m_file = std::fopen(path.c_str(), "rb");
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

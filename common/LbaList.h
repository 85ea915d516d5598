// The text entry list and the relink list: per entry 2 to 5 columns of eight
// hexadecimal digits, each followed by '|', then the entry's name, which never
// holds a '|'. Lines are written with CRLF; readers accept CRLF and LF. Columns
// are taken by position (0, 9, 18, 27, 36), the name from 9 x columns to the
// end of the line.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

struct WorkFileProblem;

constexpr int kMinListColumns = 2;
constexpr int kMaxListColumns = 5;
constexpr char kDefaultListSuffix[] = "-LBA.TXT";
// Lists are written with Windows line ends; readers take CRLF and LF.
constexpr char kListLineEnd[] = "\r\n";

struct LbaListEntry {
    std::uint32_t startLba = 0;   // bytes, or 2048-byte sectors for padding 1 and 2
    std::uint32_t fileSize = 0;
    std::uint32_t lbaPos = 0;     // where REBUILDLBA writes the entry's new values
    std::uint32_t fileId = 0;     // 4 and 5 columns only
    std::uint32_t hashString = 0; // 5 columns only
    std::string fileName;         // folders separated by '\'
};

// How a writer prints the third column; one format prints it in decimal.
enum class LbaPosStyle { Hex, Decimal };

// One list line with its CRLF. columns is 2 to 5.
std::string FormatLbaListLine(const LbaListEntry& entry, int columns, LbaPosStyle style = LbaPosStyle::Hex);
// The same line appended to out; values are StartLba, size, LbaPos, file id
// and hash, in column order.
void AppendLbaListLine(std::string& out, const std::uint32_t (&values)[kMaxListColumns], std::string_view fileName,
                       int columns, LbaPosStyle style = LbaPosStyle::Hex);

// The number of numeric columns of a list: the '|' characters of its first line.
int CountListColumns(std::string_view firstLine);

// Parses one line (without its line end). A name is not required here; the
// caller decides whether an empty one is an error.
bool ParseLbaListLine(std::string_view line, int columns, LbaListEntry& entry, std::string& error);

// A name as it may stand in a list: '|', CR, LF and other control bytes
// become '_', so a name can never forge another line or column.
std::string SanitizeEntryName(std::string_view rawName);

// Reads a list line by line; line ends (CRLF or LF) are cut off.
class LbaListReader {
public:
    LbaListReader() = default;
    ~LbaListReader();
    LbaListReader(const LbaListReader&) = delete;
    LbaListReader& operator=(const LbaListReader&) = delete;

    // Only a regular file is read (never waiting on a FIFO); problem, when
    // given, says why another is refused.
    bool Open(const std::string& path, WorkFileProblem* problem = nullptr);
    // False at the end of the list or on a read error (see Failed).
    bool NextLine(std::string& line);
    bool Failed() const { return m_failed; }
    long LineNumber() const { return m_lineNumber; }

private:
    std::FILE* m_file = nullptr;
    char* m_buffer = nullptr;
    std::size_t m_capacity = 0;
    bool m_failed = false;
    long m_lineNumber = 0;
};

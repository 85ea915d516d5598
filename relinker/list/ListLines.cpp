/*
 * Turns text lines into the row texts of the list view and rows back into lines. DetectListShape
 * finds the form and column count from one line, and a RowTextBuilder made with that shape parses
 * line after line into its own char buffers and exposes views of them. AppendListLine goes the
 * other way: it reads the decimal cells of a row through ParseListDecimal and writes hexadecimal
 * columns or a comma-form start. Bad input is reported by nullopt or false, not by an exception.
 */
#include "ListLines.h"

#include "CString.h"

#include <array>
#include <charconv>
#include <cstring>

namespace kelvo::relinker {

namespace {

constexpr std::size_t kFieldWidth = 8;
constexpr std::size_t kColumnStride = 9;  // eight digits and '|'
constexpr int kMostPipeColumns = 5;
constexpr std::string_view kCommaSeparator = " , ";

// -1 for a byte that is not a hexadecimal digit.
constexpr auto kHexDigits = [] {
    std::array<std::int8_t, 256> table{};
    for (auto& digit : table)
        digit = -1;
    for (int c = '0'; c <= '9'; ++c)
        table[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c - '0');
    for (int c = 'A'; c <= 'F'; ++c) {
        // Both cases get the same value, so 'b' and 'B' are 11.
        table[static_cast<std::size_t>(c)] = static_cast<std::int8_t>(c - 'A' + 10);
        table[static_cast<std::size_t>(c - 'A' + 'a')] = static_cast<std::int8_t>(c - 'A' + 10);
    }
    return table;
}();

// The eight digits at at, followed by '|'.
std::optional<std::uint32_t> PipeColumnAt(std::string_view line, std::size_t at)
{
    // The length test comes first: it keeps the read of the ninth byte inside the view.
    if (line.size() < at + kColumnStride || line[at + kFieldWidth] != '|')
        return std::nullopt;
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < kFieldWidth; ++i) {
        // Without the cast a byte from 0x80 up could become a negative index where char is signed.
        const int digit = kHexDigits[static_cast<unsigned char>(line[at + i])];
        if (digit < 0)
            return std::nullopt;
        // Eight digits of four bits fill the 32 bits exactly, so nothing is shifted out:
        // "0000001A|" gives 26.
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return value;
}

std::size_t LeadingDigits(std::string_view text)
{
    std::size_t n = 0;
    while (n < text.size() && text[n] >= '0' && text[n] <= '9')
        ++n;
    return n;
}

void PutHex8(char* out, std::uint32_t value)
{
    static const char digits[] = "0123456789ABCDEF";
    for (int i = 7; i >= 0; --i, value >>= 4)
        out[i] = digits[value & 0xF];
}

void PutDecimal10(char* out, std::uint32_t value)
{
    // Ten digits hold the largest value, 4294967295; smaller ones get leading zeros. No terminator
    // is written.
    for (int i = 9; i >= 0; --i, value /= 10)
        out[i] = static_cast<char>('0' + value % 10);
}

// The view covers just the characters written, without a terminator. room must fit the longest
// text of Number: 11 characters for a signed 32-bit value, 20 for a 64-bit one.
template <typename Number>
std::string_view PutNumber(char* out, std::size_t room, Number value)
{
    const auto result = std::to_chars(out, out + room, value);
    return std::string_view(out, static_cast<std::size_t>(result.ptr - out));
}

// The text after the last dot with its case kept, or empty when the name has no dot.
std::string_view TypeOf(std::string_view fileName)
{
    const auto dot = fileName.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : fileName.substr(dot + 1);
}

} // namespace

ListShape DetectListShape(std::string_view firstLine)
{
    int columns = 0;
    // With five columns found, offset 45 is still probed, so the count can reach 6, which
    // IsReadableShape refuses.
    while (columns <= kMostPipeColumns && PipeColumnAt(firstLine, kColumnStride * static_cast<std::size_t>(columns)))
        ++columns;
    if (columns > 0)
        return {ListForm::Pipe, columns};
    const std::size_t digits = LeadingDigits(firstLine);
    // "0000150 , A.BIN" has seven digits and then the separator; a single blank missing around the
    // comma makes the line match neither form.
    if (digits > 0 && firstLine.substr(digits).starts_with(kCommaSeparator))
        return {ListForm::Comma, 1};
    return {ListForm::Pipe, 0};
}

bool IsReadableShape(const ListShape& shape)
{
    if (shape.form == ListForm::Comma)
        return shape.columnCount == 1;
    // One column is not enough because Build takes the file size from the second, and more than
    // five would overrun its values array.
    return shape.columnCount >= 2 && shape.columnCount <= kMostPipeColumns;
}

std::optional<std::uint32_t> ParseHexField(std::string_view field)
{
    if (field.size() != kFieldWidth)
        return std::nullopt;
    // The field gets a '|' of its own so that PipeColumnAt can check and convert it.
    char column[kColumnStride];
    field.copy(column, kFieldWidth);
    column[kFieldWidth] = '|';
    return PipeColumnAt(std::string_view(column, kColumnStride), 0);
}

std::optional<std::uint32_t> ParseUnsignedDecimal(std::string_view text)
{
    std::uint32_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "12a" stops early, and "4294967296" sets an out-of-range
    // error. A sign is refused too, since from_chars takes none for an unsigned type.
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<std::uint32_t> ParseListDecimal(std::string_view text)
{
    if (text.empty())
        return 0u;
    bool negative = false;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // Read in 64 bits so that the 32-bit limits can be tested afterwards. A lone sign leaves an
    // empty text and is refused.
    std::uint64_t magnitude = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    if (negative) {
        if (magnitude > 0x80000000u)
            return std::nullopt;
        // Subtracting from zero wraps to the two's complement, and the cast keeps its low half:
        // "-2" gives FFFFFFFE.
        return static_cast<std::uint32_t>(0u - magnitude);
    }
    if (magnitude > 0xFFFFFFFFu)
        return std::nullopt;
    return static_cast<std::uint32_t>(magnitude);
}

std::string Hex8Text(std::uint32_t value)
{
    std::string text(8, '0');
    PutHex8(text.data(), value);
    return text;
}

std::string Decimal10Text(std::uint32_t value)
{
    std::string text(10, '0');
    PutDecimal10(text.data(), value);
    return text;
}

RowTextBuilder::RowTextBuilder(const ListShape& shape)
    : m_shape(shape), m_texts(kColumnTotal)
{
}

// The texts are cleared first and set only after the numbers have parsed, so a refused line leaves
// them empty. Name and type are views into line itself, so its bytes must outlive the use of the
// texts.
bool RowTextBuilder::Build(std::string_view line, long lineNumber)
{
    for (auto& text : m_texts)
        text = {};
    std::string_view name;
    if (m_shape.form == ListForm::Comma) {
        const std::size_t digits = LeadingDigits(line);
        if (digits == 0 || !line.substr(digits).starts_with(kCommaSeparator))
            return false;
        const auto start = ParseUnsignedDecimal(line.substr(0, digits));
        name = line.substr(digits + kCommaSeparator.size());
        // A disc file list names every file; a line without a name holds no entry.
        if (!start || name.empty())
            return false;
        // Shown without the leading zeros of the line: "0000150" becomes "150", and its
        // hexadecimal text "00000096".
        m_texts[kDecStartLba] = PutNumber(m_decStart, sizeof m_decStart, *start);
        PutHex8(m_hexStart, *start);
        m_texts[kHexStartLba] = std::string_view(m_hexStart, 8);
    } else {
        const auto columns = static_cast<std::size_t>(m_shape.columnCount);
        std::uint32_t values[kMostPipeColumns] = {};
        for (std::size_t i = 0; i < columns; ++i) {
            const auto value = PipeColumnAt(line, kColumnStride * i);
            if (!value)
                return false;
            values[i] = *value;
        }
        // The last column check proved that the line reaches this offset. Columns beyond the
        // list's count stay part of the name.
        name = line.substr(kColumnStride * columns);
        PutDecimal10(m_decStart, values[0]);
        PutDecimal10(m_decSize, values[1]);
        PutHex8(m_hexStart, values[0]);
        PutHex8(m_hexSize, values[1]);
        m_texts[kDecStartLba] = std::string_view(m_decStart, 10);
        m_texts[kDecFileSize] = std::string_view(m_decSize, 10);
        m_texts[kHexStartLba] = std::string_view(m_hexStart, 8);
        m_texts[kHexFileSize] = std::string_view(m_hexSize, 8);
        if (columns >= 3)
            m_texts[kLbaPos] = PutNumber(m_lbaPos, sizeof m_lbaPos, static_cast<std::int32_t>(values[2]));
        if (columns >= 4) {
            PutDecimal10(m_fileId, values[3]);
            m_texts[kFileID] = std::string_view(m_fileId, 10);
        }
        if (columns >= 5) {
            PutHex8(m_hashHex, values[4]);
            PutDecimal10(m_hashDec, values[4]);
            m_texts[kHashStringHex] = std::string_view(m_hashHex, 8);
            m_texts[kHashStringDec] = std::string_view(m_hashDec, 10);
        }
    }
    // "%06d": at least six digits.
    char digits[24];
    const std::string_view number = PutNumber(digits, sizeof digits, lineNumber);
    const std::size_t pad = number.size() < 6 ? 6 - number.size() : 0;
    std::memset(m_number, '0', pad);
    std::memcpy(m_number + pad, number.data(), number.size());
    m_texts[kNumber] = std::string_view(m_number, pad + number.size());
    m_texts[kFileName] = name;
    m_texts[kType] = TypeOf(name);
    return true;
}

// out is touched only after the needed values have parsed, so a failure leaves it as it was.
// columnCount must not exceed five, the size of kSources and head.
bool AppendListLine(std::string& out, const SortableRows& rows, std::size_t row, ListForm form, int columnCount,
                    std::string_view lineEnd, std::string& error)
{
    const auto value = [&](int column) -> std::optional<std::uint32_t> {
        const std::string_view text = rows.CellText(row, column);
        auto parsed = ParseListDecimal(text);
        if (!parsed)
            error = FormatString("Code 504 - Row %.*s: %s \"%.*s\" is not a number of 32 bits; correct it and save again",
                                 static_cast<int>(rows.CellText(row, kNumber).size()), rows.CellText(row, kNumber).data(),
                                 rows.Column(column).name.c_str(), static_cast<int>(text.size()), text.data())
                        .str();
        return parsed;
    };
    const std::string_view name = rows.CellText(row, kFileName);
    if (form == ListForm::Comma) {
        const auto start = value(kDecStartLba);
        if (!start)
            return false;
        char digits[16];
        const std::string_view number = PutNumber(digits, sizeof digits, *start);
        // A start is filled up to seven digits: 150 becomes "0000150", while 12345678 stays as it
        // is.
        if (number.size() < 7)
            out.append(7 - number.size(), '0');
        out += number;
        out += kCommaSeparator;
    } else {
        // In the order of the columns in the line. The values come from the decimal cells, so a
        // change made only to a hexadecimal cell is not written.
        static constexpr int kSources[kMostPipeColumns] = {kDecStartLba, kDecFileSize, kLbaPos, kFileID, kHashStringDec};
        char head[kColumnStride * kMostPipeColumns];
        for (int i = 0; i < columnCount; ++i) {
            const auto parsed = value(kSources[i]);
            if (!parsed)
                return false;
            PutHex8(head + kColumnStride * static_cast<std::size_t>(i), *parsed);
            head[kColumnStride * static_cast<std::size_t>(i) + kFieldWidth] = '|';
        }
        out.append(head, kColumnStride * static_cast<std::size_t>(columnCount));
    }
    out += name;
    out += lineEnd;
    return true;
}

} // namespace kelvo::relinker

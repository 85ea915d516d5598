// The two line forms of the Relinker's lists, read into the eleven row texts
// and written back from them.
//
// Pipe form: N = 2..5 columns of eight hexadecimal digits, each followed by
// '|', then the name (StartLba, FileSize, LbaPos, FileID, HashString).
// Comma form (disc file lists): the start sector in decimal, " , ", the name.
// Columns are found by position, so a '|' or ',' inside a name is only text.
#pragma once

#include "RelinkerList.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo::relinker {

struct ListShape {
    ListForm form = ListForm::Pipe;
    int columnCount = 0;  // numeric columns of the pipe form; 1 for the comma form
};

// The shape a list's first line shows. A pipe line counts its leading
// columns (up to six, so that too many can be refused); a line of neither
// form gives column count 0.
ListShape DetectListShape(std::string_view firstLine);
// Pipe lists take 2 to 5 columns; the comma form has its one separator.
bool IsReadableShape(const ListShape& shape);

// Builds the row texts of one line; the texts stay valid until the next Build.
class RowTextBuilder {
public:
    explicit RowTextBuilder(const ListShape& shape);
    // False when the line is not an entry of the list's form.
    bool Build(std::string_view line, long lineNumber);
    const std::vector<std::string_view>& Texts() const { return m_texts; }
    std::string_view Type() const { return m_texts[kType]; }

private:
    ListShape m_shape;
    std::vector<std::string_view> m_texts;
    char m_number[24];
    char m_decStart[16];
    char m_decSize[16];
    char m_lbaPos[16];
    char m_fileId[16];
    char m_hexStart[8];
    char m_hexSize[8];
    char m_hashHex[8];
    char m_hashDec[16];
};

// Eight hexadecimal digits, most significant first; nullopt for anything else.
std::optional<std::uint32_t> ParseHexField(std::string_view field);
// A decimal text as the lists store it: optional sign, digits; empty is 0.
// Negative values down to -2^31 stand for their 32-bit pattern (LbaPos
// shows signed), so "-1" is FFFFFFFF. nullopt when it is not a number or
// does not fit 32 bits.
std::optional<std::uint32_t> ParseListDecimal(std::string_view text);
// An unsigned decimal of at most 32 bits (the master's start and size).
std::optional<std::uint32_t> ParseUnsignedDecimal(std::string_view text);

// "%08X" and ten digits with leading zeros.
std::string Hex8Text(std::uint32_t value);
std::string Decimal10Text(std::uint32_t value);

// Appends the line of one row in the list's form. False with error set when
// a value text does not fit its column.
bool AppendListLine(std::string& out, const SortableRows& rows, std::size_t row, ListForm form, int columnCount,
                    std::string_view lineEnd, std::string& error);

} // namespace kelvo::relinker

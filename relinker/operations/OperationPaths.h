// The files a row command works on, derived from the loaded list: the image
// the list describes and where one row's bytes lie in it (each row's entry
// file: EntryFiles.h).
#pragma once

#include "relinker/list/RelinkerList.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kelvo::relinker {

constexpr std::uint64_t kSectorBytes = 2048;

// folder + image name (the list name before its last '-'), found without
// regard to case; the folder itself when the list name has no '-'.
std::string DerivedImagePath(const RelinkerList& list);

// Starts count 2048-byte sectors for ".iso" images (any case) and when the
// "Sector LBA" box is ticked; else they are byte offsets.
bool StartsCountSectors(const RelinkerList& list, const std::string& imagePath);

// A decimal column text as a number; an empty text is 0. False for any
// other character or a value past 64 bits.
bool ParseDecimalText(std::string_view text, std::uint64_t& value);

// What one row names: its texts and its byte range in the image.
struct EntryRow {
    std::size_t row = 0;
    std::string number;
    std::string fileName;
    std::string decStartLba;
    std::string decFileSize;
    std::uint64_t offset = 0;  // bytes from the image's start
    std::uint64_t size = 0;    // bytes
};

// Reads the row's start and size; a failure text ("Code 900 ...") when a
// number column does not hold a number.
bool ReadEntryRow(const RelinkerList& list, std::size_t row, bool sectors, EntryRow& entry, std::string& failure);

// Whether offset + size lies within length, without overflow.
inline bool RangeFits(std::uint64_t offset, std::uint64_t size, std::uint64_t length)
{
    return offset <= length && size <= length - offset;
}

} // namespace kelvo::relinker

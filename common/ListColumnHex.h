// Reading one hexadecimal column of an entry list.
#pragma once

#include <cstdint>

// The eight characters of one list column as a number, most significant digit
// first, either case. False when a character is not a hexadecimal digit.
bool ParseHex8(const char* eightChars, std::uint32_t& value);

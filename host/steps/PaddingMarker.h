// The bytes that fill a rebuilt big file up to the next entry: a fixed marker
// and zeros after it, so padding can be told from data in a hex viewer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr char kPaddingMarker[10] = {'K', 'E', 'L', 'V', 'O', '-', 'P', 'A', 'D', '!'};

// The padding area itself: the marker (or its first bytes), then zeros.
std::string PaddingBytes(std::uint64_t count);

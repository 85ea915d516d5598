// ZLF container: ZCF files one after another, each padded to a multiple of
// 2048 bytes. The padding is the start of a 2048-byte fill: an 11-byte mark,
// then zeros. The container has no directory; its ends are found by scans:
//
//   first ZCF  from 0 to the first position 16, 32, 48, ... that holds two
//              zero bytes (its padding, or a pair inside its data)
//   last ZCF   from the last position L - 16, L - 32, ... that holds the
//              zlib header 78 9C (default level) to the end L
//
// Neither scan goes past the start or the end of the file.
#pragma once

#include "BinaryFile.h"
#include "OperationFeedback.h"

#include <cstddef>
#include <cstdint>

constexpr std::size_t kZlfFillSize = 2048;
constexpr char kZlfFillMark[] = "KELVO-ZLF01"; // 11 bytes and the NUL
constexpr std::size_t kZlfFillMarkSize = sizeof kZlfFillMark - 1;
constexpr std::uint64_t kZlfScanStep = 16;

// Where the first ZCF ends; false when no position holds two zero bytes.
[[nodiscard]] bool FindFirstZcfEnd(const BinaryFile& zlf, std::uint64_t length, std::uint64_t& end);
// Where the last ZCF starts; false when no position holds 78 9C.
[[nodiscard]] bool FindLastZcfStart(const BinaryFile& zlf, std::uint64_t length, std::uint64_t& start);

// The first count bytes of the fill (count is less than 2048).
void FillPadding(std::uint8_t* bytes, std::size_t count);

enum class CopyEnd { Done, ReadFailed, WriteFailed, Aborted };

// Copies length bytes at from into to at toOffset, in large pieces, with a
// progress report and an abort check after each piece. done counts the
// bytes of the whole command copied so far.
[[nodiscard]] CopyEnd CopyBytes(const BinaryFile& from, std::uint64_t fromOffset, std::uint64_t length,
                                BinaryFile& to, std::uint64_t toOffset, std::uint64_t& done, std::uint64_t total,
                                OperationFeedback& feedback);

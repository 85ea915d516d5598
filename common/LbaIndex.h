// The binary index: 12-byte records of u32 StartLba and the marker "Tarq"
// twice (record 0 of a multi-part archive carries 1 and a part value instead).
// All numbers little-endian; the record count is the file length / 12.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr std::size_t kIndexRecordSize = 12;
// "Tarq" read as a little-endian word.
constexpr std::uint32_t kIndexMarker = 0x71726154u;

struct IndexRecord {
    std::uint32_t startLba = 0;
    std::uint32_t word1 = kIndexMarker;
    std::uint32_t word2 = kIndexMarker;

    bool IsMultiPart() const { return word1 == 1; }
};

void EncodeIndexRecord(const IndexRecord& record, unsigned char out[kIndexRecordSize]);
IndexRecord DecodeIndexRecord(const unsigned char in[kIndexRecordSize]);

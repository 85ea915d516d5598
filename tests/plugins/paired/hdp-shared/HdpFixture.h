// HDP tables built from their layout (count, table offset, 12-byte records),
// and list text in the form Rebuild File and EXTRACTLBA write.
#pragma once

#include "FixtureBytes.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace hdpfixture {

struct HdpRecord {
    std::uint32_t startWord;             // 3-byte sector and the kept byte above it
    std::uint32_t size;
    std::uint32_t tail = 0xA5A55A5A;     // bytes 8-11, kept
};

constexpr std::uint32_t kTableOffset = 0x20;

// Count, table offset, a filler that nobody reads, then the records.
inline std::string MakeHdp(const std::vector<HdpRecord>& records, std::uint32_t table = kTableOffset)
{
    kit::FixtureBytes hdp;
    hdp.U32LE(static_cast<std::uint32_t>(records.size())).U32LE(table);
    while (hdp.Size() < table)
        hdp.U8(0xEE);
    for (const HdpRecord& record : records)
        hdp.U32LE(record.startWord).U32LE(record.size).U32LE(record.tail);
    return hdp.Bytes();
}

inline std::uint32_t RecordPosition(std::size_t index, std::uint32_t table = kTableOffset)
{
    return table + 12 * static_cast<std::uint32_t>(index);
}

// One list line with its CRLF.
inline std::string Line(std::uint32_t start, std::uint32_t size, std::uint32_t lbaPos, const std::string& name)
{
    char numbers[32];
    std::snprintf(numbers, sizeof numbers, "%08X|%08X|%08X|", start, size, lbaPos);
    return numbers + name + "\r\n";
}

} // namespace hdpfixture

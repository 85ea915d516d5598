// L.A. Rush UPF files made from the layout. DATA0.UPF: "PUPF", the half
// selector at 4, N at 8, T at 12, L at 16, then N 16-byte records at T (u32
// start, bit 31 for DATA1; u32 size; u32 file id; 4 bytes). DATA1.UPF: a head
// with its selector at 4. The pair builder puts each half's data on 2048-byte
// boundaries and lists the records in an order of their own.
#pragma once

#include "FixtureBytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fixture {

constexpr std::uint16_t kUpfFirstHalf = 0x0200;
constexpr std::uint16_t kUpfSecondHalf = 0xD0D0;
constexpr std::uint32_t kUpfSecondHalfBit = 0x80000000u;
constexpr std::uint32_t kUpfFirstRecord = 0x20;

struct UpfRecord {
    std::uint32_t start = 0;
    std::uint32_t size = 0;
    std::uint32_t fileId = 0;
};

inline std::size_t UpfRecordOffset(std::size_t i)
{
    return kUpfFirstRecord + 16 * i;
}

// The head and directory alone; extraRoom adds unused directory bytes.
inline std::string UpfTable(const std::vector<UpfRecord>& records, std::uint16_t selector = kUpfFirstHalf,
                            std::uint32_t extraRoom = 16)
{
    kit::FixtureBytes table;
    table.Raw("PUPF").U16LE(selector).U16LE(0x55AA).U32LE(static_cast<std::uint32_t>(records.size()));
    table.U32LE(kUpfFirstRecord).U32LE(static_cast<std::uint32_t>(16 * records.size() + extraRoom));
    table.PadTo(kUpfFirstRecord);
    for (const UpfRecord& r : records)
        table.U32LE(r.start).U32LE(r.size).U32LE(r.fileId).Raw("left");
    table.Zeros(extraRoom);
    return table.Bytes();
}

struct UpfItem {
    bool secondHalf = false;
    std::string data;
    std::uint32_t fileId = 0;
};

struct UpfPair {
    std::string data0, data1;
    std::vector<UpfRecord> records;
};

// Records in the items' order; each half's data in the reverse order, so the
// listing's order by start differs from the table's.
inline UpfPair UpfFiles(const std::vector<UpfItem>& items)
{
    UpfPair pair;
    pair.records.resize(items.size());
    const std::string head0 = UpfTable(pair.records);
    kit::FixtureBytes data0, data1;
    data0.Raw(head0);
    data1.Raw("UPF1").U16LE(kUpfSecondHalf).PadTo(64);
    for (std::size_t i = items.size(); i-- > 0;) {
        kit::FixtureBytes& data = items[i].secondHalf ? data1 : data0;
        data.PadTo((data.Size() + 2047) / 2048 * 2048);
        const auto start = static_cast<std::uint32_t>(data.Size());
        pair.records[i] = {items[i].secondHalf ? start | kUpfSecondHalfBit : start,
                           static_cast<std::uint32_t>(items[i].data.size()), items[i].fileId};
        data.Raw(items[i].data);
    }
    pair.data0 = data0.Bytes();
    pair.data0.replace(0, head0.size(), UpfTable(pair.records));
    pair.data1 = data1.Bytes();
    return pair;
}

} // namespace fixture

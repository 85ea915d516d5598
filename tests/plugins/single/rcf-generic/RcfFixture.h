// RCF archives made in code: the name directory's offset D, the count,
// 12-byte records in the order given, the name directory at D with the names
// in data order, entry data at the records' offsets.
#pragma once

#include "FixtureBytes.h"

#include <algorithm>
#include <string>
#include <vector>

namespace fixture {

struct RcfEntry {
    std::uint32_t start, size;
    std::string name;        // stored in the name record as it stands
    std::string data = {};   // written at start when not empty
};

constexpr std::uint32_t kRcfKeptWord = 0xC0FFEE00;

// Where the header's words, a record's fields and the name directory's parts lie.
constexpr std::size_t kRcfNameDirectoryField = 44;
constexpr std::size_t kRcfCountField = 56;
constexpr std::size_t kRcfFirstRecord = 60;
constexpr std::size_t kRcfRecordSize = 12;
constexpr std::size_t kRcfStartField = 4;
constexpr std::size_t kRcfSizeField = 8;
constexpr std::uint32_t kRcfDefaultNameDirectory = 0x200;
constexpr std::size_t kRcfNameDirectoryHeader = 20;  // before the first name record

constexpr std::size_t RcfRecord(std::size_t index)
{
    return kRcfFirstRecord + index * kRcfRecordSize;
}

// The name directory at 0x200 unless given; a name record holds 15 bytes
// behind its name.
inline std::string MakeRcf(const std::vector<RcfEntry>& entries, std::size_t minimumSize = 0x1000,
                           std::uint32_t directory = kRcfDefaultNameDirectory)
{
    kit::FixtureBytes rcf;
    rcf.Raw("RADCORE CEMENT LIBRARY").At(kRcfNameDirectoryField).U32LE(directory);
    rcf.At(kRcfCountField).U32LE(static_cast<std::uint32_t>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        rcf.At(RcfRecord(i)).U32LE(kRcfKeptWord + static_cast<std::uint32_t>(i));
        rcf.At(RcfRecord(i) + kRcfStartField).U32LE(entries[i].start);
        rcf.At(RcfRecord(i) + kRcfSizeField).U32LE(entries[i].size);
    }
    std::vector<const RcfEntry*> byStart;
    for (const RcfEntry& e : entries)
        byStart.push_back(&e);
    std::stable_sort(byStart.begin(), byStart.end(), [](auto* a, auto* b) { return a->start < b->start; });
    rcf.PadTo(directory).Raw(std::string(kRcfNameDirectoryHeader, 'd'));
    for (const RcfEntry* e : byStart)
        rcf.U32LE(static_cast<std::uint32_t>(e->name.size())).Raw(e->name).Raw(std::string(15, 'x'));
    rcf.PadTo(minimumSize);
    for (const RcfEntry& e : entries)
        if (!e.data.empty())
            rcf.At(e.start).Raw(e.data);
    return rcf.Bytes();
}

// Three entries stored out of data order, with data.
inline std::vector<RcfEntry> SampleRcfEntries()
{
    return {
        {0x2000, 0x1, "sub/deeper/third.dat", "C"},
        {0x800, 0x10, "art/first.p3d", std::string(0x10, 'A')},
        {0x1000, 0x900, std::string("second.bin\0pad", 14), std::string(0x900, 'B')},
    };
}

} // namespace fixture

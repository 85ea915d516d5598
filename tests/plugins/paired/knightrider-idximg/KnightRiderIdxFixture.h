// Knight Rider 2 IDX files made from the layout: u32, "Dav", records from 52.
// A folder record is a 12-byte head, its name field and 4 kept bytes; a file
// record the head, its name field and a 16-byte tail (size, size, kept word,
// start). The pair builder lays the files out in an IMG in reverse record
// order, so the table is out of offset order.
#pragma once

#include "FixtureBytes.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace fixture {

struct IdxRecord {
    bool folder = false;
    std::string name;
    std::uint32_t size = 0;
    std::uint32_t start = 0;
};

inline IdxRecord IdxFolder(std::string name)
{
    return {true, std::move(name)};
}

inline IdxRecord IdxFile(std::string name, std::uint32_t start, std::uint32_t size)
{
    return {false, std::move(name), size, start};
}

// tails receives the offset of each file record's tail (its LbaPos).
inline std::string KnightRiderIdx(const std::vector<IdxRecord>& records, std::vector<std::size_t>* tails = nullptr)
{
    kit::FixtureBytes idx;
    idx.U32LE(0x12345678).Raw("Dav").PadTo(52);
    for (const IdxRecord& record : records) {
        // Name fields are padded to four bytes, with at least one NUL.
        const std::size_t width = (record.name.size() + 4) & ~std::size_t{3};
        idx.U16LE(record.folder ? 0 : 1).U16LE(static_cast<std::uint16_t>(width)).Raw("hd8bytes");
        idx.Raw(record.name).Zeros(width - record.name.size());
        if (record.folder) {
            idx.Raw("fold");
            continue;
        }
        if (tails)
            tails->push_back(idx.Size());
        idx.U32LE(record.size).U32LE(record.size).Raw("kep4").U32LE(record.start);
    }
    return idx.Bytes();
}

struct IdxImgFiles {
    std::string idx;
    std::string img;
    std::vector<std::string> listed;   // the files' data in list (offset) order
};

// Records as given; each file's data comes from data in record order and is
// stored in the IMG in reverse order.
inline IdxImgFiles KnightRiderPair(std::vector<IdxRecord> records, const std::vector<std::string>& data)
{
    IdxImgFiles files;
    std::size_t next = data.size();
    std::vector<std::size_t> fileRecords;
    for (std::size_t i = 0; i < records.size(); ++i)
        if (!records[i].folder)
            fileRecords.push_back(i);
    for (auto it = fileRecords.rbegin(); it != fileRecords.rend(); ++it) {
        const std::string& bytes = data[--next];
        records[*it].start = static_cast<std::uint32_t>(files.img.size());
        records[*it].size = static_cast<std::uint32_t>(bytes.size());
        files.img += bytes;
        files.listed.push_back(bytes);
    }
    files.idx = KnightRiderIdx(records);
    return files;
}

} // namespace fixture

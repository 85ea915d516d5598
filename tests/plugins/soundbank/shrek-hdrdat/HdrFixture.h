// Sound headers made from the layout: "zopkern" at 20, a chain of typed
// records from 52. Sound records are 116 bytes plus their name, with the
// DAT offset at +72+n and the size at +112+n.
#pragma once

#include "FixtureBytes.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace fixture {

struct HdrRecord {
    std::uint32_t type = 0;     // 13 end, 1 skipped, 2/3 folder, others sound
    std::string name;           // folder or sound name
    std::uint32_t offset = 0;   // sounds: offset in the DAT
    std::uint32_t size = 0;     // sounds: bytes
    std::uint32_t skipLength = 4;  // type 1: bytes after the length word (at most 4096 written)
};

// Where a sound record's offset field lies, given the record's own start.
inline std::size_t SoundPlace(std::size_t record, const std::string& name) { return record + 72 + name.size(); }

inline std::string MakeHdr(const std::vector<HdrRecord>& records, std::vector<std::size_t>* places = nullptr)
{
    kit::FixtureBytes hdr;
    hdr.At(20).Raw("zopkern").PadTo(52);
    for (const HdrRecord& r : records) {
        const std::size_t at = hdr.Size();
        hdr.U32LE(r.type);
        if (r.type == 13)
            continue;
        if (r.type == 1) {
            // A length that points past any sensible header ends the bytes here.
            hdr.U32LE(r.skipLength).Raw(std::string(std::min<std::uint32_t>(r.skipLength, 4096), '\x11'));
        } else if (r.type == 2 || r.type == 3) {
            hdr.U32LE(0x22).U32LE(0x33).U32LE(static_cast<std::uint32_t>(r.name.size())).Raw(r.name);
        } else {
            const auto n = static_cast<std::uint32_t>(r.name.size());
            hdr.U32LE(108 + n).U32LE(0x44).U32LE(n).Raw(r.name).Raw(std::string(56, '\x55'));
            if (places)
                places->push_back(SoundPlace(at, r.name));
            hdr.U32LE(r.offset).Raw(std::string(36, '\x66')).U32LE(r.size);
        }
    }
    return hdr.Bytes();
}

struct HdrSound {
    std::string folder;  // a folder record before the sound when it differs from the last one
    std::string name;
    std::string data;
};

struct HdrPair {
    std::string hdr;
    std::string dat;
    std::vector<std::string> dataByOffset;  // the sounds' data in list order
};

// The DAT holds the sounds back to back in the reverse of header order, so
// the listing must sort them.
inline HdrPair MakeHdrPair(const std::vector<HdrSound>& sounds)
{
    HdrPair pair;
    std::vector<std::uint32_t> offsets(sounds.size());
    for (std::size_t i = sounds.size(); i-- > 0;) {
        offsets[i] = static_cast<std::uint32_t>(pair.dat.size());
        pair.dat += sounds[i].data;
        pair.dataByOffset.push_back(sounds[i].data);
    }
    std::vector<HdrRecord> records;
    std::string folder;
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        if (sounds[i].folder != folder || i == 0)
            records.push_back({2, sounds[i].folder});
        folder = sounds[i].folder;
        records.push_back({5, sounds[i].name, offsets[i], static_cast<std::uint32_t>(sounds[i].data.size())});
    }
    records.push_back({13});
    pair.hdr = MakeHdr(records);
    return pair;
}

} // namespace fixture

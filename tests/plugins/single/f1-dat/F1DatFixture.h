// Formula One DAT archives made in code: the 8-byte header, entries on
// 2048-byte boundaries from 0x800, then the table block with its entry
// records, the name records and the strings.
#pragma once

#include "FixtureBytes.h"

#include <string>
#include <vector>

namespace fixture {

struct F1Entry {
    std::vector<std::string> folders;  // folder records read just before this entry's file record
    std::string name;
    std::string data;
};

inline std::string MakeF1Dat(const std::vector<F1Entry>& entries)
{
    kit::FixtureBytes dat;
    dat.Zeros(8).PadTo(0x800);
    std::vector<std::uint32_t> starts;
    for (const F1Entry& e : entries) {
        starts.push_back(static_cast<std::uint32_t>(dat.Size()));
        dat.Raw(e.data).PadTo((dat.Size() + 0x7FF) / 0x800 * 0x800);
    }
    std::string strings;
    kit::FixtureBytes nameRecords;
    nameRecords.Zeros(8);  // never read
    auto addName = [&](std::uint16_t k, const std::string& text) {
        nameRecords.U16LE(k).U16LE(0xEEEE).U16LE(static_cast<std::uint16_t>(strings.size())).U16LE(0xEEEE);
        strings += text;
        strings += '\0';
    };
    for (std::size_t i = 0; i < entries.size(); ++i) {
        for (const std::string& folder : entries[i].folders)
            addName(0x8000, folder);
        addName(static_cast<std::uint16_t>(0x10000 - i), entries[i].name);
    }

    kit::FixtureBytes block;
    block.U32LE(0x12345678).U32LE(static_cast<std::uint32_t>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto size = static_cast<std::uint32_t>(entries[i].data.size());
        block.U32LE(starts[i]).U32LE(size).U32LE(size).U32LE(0xDDDDDDDD);
    }
    block.U32LE(static_cast<std::uint32_t>(nameRecords.Size() / 8)).Raw(nameRecords.Bytes()).Zeros(4).Raw(strings);

    const auto position = static_cast<std::uint32_t>(dat.Size());
    dat.Raw(block.Bytes());
    dat.At(0).U32LE(position).U32LE(static_cast<std::uint32_t>(block.Size()));
    return dat.Bytes();
}

inline std::vector<F1Entry> SampleF1Entries()
{
    return {
        {{}, "start", std::string(300, 'A')},
        {{"menu", "cars"}, "red car.gim", std::string(5000, 'B')},
        {{}, "wheel", "C"},
    };
}

} // namespace fixture

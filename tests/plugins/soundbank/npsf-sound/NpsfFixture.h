// NPSF banks made from the layout: blocks on 2048-byte boundaries, each a
// 2048-byte header ("NPSF", the name at +52) and its sound data; a block's
// data is padded with zeros to the next boundary, so the padding belongs to
// it. An optional head before the first block holds no "NPSF".
#pragma once

#include "FixtureBytes.h"

#include <string>
#include <vector>

namespace fixture {

struct NpsfBlock {
    std::string name;
    std::string data;        // after the header
    char nameEnd = '\0';     // the byte that ends the name
};

struct NpsfBank {
    std::string bytes;
    std::vector<std::string> blocks;  // each block's bytes, as listed
    std::vector<std::size_t> starts;
};

inline NpsfBank MakeNpsf(const std::vector<NpsfBlock>& blocks, const std::string& head = "")
{
    kit::FixtureBytes bank;
    bank.Raw(head);
    NpsfBank made;
    for (const NpsfBlock& block : blocks) {
        bank.PadTo((bank.Size() + 2047) / 2048 * 2048);
        const std::size_t start = bank.Size();
        made.starts.push_back(start);
        bank.Raw("NPSF").PadTo(start + 52).Raw(block.name).U8(static_cast<std::uint8_t>(block.nameEnd));
        bank.PadTo(start + 2048).Raw(block.data);
    }
    made.bytes = bank.Bytes();
    for (std::size_t i = 0; i < made.starts.size(); ++i) {
        const std::size_t end = i + 1 < made.starts.size() ? made.starts[i + 1] : made.bytes.size();
        made.blocks.push_back(made.bytes.substr(made.starts[i], end - made.starts[i]));
    }
    return made;
}

// Sound data that differs from place to place.
inline std::string SoundData(std::size_t size, char seed)
{
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<char>(seed + i * 7 % 251);
    return data;
}

} // namespace fixture

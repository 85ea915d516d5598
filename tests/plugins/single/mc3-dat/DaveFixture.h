// Midnight Club 3 DAT archives made in code: the header block, 16-byte
// records, names packed in 6-bit codes in reverse record order, and the data.
#pragma once

#include "FixtureBytes.h"

#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fixture {

// Codes of a name's characters, then the end mark; a prefix copies the
// first prefixLength characters of the previous name. The second prefix code
// sets its unused high bit, so a short prefix is not read as an end mark.
inline std::vector<unsigned> NameCodes(std::string_view text, int prefixLength = -1)
{
    static constexpr std::string_view kSymbols = "+ #$()-./?0123456789_abcdefghijklmnopqrstuvwxyz~";
    std::vector<unsigned> codes;
    if (prefixLength >= 0) {
        codes.push_back(56u + static_cast<unsigned>(prefixLength % 8));
        codes.push_back(32u + static_cast<unsigned>(prefixLength / 8));
    }
    for (char c : text)
        codes.push_back(static_cast<unsigned>(kSymbols.find(c)));
    codes.push_back(0);
    return codes;
}

// 6-bit codes packed least significant bit first, in whole bytes.
inline std::string PackCodes(const std::vector<unsigned>& codes)
{
    std::string bytes((codes.size() * 6 + 7) / 8, '\0');
    for (std::size_t k = 0; k < codes.size(); ++k)
        for (unsigned bit = 0; bit < 6; ++bit)
            if ((codes[k] >> bit) & 1u) {
                const std::size_t at = k * 6 + bit;
                bytes[at / 8] = static_cast<char>(bytes[at / 8] | (1 << (at % 8)));
            }
    return bytes;
}

inline std::string PackName(std::string_view text, int prefixLength = -1)
{
    return PackCodes(NameCodes(text, prefixLength));
}

struct DaveRecord {
    std::string packedName;           // empty: repeats the name offset before it
    std::uint32_t start = 0, plain = 0, stored = 0;
    std::string data = {};            // written at start when not empty
};

// Names are laid out in reverse record order from the name area's start; the
// header's predecessor word is the end of record 0's name.
inline std::string MakeDave(const std::vector<DaveRecord>& records, std::size_t minimumSize = 0x1000)
{
    // The name area follows the record table.
    const auto nameAreaFrom2048 = static_cast<std::uint32_t>(16 * records.size());
    std::size_t nameBytes = 0;
    for (const DaveRecord& r : records)
        nameBytes += r.packedName.size();
    std::vector<std::uint32_t> offsets;
    std::uint32_t end = static_cast<std::uint32_t>(nameBytes);
    for (const DaveRecord& r : records) {
        end -= static_cast<std::uint32_t>(r.packedName.size());
        offsets.push_back(end);
    }
    kit::FixtureBytes dat;
    dat.Raw("Dave").U32LE(static_cast<std::uint32_t>(records.size())).U32LE(nameAreaFrom2048);
    dat.At(2032).U32LE(static_cast<std::uint32_t>(nameBytes)).PadTo(2048);
    for (std::size_t i = 0; i < records.size(); ++i)
        dat.U32LE(offsets[i]).U32LE(records[i].start).U32LE(records[i].plain).U32LE(records[i].stored);
    const std::size_t nameArea = 2048 + nameAreaFrom2048;
    for (std::size_t i = 0; i < records.size(); ++i)
        dat.At(nameArea + offsets[i]).Raw(records[i].packedName);
    dat.PadTo(minimumSize);
    for (const DaveRecord& r : records)
        if (!r.data.empty())
            dat.At(r.start).Raw(r.data);
    return dat.Bytes();
}

// A raw deflate stream (no zlib header), as the archive stores its entries.
inline std::string RawDeflate(const std::string& plain)
{
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, plain.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
    stream.avail_in = static_cast<uInt>(plain.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

inline std::string TextOf(std::size_t lines, int seed)
{
    std::string text;
    for (std::size_t i = 0; i < lines; ++i)
        text += "car " + std::to_string(seed) + " part " + std::to_string(i) + " = wheel\n";
    return text;
}

// Three entries out of data order, one of them deflated, with a repeated
// name offset and a prefix name.
struct SampleDave {
    std::string plainText = TextOf(120, 7);
    std::string deflated = RawDeflate(plainText);
    std::string stored = std::string(3000, 'S');
    std::string small = "tiny";

    std::vector<DaveRecord> Records() const
    {
        return {
            {PackName("cars/car.dat"), 0x3000, static_cast<std::uint32_t>(plainText.size()),
             static_cast<std::uint32_t>(deflated.size()), deflated},
            {PackName("wheel.bin", 5), 0x2000, 3000, 3000, stored},
            {PackName("snd/a b.vag"), 0x1000, 4, 4, small},
        };
    }
    std::string Bytes() const { return MakeDave(Records(), 0x3000); }
};

} // namespace fixture

/*
 * Builds MPEG program streams as byte strings, from small pieces to whole files. StartCode and
 * U16BE feed the unit functions, PacksAround lines units up into packs, and PmfFile or PssFile
 * wraps the outcome. Nothing is kept between calls, so equal arguments give equal bytes.
 */
#include "ProgramStreamBuilder.h"

#include <algorithm>
#include <stdexcept>

namespace moviefixture {

namespace {

constexpr std::size_t kPack = 2048;

std::string StartCode(std::uint8_t code)
{
    // The explicit length 3 is needed because the literal starts with zero bytes, where a plain C
    // string would end.
    return std::string("\x00\x00\x01", 3) + static_cast<char>(code);
}

std::string U16BE(std::size_t value)
{
    // Throwing here prevents a silently shortened length, which would send a reader to the wrong
    // next unit.
    if (value > 0xFFFF)
        throw std::invalid_argument("unit length does not fit 16 bits");
    return {static_cast<char>(value >> 8), static_cast<char>(value & 0xFF)};
}

} // namespace

std::string PackHeader()
{
    return StartCode(0xBA) + std::string("\x44\x00\x04\x00\x04\x01\x01\x89\xC3\xF8", 10);
}

std::string LengthUnit(std::uint8_t code, std::string_view body)
{
    return StartCode(code) + U16BE(body.size()) + std::string(body);
}

std::string VideoPacket(std::string_view payload, std::string_view headerData, int lengthOverride)
{
    const std::size_t length =
        lengthOverride >= 0 ? static_cast<std::size_t>(lengthOverride) : 3 + headerData.size() + payload.size();
    std::string unit = StartCode(0xE0) + U16BE(length);
    unit += '\x81';
    // 0x80 announces a time stamp in the header data; without header data the flag stays clear.
    unit += headerData.empty() ? '\x00' : '\x80';
    unit += static_cast<char>(headerData.size());
    unit += headerData;
    unit += payload;
    return unit;
}

std::string EndCode()
{
    return StartCode(0xB9);
}

std::string PmfFile(std::string_view units)
{
    std::string file = "PSMF0015";
    file.resize(kPack, '\0');
    return file + std::string(units);
}

std::string PssFile(std::string_view units)
{
    return std::string(units) + EndCode();
}

std::string PacksAround(std::string_view elementaryStream)
{
    const std::string timeStamp("\x21\x00\x01\x00\x01", 5);
    // An audio body that a walk not skipping by length would take for video.
    const std::string audioBody = "\xA0" + VideoPacket("not video at all") + std::string(40, '\x5A');
    std::string stream;
    std::size_t taken = 0;
    // An empty stream gives no packs at all.
    for (std::size_t pack = 0; taken < elementaryStream.size(); ++pack) {
        std::string units = PackHeader();
        if (pack == 0)
            units += LengthUnit(0xBB, std::string("\x80\x01\x04\x04\xE1\xFF\xE0\xE0\xE8", 9));
        if (pack % 3 == 2)
            units += LengthUnit(0xBD, audioBody);
        // Room for the video packet's 14 header bytes and a padding unit's 6.
        const std::size_t room = kPack - units.size() - 9 - timeStamp.size() - 6;
        const std::size_t piece = std::min(room, elementaryStream.size() - taken);
        units += VideoPacket(elementaryStream.substr(taken, piece), timeStamp);
        taken += piece;
        // Fills each pack to exactly 2048 bytes. When the piece used all the room, the 6 reserved
        // bytes hold a padding unit with an empty body, and the unsigned subtraction gives 0
        // instead of wrapping.
        units += LengthUnit(0xBE, std::string(kPack - units.size() - 6, '\xFF'));
        stream += units;
    }
    return stream;
}

std::string Counting(std::size_t count, std::uint8_t seed)
{
    std::string bytes(count, '\0');
    // Values wrap after 255: with seed 9, index 247 holds 0.
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<char>(seed + i);
    return bytes;
}

} // namespace moviefixture

// Movie files for the extractor tests, built unit by unit: MPEG program
// stream units, and PSP (.pmf) and PS2 (.pss) files around them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace moviefixture {

// 00 00 01 BA and a fixed 10-byte MPEG-2 pack body (no stuffing).
std::string PackHeader();
// A unit stepped over by its length: 00 00 01 <code>, length, body.
std::string LengthUnit(std::uint8_t code, std::string_view body);
// A video packet of stream 0: flags, headerData.size() as H, the header data
// and the payload; L is 3 + H + payload unless lengthOverride says otherwise.
std::string VideoPacket(std::string_view payload, std::string_view headerData = {}, int lengthOverride = -1);
// 00 00 01 B9.
std::string EndCode();

// "PSMF" and zeros up to offset 2048, then the units.
std::string PmfFile(std::string_view units);
// The units, then the program end code.
std::string PssFile(std::string_view units);

// An elementary stream cut into 2048-byte packs as a muxer lays them out:
// pack header, video packet with a 5-byte time stamp, padding to the end of
// the pack; the first pack carries a system header and every third pack an
// audio packet (private stream 1) whose bytes look like video start codes.
std::string PacksAround(std::string_view elementaryStream);

// Recognisable bytes: count bytes counting up from seed.
std::string Counting(std::size_t count, std::uint8_t seed = 0);

} // namespace moviefixture

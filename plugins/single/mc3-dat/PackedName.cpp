/*
 * Decodes one packed name per call by reading 6-bit groups in order and mapping them to symbols,
 * while the caller's previous string carries prefix text from call to call, so records must be
 * decoded in order.
 */
#include "PackedName.h"

#include "MessagePump.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace mc3 {

namespace {

// Position 0 is the end mark and never part of a name.
constexpr char kSymbols[] = "+ #$()-./?0123456789_abcdefghijklmnopqrstuvwxyz~";
constexpr unsigned kSymbolCount = sizeof kSymbols - 1;
constexpr unsigned kPrefixMark = 56;

unsigned GroupValue(std::span<const unsigned char> packed, std::size_t group)
{
    unsigned value = 0;
    for (unsigned bit = 0; bit < 6; ++bit) {
        const std::size_t at = group * 6 + bit;
        // Groups straddle bytes: group 1 takes bits 6 and 7 of byte 0 as its low bits, then bits 0
        // to 3 of byte 1.
        value |= ((packed[at / 8] >> (at % 8)) & 1u) << bit;
    }
    return value;
}

} // namespace

std::string DecodePackedName(std::span<const unsigned char> packed, std::string& previous)
{
    const std::size_t groups = packed.size() * 8 / 6;
    std::string name;
    bool prefixName = false;
    unsigned prefixLow = 0;
    for (std::size_t k = 0; k < groups; ++k) {
        const unsigned value = GroupValue(packed, k);
        if (value == 0)
            break;
        if (k == 0 && value >= kPrefixMark) {
            prefixName = true;
            prefixLow = value % 8;
            continue;
        }
        if (prefixName && k == 1) {
            // Codes 58 and 33 give 2 + 8 * 1 = 10 characters. A second code of 0 has already ended
            // the loop, leaving the name empty and previous unchanged.
            const std::size_t length = prefixLow + 8 * (value % 32);
            name = previous.substr(0, std::min(length, previous.size()));
            continue;
        }
        if (value < kSymbolCount)
            name += kSymbols[value];
        previous = name;
        PumpMessages();
    }
    return name;
}

} // namespace mc3

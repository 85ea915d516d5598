// The bytes a format's file starts with (or holds at a fixed place), declared
// once in the descriptor: EXTRACTLBA checks them before the walk runs, and a
// rebuild that reads its file again checks the same declaration
// (MagicCheck.h).
#pragma once

#include <cstdint>
#include <string_view>

namespace kelvo {

struct HeaderMagic {
    std::uint64_t offset = 0;
    std::string_view bytes;  // empty: the format has no magic

    constexpr bool Declared() const { return !bytes.empty(); }
};

} // namespace kelvo

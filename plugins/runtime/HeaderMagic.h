// The bytes a format's file starts with (or holds at a fixed place), declared
// once in the descriptor: EXTRACTLBA checks them before the walk runs, and a
// rebuild that reads its file again checks the same declaration.
#pragma once

#include "InputFile.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace kelvo {

struct HeaderMagic {
    std::uint64_t offset = 0;
    std::string_view bytes;  // empty: the format has no magic

    constexpr bool Declared() const { return !bytes.empty(); }
};

// Ends the call with "Code 101a - invalid file header" and the file's path
// unless the file holds the magic.
void RequireMagic(InputFile& file, const HeaderMagic& magic);

// The same for a format that accepts any of a few magics; returns the index
// of the first one the file holds.
std::size_t RequireOneOfMagics(InputFile& file, std::span<const HeaderMagic> magics);

} // namespace kelvo

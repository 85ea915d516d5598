// The fixed bytes a disc image is known by. Each plug-in declares its marks
// once, as HeaderMagic values whose offsets count from the first byte of the
// listed volume, so a container's header or a layer ahead of the volume moves
// them all alike; the listing and the shrinker read them through here.
#pragma once

#include "HeaderMagic.h"
#include "InputFile.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace kelvo::disc {

// Whether the image holds the mark at base + its offset; an image too short
// to reach it does not.
bool Holds(InputFile& image, const HeaderMagic& mark, std::uint64_t base = 0);

// The index of the first of the marks the image holds, each at base + its
// offset; none when it holds no one of them.
std::optional<std::size_t> FirstHeld(InputFile& image, std::span<const HeaderMagic> marks, std::uint64_t base = 0);

} // namespace kelvo::disc

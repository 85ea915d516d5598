// Archives whose header holds their own length in a u32: the rebuilt file's
// length is stored there once every line is patched.
#pragma once

#include "RebuildContext.h"

#include <cstdint>
#include <vector>

namespace kelvo {

// Code 401t when the file ends before the field, Code 408 beyond 4 GiB.
// extra is added for formats whose field counts more than the file holds.
void StoreFileLength(RebuildContext& context, std::uint64_t lengthField, std::uint64_t extra = 0);

// A descriptor's afterLines for a u32 length at lengthField.
template <std::uint64_t lengthField, std::uint64_t extra = 0>
void StoreFileLengthAt(RebuildContext& context, const std::vector<RelinkLine>&)
{
    StoreFileLength(context, lengthField, extra);
}

} // namespace kelvo

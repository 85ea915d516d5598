// The Relinker's row pictures: 21 squares side by side in one strip, with the
// key colour (which the list shows as transparent) around each picture.
// 0 a plain row, 1 relinked, 2 to 4 found by name, hash or file ID, 5
// injected, 6 replaced by a dummy, then the kinds of the entry type scan:
// 7 wave sound, 9 movie, 11 program, 12 sound sample, 13 and 14 sound
// banks, 15 music, 16 padding, 17 data, 18 picture. 8, 10, 19 and 20 are
// spare tinted pages.
#pragma once

#include "Raster.h"

#include <cstdint>

constexpr int kRowPictureCount = 21;

struct RowStripDesign {
    int cell;          // width and height of one picture
    std::uint32_t key; // 0xRRGGBB
};

RgbImage DrawRowStrip(const RowStripDesign& design);

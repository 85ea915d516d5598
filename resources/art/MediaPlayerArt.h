// The media player's pictures: its window background, stored as a top and a
// bottom picture that meet seamlessly, and the splash shown while a movie is
// converted.
#pragma once

#include "Raster.h"

#include <cstdint>

// The whole background: a dark stage with a bezel around the video area and
// a speaker grille on either side, over a light control panel along the bottom.
constexpr int kPlayerBackdropWidth = 892;
constexpr int kPlayerBackdropHeight = 450;

// Rows top to top + height of the background.
struct PlayerBackdropDesign {
    int top, height;
};

RgbImage DrawPlayerBackdrop(const PlayerBackdropDesign& design);

// A rounded panel with a film strip, a title and a line below it; outside
// the panel is the key colour, which no pixel inside has.
struct EncodeSplashDesign {
    int width, height;
    std::uint32_t key;
    std::uint32_t panelTop, panelBottom, accent;
    const char* title;
    const char* subtitle;
};

RgbImage DrawEncodeSplash(const EncodeSplashDesign& design);

// The backgrounds that the Relinker and the compression tools stretch over
// their whole window: a light gradient, so the controls' dark captions read
// on it, with a faint motif of the dialog's work.
#pragma once

#include "Raster.h"

#include <cstdint>

enum class BackdropMotif {
    Chains,   // rows of chain links
    Chevrons, // pairs of chevrons pressing together
};

struct DialogBackdropDesign {
    int width, height;
    std::uint32_t top, bottom; // gradient, 0xRRGGBB
    std::uint32_t motifColour;
    BackdropMotif motif;
};

RgbImage DrawDialogBackdrop(const DialogBackdropDesign& design);

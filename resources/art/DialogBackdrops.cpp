#include "DialogBackdrops.h"

#include "Painting.h"
#include "SmallSymbols.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kMotifOpacity = 0.07f;

// The shape repeated every periodX by periodY pixels, every other row moved
// by half a period.
Shape Tiled(Shape tile, float periodX, float periodY)
{
    return [=](Point p) {
        const float row = std::floor(p.y / periodY);
        const float shift = std::fmod(row, 2.0f) == 0 ? 0 : periodX / 2;
        const float x = std::fmod(p.x + shift, periodX), y = p.y - row * periodY;
        // The neighbours too, so pieces that reach over the tile's edge stay whole.
        return std::min({tile({x, y}), tile({x + periodX, y}), tile({x - periodX, y})});
    };
}

// One flat link and one seen edge-on, which reaches into the next flat link.
Shape ChainTile()
{
    const Shape flat = Ring(Capsule({9, 16}, {21, 16}, 6), 1.6f);
    const Shape edgeOn = Capsule({25, 16}, {41, 16}, 1.8f);
    return Union(flat, edgeOn);
}

Shape ChevronTile()
{
    const auto chevron = [](float x, float direction) {
        return Union(Capsule({x, 8}, {x + 6 * direction, 16}, 1.6f), Capsule({x + 6 * direction, 16}, {x, 24}, 1.6f));
    };
    return Union(chevron(8, 1), chevron(34, -1));
}

} // namespace

RgbImage DrawDialogBackdrop(const DialogBackdropDesign& design)
{
    const float w = static_cast<float>(design.width), h = static_cast<float>(design.height);
    RgbImage image(design.width, design.height);
    const VerticalGradient back{RgbFromHex(design.top), RgbFromHex(design.bottom), 0, h};
    const Rgb white{255, 255, 255};
    for (int y = 0; y < design.height; ++y) {
        // A soft sheen fading out over the top fifth.
        const float sheen = 0.3f * std::max(0.0f, 1 - y / (h * 0.2f));
        for (int x = 0; x < design.width; ++x)
            image.At(x, y) = Mix(back(x, y), white, sheen);
    }

    const Shape motif = design.motif == BackdropMotif::Chains ? Tiled(ChainTile(), 36, 56)
                                                              : Tiled(ChevronTile(), 52, 36);
    PaintShape(image, motif, RgbFromHex(design.motifColour), kMotifOpacity);
    // A faint rim all round.
    PaintShape(image, Subtraction(RoundedBox(0, 0, w, h, 0), RoundedBox(1.5f, 1.5f, w - 1.5f, h - 1.5f, 3)),
               Scale(RgbFromHex(design.bottom), 0.75f));
    return image;
}

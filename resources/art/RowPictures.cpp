#include "RowPictures.h"

#include "RgbaImage.h"
#include "SmallSymbols.h"

namespace {

const Rgb kPaper = RgbFromHex(0xFBFBF8);
const Rgb kPaperLines = RgbFromHex(0xA9B3C4);
// Edges are smoothed against the list's white rows; what is less covered
// than this becomes the key colour.
constexpr float kSolidFrom = 0.4f;

void DrawFoundPage(const SymbolCanvas& canvas, std::uint32_t lensTint)
{
    DrawPage(canvas, kPaper, kPaperLines);
    DrawMagnifier(canvas.Placed(4.2f, 4.2f, 0.68f), RgbFromHex(lensTint));
}

void DrawTintedPage(const SymbolCanvas& canvas, std::uint32_t paper, std::uint32_t lines)
{
    DrawPage(canvas, RgbFromHex(paper), RgbFromHex(lines));
}

void DrawPicture(const SymbolCanvas& canvas, int index)
{
    switch (index) {
    case 0: DrawPage(canvas, kPaper, kPaperLines); break;
    case 1:
        DrawPage(canvas, kPaper, kPaperLines);
        DrawChainLinks(canvas.Placed(5.8f, 5.8f, 0.64f), RgbFromHex(0xE8338A));
        break;
    case 2: DrawFoundPage(canvas, 0x5CC98A); break;
    case 3: DrawFoundPage(canvas, 0xF0A040); break;
    case 4: DrawFoundPage(canvas, 0x5AA0F0); break;
    case 5:
        DrawDisc(canvas, {6.8f, 8.5f}, 6);
        DrawDownArrow(canvas, RgbFromHex(0x2FA650));
        break;
    case 6: DrawDashedPage(canvas, RgbFromHex(0x7D8799)); break;
    case 7: DrawWaveBars(canvas, RgbFromHex(0x2F78D6)); break;
    case 8: DrawTintedPage(canvas, 0xE3F3EF, 0x3AA597); break;
    case 9: DrawFilmStrip(canvas, RgbFromHex(0x8A4FD0)); break;
    case 10: DrawTintedPage(canvas, 0xF5EFDC, 0xB08A2E); break;
    case 11: DrawGear(canvas, RgbFromHex(0x6B7C99)); break;
    case 12: DrawSpeaker(canvas, RgbFromHex(0x5A6478), RgbFromHex(0x2F78D6)); break;
    case 13: DrawBeamedNotes(canvas, RgbFromHex(0x22A06B)); break;
    case 14:
        DrawPackage(canvas, RgbFromHex(0xC98A3D));
        DrawNote(canvas.Placed(3.6f, 5.8f, 0.6f), RgbFromHex(0x22A06B));
        break;
    case 15: DrawNote(canvas, RgbFromHex(0xB0245A)); break;
    case 16: DrawHatchedBlock(canvas, RgbFromHex(0x7D8DA6)); break;
    case 17: DrawDotTile(canvas, RgbFromHex(0x22B3AD)); break;
    case 18: DrawLandscape(canvas); break;
    case 19: DrawTintedPage(canvas, 0xECEAF7, 0x6E62B5); break;
    case 20: DrawTintedPage(canvas, 0xF7E9E9, 0xB55A5A); break;
    }
}

} // namespace

RgbImage DrawRowStrip(const RowStripDesign& design)
{
    const Rgb key = RgbFromHex(design.key);
    const Rgb white{255, 255, 255};
    RgbImage strip(design.cell * kRowPictureCount, design.cell, key);
    for (int index = 0; index < kRowPictureCount; ++index) {
        RgbaImage picture(design.cell, design.cell);
        DrawPicture(SymbolCanvas(picture), index);
        for (int y = 0; y < design.cell; ++y)
            for (int x = 0; x < design.cell; ++x) {
                const float alpha = picture.Alpha(x, y);
                if (alpha >= kSolidFrom)
                    strip.At(index * design.cell + x, y) = Mix(white, picture.Colour(x, y), alpha);
            }
    }
    return strip;
}

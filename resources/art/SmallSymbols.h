// The pieces the small pictures share (the tool dialogs' button icons and
// the Relinker's row pictures): each is laid out on a 16-unit grid and
// painted at any size, whole or shrunk into a corner as a badge.
#pragma once

#include "Raster.h"
#include "RgbaImage.h"
#include "Shapes.h"

class SymbolCanvas {
public:
    // The 16-unit grid spans the picture's width.
    explicit SymbolCanvas(RgbaImage& image);

    // The same picture with the grid moved to (left, top) in units and shrunk by scale.
    SymbolCanvas Placed(float left, float top, float scale) const;

    void Fill(const Shape& shape, Rgb colour, float opacity = 1) const;
    // From top to bottom over the units first to last.
    void Fill(const Shape& shape, Rgb top, Rgb bottom, float first, float last) const;
    // A dark rim of about one pixel (at any size) under a gradient fill, so
    // the shape stands off any button face.
    void Outlined(const Shape& shape, Rgb top, Rgb bottom, float first, float last) const;
    void Outlined(const Shape& shape, Rgb colour) const;

private:
    SymbolCanvas(RgbaImage& image, float unit, float left, float top, float rim);
    Shape InPixels(const Shape& shape) const;
    float Row(float unitY) const { return m_top + unitY * m_unit; }

    RgbaImage* m_image;
    float m_unit; // pixels per unit
    float m_left, m_top;
    float m_rim;  // rim width in units
};

Rgb Lighter(Rgb colour, float amount);

// A hollow band of the given half-width along the outline of shape.
Shape Ring(Shape shape, float halfWidth);

// The symbols, each filling the whole grid unless it says otherwise.
void DrawPage(const SymbolCanvas& canvas, Rgb paper, Rgb lines);          // a sheet with a folded corner
void DrawDashedPage(const SymbolCanvas& canvas, Rgb ink);                 // only the sheet's dashed outline
void DrawOpenFolder(const SymbolCanvas& canvas, Rgb colour);              // back and tab; DrawFolderFront after the contents
void DrawFolderFront(const SymbolCanvas& canvas, Rgb colour);
void DrawDisc(const SymbolCanvas& canvas, Point centre, float radius);    // silver, with a dark hub
void DrawChainLinks(const SymbolCanvas& canvas, Rgb colour);
void DrawMagnifier(const SymbolCanvas& canvas, Rgb lensTint);             // lens upper left, handle lower right
void DrawSpeaker(const SymbolCanvas& canvas, Rgb body, Rgb waves);
void DrawNote(const SymbolCanvas& canvas, Rgb colour);                    // one quaver
void DrawBeamedNotes(const SymbolCanvas& canvas, Rgb colour);
void DrawFilmStrip(const SymbolCanvas& canvas, Rgb frame);
void DrawPackage(const SymbolCanvas& canvas, Rgb colour);                 // a box; its front is 3..13 x 7..15
void DrawFloppy(const SymbolCanvas& canvas, Rgb colour);
void DrawDoorOut(const SymbolCanvas& canvas, Rgb door, Rgb arrow);
void DrawStar(const SymbolCanvas& canvas, Rgb colour);
void DrawUpDownArrow(const SymbolCanvas& canvas, Rgb colour);
void DrawDownArrow(const SymbolCanvas& canvas, Rgb colour);               // in the right half
void DrawCamera(const SymbolCanvas& canvas, Rgb body);
void DrawGear(const SymbolCanvas& canvas, Rgb colour);
void DrawWaveBars(const SymbolCanvas& canvas, Rgb colour);
void DrawLandscape(const SymbolCanvas& canvas);                           // a framed picture: sky, sun, hills
void DrawHatchedBlock(const SymbolCanvas& canvas, Rgb colour);
void DrawDotTile(const SymbolCanvas& canvas, Rgb colour);                 // a tile of 3 x 3 dots
// Round media-control badges: a disc of the colour with a light sign on it.
enum class MediaSign { Play, Stop, Pause };
void DrawMediaBadge(const SymbolCanvas& canvas, Rgb colour, MediaSign sign);
// A triangle in each corner, pointing at the centre (inwards) or away from it.
void DrawCornerArrows(const SymbolCanvas& canvas, Rgb colour, bool inwards);

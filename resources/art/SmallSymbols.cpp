#include "SmallSymbols.h"

#include "Painting.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr float kGrid = 16;
const Rgb kWhite{255, 255, 255};
const Rgb kBlack{0, 0, 0};
const Rgb kPaperLight{250, 251, 248};
const Rgb kDarkMetal{42, 51, 68};

Shape Star(Point centre, float outer, float inner)
{
    const auto corner = [centre](float radius, float degrees) {
        const float angle = degrees * std::numbers::pi_v<float> / 180;
        return Point{centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
    };
    std::vector<Point> middle;
    for (int k = 0; k < 5; ++k)
        middle.push_back(corner(inner, -54 + 72.0f * k));
    Shape star = ConvexPolygon(middle);
    for (int k = 0; k < 5; ++k)
        star = Union(star, ConvexPolygon({corner(outer, -90 + 72.0f * k), corner(inner, -126 + 72.0f * k),
                                          corner(inner, -54 + 72.0f * k)}));
    return star;
}

// Bands of the given width and period running across at 45 degrees.
Shape DiagonalBands(float period, float width)
{
    return [=](Point p) {
        const float along = std::fmod(p.x - p.y + 64 * period, period);
        return (std::fabs(along - period / 2) - width / 2) * std::numbers::sqrt2_v<float> / 2;
    };
}

} // namespace

SymbolCanvas::SymbolCanvas(RgbaImage& image)
    : SymbolCanvas(image, image.Width() / kGrid, 0, 0, std::max(0.8f, image.Width() * 0.05f))
{
}

SymbolCanvas::SymbolCanvas(RgbaImage& image, float unit, float left, float top, float rim)
    : m_image(&image), m_unit(unit), m_left(left), m_top(top), m_rim(rim)
{
}

SymbolCanvas SymbolCanvas::Placed(float left, float top, float scale) const
{
    return SymbolCanvas(*m_image, m_unit * scale, m_left + left * m_unit, m_top + top * m_unit, m_rim);
}

Shape SymbolCanvas::InPixels(const Shape& shape) const
{
    return [shape, unit = m_unit, left = m_left, top = m_top](Point p) {
        return shape({(p.x - left) / unit, (p.y - top) / unit}) * unit;
    };
}

void SymbolCanvas::Fill(const Shape& shape, Rgb colour, float opacity) const
{
    PaintShape(*m_image, InPixels(shape), colour, opacity);
}

void SymbolCanvas::Fill(const Shape& shape, Rgb top, Rgb bottom, float first, float last) const
{
    PaintShape(*m_image, InPixels(shape), VerticalGradient{top, bottom, Row(first), Row(last)});
}

void SymbolCanvas::Outlined(const Shape& shape, Rgb top, Rgb bottom, float first, float last) const
{
    PaintShape(*m_image, Grown(InPixels(shape), m_rim), Scale(bottom, 0.5f));
    Fill(shape, top, bottom, first, last);
}

void SymbolCanvas::Outlined(const Shape& shape, Rgb colour) const
{
    Outlined(shape, Lighter(colour, 0.3f), colour, 0, kGrid);
}

Rgb Lighter(Rgb colour, float amount)
{
    return Mix(colour, kWhite, amount);
}

Shape Ring(Shape shape, float halfWidth)
{
    return [=](Point p) { return std::fabs(shape(p)) - halfWidth; };
}

void DrawPage(const SymbolCanvas& canvas, Rgb paper, Rgb lines)
{
    canvas.Outlined(ConvexPolygon({{3, 1}, {10, 1}, {13, 4}, {13, 15}, {3, 15}}), Mix(paper, kPaperLight, 0.5f),
                    Scale(paper, 0.93f), 1, 15);
    canvas.Fill(ConvexPolygon({{10, 1}, {10, 4}, {13, 4}}), Scale(paper, 0.78f));
    for (float y : {6.5f, 9.0f, 11.5f})
        canvas.Fill(Capsule({5, y}, {11, y}, 0.5f), lines);
}

void DrawDashedPage(const SymbolCanvas& canvas, Rgb ink)
{
    const Shape sheet = RoundedBox(3, 1, 13, 15, 1);
    canvas.Fill(Intersection(Ring(sheet, 0.75f), DiagonalBands(3.5f, 2.2f)), ink);
    // A zero: the sheet holds no data.
    canvas.Fill(Ring(Capsule({8, 6.6f}, {8, 9.4f}, 2.1f), 0.65f), ink);
}

void DrawOpenFolder(const SymbolCanvas& canvas, Rgb colour)
{
    canvas.Outlined(Union(RoundedBox(1, 2, 7, 5, 1), RoundedBox(1, 3.5f, 15, 14.5f, 1)), Scale(colour, 0.9f),
                    Scale(colour, 0.7f), 2, 14.5f);
}

void DrawFolderFront(const SymbolCanvas& canvas, Rgb colour)
{
    canvas.Outlined(Grown(ConvexPolygon({{4.5f, 7.5f}, {15, 7.5f}, {13.5f, 14}, {1.5f, 14}}), 0.5f),
                    Lighter(colour, 0.45f), colour, 7, 14.5f);
}

void DrawDisc(const SymbolCanvas& canvas, Point centre, float radius)
{
    const Shape disc = Circle(centre, radius);
    canvas.Outlined(disc, Rgb{244, 246, 250}, Rgb{169, 179, 196}, centre.y - radius, centre.y + radius);
    // A faint rainbow sheen in two opposite quarters.
    canvas.Fill(Intersection(disc, ConvexPolygon({centre, {centre.x + radius, centre.y - radius},
                                                  {centre.x + radius, centre.y}})),
                RgbFromHex(0x9FD8FF), 0.5f);
    canvas.Fill(Intersection(disc, ConvexPolygon({centre, {centre.x - radius, centre.y},
                                                  {centre.x - radius, centre.y + radius}})),
                RgbFromHex(0xFFB3E0), 0.45f);
    canvas.Fill(Circle(centre, radius * 0.4f), RgbFromHex(0xE9EDF3));
    canvas.Fill(Circle(centre, radius * 0.17f), RgbFromHex(0x6E7889));
}

void DrawChainLinks(const SymbolCanvas& canvas, Rgb colour)
{
    // Both links lie along the falling diagonal; each one's end passes through the other.
    const Shape first = Ring(Capsule({4, 12}, {6.5f, 9.5f}, 2.4f), 0.85f);
    const Shape second = Ring(Capsule({9.5f, 6.5f}, {12, 4}, 2.4f), 0.85f);
    const Rgb light = Lighter(colour, 0.35f);
    canvas.Outlined(first, light, colour, 7, 15);
    canvas.Outlined(second, light, colour, 1, 9);
    // The first link passes over the second at their lower crossing.
    canvas.Fill(Intersection(first, Circle({9, 9}, 1.4f)), light, colour, 7, 15);
}

void DrawMagnifier(const SymbolCanvas& canvas, Rgb lensTint)
{
    const Point centre{6.5f, 6.5f};
    canvas.Outlined(Capsule({10, 10}, {14, 14}, 1.5f), RgbFromHex(0x6B4A2E));
    canvas.Fill(Circle(centre, 4.4f), Lighter(lensTint, 0.25f), Scale(lensTint, 0.9f), 2, 11);
    canvas.Fill(Circle({5.2f, 5.0f}, 1.4f), kWhite, 0.55f);
    canvas.Outlined(Ring(Circle(centre, 4.5f), 0.9f), RgbFromHex(0xB8C0CC), RgbFromHex(0x5C6678), 1, 12);
}

void DrawSpeaker(const SymbolCanvas& canvas, Rgb body, Rgb waves)
{
    const Shape speaker = Union(RoundedBox(1.5f, 5.5f, 4.5f, 10.5f, 0.6f),
                                ConvexPolygon({{4, 5.5f}, {9, 1.8f}, {9, 14.2f}, {4, 10.5f}}));
    canvas.Outlined(speaker, Lighter(body, 0.35f), body, 2, 14);
    const Shape rightOfCone = ConvexPolygon({{9, 8}, {17, 0}, {17, 16}});
    for (float radius : {3.0f, 5.5f})
        canvas.Outlined(Intersection(Ring(Circle({9, 8}, radius), 0.75f), rightOfCone), Lighter(waves, 0.3f), waves,
                        2, 14);
}

void DrawNote(const SymbolCanvas& canvas, Rgb colour)
{
    const Shape note = Union(Union(Capsule({5, 12.5f}, {7.3f, 11.6f}, 1.9f), Capsule({8.6f, 11.5f}, {8.6f, 2}, 0.75f)),
                             Union(Capsule({8.6f, 2.2f}, {12.3f, 5.3f}, 0.8f), Capsule({12.3f, 5.3f}, {11.6f, 8.3f}, 0.7f)));
    canvas.Outlined(note, Lighter(colour, 0.35f), colour, 2, 15);
}

void DrawBeamedNotes(const SymbolCanvas& canvas, Rgb colour)
{
    const Shape heads = Union(Capsule({2.5f, 12.5f}, {4.5f, 11.7f}, 1.7f), Capsule({9.5f, 13.5f}, {11.5f, 12.7f}, 1.7f));
    const Shape stems = Union(Capsule({5.6f, 11.8f}, {5.6f, 3.5f}, 0.7f), Capsule({12.6f, 12.8f}, {12.6f, 2.5f}, 0.7f));
    const Shape beam = ConvexPolygon({{5, 2.6f}, {13.2f, 1.5f}, {13.2f, 4}, {5, 5.1f}});
    canvas.Outlined(Union(heads, Union(stems, beam)), Lighter(colour, 0.35f), colour, 1.5f, 15);
}

void DrawFilmStrip(const SymbolCanvas& canvas, Rgb frame)
{
    canvas.Outlined(RoundedBox(1, 2.5f, 15, 13.5f, 1), RgbFromHex(0x3A4250), RgbFromHex(0x1E232C), 2.5f, 13.5f);
    for (float x = 2; x < 14; x += 3)
        for (float y : {3.3f, 11.3f})
            canvas.Fill(RoundedBox(x, y, x + 1.6f, y + 1.4f, 0.3f), RgbFromHex(0xC9CFD8));
    canvas.Fill(RoundedBox(2.5f, 5.5f, 13.5f, 10.5f, 0.5f), Lighter(frame, 0.45f), frame, 5.5f, 10.5f);
}

void DrawPackage(const SymbolCanvas& canvas, Rgb colour)
{
    const Rgb light = Lighter(colour, 0.3f);
    canvas.Outlined(RoundedBox(2, 6, 14, 15, 0.8f), colour, Scale(colour, 0.8f), 6, 15);
    canvas.Outlined(RoundedBox(1.5f, 3.5f, 14.5f, 7, 0.8f), Lighter(colour, 0.45f), light, 3.5f, 7);
    canvas.Fill(RoundedBox(7, 3.5f, 9, 15, 0), Lighter(colour, 0.6f), 0.6f);
}

void DrawFloppy(const SymbolCanvas& canvas, Rgb colour)
{
    canvas.Outlined(ConvexPolygon({{1.5f, 1.5f}, {12, 1.5f}, {14.5f, 4}, {14.5f, 14.5f}, {1.5f, 14.5f}}),
                    Lighter(colour, 0.2f), Scale(colour, 0.75f), 1.5f, 14.5f);
    canvas.Fill(RoundedBox(4.5f, 1.5f, 11, 6, 0.5f), RgbFromHex(0xEEF0F4), RgbFromHex(0xAEB6C2), 1.5f, 6);
    canvas.Fill(RoundedBox(8.5f, 2.5f, 10, 5, 0.3f), kDarkMetal);
    canvas.Fill(RoundedBox(3.5f, 8.5f, 12.5f, 14.5f, 0.6f), RgbFromHex(0xF7F7F2));
    for (float y : {10.5f, 12.5f})
        canvas.Fill(Capsule({5, y}, {11, y}, 0.4f), RgbFromHex(0x8C99B0));
}

void DrawDoorOut(const SymbolCanvas& canvas, Rgb door, Rgb arrow)
{
    canvas.Outlined(RoundedBox(1.5f, 1, 10.5f, 15, 0.8f), Scale(door, 0.45f));
    canvas.Fill(RoundedBox(2.5f, 2, 9.5f, 14.5f, 0.3f), RgbFromHex(0x11151C));
    // The leaf swung open towards us.
    canvas.Outlined(ConvexPolygon({{2.5f, 2}, {7.5f, 3.2f}, {7.5f, 15.5f}, {2.5f, 14.5f}}), Lighter(door, 0.25f), door,
                    2, 15);
    canvas.Fill(Circle({6.4f, 9}, 0.6f), RgbFromHex(0xF5C542));
    const Shape out = Union(RoundedBox(8, 7, 12.5f, 10, 0.4f), ConvexPolygon({{11.5f, 4.7f}, {14.9f, 8.5f}, {11.5f, 12.3f}}));
    canvas.Outlined(out, Lighter(arrow, 0.35f), arrow, 4.5f, 12.5f);
}

void DrawStar(const SymbolCanvas& canvas, Rgb colour)
{
    canvas.Outlined(Star({8, 8.6f}, 7.4f, 3.1f), Lighter(colour, 0.55f), colour, 1, 15.5f);
}

void DrawUpDownArrow(const SymbolCanvas& canvas, Rgb colour)
{
    const Shape arrow = Union(RoundedBox(6.6f, 3, 9.4f, 13, 0.3f),
                              Union(ConvexPolygon({{3, 5.8f}, {13, 5.8f}, {8, 0.8f}}),
                                    ConvexPolygon({{3, 10.2f}, {13, 10.2f}, {8, 15.2f}})));
    canvas.Outlined(arrow, Lighter(colour, 0.35f), colour, 1, 15);
}

void DrawDownArrow(const SymbolCanvas& canvas, Rgb colour)
{
    const Shape arrow = Union(RoundedBox(10, 5, 13, 10.5f, 0.3f), ConvexPolygon({{8, 10}, {15, 10}, {11.5f, 14.5f}}));
    canvas.Outlined(arrow, Lighter(colour, 0.35f), colour, 5, 14.5f);
}

void DrawCamera(const SymbolCanvas& canvas, Rgb body)
{
    canvas.Outlined(Union(RoundedBox(1, 5, 15, 14, 1.5f), RoundedBox(5, 3, 11, 6.5f, 1)), Lighter(body, 0.35f), body, 3,
                    14);
    canvas.Fill(RoundedBox(11.6f, 6.4f, 13.6f, 7.8f, 0.3f), RgbFromHex(0xE9EDF3));
    const Point lens{8, 9.6f};
    canvas.Fill(Circle(lens, 3.7f), RgbFromHex(0x1E232C));
    canvas.Fill(Circle(lens, 2.6f), RgbFromHex(0x9FD8FF), RgbFromHex(0x2F6FB0), lens.y - 2.6f, lens.y + 2.6f);
    canvas.Fill(Circle({7.1f, 8.7f}, 0.8f), kWhite, 0.8f);
}

void DrawGear(const SymbolCanvas& canvas, Rgb colour)
{
    const Point centre{8, 8};
    Shape gear = Circle(centre, 5.3f);
    for (int k = 0; k < 8; ++k)
        gear = Union(gear, Rotated(RoundedBox(6.8f, 0.8f, 9.2f, 4, 0.4f), centre,
                                   k * std::numbers::pi_v<float> / 4));
    canvas.Outlined(Subtraction(gear, Circle(centre, 2)), Lighter(colour, 0.4f), colour, 1, 15);
}

void DrawWaveBars(const SymbolCanvas& canvas, Rgb colour)
{
    const float halfHeights[] = {2.5f, 5, 6.5f, 4, 2};
    Shape bars = Capsule({2.6f, 8 - halfHeights[0]}, {2.6f, 8 + halfHeights[0]}, 0.8f);
    for (int i = 1; i < 5; ++i) {
        const float x = 2.6f + 2.7f * i;
        bars = Union(bars, Capsule({x, 8 - halfHeights[i]}, {x, 8 + halfHeights[i]}, 0.8f));
    }
    canvas.Outlined(bars, Lighter(colour, 0.4f), colour, 1, 15);
}

void DrawLandscape(const SymbolCanvas& canvas)
{
    canvas.Outlined(RoundedBox(1, 2.5f, 15, 13.5f, 1), RgbFromHex(0xDCE1E8), RgbFromHex(0xA9B3C4), 2.5f, 13.5f);
    const Shape view = RoundedBox(2.2f, 3.7f, 13.8f, 12.3f, 0.3f);
    canvas.Fill(view, RgbFromHex(0x6FB7F0), RgbFromHex(0xCDE9FB), 3.7f, 12.3f);
    canvas.Fill(Intersection(view, Circle({10.8f, 6.3f}, 1.6f)), RgbFromHex(0xF5C542));
    canvas.Fill(Intersection(view, Circle({5, 16.5f}, 7.5f)), RgbFromHex(0x4DA34A));
    canvas.Fill(Intersection(view, Circle({13, 17.5f}, 6.8f)), RgbFromHex(0x2F7D3A));
}

void DrawHatchedBlock(const SymbolCanvas& canvas, Rgb colour)
{
    const Shape block = RoundedBox(1.5f, 2.5f, 14.5f, 13.5f, 1);
    canvas.Outlined(block, RgbFromHex(0xF1F3F6), RgbFromHex(0xD5DAE2), 2.5f, 13.5f);
    canvas.Fill(Intersection(Grown(block, -1), DiagonalBands(3, 1.1f)), colour);
}

void DrawDotTile(const SymbolCanvas& canvas, Rgb colour)
{
    canvas.Outlined(RoundedBox(1.5f, 1.5f, 14.5f, 14.5f, 2.5f), Lighter(colour, 0.3f), Scale(colour, 0.85f), 1.5f, 14.5f);
    for (float x : {4.5f, 8.0f, 11.5f})
        for (float y : {4.5f, 8.0f, 11.5f})
            canvas.Fill(Circle({x, y}, 1.15f), Lighter(colour, 0.8f));
}

void DrawMediaBadge(const SymbolCanvas& canvas, Rgb colour, MediaSign sign)
{
    const Point centre{8, 8};
    canvas.Outlined(Circle(centre, 7.1f), Lighter(colour, 0.4f), Scale(colour, 0.8f), 0.9f, 15.1f);
    canvas.Fill(Intersection(Circle(centre, 6.2f), Circle({8, 1.5f}, 6.8f)), kWhite, 0.25f);
    Shape mark;
    switch (sign) {
    case MediaSign::Play: mark = Grown(ConvexPolygon({{6.4f, 5}, {11, 8}, {6.4f, 11}}), 0.5f); break;
    case MediaSign::Stop: mark = RoundedBox(5, 5, 11, 11, 0.8f); break;
    case MediaSign::Pause:
        mark = Union(RoundedBox(4.8f, 4.5f, 7.2f, 11.5f, 0.5f), RoundedBox(8.8f, 4.5f, 11.2f, 11.5f, 0.5f));
        break;
    }
    canvas.Fill(Moved(mark, 0, 0.6f), kBlack, 0.3f);
    canvas.Fill(mark, RgbFromHex(0xF8F9FB));
}

void DrawCornerArrows(const SymbolCanvas& canvas, Rgb colour, bool inwards)
{
    // The top-left arrow; the others are its mirror images.
    const std::vector<Point> corner = inwards ? std::vector<Point>{{1.2f, 4.4f}, {4.4f, 1.2f}, {4.6f, 4.6f}}
                                              : std::vector<Point>{{1.5f, 1.5f}, {5.2f, 1.5f}, {1.5f, 5.2f}};
    Shape arrows;
    for (bool right : {false, true})
        for (bool down : {false, true}) {
            std::vector<Point> mirrored;
            for (Point p : corner)
                mirrored.push_back({right ? kGrid - p.x : p.x, down ? kGrid - p.y : p.y});
            const Shape arrow = ConvexPolygon(mirrored);
            arrows = arrows ? Union(arrows, arrow) : arrow;
        }
    canvas.Outlined(arrows, Lighter(colour, 0.35f), colour, 1, 15);
}

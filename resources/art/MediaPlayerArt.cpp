#include "MediaPlayerArt.h"

#include "Painting.h"
#include "PixelFont.h"
#include "SmallSymbols.h"

#include <algorithm>
#include <cmath>

namespace {

const Rgb kBlack{0, 0, 0};
const Rgb kWhite{255, 255, 255};
// Light text stays below pure white, which may be a key colour.
const Rgb kNearWhite{246, 248, 250};

// Where the player's controls sit on the background, in pixels: the video
// area and the top of the panel that carries the buttons, lists and sliders.
constexpr float kVideoLeft = 202, kVideoTop = 50, kVideoRight = 688, kVideoBottom = 296;
constexpr float kPanelTop = 364;
constexpr float kSliderTop = 432; // the position slider runs below this
const Point kSpeakers[] = {{95, 172}, {797, 172}};

// Round holes on a square grid of the given pitch.
Shape Perforation(Point origin, float pitch, float radius)
{
    return [=](Point p) {
        const float x = std::fmod(p.x - origin.x + 1000 * pitch, pitch) - pitch / 2;
        const float y = std::fmod(p.y - origin.y + 1000 * pitch, pitch) - pitch / 2;
        return std::hypot(x, y) - radius;
    };
}

void PaintStage(RgbImage& image)
{
    const VerticalGradient stage{RgbFromHex(0x222C3D), RgbFromHex(0x0E131B), 0, kPanelTop};
    const Rgb glow = RgbFromHex(0x2F78D6);
    const Point centre{(kVideoLeft + kVideoRight) / 2, (kVideoTop + kVideoBottom) / 2};
    for (int y = 0; y < static_cast<int>(kPanelTop); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            image.At(x, y) = stage(x, y);
            // A blue glow spreading from behind the screen.
            const float dx = (x - centre.x) / 420, dy = (y - centre.y) / 230;
            image.Blend(x, y, glow, 0.22f * std::max(0.0f, 1 - std::hypot(dx, dy)));
        }
}

void PaintBezel(RgbImage& image)
{
    const Shape bezel = RoundedBox(kVideoLeft - 14, kVideoTop - 14, kVideoRight + 14, kVideoBottom + 14, 16);
    PaintMask(image, SmoothMask(Moved(bezel, 0, 5), image.Width(), image.Height()).Blurred(4), kBlack, 0.6f);
    PaintShape(image, bezel, VerticalGradient{RgbFromHex(0x4A5566), RgbFromHex(0x1E2530), kVideoTop - 14,
                                              kVideoBottom + 14});
    PaintShape(image, Ring(Grown(bezel, -1), 0.6f), kWhite, 0.22f);
    const Shape screen = RoundedBox(kVideoLeft - 4, kVideoTop - 4, kVideoRight + 4, kVideoBottom + 4, 5);
    PaintShape(image, screen, RgbFromHex(0x05070A));
}

void PaintSpeaker(RgbImage& image, Point centre)
{
    PaintShape(image, Circle(centre, 66), VerticalGradient{RgbFromHex(0x4A5566), RgbFromHex(0x1E2530),
                                                           centre.y - 66, centre.y + 66});
    PaintShape(image, Circle(centre, 60), RgbFromHex(0x10141B));
    const Shape holes = Intersection(Circle(centre, 55), Perforation(centre, 8, 2.3f));
    PaintShape(image, holes, RgbFromHex(0x2E3848));
    PaintShape(image, Intersection(holes, Moved(holes, 0, -1)), RgbFromHex(0x46536A), 0.6f);
    PaintShape(image, Circle(centre, 13), VerticalGradient{RgbFromHex(0x5C6A80), RgbFromHex(0x232B38),
                                                           centre.y - 13, centre.y + 13});
}

void PaintTitle(RgbImage& image)
{
    const char* title = "KELVO MEDIA PLAYER";
    const TextStyle style{.scale = 2, .tracking = 1, .weight = 0.3f};
    const float left = std::round((kVideoLeft + kVideoRight - TextWidth(title, style)) / 2);
    const float top = 13;
    const int w = image.Width(), h = image.Height();
    PaintMask(image, RenderText(title, style, left, top + 1, w, h).Blurred(1), kBlack, 0.7f);
    PaintMask(image, RenderText(title, style, left, top, w, h), RgbFromHex(0xC9D6EA));
}

void PaintControlPanel(RgbImage& image)
{
    const VerticalGradient panel{RgbFromHex(0xE6EBF1), RgbFromHex(0xC4CDD9), kPanelTop,
                                 static_cast<float>(kPlayerBackdropHeight)};
    for (int y = static_cast<int>(kPanelTop); y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x) {
            image.At(x, y) = panel(x, y);
            if (y >= kSliderTop) // the slider's groove, a shade deeper
                image.Blend(x, y, kBlack, 0.06f);
        }
    const float w = static_cast<float>(image.Width());
    PaintShape(image, RoundedBox(0, kPanelTop - 3, w, kPanelTop, 0), kBlack, 0.45f);
    PaintShape(image, RoundedBox(0, kPanelTop, w, kPanelTop + 1, 0), kWhite, 0.8f);
    PaintShape(image, RoundedBox(0, kSliderTop, w, kSliderTop + 1, 0), kWhite, 0.6f);
}

} // namespace

RgbImage DrawPlayerBackdrop(const PlayerBackdropDesign& design)
{
    RgbImage whole(kPlayerBackdropWidth, kPlayerBackdropHeight);
    PaintStage(whole);
    for (Point speaker : kSpeakers)
        PaintSpeaker(whole, speaker);
    PaintBezel(whole);
    PaintTitle(whole);
    PaintControlPanel(whole);

    RgbImage part(kPlayerBackdropWidth, design.height);
    for (int y = 0; y < design.height; ++y)
        for (int x = 0; x < kPlayerBackdropWidth; ++x)
            part.At(x, y) = whole.At(x, design.top + y);
    return part;
}

RgbImage DrawEncodeSplash(const EncodeSplashDesign& design)
{
    const int w = design.width, h = design.height;
    RgbImage image(w, h);
    const Shape panel = RoundedBox(4, 4, w - 4.0f, h - 4.0f, 18);
    const Shape inside = Grown(panel, -3);
    const Rgb accent = RgbFromHex(design.accent);
    const VerticalGradient back{RgbFromHex(design.panelTop), RgbFromHex(design.panelBottom), 0, static_cast<float>(h)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.At(x, y) = back(x, y);

    // A film strip running across the top.
    constexpr float kStripTop = 22, kStripBottom = 58;
    PaintShape(image, Intersection(inside, RoundedBox(-10, kStripTop, w + 10.0f, kStripBottom, 0)),
               RgbFromHex(0x0B0F16), 0.9f);
    for (float x = 6; x < w; x += 16)
        for (float y : {kStripTop + 4, kStripBottom - 9})
            PaintShape(image, Intersection(inside, RoundedBox(x, y, x + 8, y + 5, 1.2f)), RgbFromHex(0xC9CFD8));
    for (float x = 10; x < w; x += 52)
        PaintShape(image, Intersection(inside, RoundedBox(x, kStripTop + 12, x + 44, kStripBottom - 12, 2)),
                   VerticalGradient{Lighter(accent, 0.3f), Scale(accent, 0.6f), kStripTop + 12, kStripBottom - 12},
                   0.55f);

    const TextStyle titleStyle{.scale = 3, .tracking = 1, .weight = 0.5f};
    const float titleLeft = std::round((w - TextWidth(design.title, titleStyle)) / 2);
    const CoverageMask title = RenderText(design.title, titleStyle, titleLeft, 82, w, h);
    PaintMask(image, title.Blurred(2), kBlack, 0.7f);
    PaintMask(image, title, VerticalGradient{kNearWhite, RgbFromHex(0xB9C4D6), 82, 82 + TextHeight(titleStyle)});

    const TextStyle subtitleStyle{.scale = 1.6f, .tracking = 1, .weight = 0.3f};
    const float subtitleLeft = std::round((w - TextWidth(design.subtitle, subtitleStyle)) / 2);
    PaintMask(image, RenderText(design.subtitle, subtitleStyle, subtitleLeft, 122, w, h), Mix(accent, kNearWhite, 0.2f));

    // A row of dots brightening to the right, like work under way.
    constexpr int kDots = 7;
    constexpr float kPitch = 22;
    for (int i = 0; i < kDots; ++i) {
        const Point centre{w / 2.0f + (i - (kDots - 1) / 2.0f) * kPitch, 164};
        PaintShape(image, Circle(centre, 4.5f), Mix(Scale(accent, 0.35f), accent, i / float(kDots - 1)));
    }

    PaintShape(image, Subtraction(panel, inside), accent);
    PaintShape(image, Subtraction(inside, Grown(inside, -1)), kBlack, 0.35f);
    const Rgb key = RgbFromHex(design.key);
    const CoverageMask shown = HardMask(panel, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (shown.At(x, y) == 0)
                image.At(x, y) = key;
    return image;
}

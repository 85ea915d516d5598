#include "RectAnimation.h"

#include "RectAnimationOverlay.h"

#include <wx/display.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

AnimRect ToAnimRect(const wxRect& rect)
{
    return {rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
}

// Finds the extent of every outline of a run without drawing it.
class BoundsCanvas : public AnimationCanvas {
public:
    void InvertPolyline(const std::vector<AnimPoint>& points) override
    {
        for (const AnimPoint& p : points) {
            left = std::min(left, p.x);
            top = std::min(top, p.y);
            right = std::max(right, p.x);
            bottom = std::max(bottom, p.y);
        }
    }
    wxRect Bounds() const
    {
        if (left > right)
            return wxRect();
        return wxRect(wxPoint(left, top), wxPoint(right, bottom));
    }

private:
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
};

wxRect ScreenArea()
{
    wxRect area;
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i)
        area.Union(wxDisplay(i).GetGeometry());
    return area;
}

} // namespace

CRectAnimation::CRectAnimation()
{
    SetDefaults();
    SetEffect(-1);
}

void CRectAnimation::SetDefaults()
{
    Trail = 6;
    Steps = 50;
    Delay = 5;
}

void CRectAnimation::SetEffect(int type)
{
    EffectParameter(type, EffectParam);
    EffectType = type;
}

void CRectAnimation::SetSteps(int steps, int trail, int delay)
{
    Steps = std::clamp(steps, 1, 255);
    Trail = std::clamp(trail, 0, 32);
    Delay = std::clamp(delay, 0, 100);
}

AnimationEffect CRectAnimation::ChooseEffect()
{
    if (EffectType == -1) {
        SetEffect(std::rand() % 5);
        EffectFn = EffectRoutine(EffectType);
        EffectType = -1;
    } else {
        EffectFn = EffectRoutine(EffectType);
    }
    return EffectFn;
}

void CRectAnimation::Run(const wxRect& rect, bool grow)
{
    const AnimationEffect effect = ChooseEffect();
    if (!effect)
        return;
    // The figures' extent first, so the overlay is placed once.
    BoundsCanvas bounds;
    AnimationFrame dryRun = MakeAnimationFrame(grow, ToAnimRect(rect), EffectParam, Trail, Steps, bounds);
    RunAnimation(dryRun, effect, 0);
    const wxRect area = bounds.Bounds().Intersect(ScreenArea());

    const std::unique_ptr<AnimationCanvas> screen = ScreenCanvas(area);
    AnimationFrame frame = MakeAnimationFrame(grow, ToAnimRect(rect), EffectParam, Trail, Steps, *screen);
    RunAnimation(frame, effect, Delay);
}

std::unique_ptr<AnimationCanvas> CRectAnimation::ScreenCanvas(const wxRect& area)
{
    return std::make_unique<ScreenOverlayCanvas>(area);
}

void CRectAnimation::AnimateOpen(const wxRect& rect)
{
    Run(rect, true);
}

void CRectAnimation::AnimateClose(const wxRect& rect)
{
    Run(rect, false);
}

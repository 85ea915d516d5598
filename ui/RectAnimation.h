// The outline animation played over a window when the program ends: figures
// derived from the window's rectangle drawn step by step over everything on
// the screen, each erased again a few steps later. The run blocks the caller
// for about (steps + trail) × delay milliseconds and leaves the screen as it
// found it.
#pragma once

#include "RectAnimationEffects.h"

#include <wx/gdicmn.h>

#include <memory>

class CRectAnimation {
public:
    // Trail 6, 50 steps, 5 ms, a random effect at each run.
    CRectAnimation();
    virtual ~CRectAnimation() = default;

    void SetDefaults();
    // 0 to 4 choose an effect and its parameter; -1 a random one at each run;
    // any other type keeps the parameter and makes a run draw nothing.
    void SetEffect(int type);
    // Steps kept to 1..255, trail to 0..32, delay to 0..100 ms.
    void SetSteps(int steps, int trail, int delay);

    // One run over a rectangle in screen pixels, growing or shrinking.
    void AnimateOpen(const wxRect& rect);
    void AnimateClose(const wxRect& rect);

    int GetEffectParam() const { return EffectParam; }
    int GetTrail() const { return Trail; }
    int GetSteps() const { return Steps; }
    int GetDelay() const { return Delay; }
    int GetEffectType() const { return EffectType; }

protected:
    // What a run draws on: the part of the screen the figures cover.
    virtual std::unique_ptr<AnimationCanvas> ScreenCanvas(const wxRect& area);

private:
    // The routine for this run; a random type is chosen here.
    AnimationEffect ChooseEffect();
    void Run(const wxRect& rect, bool grow);

    int EffectParam = 360;
    int Trail = 6;
    int Steps = 50;
    int Delay = 5;
    int EffectType = -1;
    AnimationEffect EffectFn = nullptr;
};

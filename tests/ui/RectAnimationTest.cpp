#include "FixedPoint.h"
#include "RectAnimation.h"
#include "RectAnimationEffects.h"
#include "RectAnimationOverlay.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <climits>
#include <cmath>
#include <map>
#include <vector>

void PrintTo(const AnimPoint& p, std::ostream* out)
{
    *out << "(" << p.x << ", " << p.y << ")";
}

namespace {

using Polyline = std::vector<AnimPoint>;

TEST(FixedPointTest, MulDivRoundsHalvesAwayFromZeroAndFailsAsMinusOne)
{
    const struct {
        int a, b, c, result;
    } cases[] = {
        {5, 3, 2, 8},         {-5, 3, 2, -8},       {1, 1, 2, 1},     {-1, 1, 2, -1},
        {65536, 1, 3, 21845}, {7, 1, 0, -1},        {INT_MAX, 2, 1, -1}, {INT_MIN, 1, 1, INT_MIN},
        {100, -32768, 65536, -50}, {-183, 32768, 65536, -92},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.result) << c.a << " * " << c.b << " / " << c.c;
    EXPECT_EQ(FixedRatio(0, 5), 0);
    EXPECT_EQ(FixedRatio(5, 0), 0);
    EXPECT_EQ(FixedRatio(1, 2), 32768);
    EXPECT_EQ(FixedRatio(-720, 4), -180 * 65536);
}

TEST(FixedPointTest, MatricesTurnScaleMoveAndBlendAsRowVectors)
{
    const FixedMatrix quarter = FixedRotation(90 * 65536, {0, 0});
    EXPECT_EQ(quarter.m00, 0);
    EXPECT_EQ(quarter.m01, 65536);
    EXPECT_EQ(quarter.m10, -65536);
    EXPECT_EQ(TransformPoint({10, 0}, quarter), (AnimPoint{0, 10}));

    const FixedMatrix half = FixedRotation(180 * 65536, {5, 5});
    EXPECT_EQ(half.m00, -65536);
    EXPECT_EQ(half.tx, 10);
    EXPECT_EQ(half.ty, 10);
    EXPECT_EQ(TransformPoint({10, 5}, half), (AnimPoint{0, 5}));

    EXPECT_EQ(TransformPoint({20, 30}, FixedScaling(32768, 32768, {10, 10})), (AnimPoint{15, 20}));
    // First the translation, then the scaling: the translation is scaled too.
    EXPECT_EQ(TransformPoint({0, 0}, FixedMultiply(FixedTranslation(10, 4), FixedScaling(2 * 65536, 65536, {0, 0}))),
              (AnimPoint{20, 4}));

    const FixedMatrix blended = FixedBlend(FixedIdentity(), FixedTranslation(10, -20), 16384);
    EXPECT_EQ(blended.m00, 65536);
    EXPECT_EQ(blended.tx, 8); // 7.5 rounds away from zero
    EXPECT_EQ(blended.ty, -15);
    EXPECT_EQ(BlendPoints({200, 150}, {200, 233}, 32768), (AnimPoint{200, 192}));
}

// Records every outline of every step, and checks the inverting canvas comes back clean.
class RecordingCanvas : public AnimationCanvas {
public:
    void InvertPolyline(const Polyline& points) override
    {
        figures[{phase, step}].push_back(points);
        visible[points] = !visible[points];
    }
    void BeginFigure(int p, int s) override
    {
        phase = p;
        step = s;
        order.push_back({p, s});
        if (p == kPhaseDraw) {
            drawnAt[s] = sleeps;
            ++showing;
        } else {
            erasedAt[s] = sleeps;
            --showing;
        }
    }
    void Sleep(int) override
    {
        ++sleeps;
        maxShowingAtSleep = std::max(maxShowingAtSleep, showing);
    }
    bool ScreenIsClean() const
    {
        for (const auto& [line, on] : visible)
            if (on)
                return false;
        return true;
    }
    const std::vector<Polyline>& Figure(int s) const
    {
        static const std::vector<Polyline> none;
        const auto found = figures.find({kPhaseDraw, s});
        return found == figures.end() ? none : found->second;
    }

    int phase = kPhaseSetUp, step = 0, sleeps = 0, showing = 0, maxShowingAtSleep = 0;
    std::map<std::pair<int, int>, std::vector<Polyline>> figures;
    std::map<Polyline, bool> visible;
    std::vector<std::pair<int, int>> order;
    std::map<int, int> drawnAt, erasedAt;
};

const AnimRect kRect{100, 100, 300, 200}; // centre (200, 150), half size (100, -50)

RecordingCanvas RunEffect(int type, int steps, int trail = 0, bool grow = false)
{
    RecordingCanvas canvas;
    int param = 0;
    EXPECT_TRUE(EffectParameter(type, param));
    AnimationFrame frame = MakeAnimationFrame(grow, kRect, param, trail, steps, canvas);
    RunAnimation(frame, EffectRoutine(type), 0);
    return canvas;
}

TEST(RectAnimationEffectsTest, SpinShrinksAndTurnsTheOutline)
{
    const RecordingCanvas canvas = RunEffect(0, 4);
    // Step 2 of 4: half size, turned by -180 degrees.
    ASSERT_EQ(canvas.Figure(2).size(), 1u);
    EXPECT_EQ(canvas.Figure(2)[0], (Polyline{{150, 125}, {250, 125}, {250, 175}, {150, 175}, {150, 125}}));
    // Step 0 shrinks to the centre: a degenerate polygon is not drawn.
    EXPECT_TRUE(canvas.Figure(0).empty());
}

TEST(RectAnimationEffectsTest, OrbitCirclesFiveRectanglesAroundTheCentre)
{
    const RecordingCanvas canvas = RunEffect(1, 4);
    EXPECT_TRUE(canvas.Figure(0).empty()); // half extents 0
    const std::vector<Polyline>& figure = canvas.Figure(2);
    ASSERT_EQ(figure.size(), 5u);
    // (300, 100) scaled by 2/3 about the centre and turned 90 degrees: (233, 217).
    EXPECT_EQ(figure[0], (Polyline{{183, 242}, {183, 192}, {283, 192}, {283, 242}, {183, 242}}));
    for (const Polyline& rect : figure) { // the others are turned about the centre
        const double x = (rect[0].x + rect[2].x) / 2.0 - 200, y = (rect[0].y + rect[2].y) / 2.0 - 150;
        EXPECT_NEAR(std::hypot(x, y), std::hypot(33, 67), 2.0);
    }
}

TEST(RectAnimationEffectsTest, GridSpreadsFourByFourCells)
{
    const RecordingCanvas canvas = RunEffect(2, 4);
    const std::vector<Polyline>& figure = canvas.Figure(2);
    ASSERT_EQ(figure.size(), 16u);
    // Cell (0, 0) at (-75, 37) doubled and moved to the centre; half extent (12, -6).
    EXPECT_EQ(figure[0], (Polyline{{38, 230}, {38, 218}, {62, 218}, {62, 230}, {38, 230}}));
}

TEST(RectAnimationEffectsTest, ShatterFansSixteenShardsThatReachTheirRingAtHalfway)
{
    RecordingCanvas canvas;
    AnimationFrame frame = MakeAnimationFrame(false, kRect, 180, 0, 4, canvas);
    frame.Phase = kPhaseSetUp;
    EffectShatter(frame);
    EXPECT_EQ(frame.triangles[1], (AnimPoint{100, 200})); // bottom edge, first quarter
    EXPECT_EQ(frame.triangles[2], (AnimPoint{150, 200}));
    EXPECT_EQ(frame.triangles[13], (AnimPoint{300, 200})); // right edge from the bottom
    EXPECT_EQ(frame.triangles[14], (AnimPoint{300, 175}));
    EXPECT_EQ(frame.triangles[25], (AnimPoint{300, 100})); // top edge from the right
    EXPECT_EQ(frame.triangles[26], (AnimPoint{250, 100}));
    EXPECT_EQ(frame.triangles[37], (AnimPoint{100, 100})); // left edge from the top
    EXPECT_EQ(frame.triangles[38], (AnimPoint{100, 125}));
    EXPECT_EQ(frame.centroids[0], (AnimPoint{150, 183}));
    for (const AnimPoint& target : frame.targets) // the base point (200, 190) turned about the centre
        EXPECT_NEAR(std::hypot(target.x - 200, target.y - 150), 40, 1.0);

    const RecordingCanvas run = RunEffect(3, 4);
    const std::vector<Polyline>& figure = run.Figure(2);
    ASSERT_EQ(figure.size(), 16u);
    // Halfway: the shard at half size, whole at its target.
    const Polyline& shard = figure[0];
    ASSERT_EQ(shard.size(), 4u);
    const AnimPoint p0 = shard[1], p1 = shard[2], p2 = shard[3];
    EXPECT_EQ((AnimPoint{p0.x - p1.x, p0.y - p1.y}), (AnimPoint{50, -25}));
    EXPECT_EQ((AnimPoint{p2.x - p1.x, p2.y - p1.y}), (AnimPoint{25, 0}));
    EXPECT_EQ(shard[0], p2);
}

TEST(RectAnimationEffectsTest, ScatterMovesTenCopiesBetweenTheCentreAndARing)
{
    const RecordingCanvas canvas = RunEffect(4, 4);
    EXPECT_TRUE(canvas.Figure(0).empty()); // scaled to nothing
    const std::vector<Polyline>& figure = canvas.Figure(2);
    ASSERT_EQ(figure.size(), 10u);
    // Half size, turned 180 degrees, halfway between the centre and (200, 233).
    EXPECT_EQ(figure[0], (Polyline{{250, 167}, {250, 217}, {150, 217}, {150, 167}, {250, 167}}));
}

TEST(RectAnimationEffectsTest, AZeroSizedRectangleDrawsNothingVisible)
{
    for (int type = 0; type < 5; ++type) {
        RecordingCanvas canvas;
        int param = 0;
        EffectParameter(type, param);
        AnimationFrame frame = MakeAnimationFrame(false, {50, 50, 50, 50}, param, 2, 10, canvas);
        RunAnimation(frame, EffectRoutine(type), 0);
        for (const auto& [key, lines] : canvas.figures)
            for (const Polyline& line : lines)
                for (const AnimPoint& p : line)
                    EXPECT_EQ(p, (AnimPoint{50, 50})) << "effect " << type;
        EXPECT_TRUE(canvas.ScreenIsClean()) << "effect " << type;
    }
}

TEST(RectAnimationScheduleTest, EveryStepIsDrawnOnceAndErasedTrailStepsLater)
{
    const struct {
        int steps, trail;
        bool grow;
    } cases[] = {{50, 6, false}, {50, 6, true}, {5, 0, false}, {5, 0, true}, {1, 32, false}, {3, 8, true}};
    for (const auto& c : cases) {
        const RecordingCanvas canvas = RunEffect(0, c.steps, c.trail, c.grow);
        const std::string name =
            std::to_string(c.steps) + "/" + std::to_string(c.trail) + (c.grow ? " grow" : " shrink");
        EXPECT_EQ(canvas.sleeps, c.steps + c.trail) << name;
        ASSERT_EQ(canvas.drawnAt.size(), static_cast<std::size_t>(c.steps)) << name;
        ASSERT_EQ(canvas.erasedAt.size(), static_cast<std::size_t>(c.steps)) << name;
        for (const auto& [step, sleep] : canvas.drawnAt)
            EXPECT_EQ(canvas.erasedAt.at(step) - sleep, c.trail + 1) << name << " step " << step;
        // Drawn before the sleep: one more than the trail is up while it lasts.
        EXPECT_EQ(canvas.maxShowingAtSleep, std::min(c.trail + 1, c.steps)) << name;
        EXPECT_TRUE(canvas.ScreenIsClean()) << name;
        EXPECT_EQ(canvas.order.front().second, c.grow ? 0 : c.steps - 1) << name;
    }
}

TEST(RectAnimationTest, SettingsAreKeptInRange)
{
    CRectAnimation animation;
    EXPECT_EQ(animation.GetTrail(), 6);
    EXPECT_EQ(animation.GetSteps(), 50);
    EXPECT_EQ(animation.GetDelay(), 5);
    EXPECT_EQ(animation.GetEffectType(), -1);

    animation.SetSteps(0, 40, 200);
    EXPECT_EQ(animation.GetSteps(), 1);
    EXPECT_EQ(animation.GetTrail(), 32);
    EXPECT_EQ(animation.GetDelay(), 100);
    animation.SetSteps(300, -1, -5);
    EXPECT_EQ(animation.GetSteps(), 255);
    EXPECT_EQ(animation.GetTrail(), 0);
    EXPECT_EQ(animation.GetDelay(), 0);

    const int params[] = {360, 180, 4, 180, 360};
    for (int type = 0; type < 5; ++type) {
        animation.SetEffect(type);
        EXPECT_EQ(animation.GetEffectParam(), params[type]);
    }
    animation.SetEffect(7);
    EXPECT_EQ(animation.GetEffectType(), 7);
    EXPECT_EQ(animation.GetEffectParam(), 360);
    EXPECT_EQ(EffectRoutine(7), nullptr);
}

class ScreenAnimationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "animation", wxPoint(200, 150), wxSize(240, 160));
        auto* panel = new wxPanel(m_frame);
        panel->SetBackgroundColour(wxColour(40, 160, 90));
        m_frame->Show();
        ASSERT_TRUE(uitest::PumpUntil([this] { return m_frame->IsShownOnScreen(); }));
        uitest::Pump(100);
    }
    void TearDown() override { uitest::DestroyNow(m_frame); }

    wxFrame* m_frame = nullptr;
};

TEST_F(ScreenAnimationTest, OverlayShowsTheOutlineUntilItIsInvertedAgain)
{
    const wxRect area = m_frame->GetScreenRect();
    const wxImage before = uitest::Screenshot(m_frame);
    {
        ScreenOverlayCanvas canvas(area);
        const Polyline outline{{area.x + 20, area.y + 20}, {area.x + 120, area.y + 20}, {area.x + 120, area.y + 90},
                               {area.x + 20, area.y + 90}, {area.x + 20, area.y + 20}};
        canvas.InvertPolyline(outline);
        canvas.Flush();
        ASSERT_TRUE(
            uitest::PumpUntil([&] { return uitest::PixelAt(uitest::Screenshot(m_frame), 70, 20) == *wxBLACK; }));
        const wxImage drawn = uitest::Screenshot(m_frame);
        uitest::KeepForViewing(drawn, "rect-animation-overlay");
        EXPECT_EQ(uitest::PixelAt(drawn, 120, 50), *wxBLACK);
        EXPECT_EQ(uitest::PixelAt(drawn, 70, 50), uitest::PixelAt(before, 70, 50)); // inside stays as it was
        EXPECT_TRUE(canvas.IsShowing());

        canvas.InvertPolyline(outline);
        canvas.Flush();
        EXPECT_FALSE(canvas.IsShowing());
    }
    EXPECT_TRUE(uitest::PumpUntil([&] { return uitest::SamePixels(uitest::Screenshot(m_frame), before); }));
}

// A run on the real overlay that looks at the screen after every frame: how
// many frames showed outlines, and whether black lines came up over the window.
class WatchedAnimation : public CRectAnimation {
public:
    WatchedAnimation(wxWindow* window, const wxImage& before) : m_window(window), m_before(before) {}

    // Enough new black pixels for a few outlines.
    static constexpr int kOutlinePixels = 50;
    int framesShowing = 0;
    int mostNewBlackPixels = 0;

protected:
    std::unique_ptr<AnimationCanvas> ScreenCanvas(const wxRect& area) override
    {
        return std::make_unique<Watcher>(*this, area);
    }

private:
    class Watcher : public AnimationCanvas {
    public:
        Watcher(WatchedAnimation& run, const wxRect& area) : m_run(run), m_screen(area) {}
        void InvertPolyline(const Polyline& points) override { m_screen.InvertPolyline(points); }
        void BeginFigure(int phase, int step) override { m_screen.BeginFigure(phase, step); }
        void Sleep(int milliseconds) override { m_screen.Sleep(milliseconds); }
        void Flush() override
        {
            m_screen.Flush();
            if (!m_screen.IsShowing())
                return;
            ++m_run.framesShowing;
            // The X server needs a moment for the overlay; one frame seen drawn is enough.
            for (int tries = 0; tries < 20 && m_run.mostNewBlackPixels < kOutlinePixels; ++tries) {
                m_run.mostNewBlackPixels = std::max(m_run.mostNewBlackPixels, m_run.NewBlackPixels());
                wxMilliSleep(5);
            }
        }

    private:
        WatchedAnimation& m_run;
        ScreenOverlayCanvas m_screen;
    };

    int NewBlackPixels() const
    {
        const wxImage now = uitest::Screenshot(m_window);
        int count = 0;
        for (int y = 0; y < now.GetHeight() && y < m_before.GetHeight(); ++y)
            for (int x = 0; x < now.GetWidth() && x < m_before.GetWidth(); ++x)
                if (uitest::PixelAt(now, x, y) == *wxBLACK && uitest::PixelAt(m_before, x, y) != *wxBLACK)
                    ++count;
        return count;
    }

    wxWindow* m_window;
    wxImage m_before;
};

TEST_F(ScreenAnimationTest, AClosingRunDrawsOverTheWindowAndLeavesTheScreenAsItFoundIt)
{
    const wxImage before = uitest::Screenshot(m_frame);
    for (int type : {3, 2}) {
        WatchedAnimation animation(m_frame, before);
        animation.SetEffect(type);
        animation.SetSteps(12, 3, 1);
        {
            // The program runs it from an event handler, inside its event loop.
            wxEventLoopGuarantor loop;
            animation.AnimateClose(m_frame->GetScreenRect());
        }
        EXPECT_GE(animation.framesShowing, 6) << "effect " << type;
        EXPECT_GE(animation.mostNewBlackPixels, WatchedAnimation::kOutlinePixels)
            << "effect " << type << ": outlines over the window";
        EXPECT_TRUE(uitest::PumpUntil([&] { return uitest::SamePixels(uitest::Screenshot(m_frame), before); }))
            << "effect " << type;
    }
}

} // namespace

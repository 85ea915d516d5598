// Ripples that refract a source picture: two height maps, one the older and
// one the newer, stepped by a damped wave rule; drawing shifts each pixel by
// the slope of map A and shades it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class CWaterEffect {
public:
    CWaterEffect();
    virtual ~CWaterEffect() = default;

    // Two zeroed maps of width × height, page 0.
    void Create(int width, int height);
    void Clear();
    // One refracted frame from source into target (both width × height
    // pixels), then one water step, then the page flips.
    void Render(const std::uint32_t* source, std::uint32_t* target);

    // The older map is A for page 1 and B for page 0; the newer one changes.
    void Step(int page, int shift);
    void Smooth(int page);
    void StepWide(int page, int shift);

    // Drops into map B (intoB) or A, clipped to the inner cells. A negative x
    // or y in the round, square and cosine drops is chosen at random; when the
    // map is too small for that, no drop is made.
    void AddRoundBlob(int x, int y, int radius, int height, bool intoB);
    void SetSquareBlob(int x, int y, int radius, int height, bool intoB);
    void AddConeBlob(int x, int y, int radius, int height, bool intoB);
    void AddCosineBlob(int x, int y, int radius, int height, bool intoB);

    void SetRandomSource(std::function<int()> random) { m_random = std::move(random); }

    std::vector<int>& MapA() { return m_a; }
    std::vector<int>& MapB() { return m_b; }

    int Width = 0;
    int Height = 0;
    int Lighting = 1;
    int Page = 0;
    int Damping = 5;

private:
    // Runs rule(older, newer, i) on every cell at least margin cells inside
    // the edges; the older map is chosen by page as for Step.
    template <class WaveRule>
    void ForEachInnerCell(int page, int margin, WaveRule&& rule);

    using CellRule = std::function<void(int& cell, int squaredDistance)>;
    // Runs rule on the inner cells within radius (square: the whole square).
    void ForEachDropCell(int x, int y, int radius, bool intoB, bool square, const CellRule& rule);
    bool PlaceAtRandom(int& x, int& y, int radius);
    // Width and Height match the maps.
    bool HasMaps() const;

    std::vector<int> m_a;
    std::vector<int> m_b;
    std::function<int()> m_random;
};

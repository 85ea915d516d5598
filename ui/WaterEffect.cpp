#include "WaterEffect.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The eight cells around cell i of a map w cells wide.
int EightAround(const std::vector<int>& map, int i, int w)
{
    return map[i - w - 1] + map[i - w] + map[i - w + 1] + map[i - 1] + map[i + 1] + map[i + w - 1] + map[i + w] +
           map[i + w + 1];
}

} // namespace

CWaterEffect::CWaterEffect() : m_random([] { return std::rand(); }) {}

bool CWaterEffect::HasMaps() const
{
    const std::size_t cells = static_cast<std::size_t>(std::max(Width, 0)) * std::max(Height, 0);
    return cells > 0 && m_a.size() == cells && m_b.size() == cells;
}

void CWaterEffect::Create(int width, int height)
{
    Width = std::max(width, 0);
    Height = std::max(height, 0);
    m_a.assign(static_cast<std::size_t>(Width) * Height, 0);
    m_b.assign(m_a.size(), 0);
    Page = 0;
}

void CWaterEffect::Clear()
{
    std::fill(m_a.begin(), m_a.end(), 0);
    std::fill(m_b.begin(), m_b.end(), 0);
}

template <class WaveRule>
void CWaterEffect::ForEachInnerCell(int page, int margin, WaveRule&& rule)
{
    if (!HasMaps())
        return;
    const std::vector<int>& older = page == 1 ? m_a : m_b;
    std::vector<int>& newer = page == 1 ? m_b : m_a;
    for (int y = margin; y < Height - margin; ++y)
        for (int x = margin; x < Width - margin; ++x)
            rule(older, newer, y * Width + x);
}

void CWaterEffect::Step(int page, int shift)
{
    const int w = Width;
    ForEachInnerCell(page, 1, [w, shift](const std::vector<int>& older, std::vector<int>& newer, int i) {
        const int v = (EightAround(older, i, w) >> 2) - newer[i];
        newer[i] = v - (v >> shift);
    });
}

void CWaterEffect::Smooth(int page)
{
    const int w = Width;
    ForEachInnerCell(page, 1, [w](const std::vector<int>& older, std::vector<int>& newer, int i) {
        newer[i] = ((EightAround(older, i, w) >> 3) + newer[i]) >> 1;
    });
}

void CWaterEffect::StepWide(int page, int shift)
{
    const int w = Width;
    ForEachInnerCell(page, 2, [w, shift](const std::vector<int>& older, std::vector<int>& newer, int i) {
        const int diagonal = older[i - w - 1] + older[i - w + 1] + older[i + w - 1] + older[i + w + 1];
        const int direct = older[i - w] + older[i + w] + older[i - 1] + older[i + 1];
        const int twoAway = older[i - 2 * w] + older[i + 2 * w] + older[i - 2] + older[i + 2];
        const int knight = older[i - 2 * w - 1] + older[i - 2 * w + 1] + older[i + 2 * w - 1] +
                           older[i + 2 * w + 1] + older[i - w - 2] + older[i - w + 2] + older[i + w - 2] +
                           older[i + w + 2];
        const int sum = diagonal + 2 * direct + (twoAway >> 1) + (knight >> 2);
        const int v = (sum >> 3) - newer[i];
        newer[i] = v - (v >> shift);
    });
}

void CWaterEffect::Render(const std::uint32_t* source, std::uint32_t* target)
{
    if (!source || !target || !HasMaps())
        return;
    const int w = Width;
    const long long pixels = static_cast<long long>(Width) * Height;
    for (int y = 1; y < Height - 1; ++y)
        for (int x = 1; x < w - 1; ++x) {
            const int i = y * w + x;
            const int slope = m_a[i] - m_a[i + 1];
            const int dx = slope >> 3;
            const int dy = (m_a[i] - m_a[i + w]) >> 3;
            long long from = static_cast<long long>(i) + static_cast<long long>(dy) * w + dx;
            if (Lighting) {
                if (from <= 0 || from >= pixels)
                    continue;
                const std::uint32_t pixel = source[from];
                std::uint32_t shaded = pixel & 0xFF000000;
                for (int shift = 0; shift < 24; shift += 8) {
                    const int channel = static_cast<int>((pixel >> shift) & 0xFF) - slope;
                    shaded |= static_cast<std::uint32_t>(std::clamp(channel, 0, 255)) << shift;
                }
                target[i] = shaded;
            } else {
                from = std::clamp(from, 0LL, pixels - 1);
                target[i] = source[from];
            }
        }
    Step(Page, Damping);
    Page ^= 1;
}

bool CWaterEffect::PlaceAtRandom(int& x, int& y, int radius)
{
    if (x < 0) {
        const int range = Width - 2 * radius - 1;
        if (range <= 0)
            return false;
        x = radius + m_random() % range + 1;
    }
    if (y < 0) {
        const int range = Height - 2 * radius - 1;
        if (range <= 0)
            return false;
        y = radius + m_random() % range + 1;
    }
    return true;
}

void CWaterEffect::ForEachDropCell(int x, int y, int radius, bool intoB, bool square, const CellRule& rule)
{
    if (!HasMaps())
        return;
    std::vector<int>& map = intoB ? m_b : m_a;
    const int left = std::max(x - radius, 1), right = std::min(x + radius, Width - 2);
    const int top = std::max(y - radius, 1), bottom = std::min(y + radius, Height - 2);
    const long long limit = static_cast<long long>(radius) * radius;
    for (int cy = top; cy <= bottom; ++cy)
        for (int cx = left; cx <= right; ++cx) {
            const long long dx = cx - x, dy = cy - y;
            const long long squared = dx * dx + dy * dy;
            if (square || squared < limit)
                rule(map[static_cast<std::size_t>(cy) * Width + cx], static_cast<int>(squared));
        }
}

void CWaterEffect::AddRoundBlob(int x, int y, int radius, int height, bool intoB)
{
    if (!PlaceAtRandom(x, y, radius))
        return;
    ForEachDropCell(x, y, radius, intoB, false, [height](int& cell, int) { cell += height; });
}

void CWaterEffect::SetSquareBlob(int x, int y, int radius, int height, bool intoB)
{
    if (!PlaceAtRandom(x, y, radius))
        return;
    ForEachDropCell(x, y, radius, intoB, true, [height](int& cell, int) { cell = height; });
}

void CWaterEffect::AddConeBlob(int x, int y, int radius, int height, bool intoB)
{
    ForEachDropCell(x, y, radius, intoB, false, [radius, height](int& cell, int squared) {
        const int distance = static_cast<int>(std::sqrt(static_cast<double>(squared)));
        cell += (radius - distance) * (height / 64);
    });
}

void CWaterEffect::AddCosineBlob(int x, int y, int radius, int height, bool intoB)
{
    if (radius <= 0 || !PlaceAtRandom(x, y, radius))
        return;
    ForEachDropCell(x, y, radius, intoB, false, [radius, height](int& cell, int squared) {
        const double distance = std::sqrt(static_cast<double>(squared));
        const double turn = std::cos(static_cast<double>(static_cast<int>(distance * 1024 / radius)));
        cell += static_cast<int>((turn + 65535) * height) >> 19;
    });
}

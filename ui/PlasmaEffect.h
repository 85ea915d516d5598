// Moving colour plasma painted into a 32-bit pixel buffer: each value is the
// sum of four cosines whose phases move per column, per row and per frame,
// drawn through sixteen colour stops.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

// Slot 0 width, 1 height, 2 alpha, 3 to 10 the eight steps (in the order of
// CPlasmaEffect::Steps), 11 to 26 the sixteen stops.
struct PlasmaSettings {
    std::array<int, 27> slots{};
};

class CPlasmaEffect {
public:
    // Which phase each step moves, and when.
    enum StepIndex : int {
        kColumnStep3, kColumnStep4, kRowStep1, kRowStep2, kFrameStep3, kFrameStep4, kFrameStep1, kFrameStep2,
        kStepCount
    };

    CPlasmaEffect();
    virtual ~CPlasmaEffect() = default;

    // A zeroed field, the cosine table, the palette and the first frame. A
    // size that is not positive makes no field.
    void Create(int width, int height);
    // Draws the current frame into rows 0 to lastRow and the columns within
    // rowLength, then computes the next frame.
    void Render(std::uint32_t* target, int unused, int lastRow, int rowLength);
    // Every setting back to its default, written into settings (with the
    // current size); the palette is rebuilt.
    void GetSettings(PlasmaSettings& settings);
    // Alpha, steps and stops; the palette is rebuilt, or the whole effect
    // made again when the size differs.
    void ApplySettings(const PlasmaSettings& settings);

    int Width = 0;
    int Height = 0;
    int Alpha = 255;
    std::array<std::uint32_t, 16> Stops{};
    std::array<int, kStepCount> Steps{};

    const std::vector<unsigned char>& Values() const { return m_values; }
    const std::array<std::uint32_t, 256>& Palette() const { return m_palette; }
    const std::array<int, 256>& CosineTable() const { return m_cosine; }
    // Starts t1 to t4 of the next frame.
    std::array<std::uint8_t, 4> Starts() const { return m_start; }

    void BuildPalette();
    void ComputeFrame();

private:
    void ResetSettings();

    std::vector<unsigned char> m_values;
    std::array<std::uint32_t, 256> m_palette{};
    std::array<int, 256> m_cosine{};
    std::array<std::uint8_t, 4> m_phase{}; // a1 to a4
    std::array<std::uint8_t, 4> m_start{}; // t1 to t4
};

// The pictures among the program's resources (the main window's and the
// tool dialogs'): each id found under its type, decodable, of the intended
// size, transparent where the window or the splash expects it and nowhere else.
#include "BitmapChecks.h"
#include "PngChecks.h"
#include "ResourceFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::uint32_t kNoKey = 0xFFFFFFFF;
constexpr std::uint32_t kMagenta = 0xFF00FF, kWhite = 0xFFFFFF;
constexpr std::uint32_t kProgressMask = 0x00FFFF; // the progress bar draws this colour as a hole

std::string_view Bytes(const char* type, int id)
{
    const EmbeddedResource* resource = FindEmbeddedResource ? FindEmbeddedResource(type, id) : nullptr;
    if (!resource)
        return {};
    return {reinterpret_cast<const char*>(resource->data), resource->size};
}

struct IconCase {
    int id;
    int size;

    friend void PrintTo(const IconCase& icon, std::ostream* out) { *out << icon.id; }
};

const IconCase kIcons[] = {
    {128, 32}, {214, 24}, {215, 24}, {216, 24}, {217, 24}, {218, 24}, {220, 24}, {339, 24}, {429, 24},
    // the Relinker's buttons
    {290, 16}, {291, 16}, {292, 16}, {294, 16}, {295, 16}, {296, 16}, {327, 16}, {333, 16}, {334, 16},
    // the media player's buttons and window
    {589, 20}, {588, 20}, {587, 20}, {586, 20}, {583, 20}, {591, 20}, {579, 32},
    // the compression tools' buttons and window
    {563, 16}, {564, 16}, {565, 16}, {566, 16}, {567, 16}, {568, 16}, {571, 16}, {559, 32},
};

class ProgramIconTest : public testing::TestWithParam<IconCase> {};

TEST_P(ProgramIconTest, IsAnRgbaPngClearAtTheCornersAndSolidInTheMiddle)
{
    const IconCase& icon = GetParam();
    const std::string_view bytes = Bytes("ICON", icon.id);
    ASSERT_FALSE(bytes.empty());
    RgbaPicture picture;
    ASSERT_TRUE(DecodePngRgba(bytes, picture));
    EXPECT_EQ(picture.width, icon.size);
    EXPECT_EQ(picture.height, icon.size);
    const int last = icon.size - 1, middle = icon.size / 2;
    for (auto [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}})
        EXPECT_EQ(picture.Alpha(x, y), 0) << "corner " << x << "," << y;
    EXPECT_EQ(picture.Alpha(middle, middle), 255);
}

INSTANTIATE_TEST_SUITE_P(Ids, ProgramIconTest, testing::ValuesIn(kIcons),
                         [](const auto& info) { return std::to_string(info.param.id); });

struct BitmapCase {
    int id;
    int width, height;
    std::uint32_t key; // the colour the program shows as transparent, or kNoKey

    friend void PrintTo(const BitmapCase& bitmap, std::ostream* out) { *out << bitmap.id; }
};

const BitmapCase kBitmaps[] = {
    // progress-bar skins: nine pieces of 10 x 16
    {207, 90, 16, kNoKey}, {284, 90, 16, kNoKey}, {285, 90, 16, kNoKey},
    {286, 90, 16, kNoKey}, {297, 90, 16, kNoKey}, {338, 90, 16, kNoKey},
    // splash pictures
    {379, 480, 260, kMagenta}, {599, 400, 220, kWhite},
    // month skins
    {364, 580, 96, kNoKey}, {365, 580, 96, kNoKey}, {366, 580, 96, kNoKey}, {367, 580, 96, kNoKey},
    {368, 580, 96, kNoKey}, {369, 580, 96, kNoKey}, {370, 580, 96, kNoKey}, {371, 580, 96, kNoKey},
    {372, 580, 96, kNoKey}, {373, 580, 96, kNoKey}, {374, 580, 96, kNoKey}, {378, 580, 96, kNoKey},
    // the tool dialogs' backgrounds: the Relinker's, the media player's top and bottom, the compression tools'
    {382, 580, 450, kNoKey}, {578, 892, 410, kNoKey}, {590, 892, 40, kNoKey}, {562, 670, 270, kNoKey},
    // the media player's conversion splash
    {600, 368, 208, kWhite},
};

class ProgramBitmapTest : public testing::TestWithParam<BitmapCase> {};

TEST_P(ProgramBitmapTest, IsAn8BitBitmapOfItsSize)
{
    const BitmapCase& bitmap = GetParam();
    const std::string_view bytes = Bytes("BITMAP", bitmap.id);
    ASSERT_FALSE(bytes.empty());
    EXPECT_TRUE(IsBmp8(bytes, bitmap.width, bitmap.height));
}

TEST_P(ProgramBitmapTest, KeyColourOnlyOutsideTheSplashAndNeverInASkin)
{
    const BitmapCase& bitmap = GetParam();
    const std::string_view bytes = Bytes("BITMAP", bitmap.id);
    ASSERT_TRUE(IsBmp8(bytes, bitmap.width, bitmap.height));
    if (bitmap.key == kNoKey) {
        // Neither the progress bar's mask colour nor a splash key shows up by accident.
        for (std::uint32_t colour : {kProgressMask, kMagenta})
            EXPECT_EQ(Bmp8PixelsOfColour(bytes, colour), 0) << std::hex << colour;
        return;
    }
    const int right = bitmap.width - 1, bottom = bitmap.height - 1;
    for (auto [x, y] : {std::pair{0, 0}, {right, 0}, {0, bottom}, {right, bottom}})
        EXPECT_EQ(Bmp8Pixel(bytes, x, y), bitmap.key) << "corner " << x << "," << y;
    EXPECT_NE(Bmp8Pixel(bytes, bitmap.width / 2, bitmap.height / 2), bitmap.key);
    // A row across the panel's lower part, between its rounded ends, has no holes.
    for (int x = 20; x < bitmap.width - 20; ++x)
        ASSERT_NE(Bmp8Pixel(bytes, x, bitmap.height * 3 / 4), bitmap.key) << "x " << x;
}

INSTANTIATE_TEST_SUITE_P(Ids, ProgramBitmapTest, testing::ValuesIn(kBitmaps),
                         [](const auto& info) { return std::to_string(info.param.id); });

// The Relinker's row pictures: 21 squares side by side, each with the key
// colour around it and a picture inside.
TEST(ProgramResourceTest, RowStripsHoldTwentyOneKeyedPictures)
{
    constexpr int kPictures = 21;
    for (int side : {32, 16}) {
        const int id = side == 32 ? 307 : 308;
        const std::string_view bytes = Bytes("BITMAP", id);
        ASSERT_TRUE(IsBmp8(bytes, side * kPictures, side)) << id;
        for (int cell = 0; cell < kPictures; ++cell) {
            const int left = cell * side, last = side - 1;
            for (auto [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}})
                EXPECT_EQ(Bmp8Pixel(bytes, left + x, y), kMagenta) << id << " picture " << cell;
            int drawn = 0;
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x)
                    drawn += Bmp8Pixel(bytes, left + x, y) != kMagenta;
            EXPECT_GT(drawn, side * side / 4) << id << " picture " << cell;
        }
    }
}

// The hover cursors are loaded with their hot spot at (1, 1): the arrow's tip.
TEST(ProgramResourceTest, CursorsPointFromTheirHotSpot)
{
    for (int id : {493, 546}) {
        RgbaPicture picture;
        ASSERT_TRUE(DecodePngRgba(Bytes("CURSOR", id), picture)) << id;
        EXPECT_EQ(picture.width, 32);
        EXPECT_EQ(picture.height, 32);
        EXPECT_EQ(picture.Alpha(1, 1), 255) << id;
        // Above and left of the tip only the outline's soft edge.
        for (int i = 0; i < 32; ++i) {
            EXPECT_LT(picture.Alpha(i, 0), 255) << id << " x " << i;
            EXPECT_LT(picture.Alpha(0, i), 255) << id << " y " << i;
        }
        EXPECT_EQ(picture.Alpha(31, 0), 0) << id;
        EXPECT_EQ(picture.Alpha(31, 31), 0) << id;
    }
}

// Pictures that stand for different things must not look alike.
TEST(ProgramResourceTest, EachFamilyHasNoTwoEqualPictures)
{
    const struct {
        const char* type;
        std::vector<int> ids;
    } families[] = {
        {"BITMAP", {368, 367, 371, 364, 372, 370, 369, 365, 378, 374, 373, 366}}, // January to December
        {"BITMAP", {207, 284, 285, 286, 297, 338}},
        {"ICON", {214, 215, 216, 217, 218, 220, 339, 429}},
        {"ICON", {290, 291, 292, 294, 295, 296, 327, 333, 334}},
        {"ICON", {589, 588, 587, 586, 583, 591}},
        {"ICON", {563, 564, 565, 566, 567, 568, 571}},
    };
    for (const auto& family : families)
        for (std::size_t i = 0; i < family.ids.size(); ++i) {
            const std::string_view a = Bytes(family.type, family.ids[i]);
            ASSERT_FALSE(a.empty()) << family.ids[i];
            for (std::size_t j = i + 1; j < family.ids.size(); ++j)
                EXPECT_NE(a, Bytes(family.type, family.ids[j])) << family.ids[i] << " and " << family.ids[j];
        }
}

TEST(ProgramResourceTest, IconsAreNotBitmapsAndBitmapsAreNotIcons)
{
    for (const IconCase& icon : kIcons)
        EXPECT_TRUE(Bytes("BITMAP", icon.id).empty()) << icon.id;
    for (const BitmapCase& bitmap : kBitmaps)
        EXPECT_TRUE(Bytes("ICON", bitmap.id).empty()) << bitmap.id;
}

} // namespace

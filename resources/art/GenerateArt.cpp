// Draws the program's pictures into the folder given on the command line:
// the plug-in banners and the background, the button and program icons, the
// progress-bar skins, the two splash pictures, the twelve month skins, the
// About box's picture, icon and cursor, the toolbar pattern, and the
// pictures of the tool dialogs (the Relinker, the media player and the
// compression tools).
#include "AboutArt.h"
#include "Banner.h"
#include "BmpEncoder.h"
#include "Chime.h"
#include "DialogBackdrops.h"
#include "Icons.h"
#include "MediaPlayerArt.h"
#include "MonthSkin.h"
#include "PaletteImage.h"
#include "PngEncoder.h"
#include "ProgressSkin.h"
#include "RowPictures.h"
#include "Splash.h"
#include "ToolIcons.h"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

namespace {

using Design = std::variant<BannerDesign, IconDesign, ProgressSkinDesign, SplashDesign, MonthSkinDesign,
                            AboutDesign, CheckIconDesign, PointerCursorDesign, ToolbarPatternDesign, ChimeDesign,
                            ToolIconDesign, RowStripDesign, DialogBackdropDesign, PlayerBackdropDesign,
                            EncodeSplashDesign>;

struct Picture {
    const char* fileName;
    Design design;
};

// The four steps keep their colours on the buttons and on the splash.
constexpr std::uint32_t kStep1 = 0x22A06B, kStep2 = 0x2F78D6, kStep3 = 0xEE8A1E, kStep4 = 0xD63A4F;
constexpr std::uint32_t kMagenta = 0xFF00FF, kWhite = 0xFFFFFF;
// The compression tools: CSO blue, DAX purple, ZCF/ZDF green.
constexpr std::uint32_t kCso = 0x2F78D6, kDax = 0x8A4FD0, kZcf = 0x22A06B;

// clang-format off
const Picture kPictures[] = {
    {"banner1006.bmp", BannerDesign{0x0A1D46, 0x2A78D0, 0x8FE6FF, 0xFFFFFF, 0xB9DCFF, Motif::Stripes, "PLUG-IN"}},
    {"banner1007.bmp", BannerDesign{0x08372A, 0x1C9C80, 0xCFF57A, 0xFFFFFF, 0xBFF2DF, Motif::Dots,    "PLUG-IN"}},
    {"banner1008.bmp", BannerDesign{0x2B0A44, 0xB0245A, 0xFFC95C, 0xFFFFFF, 0xFFD2E4, Motif::Rings,   "PLUG-IN"}},
    {"kelvorbg.bmp",   BannerDesign{0x14171C, 0x4A5566, 0xF2A93B, 0xFFFFFF, 0xD5DCE6, Motif::Grid,
                                 "EXTRACT + REBUILD"}},

    {"icon128.png", IconDesign{IconSymbol::ProgramMark, 32, 0xF2A93B}},
    {"icon214.png", IconDesign{IconSymbol::StepNumber,  24, kStep1,   "1"}},
    {"icon215.png", IconDesign{IconSymbol::StepNumber,  24, kStep2,   "2"}},
    {"icon216.png", IconDesign{IconSymbol::StepNumber,  24, kStep3,   "3"}},
    {"icon217.png", IconDesign{IconSymbol::StepNumber,  24, kStep4,   "4"}},
    {"icon218.png", IconDesign{IconSymbol::TableFolder, 24, 0xF0B43A}},
    {"icon220.png", IconDesign{IconSymbol::ImageFolder, 24, 0xF0B43A}},
    {"icon339.png", IconDesign{IconSymbol::FloppyDisk,  24, 0x3567C0}},
    {"icon429.png", IconDesign{IconSymbol::IntoTray,    24, 0x2FA650}},

    {"progress207.bmp", ProgressSkinDesign{0x2F7FE0, 0x2A2F38}},
    {"progress284.bmp", ProgressSkinDesign{0x2FB45A, 0x2A2F38}},
    {"progress285.bmp", ProgressSkinDesign{0xF08A24, 0x2A2F38}},
    {"progress286.bmp", ProgressSkinDesign{0xD9405E, 0x2A2F38}},
    {"progress297.bmp", ProgressSkinDesign{0xE8C22A, 0x2A2F38}},
    {"progress338.bmp", ProgressSkinDesign{0x22B3AD, 0x2A2F38}},

    // The start-up splash writes its loading texts into the slot at (150, 110)-(460, 130).
    {"splash379.bmp", SplashDesign{480, 260, 0xFF00FF, 0x24334D, 0x0B0F16, 0xF2A93B, "GAME DATA EXTRACT + REBUILD",
                                   {kStep1, kStep2, kStep3, kStep4}, {150, 110, 460, 130}}},
    {"splash599.bmp", SplashDesign{400, 220, 0xFFFFFF, 0x145A57, 0x061D1C, 0x7FE0C4, "LOADING PLUG-INS",
                                   {kStep1, kStep2, kStep3, kStep4}, {}}},

    {"month368.bmp", MonthSkinDesign{"JAN", 0xEAF3FB, 0xB4CFEA, 0x2C5C8F, 0x6F9BD0, SeasonMotif::Snowflakes,  1}},
    {"month367.bmp", MonthSkinDesign{"FEB", 0xEFECF8, 0xC3B9E2, 0x5B4A9A, 0x9485CC, SeasonMotif::Snowflakes,  2}},
    {"month371.bmp", MonthSkinDesign{"MAR", 0xF0F8E6, 0xC2DFA4, 0x3F7D2C, 0x7DB85A, SeasonMotif::Blossoms,    3}},
    {"month364.bmp", MonthSkinDesign{"APR", 0xFDF0F5, 0xF1C2D5, 0xB03D6E, 0xE585AA, SeasonMotif::Blossoms,    4}},
    {"month372.bmp", MonthSkinDesign{"MAY", 0xF6FBE8, 0xD4EBA6, 0x5E8F1F, 0xEBC23A, SeasonMotif::Blossoms,    5}},
    {"month370.bmp", MonthSkinDesign{"JUN", 0xE9F7FC, 0xABDDF1, 0x1E7FA8, 0xF5C542, SeasonMotif::Suns,        6}},
    {"month369.bmp", MonthSkinDesign{"JUL", 0xFFF8E0, 0xFFD689, 0xD06A12, 0xF39A1B, SeasonMotif::Suns,        7}},
    {"month365.bmp", MonthSkinDesign{"AUG", 0xE4F7F4, 0x9EDED4, 0x12807A, 0xEFAE33, SeasonMotif::Suns,        8}},
    {"month378.bmp", MonthSkinDesign{"SEP", 0xFBF4E3, 0xEAD1A0, 0x93661C, 0xD29D3A, SeasonMotif::Leaves,      9}},
    {"month374.bmp", MonthSkinDesign{"OCT", 0xFCECDE, 0xEFB78B, 0xAE4519, 0xD6672A, SeasonMotif::Leaves,     10}},
    {"month373.bmp", MonthSkinDesign{"NOV", 0xF0EBE6, 0xCCBDB0, 0x6B4E3D, 0x9A785C, SeasonMotif::Leaves,     11}},
    {"month366.bmp", MonthSkinDesign{"DEC", 0xEBF1F8, 0xBDD0E5, 0x9E1F2E, 0x86A8CF, SeasonMotif::Snowflakes, 12}},

    {"about381.bmp",   AboutDesign{400, 200, 0x24334D, 0x0B0F16, 0xF2A93B, "KELVO", "VERSION 2.0",
                                   {"TAKES APART AND REBUILDS", "THE DATA FILES OF CONSOLE GAMES"}}},
    {"icon255.png",    CheckIconDesign{16, 0x2FA650}},
    {"cursor493.png",  PointerCursorDesign{32, 0xF2A93B}},
    {"pattern423.bmp", ToolbarPatternDesign{500, 33, 0xE9EDF2, 0x8C9AB0}},

    // The start-up sound: a rising four-note chime.
    {"startup461.wav", ChimeDesign{{523.25, 659.25, 783.99, 1046.5}, 0.3}},
    // The buttons' hover ticks (the table-file button has its own).
    {"hover445.wav", ChimeDesign{{1760.0}, 0.06}},
    {"hover500.wav", ChimeDesign{{1318.5}, 0.06}},

    // The Relinker: button icons, background and the row pictures at two sizes.
    {"icon290.png", ToolIconDesign{ToolSymbol::OpenFolder, 16, 0xF0B43A}},
    {"icon291.png", ToolIconDesign{ToolSymbol::MasterStar, 16, 0xF7B500}},
    {"icon292.png", ToolIconDesign{ToolSymbol::Relink,     16, 0xE8338A}},
    {"icon294.png", ToolIconDesign{ToolSymbol::LoadList,   16, 0x2FA650}},
    {"icon295.png", ToolIconDesign{ToolSymbol::SaveDisk,   16, 0x3567C0}},
    {"icon296.png", ToolIconDesign{ToolSymbol::Exit,       16, kStep4}},
    {"icon327.png", ToolIconDesign{ToolSymbol::MoveRows,   16, 0x2F78D6}},
    {"icon333.png", ToolIconDesign{ToolSymbol::Speaker,    16, 0x2F78D6}},
    {"icon334.png", ToolIconDesign{ToolSymbol::PackedNote, 16, 0xC98A3D}},
    {"relinker382.bmp", DialogBackdropDesign{580, 450, 0xF1F4F8, 0xD3DBE5, 0x2F78D6, BackdropMotif::Chains}},
    {"rows307.bmp", RowStripDesign{32, kMagenta}},
    {"rows308.bmp", RowStripDesign{16, kMagenta}},

    // The media player: button icons, window icon, hover cursor, the
    // background's top and bottom, and the splash shown while a movie converts.
    {"icon589.png", ToolIconDesign{ToolSymbol::OpenMovie, 20, 0xF0B43A}},
    {"icon588.png", ToolIconDesign{ToolSymbol::Play,      20, 0x2FA650}},
    {"icon587.png", ToolIconDesign{ToolSymbol::Stop,      20, kStep4}},
    {"icon586.png", ToolIconDesign{ToolSymbol::Pause,     20, kStep3}},
    {"icon583.png", ToolIconDesign{ToolSymbol::Camera,    20, 0x4A5566}},
    {"icon591.png", ToolIconDesign{ToolSymbol::Exit,      20, kStep4}},
    {"icon579.png", ToolIconDesign{ToolSymbol::PlayerMark, 32, 0x2F78D6}},
    {"cursor546.png", PointerCursorDesign{32, 0x2FB4A8}},
    {"player578.bmp", PlayerBackdropDesign{0, 410}},
    {"player590.bmp", PlayerBackdropDesign{410, 40}},
    {"encode600.bmp", EncodeSplashDesign{368, 208, kWhite, 0x24334D, 0x0B0F16, 0x7FB8F0, "ENCODING MOVIE",
                                         "PLEASE WAIT"}},

    // The compression tools: button icons, window icon and background.
    {"icon563.png", ToolIconDesign{ToolSymbol::SqueezeDisc, 16, kCso}},
    {"icon564.png", ToolIconDesign{ToolSymbol::ExpandDisc,  16, kCso}},
    {"icon565.png", ToolIconDesign{ToolSymbol::ExpandPage,  16, kZcf}},
    {"icon566.png", ToolIconDesign{ToolSymbol::SqueezePage, 16, kZcf}},
    {"icon567.png", ToolIconDesign{ToolSymbol::ExpandDisc,  16, kDax}},
    {"icon568.png", ToolIconDesign{ToolSymbol::SqueezeDisc, 16, kDax}},
    {"icon571.png", ToolIconDesign{ToolSymbol::Exit,        16, kStep4}},
    {"icon559.png", ToolIconDesign{ToolSymbol::CompressMark, 32, kZcf}},
    {"tools562.bmp", DialogBackdropDesign{670, 270, 0xF0F4EF, 0xD2DCD3, kZcf, BackdropMotif::Chevrons}},
};
// clang-format on

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};

std::vector<unsigned char> Encode(const Design& design)
{
    return std::visit(Overloaded{
                          [](const BannerDesign& d) { return EncodeBmp8(ReduceToPalette(DrawBanner(d))); },
                          [](const IconDesign& d) { return EncodePng(DrawIcon(d)); },
                          [](const ProgressSkinDesign& d) { return EncodeBmp8(ReduceToPalette(DrawProgressSkin(d))); },
                          [](const SplashDesign& d) { return EncodeBmp8(ReduceToPalette(DrawSplash(d), d.key)); },
                          [](const MonthSkinDesign& d) { return EncodeBmp8(ReduceToPalette(DrawMonthSkin(d))); },
                          [](const AboutDesign& d) { return EncodeBmp8(ReduceToPalette(DrawAboutPicture(d))); },
                          [](const CheckIconDesign& d) { return EncodePng(DrawCheckIcon(d)); },
                          [](const PointerCursorDesign& d) { return EncodePng(DrawPointerCursor(d)); },
                          [](const ToolbarPatternDesign& d) { return EncodeBmp8(ReduceToPalette(DrawToolbarPattern(d))); },
                          [](const ChimeDesign& d) { return EncodeChime(d); },
                          [](const ToolIconDesign& d) { return EncodePng(DrawToolIcon(d)); },
                          [](const RowStripDesign& d) { return EncodeBmp8(ReduceToPalette(DrawRowStrip(d), d.key)); },
                          [](const DialogBackdropDesign& d) { return EncodeBmp8(ReduceToPalette(DrawDialogBackdrop(d))); },
                          [](const PlayerBackdropDesign& d) { return EncodeBmp8(ReduceToPalette(DrawPlayerBackdrop(d))); },
                          [](const EncodeSplashDesign& d) { return EncodeBmp8(ReduceToPalette(DrawEncodeSplash(d), d.key)); },
                      },
                      design);
}

bool WriteFile(const std::filesystem::path& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        std::filesystem::create_directories(folder);
        for (const Picture& picture : kPictures) {
            if (!WriteFile(folder / picture.fileName, Encode(picture.design))) {
                std::fprintf(stderr, "cannot write %s\n", (folder / picture.fileName).c_str());
                return 1;
            }
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}

#include "ToolIcons.h"

#include "SmallSymbols.h"

namespace {

const Rgb kWood = RgbFromHex(0xB07A45);

// The window icons share the program icon's dark tile.
void DrawTile(const SymbolCanvas& canvas)
{
    const Shape tile = RoundedBox(0.5f, 0.5f, 15.5f, 15.5f, 3.2f);
    canvas.Fill(tile, RgbFromHex(0x3A4A62), RgbFromHex(0x141920), 0.5f, 15.5f);
    canvas.Fill(Ring(Grown(tile, -0.3f), 0.25f), Rgb{255, 255, 255}, 0.18f);
}

void DrawSymbol(const SymbolCanvas& canvas, ToolSymbol symbol, Rgb colour)
{
    switch (symbol) {
    case ToolSymbol::OpenFolder:
        DrawOpenFolder(canvas, colour);
        DrawPage(canvas.Placed(2.5f, 0.5f, 0.68f), RgbFromHex(0xFBFBF8), RgbFromHex(0x3F78D0));
        DrawFolderFront(canvas, colour);
        break;
    case ToolSymbol::OpenMovie:
        DrawOpenFolder(canvas, colour);
        DrawFilmStrip(canvas.Placed(2, 0, 0.75f), RgbFromHex(0x8A4FD0));
        DrawFolderFront(canvas, colour);
        break;
    case ToolSymbol::MasterStar: DrawStar(canvas, colour); break;
    case ToolSymbol::Relink: DrawChainLinks(canvas, colour); break;
    case ToolSymbol::LoadList:
        DrawPage(canvas.Placed(-1, 0, 1), RgbFromHex(0xFBFBF8), RgbFromHex(0x6B7486));
        DrawDownArrow(canvas, colour);
        break;
    case ToolSymbol::SaveDisk: DrawFloppy(canvas, colour); break;
    case ToolSymbol::Exit: DrawDoorOut(canvas, kWood, colour); break;
    case ToolSymbol::MoveRows: DrawUpDownArrow(canvas, colour); break;
    case ToolSymbol::Speaker: DrawSpeaker(canvas, RgbFromHex(0x5A6478), colour); break;
    case ToolSymbol::PackedNote:
        DrawPackage(canvas, colour);
        DrawNote(canvas.Placed(3.6f, 5.8f, 0.6f), RgbFromHex(0x2F78D6));
        break;
    case ToolSymbol::Play: DrawMediaBadge(canvas, colour, MediaSign::Play); break;
    case ToolSymbol::Stop: DrawMediaBadge(canvas, colour, MediaSign::Stop); break;
    case ToolSymbol::Pause: DrawMediaBadge(canvas, colour, MediaSign::Pause); break;
    case ToolSymbol::Camera: DrawCamera(canvas, colour); break;
    case ToolSymbol::SqueezeDisc:
    case ToolSymbol::ExpandDisc:
        DrawDisc(canvas, {8, 8}, 4.2f);
        DrawCornerArrows(canvas, colour, symbol == ToolSymbol::SqueezeDisc);
        break;
    case ToolSymbol::SqueezePage:
    case ToolSymbol::ExpandPage:
        DrawPage(canvas.Placed(3.2f, 3.2f, 0.6f), RgbFromHex(0xFBFBF8), colour);
        DrawCornerArrows(canvas, colour, symbol == ToolSymbol::SqueezePage);
        break;
    case ToolSymbol::PlayerMark:
        DrawTile(canvas);
        DrawFilmStrip(canvas.Placed(2, 2, 0.75f), colour);
        DrawMediaBadge(canvas.Placed(7.5f, 7.5f, 0.45f), RgbFromHex(0x2FA650), MediaSign::Play);
        break;
    case ToolSymbol::CompressMark:
        DrawTile(canvas);
        DrawDisc(canvas, {8, 8}, 3.5f);
        DrawCornerArrows(canvas.Placed(1.6f, 1.6f, 0.8f), colour, true);
        break;
    }
}

} // namespace

RgbaImage DrawToolIcon(const ToolIconDesign& design)
{
    RgbaImage image(design.size, design.size);
    const SymbolCanvas canvas(image);
    DrawSymbol(canvas, design.symbol, RgbFromHex(design.colour));
    return image;
}

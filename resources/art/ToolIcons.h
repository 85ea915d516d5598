// The button icons of the tool dialogs (the Relinker, the media player and
// the compression tools) and those dialogs' window icons, drawn with alpha
// like the main window's.
#pragma once

#include "RgbaImage.h"

#include <cstdint>

enum class ToolSymbol {
    OpenFolder,   // an open folder holding a sheet
    OpenMovie,    // an open folder holding a film strip
    MasterStar,   // make the selected row the master
    Relink,       // two chain links
    LoadList,     // a ruled sheet with an arrow coming down onto it
    SaveDisk,     // a floppy disk
    Exit,         // an arrow leaving through an open door
    MoveRows,     // an arrow pointing up and down
    Speaker,      // a speaker sending out waves: to a playable sound
    PackedNote,   // a note on a box: packed into a game's sound format
    Play,
    Stop,
    Pause,
    Camera,       // a snapshot
    SqueezeDisc,  // a disc with arrows at the corners pointing in: compress an image
    ExpandDisc,   // a disc with arrows at the corners pointing out: expand an image
    SqueezePage,  // the same for a file
    ExpandPage,
    PlayerMark,   // the media player's window icon
    CompressMark, // the compression tools' window icon
};

struct ToolIconDesign {
    ToolSymbol symbol;
    int size;             // width and height; every symbol is laid out on a 16-unit grid
    std::uint32_t colour; // main colour, 0xRRGGBB
};

RgbaImage DrawToolIcon(const ToolIconDesign& design);

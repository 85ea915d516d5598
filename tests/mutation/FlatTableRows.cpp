// Mutation rows of the plug-ins with single archives with flat tables.
#include "MutationRows.h"
#include "RowHelpers.h"

#include "single/godfather-viv/IghVivFixture.h"
#include "single/hellboy-rkv/RkvFixture.h"
#include "single/invaders-bin/GgxaFixture.h"
#include "single/rcf-generic/RcfFixture.h"
#include "single/socom-zar/ZarFixture.h"
#include "single/spongebob-pak/KcapFixture.h"

namespace mutation {

namespace {

// The entry at 0x800 is listed after the one at 0x1000, so table order is not data order. The
// trailing 0x2000 equals the start of the last data.
Fixture RcfGeneric()
{
    return OneFile("GAME.RCF",
                   fixture::MakeRcf({{0x1000, 3000, "snd/a.vag", Pattern(3000, 41)},
                                     {0x800, 2, "b.bin", "bb"},
                                     {0x2000, 5000, "lvl/c.p3d", Pattern(5000, 42)}},
                                    0x2000),
                   {{0, 0x280}});
}

// The first number of a record indexes the name list, so the data order is c.bin, "a b.gim",
// snd.at3. Offsets are rounded up to 16: 3000 bytes end at 0xBB8, giving 0xBC0, and two bytes more
// give 0xBD0. The fourth record is empty.
Fixture InvadersBin()
{
    const std::vector<fixture::GgxaRecord> records = {
        {2, 0x0, 3000, Pattern(3000, 43)}, {0, 0xBC0, 2, "bb"}, {1, 0xBD0, 5000, Pattern(5000, 44)}, {0, 0, 0}};
    return OneFile("GAME.BIN", fixture::MakeGgxa({"a b.gim", "snd.at3", "c.bin"}, records), {{0, 0xE0}});
}

// One name ends in the whole of another, "a b.hip" and "b.hip", but they lie in different folders.
Fixture SpongebobPak()
{
    return OneFile("DATA.PAK",
                   fixture::MakeKcap({{0x800, 3000, "lvl/a b.hip", Pattern(3000, 45)},
                                      {0x1800, 2, "b.hip", "bb"},
                                      {0x2000, 5000, "snd/c.snd", Pattern(5000, 46)}},
                                     0x2000),
                   {{0, 0x80}});
}

// These entries carry no names. The tag counts towards the size: 4 + 4996 bytes make the stated
// 5000.
Fixture GodfatherViv()
{
    return OneFile("GAME.VIV",
                   fixture::MakeIghViv({{0x1800, 5000, "RIFF" + Pattern(4996, 47)},
                                        {0x800, 3000, Pattern(3000, 48)},
                                        {0x1000, 2, "bb"}},
                                       0x1800),
                   {{0, 0x40}});
}

// Starts are multiples of 0x400: 3000 bytes end at 0xBB8, so the next entry is at 0xC00. The last
// data ends at 0x1000 + 5000 = 0x2388, which rounds up to the 0x2400 passed at the end.
Fixture SocomZar()
{
    return OneFile("GAME.ZAR",
                   fixture::MakeZar({{0x1000, 5000, "snd!a.vag", Pattern(5000, 49)},
                                     {0x0, 3000, "lvl\\b.bin", Pattern(3000, 50)},
                                     {0xC00, 2, "c.dat", "bb"}},
                                    0, 0x2400),
                   {{0, 0x100}});
}

Fixture HellboyRkv()
{
    // The package is 0x600 bytes long and is stored at 0x400. The entry in.dat lies inside it, at
    // 0x400 + 0x100 = 0x500, so its contents must be the matching slice or the two would disagree
    // about shared bytes. The entry end.pkg starts at 0xA00, exactly where the package ends.
    const std::string package = Pattern(0x100, 51) + Pattern(0x300, 52) + Pattern(0x200, 53);
    return OneFile("GAME.RKV",
                   fixture::MakeRkv({{"snd/a b.vag", 0x1000, 3000, Pattern(3000, 54)},
                                     {"pack/p.BPK", 0x400, 0x600, package},
                                     {"pack/in.dat", 0x500, 0x300, package.substr(0x100, 0x300)},
                                     {"pack/end.pkg", 0xA00, 2, "bb"},
                                     {"z.bin", 0x1C00, 5000, Pattern(5000, 55)}},
                                    0x1C00),
                   {{0, 0x140}});
}

} // namespace

// The first column identifies the plug-in and the last the builder whose archive is damaged for
// it.
std::vector<MutationRow> FlatTableRows()
{
    return {
        {"rcf-generic", kSmallCases, RcfGeneric},
        {"invaders-bin", kSmallCases, InvadersBin},
        {"spongebob-pak", kSmallCases, SpongebobPak},
        {"godfather-viv", kSmallCases, GodfatherViv},
        {"socom-zar", kSmallCases, SocomZar},
        {"hellboy-rkv", kSmallCases, HellboyRkv},
    };
}

} // namespace mutation

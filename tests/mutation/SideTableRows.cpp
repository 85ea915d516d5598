// Mutation rows of the archives whose directory travels in a side table (PAK, REZ, NAZ, DAT), and
// of the Dissidia containers that came with them.
#include "MutationRows.h"
#include "RowHelpers.h"

#include "single/dissidia-generic/DissidiaGenericFixture.h"
#include "single/narnia-dat/NarniaDatFixture.h"
#include "single/overdose-naz/OverdoseNazFixture.h"
#include "single/scarface-rez/ScarfaceRezFixture.h"
#include "single/silverfall-pak/SilverfallPakFixture.h"
#include "single/zoe-dat/ZoeDatFixture.h"

namespace mutation {

namespace {

Fixture SilverfallPak()
{
    const std::string pak = fixture::MakePack({{0xA1, 0x800, 3000, Pattern(3000, 61)},
                                               {0, 0, 0},
                                               {0xA3, 0x40, 2, "bb"},
                                               {0xA4, 0x1400, 5000, "RIFF" + Pattern(4996, 62)}},
                                              0x2800);
    return OneFile("DATA.PAK", pak, {{0, 12}, {0x2800, pak.size()}});
}

Fixture NarniaDat()
{
    const std::string dat = fixture::MakeNarnia(
        {{0x1000, 3000, Pattern(3000, 63)}, {0x800, 2, "bb"}, {0x2000, 5000, Pattern(5000, 64)}},
        {{"a b.bin", true}, {"gfx", false}, {"c.tm2", true}, {"d.bin", true}}, 0x3400);
    return OneFile("GAME.DAT", dat, {{0, 8}, {0x3400, dat.size()}});
}

Fixture OverdoseNaz()
{
    const auto naz = fixture::MakeNaz({{"a.at3", "RIFF" + Pattern(2996, 65)}, {"bb", "xy"}, {"c", Pattern(5000, 66)}});
    return OneFile("GAME.NAZ", naz.bytes, {{naz.directory, naz.bytes.size()}});
}

Fixture ScarfaceRez()
{
    const std::string rez = fixture::MakeRez({{0x1000, 3000, 7, 0x11, Pattern(3000, 67)},
                                              {0, 0, 0, 0},
                                              {0x800, 2, 9, 0x22, "bb"},
                                              {0x2000, 5000, 0, 0x33, "\x89PNG" + Pattern(4996, 68)}},
                                             0x3800);
    return OneFile("GAME.REZ", rez, {{0x3800, rez.size()}});
}

Fixture ZoeDat()
{
    const std::string dat = fixture::MakeZoe({{"x y", 9, {{"a b", 4, 3000, Pattern(3000, 69)}, {"c", 3, 2, "bb"}}},
                                              {"none", 0, {}},
                                              {"snd", 10, {{"d.vag", 6, 5000, Pattern(5000, 70)}}}});
    return OneFile("GAME.DAT", dat, {{0, 0x80}, {9 * 2048, 9 * 2048 + 64}, {10 * 2048, 10 * 2048 + 32}});
}

// The pack kind: names from the data's magic and the fill behind each entry.
Fixture DissidiaGeneric()
{
    const std::string pack = fixture::MakeDissidiaPack(
        "mess pak", {{0x800, 3000, "menu" + Pattern(2996, 71)}, {0x40, 2, "bb"}, {0x1400, 5000, Pattern(5000, 72)}});
    return OneFile("MESS.PAK", pack, {{0, 0x28}});
}

} // namespace

std::vector<MutationRow> SideTableRows()
{
    return {
        {"silverfall-pak", kSmallCases, SilverfallPak},
        {"narnia-dat", kSmallCases, NarniaDat},
        {"overdose-naz", kSmallCases, OverdoseNaz},
        {"scarface-rez", kSmallCases, ScarfaceRez},
        {"zoe-dat", kSmallCases, ZoeDat},
        {"dissidia-generic", kSmallCases, DissidiaGeneric},
    };
}

} // namespace mutation

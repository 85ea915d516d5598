// Mutation rows of the archives with name tables: BF, PCK, PFS, PAK, DAT, POD, WAD.
#include "MutationRows.h"
#include "RowHelpers.h"

#include "single/aeonflux-pod/AeonFluxPodFixture.h"
#include "single/bf-shared/BfFixture.h"
#include "single/f1-dat/F1DatFixture.h"
#include "single/fieldcmd-wad/FieldCmdWadFixture.h"
#include "single/ico-bf/IcoBfFixture.h"
#include "single/quake2-pak/Quake2PakFixture.h"
#include "single/tdu-pck/TduPckFixture.h"
#include "single/valkyrie-pfs/ValkyriePfsFixture.h"
#include "single/xiaolin-wad/XiaolinWadFixture.h"

namespace mutation {

namespace {

Fixture Quake2Pak()
{
    const std::string pak = fixture::MakeQuakePak(
        {{"pics/a b.pcx", Pattern(3000, 61)}, {"maps/b.bsp", "bb"}, {"sound/c.wav", Pattern(5000, 62)}}, "part");
    return OneFile("PAK0.PAK", pak, {{0, 12}, {8014, pak.size()}});
}

Fixture F1Dat()
{
    const std::string dat = fixture::MakeF1Dat({{{}, "a b.gim", Pattern(3000, 63)},
                                                {{"menu", "cars"}, "b.bin", "bb"},
                                                {{"snd"}, "c.at3", Pattern(5000, 64)}});
    return OneFile("F1.DAT", dat, {{0, 8}, {0x3000, dat.size()}});
}

Fixture ValkyriePfs()
{
    const std::string pfs = fixture::MakeValkyriePfs({fixture::PfsSectors("RIFF" + Pattern(3000, 65), 2, 'a'),
                                              fixture::PfsSectors("TIM2", 1, 'b'), Pattern(0x800, 66)},
                                             "tail");
    return OneFile("GAME.PFS", pfs, {{0, 0x30}, {0x2800, pfs.size()}});
}

Fixture AeonFluxPod()
{
    const std::string pod = fixture::MakeAeonPod(
        {{"lvl\\a b.dat", Pattern(3000, 67)}, {"b.bin", "bb"}, {"c.vag", Pattern(5000, 68)}});
    return OneFile("GAME.POD", pod, {{0, 0x110}, {0x2120, pod.size()}});
}

Fixture TduPck()
{
    const std::string pck = fixture::MakeTduPck(
        {{"cars/a b.bnk", Pattern(3000, 69), 2}, {"b.trk", "bb", 0}, {"c.bin", Pattern(5000, 70), 1}});
    return OneFile("GAME.PCK", pck, {{0, 0x54}, {0x3800, pck.size()}});
}

Fixture FieldCmdWad()
{
    const std::string wad =
        fixture::MakeFieldWad({{"a b.bin", Pattern(3000, 71)}, {"", "bb"}, {"c.map", Pattern(5000, 72)}});
    return OneFile("RES.WAD", wad, {{0, 0x48}, {0x1BB8, 0x1BC0}, {0x2002, 0x2004}, {0x4388, 0x4390}});
}

Fixture XiaolinWad()
{
    const std::string wad = fixture::MakeXiaolinWad(
        "data:/lvl", {{"tex/a b.tm2", Pattern(3000, 73), 1}, {"b.vag", "bb"}, {"c.bin", Pattern(5000, 74)}});
    return OneFile("LEVEL.WAD", wad, {{0, 0x60}, {0x800, 0x840}});
}

Fixture IcoBf()
{
    const std::string bf =
        fixture::MakeIcoBf({{"castle/a b.pss", Pattern(3000, 75)}, {"b.bin", "bb"}, {"c.dat", Pattern(5000, 76)}});
    return OneFile("DATA.BF", bf, {{0, 0x7C}});
}

std::vector<fixture::BigBfEntry> BfEntries()
{
    return {{"tex/a b.c.d", Pattern(3000, 77)}, {"b", "bb"}, {"snd/c.vag", Pattern(5000, 78)}};
}

Fixture BgeBf()
{
    const std::string bf =
        fixture::MakeBigBf({.magic = "BUG", .version = 36, .recordLength = 88, .scrambled = true}, BfEntries());
    return OneFile("SALLY.BF", bf, {{0, 0x180}});
}

Fixture KingKongBf()
{
    const std::string bf = fixture::MakeBigBf({.magic = "BUG", .recordLength = 88, .scrambled = true}, BfEntries());
    return OneFile("KONG.BF", bf, {{0, 0x180}});
}

// The fixed layout's head is 0x9D000 bytes; the mutations aim at its tables.
Fixture PoprevBf()
{
    const std::string bf =
        fixture::MakeBigBf({.magic = "BIG", .recordLength = 84, .slots = 8185, .dataStart = 0x9D000}, BfEntries());
    return OneFile("POP.BF", bf, {{0, 0x60}, {0x1000C, 0x1000C + 3 * 84}});
}

} // namespace

std::vector<MutationRow> NameTableRows()
{
    return {
        {"quake2-pak", kSmallCases, Quake2Pak},
        {"f1-dat", kSmallCases, F1Dat},
        {"valkyrie-pfs", kSmallCases, ValkyriePfs},
        {"aeonflux-pod", kSmallCases, AeonFluxPod},
        {"tdu-pck", kSmallCases, TduPck},
        {"fieldcmd-wad", kSmallCases, FieldCmdWad},
        {"xiaolin-wad", kSmallCases, XiaolinWad},
        {"ico-bf", kSmallCases, IcoBf},
        {"bge-bf", kSmallCases, BgeBf},
        {"kingkong-bf", kSmallCases, KingKongBf},
        {"poprev-bf", kSmallCases, PoprevBf},
    };
}

} // namespace mutation

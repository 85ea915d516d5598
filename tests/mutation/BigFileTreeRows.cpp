// Mutation rows of the archives with folder trees and bigfiles: BIN, DAT, BF, PAK, RSC, HOG.
#include "MutationRows.h"
#include "RowHelpers.h"

#include "single/apeescape3-bin/VfiFixture.h"
#include "single/bladedancer-bin/BladeDancerFixture.h"
#include "single/game24-bin/TocsFixture.h"
#include "single/gol-bf/GolBfFixture.h"
#include "single/killzone-dat/KillzoneFixture.h"
#include "single/mh-databin/MhDatabinFixture.h"
#include "single/outrun-allpsp/AllPspFixture.h"
#include "single/syphon-hog/HogFixture.h"
#include "single/trbig-shared/TrBigfileFixture.h"
#include "single/usm-pak/UsmPakFixture.h"
#include "single/xmen2-rsc/RscFixture.h"

namespace mutation {

namespace {

// Serves two rows, trbig-psp and trbig-ps2. The entries are not in ascending order of their first
// number, and two of them begin with a recognisable tag while the first is pattern bytes alone.
Fixture TrBigfile()
{
    return OneFile("BIGFILE.DAT",
                   fixture::MakeBigfile({{3, Pattern(3000, 61)},
                                         {1, "RIFF" + Pattern(100, 62), 0xE1, 4242},
                                         {5, "quor" + Pattern(5000, 63)}}),
                   {{0, 0x40}});
}

// The entry at 0 is listed second, so table order and data order differ. The first entry's 3000
// and 100 bytes from 0x800 stay well short of the next start at 0x1800.
Fixture UsmPak()
{
    return OneFile("SOUNDD.PAK",
                   fixture::MakeUsmPak({{0x800, fixture::NamedData("swing", 3000) + Pattern(100, 64)},
                                        {0, fixture::NamedData("web shot", 100)},
                                        {0x1800, fixture::NamedData("hit/loud", 20) + Pattern(5000, 65)}}),
                   {{0, 0x350}});
}

// The 3000 bytes at 0x1000 end at 0x1BB8, before 0x2000, so the entries do not overlap although
// the table lists the lowest one second. One name has a space and no extension.
Fixture Xmen2Rsc()
{
    return OneFile("GAME.RSC",
                   fixture::MakeRsc({{0x1000, "level1.geo", Pattern(3000, 66)},
                                     {0x800, "menu tex", "tx"},
                                     {0x2000, "level2.geo", Pattern(5000, 67)}}),
                   {{0, 0xC4}});
}

// No offsets are passed here, so the fixture places the entries itself; two names carry a folder
// and one does not.
Fixture SyphonHog()
{
    return OneFile("GAME.HOG",
                   fixture::MakeHog({{"snd/a.vag", Pattern(3000, 68)}, {"b.bin", "bb"}, {"lvl/c.dat", Pattern(5000, 69)}}),
                   {{0, 0x50}});
}

// Two entries share the name b.pss but differ in contents, which brings a name collision into the
// case.
Fixture ApeEscape3Bin()
{
    return OneFile("DATA.BIN",
                   fixture::MakeVfi({{1, "stage/a.bin", Pattern(3000, 70), 7},
                                     {3, "b.pss", "bb"},
                                     {4, "b.pss", Pattern(5000, 71), 1}}),
                   {{0, 0x60}});
}

// The range covers 4 * 5822 = 23288 bytes, one four-byte word more than the 5821 entries of the
// table. Just three of them are given contents here.
Fixture MhDatabin()
{
    return OneFile("DATA.BIN", fixture::MakeMhDatabin({"RIFF" + Pattern(3000, 72), Pattern(100, 73), Pattern(5000, 74)}),
                   {{0, 4 * 5822}});
}

// By position the order is the executable, the RIFF entry and the plain pattern, but the table
// starts with the last. The executable's 3000 bytes from 0x800 end at 0x13B8, just below 0x1400.
Fixture OutrunAllPsp()
{
    return OneFile("ALL.PSP",
                   fixture::MakeAllPsp({{0x1800, Pattern(5000, 75)},
                                        {0x800, fixture::SceExecutable("boot!loader", 3000)},
                                        {0x1400, "RIFF" + Pattern(100, 76)}}),
                   {{0, 0x50}});
}

// The structures lie apart, so damage is aimed at four short ranges of 128, 64, 32 and 32 bytes
// rather than at one span that would mostly hit the space between them.
Fixture Game24Bin()
{
    return OneFile("GAMEDATA.1", fixture::MakeTocs({{"level01.bin", 2, 3, 2}, {"a_sounds.bin", 3, 0, 1}, {"movie.pss", 1, 100, 1}}),
                   {{0, 0x80}, {0x800, 0x840}, {0x2000, 0x2020}, {0x3000, 0x3020}});
}

// The offsets follow from the lengths: 0x100 plus 4 + 3000 bytes is 0xCBC, and 101 bytes more end
// at 0xD21, which rounds up to 0xD24 on a four-byte boundary. Changing a length means recomputing
// the offsets after it.
Fixture GolBf()
{
    return OneFile("GAME.BF",
                   fixture::MakeGolBf({{0x100, "RIFF" + Pattern(3000, 77)},
                                       {0xCBC, Pattern(101, 78), 0x80000000},
                                       {0xD24, "BNKl" + Pattern(5000, 79)}}),
                   {{0, 0x50}});
}

// The folders come from SampleBdFolders, so the file list has to stay in step with that sample.
// The files are not in order of their start values, and one starts at 0.
Fixture BladeDancerBin()
{
    return OneFile("GAME.BIN",
                   fixture::MakeBladeDancer(fixture::SampleBdFolders(), {{"root.bin", 0x1800, Pattern(5000, 80)},
                                                                         {"a.vag", 0x800, Pattern(3000, 81)},
                                                                         {"b.vag", 0x1400, "bb"},
                                                                         {"map my.dat", 0, Pattern(100, 82)}}),
                   {{0, 0x90}});
}

// The two numbers after a folder's name are its first record and its record count: "snd" holds
// records 2 and 3, a.vag and "deep/er", which in turn holds record 4. The closing 2 gives the top
// level records 0 and 1. Inserting a record shifts these indexes.
Fixture KillzoneDat()
{
    return OneFile("GAME.DAT",
                   fixture::MakeKillzone({{true, "snd", 2, 2},
                                          {false, "root.bin", 0x1800, 0, Pattern(5000, 83)},
                                          {false, "a.vag", 0x800, 0, Pattern(3000, 84)},
                                          {true, "deep/er", 4, 1},
                                          {false, "b b.vag", 0x1400, 0, "bb"}},
                                         2),
                   {{0, 0x90}});
}

} // namespace

// Each row names its builder without calling it, so putting the list together creates no archive
// bytes.
std::vector<MutationRow> BigFileTreeRows()
{
    return {
        {"trbig-psp", kSmallCases, TrBigfile},
        {"trbig-ps2", kSmallCases, TrBigfile},
        {"usm-pak", kSmallCases, UsmPak},
        {"xmen2-rsc", kSmallCases, Xmen2Rsc},
        {"syphon-hog", kSmallCases, SyphonHog},
        {"apeescape3-bin", kSmallCases, ApeEscape3Bin},
        // Each case of this fixed table lists and extracts 5821 entries.
        {"mh-databin", kImageCases, MhDatabin},
        {"outrun-allpsp", kSmallCases, OutrunAllPsp},
        {"game24-bin", kSmallCases, Game24Bin},
        {"gol-bf", kSmallCases, GolBf},
        {"bladedancer-bin", kSmallCases, BladeDancerBin},
        {"killzone-dat", kSmallCases, KillzoneDat},
    };
}

} // namespace mutation

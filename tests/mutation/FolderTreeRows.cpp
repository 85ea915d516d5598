// Mutation rows of the paired archives with folder trees and token names: IDX/IMG, FHD/BIN, HD6/DAT.
#include "MutationRows.h"
#include "RowHelpers.h"

#include "paired/knightrider-idximg/KnightRiderIdxFixture.h"
#include "paired/mgsgn-idximg/DfiIdxFixture.h"
#include "paired/roguegalaxy-hd6/Hd6Fixture.h"
#include "paired/tokobot-fhd/FhdFixture.h"

namespace mutation {

namespace {

// Two folder levels, a folder right after a folder, files out of offset order.
Fixture KnightRiderIdxImg()
{
    using fixture::IdxFile;
    using fixture::IdxFolder;
    const auto files = fixture::KnightRiderPair({IdxFolder("root"), IdxFolder("maps"), IdxFile("a.bin", 0, 0),
                                                 IdxFolder("snd"), IdxFolder("se"), IdxFile("b vag", 0, 0),
                                                 IdxFile("c.vag", 0, 0)},
                                                {Pattern(3000, 71), "bb", Pattern(5000, 72)});
    return TwoFiles("DATA.IDX", files.idx, "DATA.IMG", files.img);
}

// Both folder levels, a file at the mark and a second first-level folder.
Fixture MgsgnIdxImg()
{
    using fixture::DfiFile;
    using fixture::DfiFolder;
    const auto files = fixture::DfiPair({DfiFolder("movie", 4), DfiFolder("op", 2), DfiFile("a.pmf"), DfiFile("b at3"),
                                         DfiFolder("snd", 2), DfiFile("c.at3")},
                                        {Pattern(3000, 73), "bb", Pattern(5000, 74)});
    return TwoFiles("DATA.IDX", files.idx, "DATA.IMG", files.img);
}

// An empty slot first, the others out of offset order.
Fixture TokobotFhd()
{
    const auto files = fixture::FhdPair({{"a.pmf", Pattern(3000, 75)}, {"b.at3", "bb"}, {"c.gim", Pattern(5000, 76)}});
    return TwoFiles("DATA.FHD", files.fhd, "DATA.BIN", files.bin);
}

// One- and two-byte tokens, a folded fragment and a folder separator.
Fixture RogueGalaxyHd6()
{
    using fixture::Hd6Token;
    std::vector<std::string> fragments = {"sys/", "data", ".bin", "\x95\xB0"};
    for (int i = 4; i < 140; ++i)
        fragments.push_back("f" + std::to_string(i));
    const auto files = fixture::Hd6Pair(fragments,
                                        {{Hd6Token(0) + Hd6Token(1) + Hd6Token(2), Pattern(3008, 77)},
                                         {Hd6Token(3), "bbbbbbbbbbbbbbbb"},
                                         {Hd6Token(135) + Hd6Token(2), Pattern(5008, 78)}});
    return TwoFiles("DATA.HD6", files.hd6, "DATA.DAT", files.dat);
}

} // namespace

std::vector<MutationRow> FolderTreeRows()
{
    return {
        {"knightrider-idximg", kSmallCases, KnightRiderIdxImg},
        {"mgsgn-idximg", kSmallCases, MgsgnIdxImg},
        {"tokobot-fhd", kSmallCases, TokobotFhd},
        {"roguegalaxy-hd6", kSmallCases, RogueGalaxyHd6},
    };
}

} // namespace mutation

// Mutation rows of the paired banks: SPH/SPB, PACK, FAT/BIG.
#include "MutationRows.h"
#include "RowHelpers.h"

#include "soundbank/megamanx-bgmse/PackFixture.h"
#include "soundbank/pop2-fatbig/FatFixture.h"
#include "soundbank/stuart3-sphspb/SphFixture.h"

namespace mutation {

namespace {

Fixture Stuart3SphSpb()
{
    const auto files = fixture::SphPair({Pattern(3000, 301), "bb", Pattern(5000, 302)});
    return TwoFiles("SOUND.SPH", files.sph, "SOUND.SPB", files.spb);
}

Fixture MegamanxBgmse()
{
    const std::vector<fixture::PackBankSound> sounds = {{Pattern(3000, 303)}, {"", true}, {"bb"}, {Pattern(5000, 304)}};
    return OneFile("BGM.BIN", fixture::PackBankWithSounds(sounds), {{0, 12 + 12 * sounds.size()}});
}

Fixture Pop2FatBig()
{
    const auto files = fixture::FatPair(
        {{"sfx/one shot.vag", Pattern(3000, 305)}, {"two.vag", "bb"}, {"music/three.vag", Pattern(5000, 306)}});
    return TwoFiles("SOUND.FAT", files.fat, "SOUND.BIG", files.big);
}

} // namespace

std::vector<MutationRow> PairedBankRows()
{
    return {
        {"stuart3-sphspb", kSmallCases, Stuart3SphSpb},
        {"megamanx-bgmse", kSmallCases, MegamanxBgmse},
        {"pop2-fatbig", kSmallCases, Pop2FatBig},
    };
}

} // namespace mutation

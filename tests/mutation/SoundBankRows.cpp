// Mutation rows of the sound banks: NPSF, HDR/DAT, MPF/MUS.
#include "MutationRows.h"
#include "RowHelpers.h"

#include "soundbank/npsf-sound/NpsfFixture.h"
#include "soundbank/shrek-hdrdat/HdrFixture.h"
#include "soundbank/ssx-mpfmus/MpfFixture.h"

namespace mutation {

namespace {

Fixture NpsfSound()
{
    const auto bank = fixture::MakeNpsf(
        {{"intro", Pattern(3000, 61)}, {"hit", Pattern(2, 62), '"'}, {"outro", Pattern(5000, 63), '\xFD'}});
    // The headers hold all the structure: the marker and the name of each block.
    return OneFile("SOUND.BIN", bank.bytes,
                   {{bank.starts[0], bank.starts[0] + 80}, {bank.starts[1], bank.starts[1] + 80},
                    {bank.starts[2], bank.starts[2] + 80}});
}

Fixture ShrekHdrDat()
{
    const auto pair = fixture::MakeHdrPair({{"fx", "one", Pattern(3000, 64)},
                                            {"fx", "two", Pattern(2, 65)},
                                            {"music/loop", "three", Pattern(5000, 66)}});
    return TwoFiles("SOUND.HDR", pair.hdr, "SOUND.DAT", pair.dat);
}

Fixture SsxMpfMus()
{
    const auto pair = fixture::MakeMusPair({Pattern(3000, 67), Pattern(2, 68), Pattern(5000, 69)});
    return TwoFiles("MUSIC.MPF", pair.mpf, "MUSIC.MUS", pair.mus);
}

} // namespace

std::vector<MutationRow> SoundBankRows()
{
    return {
        {"npsf-sound", kSmallCases, NpsfSound},
        {"shrek-hdrdat", kSmallCases, ShrekHdrDat},
        {"ssx-mpfmus", kSmallCases, SsxMpfMus},
    };
}

} // namespace mutation

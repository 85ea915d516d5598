// Mutation rows of the wave banks: XWB, RXWS, PCM with part files.
#include "MutationRows.h"
#include "RowHelpers.h"

#include "soundbank/finny-xwb/XwhFixture.h"
#include "soundbank/gun-pcm/PdawFixture.h"
#include "soundbank/wavebank-xwb/XwbFixture.h"

namespace mutation {

namespace {

Fixture WaveBankXwb()
{
    return OneFile("BANK.XWB",
                   fixture::MakeXwb({{0x0, 3000, "a b", Pattern(3000, 91)},
                                     {0xC00, 2, "two", "bb"},
                                     {0xE00, 5000, "three", Pattern(5000, 92)}}),
                   {{0, 0x200}});
}

Fixture FinnyXwb()
{
    const std::vector<fixture::XwhEntry> entries = {
        {0x0, 3000, "a b", Pattern(3000, 93)}, {0xBC0, 2, "a c", "bb"}, {0xBD0, 5000, "three", Pattern(5000, 94)}};
    return TwoFiles("MUSIC.XWH", fixture::MakeXwh(entries), "MUSIC.XWB", fixture::MakeXwhData(entries));
}

Fixture GunPcm()
{
    const std::vector<fixture::PdawEntry> entries = {
        {0, 0x0, 3000, Pattern(3000, 95)}, {1, 0x0, 2, "bb"}, {0, 0x1000, 5000, Pattern(5000, 96)}};
    auto parts = fixture::MakePdawParts(entries);
    Fixture fixture = TwoFiles("SOUND.DAT", fixture::MakePdaw(entries), "SOUND0.WAD", parts[0]);
    fixture.files.push_back({"SOUND1.WAD", parts[1], Scope::LengthOnly});
    return fixture;
}

} // namespace

std::vector<MutationRow> WaveBankRows()
{
    return {
        {"wavebank-xwb", kSmallCases, WaveBankXwb},
        {"finny-xwb", kSmallCases, FinnyXwb},
        {"gun-pcm", kSmallCases, GunPcm},
    };
}

} // namespace mutation

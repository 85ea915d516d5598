// Mutation rows of the stream banks: STREAMS, VBG, SSH/BKS.
#include "MutationRows.h"
#include "RowHelpers.h"

#include "soundbank/bgm-vbg/VbgFixture.h"
#include "soundbank/black-sshbks/SshBksFixture.h"
#include "soundbank/usm-soundvag/StreamsFixture.h"

namespace mutation {

namespace {

Fixture UsmSoundVag()
{
    return OneFile("SFX.VAG",
                   fixture::MakeStreams({{0x1000, 3000, Pattern(3000, 61)},
                                         {0x800, 2, "bb"},
                                         {0x2000, 5000, Pattern(5000, 62)}},
                                        0x2000 + 5000),
                   {{0, 0x188}});
}

Fixture BgmVbg()
{
    return OneFile("BGM.VBG",
                   fixture::MakeVbg({{3, 3000, Pattern(3000, 63)}, {1, 2, "bb"}, {5, 5000, Pattern(5000, 64)}},
                                    {.minimumSize = 0x2800 + 5000}),
                   {{0, 0x10}, {0x800, 0x830}});
}

Fixture BlackSshBks()
{
    const auto files = fixture::MakeSshBks({Pattern(2048, 65), Pattern(4096, 66), Pattern(2048, 67)});
    return TwoFiles("BANK.SSH", files.ssh, "BANK.BKS", files.bks);
}

} // namespace

std::vector<MutationRow> StreamBankRows()
{
    return {
        {"usm-soundvag", kSmallCases, UsmSoundVag},
        {"bgm-vbg", kSmallCases, BgmVbg},
        {"black-sshbks", kSmallCases, BlackSshBks},
    };
}

} // namespace mutation

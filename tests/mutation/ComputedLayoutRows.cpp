// Mutation rows of the archives whose layout is computed: BND, BIG/VIV, ZAP, VPP.
#include "MutationRows.h"
#include "RowHelpers.h"

#include "single/ea-bigviv/BigVivFixture.h"
#include "single/patapon-bnd/BndFixture.h"
#include "single/punisher-vpp/VppFixture.h"
#include "single/zap-shared/ZapFixture.h"

namespace mutation {

namespace {

// Two entries are bare folder names without offset or data. The files are listed out of offset
// order, and each stated size must equal the length of its contents, as with 3000 and
// Pattern(3000, 67).
Fixture PataponBnd()
{
    return OneFile("GAME.BND",
                   fixture::MakeNamedBnd({{"snd/"},
                                          {"a.vag", 0x1000, 3000, Pattern(3000, 67)},
                                          {"b", 0x800, 2, "bb", ' '},
                                          {"lvl/"},
                                          {"c.dat", 0x2000, 5000, Pattern(5000, 68)}}),
                   {{0, 0x460}});
}

// In offset order a.dat comes first: its 3000 bytes from 0x100 end at 0xCB8, below b.bin at 0xD00.
// The table instead opens with the last entry, 0x1000.
Fixture EaBigViv()
{
    return OneFile("GAME.BIG",
                   fixture::MakeBigViv({{0x1000, 5000, "lvl/c c.fsh", Pattern(5000, 65)},
                                        {0x100, 3000, "a.dat", Pattern(3000, 66)},
                                        {0xD00, 2, "b.bin", "bb"}},
                                       '5'),
                   {{0, 0x50}});
}

Fixture PunisherVpp()
{
    return OneFile("GAME.VPP",
                   fixture::MakeVpp({{"snd/a.vag", Pattern(3000, 61)}, {"b.bin", "bb"}, {"c.dat", Pattern(5000, 62)}}),
                   {{0, 0xA0}});
}

// Shared by both ZAP builders, so an edit here changes two rows. The records without contents,
// "snd/" and "..", enclose a.vag, so a folder is entered and left again before b.bin.
std::vector<fixture::ZapRecord> ZapRecords()
{
    return {{"snd/"}, {"a.vag", Pattern(3000, 63)}, {".."}, {"b.bin", "bb"}, {"c.ovl", Pattern(5000, 64)}};
}

Fixture ZapGeneric()
{
    return OneFile("GAME.ZAP", fixture::MakeZap(ZapRecords()), {{0, 0x50}});
}

// Same records and damage range as the generic row; only the two layout arguments differ.
Fixture WgAuddataZap()
{
    return OneFile("GAME.ZAP", fixture::MakeZap(ZapRecords(), 0x800, 32768), {{0, 0x50}});
}

} // namespace

std::vector<MutationRow> ComputedLayoutRows()
{
    return {
        {"patapon-bnd", kSmallCases, PataponBnd},
        {"ea-bigviv", kSmallCases, EaBigViv},
        {"punisher-vpp", kSmallCases, PunisherVpp},
        {"zap-generic", kSmallCases, ZapGeneric},
        {"wg-auddata-zap", kSmallCases, WgAuddataZap},
    };
}

} // namespace mutation

// Mutation rows of the archives with compressed entries or directories: ARC, DAT.
#include "MutationRows.h"
#include "RowHelpers.h"

#include "single/cabelas-arc/ArcFixture.h"
#include "single/mc3-dat/DaveFixture.h"

namespace mutation {

namespace {

Fixture CabelasArc()
{
    const fixture::SampleArc sample;
    const std::string bytes = sample.Bytes();
    // The directory stream at the end; the entries are zlib files of their own.
    return OneFile("DATA.ARC", bytes, {{5 * 2048, bytes.size()}, {0x800, 0x800 + sample.zlibA.size()}});
}

Fixture Mc3Dat()
{
    const fixture::SampleDave sample;
    return OneFile("GAME.DAT", sample.Bytes(), {{0, 0x880}, {0x3000, 0x3000 + sample.deflated.size()}});
}

} // namespace

std::vector<MutationRow> CompressedEntryRows()
{
    return {
        {"cabelas-arc", kSmallCases, CabelasArc},
        {"mc3-dat", kSmallCases, Mc3Dat},
    };
}

} // namespace mutation

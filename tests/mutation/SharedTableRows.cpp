// Mutation rows of the plug-ins with one table for several big files.
#include "MutationRows.h"
#include "RowHelpers.h"

#include "paired/hedge-indarc/HedgeIndFixture.h"
#include "paired/nfsu2-zdir/ZdirFixture.h"
#include "paired/siren2-spk/SpkRomFixture.h"

namespace mutation {

namespace {

// LEVELS.ARC's section is the one the steps read; damage is aimed at it.
Fixture HedgeIndArc()
{
    const auto levels = fixture::HedgeArc({Pattern(3000, 51), "TIM2bb", Pattern(5000, 52)});
    Fixture fixture = TwoFiles("HEDGE.IND", fixture::HedgeInd({{"LEVELS", levels.records}, {"MOVIES", {{0, 1}}}}),
                               "LEVELS.ARC", levels.arc);
    const auto& section = fixture::kIndSections[0];
    const std::size_t count = levels.records.size();
    FixtureFile& ind = fixture.files[0];
    ind.structures = {{section.nameOffset, fixture::IndRecordOffset(section, count, count)}};
    for (std::size_t i = 0; i < count; ++i)
        for (std::size_t field : {0u, 4u})
            ind.fields.push_back(fixture::IndRecordOffset(section, count, i) + field);
    ind.fields.push_back(section.countOffset);
    return fixture;
}

// Records of another data file sit between the chosen one's.
Fixture Siren2Spk()
{
    auto files = fixture::SpkDataFile("DATA.001", {{"snd/a.vag", Pattern(3000, 53)}, {"b.bin", "bb"},
                                                   {"lvl/c", Pattern(5000, 54)}});
    files.records.insert(files.records.begin() + 1, {"other", "DATA.000", 0, 9});
    files.records[0].sizeWord |= 0x80000000u;
    return TwoFiles("DATA.ROM", fixture::SpkRom(files.records), "DATA.001", files.data);
}

// Records of another part sit between the opened part's.
Fixture Nfsu2Zdir()
{
    auto files = fixture::ZzdataFile(3, {Pattern(3000, 55), "TIM2bb", Pattern(5000, 56)});
    files.records.insert(files.records.begin() + 1, {0, 0, 9});
    return TwoFiles("ZDIR.BIN", fixture::Zdir(files.records), "ZZDATA3.BIN", files.data);
}

// Part 1 holds entries named by the bytes they carry: a path and a kind.
Fixture Nfsu2Zzdata()
{
    auto part0 = fixture::ZzdataFile(0, {Pattern(3000, 57), "bb"});
    kit::FixtureBytes carried;
    carried.U32LE(0xB3300000u).Zeros(60).CStr("../snd/a.vag");
    kit::FixtureBytes kind;
    kind.Raw("SCHl").U32LE(16).Zeros(8).Raw("evtx");
    auto part1 = fixture::ZzdataFile(1, {carried.Bytes(), kind.Bytes()});
    std::vector<fixture::ZdirRecord> records = part0.records;
    records.insert(records.begin() + 1, part1.records.begin(), part1.records.end());
    Fixture fixture = TwoFiles("ZDIR.BIN", fixture::Zdir(records), "ZZDATA0.BIN", part0.data);
    fixture.files.push_back({"ZZDATA1.BIN", part1.data, Scope::Everything});
    return fixture;
}

} // namespace

std::vector<MutationRow> SharedTableRows()
{
    return {
        {"hedge-indarc", kSmallCases, HedgeIndArc},
        {"siren2-spk", kSmallCases, Siren2Spk},
        {"nfsu2-zdir", kSmallCases, Nfsu2Zdir},
        {"nfsu2-zzdata", kSmallCases, Nfsu2Zzdata},
    };
}

} // namespace mutation

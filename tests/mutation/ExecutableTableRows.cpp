// Mutation rows of the tables inside a game executable: ELF, BIN, FOA, IMG.
// The executables are megabytes of zeros around a small table, so damage is
// aimed at the build bytes and the first records, and the rows take as few
// cases as the disc images (each case writes and copies megabytes).
#include "MutationRows.h"
#include "RowHelpers.h"

#include "paired/artonelico2-bin/ArTonelicoFixture.h"
#include "paired/exetable-shared/SectorTableFixture.h"
#include "paired/onepiece-foa/OnePieceFixture.h"
#include "paired/shadowrome-img/ShadowRomeFixture.h"
#include "paired/sonicriders-elf/SonicRidersFixture.h"

namespace mutation {

namespace {

// FILEDATA.BIN of three entries; the other records list empty ones.
template <const fixture::SectorTableRow& row>
Fixture SectorTable()
{
    const auto pair = fixture::MakeSectorTablePair(row, {"RIFF" + Pattern(3000, 61), "\x89PNGbb", Pattern(5000, 62)});
    Fixture fixture = TwoFiles(row.exeName, pair.exe, "FILEDATA.BIN", pair.data);
    FixtureFile& exe = fixture.files[0];
    exe.structures = {{32, 36}, {row.tableOffset, fixture::SectorRecordOffset(row, 4)}};
    for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t field : {0u, 3u})
            exe.fields.push_back(fixture::SectorRecordOffset(row, i) + field);
    return fixture;
}

// The first records and the names they point at.
Fixture ArTonelico2()
{
    const auto& build = fixture::kArTonelicoBuilds[1];
    const auto pair = fixture::MakeArTonelicoPair(build, {{"snd/a b.vag", Pattern(3000, 63)}, {"b.bin", "bb"},
                                                          {"lvl/c", Pattern(5000, 64)}});
    Fixture fixture = TwoFiles("SLPS_258.19", pair.exe, "RPK.BIN", pair.data);
    FixtureFile& exe = fixture.files[0];
    const std::size_t names = fixture::ArTonelicoRecordOffset(build, build.count) + 16;
    exe.structures = {{32, 36}, {build.tableOffset, fixture::ArTonelicoRecordOffset(build, 4)}, {names, names + 48}};
    for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t field : {0u, 4u, 8u})
            exe.fields.push_back(fixture::ArTonelicoRecordOffset(build, i) + field);
    return fixture;
}

// The records, the holes and gap words between them, and the names.
Fixture OnePiece()
{
    const auto pair = fixture::MakeOnePiecePair({{"snd/a b.vag", Pattern(3000, 65)}, {"b.bin", "bb"},
                                                 {"lvl/c", Pattern(5000, 66)}});
    Fixture fixture = TwoFiles("SLPS_255.45", pair.exe, "FILES.FOA", pair.data);
    FixtureFile& exe = fixture.files[0];
    const std::size_t names = fixture::kFoaScanEnd + 64;
    exe.structures = {{0, 4}, {fixture::kFoaScanStart, pair.records.back().at + 12}, {names, names + 40},
                      {fixture::kFoaScanEnd - 16, fixture::kFoaScanEnd + 16}};
    for (const auto& record : pair.records)
        for (std::size_t field : {0u, 4u, 8u})
            exe.fields.push_back(record.at + field);
    return fixture;
}

// MFONT.DAT's table in the US build: its first records and their names.
Fixture SonicRiders()
{
    const auto& table = fixture::kSonicUsTables[0];
    const auto pair = fixture::MakeSonicPair(table, {{"snd/a b", Pattern(3000, 67)}, {"b", "bb"},
                                                     {"lvl/c", Pattern(5000, 68)}});
    Fixture fixture = TwoFiles("SLUS_213.31", pair.exe, "MFONT.DAT", pair.data);
    FixtureFile& exe = fixture.files[0];
    exe.structures = {{0, 4}, {table.offset, fixture::SonicRecordOffset(table, 4)},
                      {fixture::kSonicNamesAt, fixture::kSonicNamesAt + 40}};
    for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t field : {0u, 8u, 12u})
            exe.fields.push_back(fixture::SonicRecordOffset(table, i) + field);
    return fixture;
}

// The European '0' table: extensions come from the entries' first bytes.
Fixture ShadowRome()
{
    const auto& table = fixture::kRomeTables[0];
    const auto pair = fixture::MakeShadowRomePair(table, {"TIM2" + Pattern(3000, 69), "a/bc", Pattern(5000, 70)});
    Fixture fixture = TwoFiles("SLES_529.50", pair.exe, "IMAGE0.IMG", pair.data);
    FixtureFile& exe = fixture.files[0];
    exe.structures = {{0, 4}, {table.offset, fixture::RomeRecordOffset(table, 4)}};
    for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t field : {0u, 4u})
            exe.fields.push_back(fixture::RomeRecordOffset(table, i) + field);
    return fixture;
}

} // namespace

std::vector<MutationRow> ExecutableTableRows()
{
    return {
        {"cvcod-elf", kImageCases, SectorTable<fixture::kCurseOfDarkness>},
        {"cvloi-elf", kImageCases, SectorTable<fixture::kLamentOfInnocence>},
        {"artonelico2-bin", kImageCases, ArTonelico2},
        {"onepiece-foa", kImageCases, OnePiece},
        {"sonicriders-elf", kImageCases, SonicRiders},
        {"shadowrome-img", kImageCases, ShadowRome},
    };
}

} // namespace mutation

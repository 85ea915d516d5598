// Mutation rows of the paired archives with rebuilds of their own: UPF, HSH/PK2, TOC.
#include "MutationRows.h"
#include "RowHelpers.h"

#include "paired/game24-toc/GroupTocFixture.h"
#include "paired/larush-upf/UpfFixture.h"
#include "paired/ps2pak-hshpk2/Ps2PakFixture.h"

namespace mutation {

namespace {

// The big file is its own table; an entry of another kind sits between the files.
Fixture Game24Toc()
{
    const std::vector<fixture::GroupItem> items = {
        {"tm2", Pattern(3000, 61)}, {"", "", false}, {"bin", "bb"}, {"a/b", Pattern(5000, 62)}};
    Fixture fixture = OneFile("GROUP.TOC", fixture::GroupFile(items, 7000), {{0, fixture::TocSize(items.size(), 3)}});
    fixture.tableName = "GROUP.TOC";
    return fixture;
}

// DATA1.UPF's half after DATA0.UPF's was rebuilt: the side table comes from
// NEW-DATA0.UPF, so its directory is damaged as well as DATA0.UPF's.
Fixture LaRushUpf()
{
    const auto files = fixture::UpfFiles({{false, Pattern(3000, 63), 3}, {true, Pattern(5000, 64)}, {false, "bb"},
                                          {true, "RIFFrr", 5}, {true, Pattern(2100, 65)}});
    const std::size_t head = fixture::UpfRecordOffset(files.records.size()) + 16;
    Fixture fixture = TwoFiles("DATA0.UPF", files.data0, "DATA1.UPF", files.data1);
    fixture.files[0].structures = {{0, head}};
    fixture.files.push_back({"NEW-DATA0.UPF", files.data0, Scope::Everything, {{0, head}}});
    return fixture;
}

// Entries in two parts; the HSH text and part 0's table are what the steps read.
Fixture Ps2PakHshPk2()
{
    const auto files = fixture::Ps2Pak({{"sys/boot.bin", 0, Pattern(3000, 66)}, {"snd/a b.vag", 1, Pattern(5000, 67)},
                                        {"x", 0, "bb"}, {"lvl/one", 1, "VAGpvv"}},
                                       "\r\n");
    Fixture fixture = TwoFiles("PS2PAK.HSH", files.hsh, "PS2PAK_0.PK2", files.parts[0]);
    fixture.files[1].scope = Scope::Everything;
    fixture.files[1].structures = {{0, files.base}};
    fixture.files.push_back({"PS2PAK_1.PK2", files.parts[1], Scope::LengthOnly});
    return fixture;
}

} // namespace

std::vector<MutationRow> SpecialRebuildRows()
{
    return {
        {"game24-toc", kSmallCases, Game24Toc},
        {"larush-upf", kSmallCases, LaRushUpf},
        {"ps2pak-hshpk2", kSmallCases, Ps2PakHshPk2},
    };
}

} // namespace mutation

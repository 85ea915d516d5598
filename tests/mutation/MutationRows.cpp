// THE TABLE OF THE MUTATION PASS: one row per plug-in. A new plug-in joins
// the pass by adding its row here (or in its family's row file, declared in
// MutationRows.h): its deliverable name, how many damaged
// copies to try, and a function that builds a valid fixture (reuse the
// builder of its own tests). EveryBuiltPluginHasARow fails while a built
// plug-in has no row.
//
// Case counts keep the whole pass to a few minutes in the sanitizer build;
// disc images are larger and slower per case, so they try fewer.
#include "MutationRows.h"
#include "RowHelpers.h"

#include "discimage/bdiso-ps3/Ps3DiscImageFixture.h"
#include "discimage/cvm-image/CvmFixture.h"
#include "discimage/dvd5iso-ps2/Ps2DiscImageFixture.h"
#include "discimage/dvd9l1iso-ps2/Dvd9ImageFixture.h"
#include "paired/area51-dfs/Area51DfsFixture.h"
#include "paired/barbie-wadstr/BarbieWadFixture.h"
#include "paired/conan-heddat/ConanHedFixture.h"
#include "paired/dissidia-package/DissidiaPackageFixture.h"
#include "paired/gow-paktoc/GowTocFixture.h"
#include "paired/guitarhero-ark/ArkHdrFixture.h"
#include "paired/hedwad-shared/HedFixture.h"
#include "paired/loh-tbldat/LohTblFixture.h"
#include "paired/mku-archive/MkuBinFixture.h"
#include "paired/tod2-tblbin/Tod2TblFixture.h"
#include "paired/hdp-shared/HdpFixture.h"
#include "paired/urbanchaos-dirwad/UrbanChaosDirFixture.h"
#include "paired/warriors-dirwad/WarriorsDirFixture.h"
#include "single/afs-ps2/AfsPs2Fixture.h"
#include "single/afs-psp-shared/SectorTableAfsFixture.h"
#include "single/pursuit-pak/PursuitPakFixture.h"

#include "FixtureBytes.h"
#include "ScratchFolder.h"

namespace mutation {

namespace {

// Sector numbers in this file become byte offsets through this factor: sector 16 is byte 32768.
constexpr std::size_t kSector = 2048;

Fixture AfsPs2()
{
    const std::string afs = afsfixture::MakeAfs(
        afsfixture::LayOutAfsEntries({"plain data", Pattern(3000, 1), "", std::string(2048, 'x')}));
    // The name table's offset is read back from the built archive, out of the slot at byte 40,
    // behind four 8-byte entries that start at byte 8. The second range below therefore follows
    // the data when an entry changes size; adding an entry means raising the counts here and in
    // both ranges.
    const std::size_t nameTable = kit::LoadU32LE(afs, 8 + 8 * 4);
    return OneFile("SOUND.AFS", afs, {{0, 16 + 8 * 5}, {nameTable, nameTable + 4 * afsfixture::kNameRecordSize}});
}

Fixture AfsPsp()
{
    // An entry gives its start sector, its sector count and its bytes, and starts where the one
    // before it ends: 16 + 3 = 19, 19 + 1 = 20. The empty entry takes no sectors, so it shares
    // start 20 with the next one, whose 2055 bytes need two sectors.
    return OneFile("GAME.AFS",
                   afsfixture::MakeSectorTableAfs({{16, 3, Pattern(3 * kSector, 2)},
                                                   {19, 1, std::string(100, 'D')},
                                                   {20, 0, ""},
                                                   {20, 2, Pattern(kSector + 7, 3)}}),
                   {{0, 5 * 8}});
}

// Entry heads tell this variant which entries are compressed (MODE3).
Fixture AfsPspText()
{
    std::string text;
    for (int line = 0; line < 200; ++line)
        text += "MSG_" + std::to_string(line) + "=Press START to continue.\n";
    const std::string compressed = afsfixture::Mode3Entry(text);
    // This entry has a 64-byte head but does not go through Mode3Entry. With 1500 bytes behind the
    // head it is 1564 bytes long, which fits the single sector that its table entry and secondAt
    // count on.
    const std::string plain =
        kit::FixtureBytes().U16LE(0x1234).U16LE(0).U32LE(0xABCDEF01).PadTo(64).Raw(std::string(1500, 'm')).Bytes();
    const std::string second = afsfixture::Mode3Entry("MSG_END=Bye.\n", 0x2222, 0x66554433);
    // The starts depend on the compressed size: if the text packs into 3 sectors, the plain entry
    // lands at sector 19 and the second compressed one at 20.
    const std::uint32_t plainAt = 16 + afsfixture::SectorsFor(compressed.size()), secondAt = plainAt + 1;
    // PickOffset gives each range the same chance whatever its length, so three of four aimed
    // picks hit an entry head and one hits the table.
    return OneFile("TEXT.AFS",
                   afsfixture::MakeSectorTableAfs({{16, afsfixture::SectorsFor(compressed.size()), compressed},
                                                   {plainAt, 1, plain},
                                                   {secondAt, afsfixture::SectorsFor(second.size()), second}}),
                   {{0, 4 * 8},
                    {16 * kSector, 16 * kSector + 64},
                    {plainAt * kSector, plainAt * kSector + 64},
                    {secondAt * kSector, secondAt * kSector + 64}});
}

Fixture PursuitPak()
{
    return OneFile("GAME.PAK", fixture::MakePak(fixture::SamplePakEntries(), 0x2001), {{0, 0x800}});
}

Fixture Area51Dfs()
{
    // The data ends exactly where the second entry does, 0x1800 + 0x20 = 0x1820. Changing that
    // entry means sizing this string again.
    std::string data = Pattern(0x1820, 4);
    return TwoFiles("A.DFS",
                    fixture::MakeDfs({{"LEVELS\\", "one", ".BIN", 0x0, 0x1234}, {"SOUND\\", "music", ".VAG", 0x1800, 0x20}}),
                    "A.000", data);
}

Fixture ConanHedDat()
{
    // No two Pattern calls in this file share a second argument. The sizes 3000, 2 and 5000 recur
    // in the paired fixtures; none is a multiple of 2048, so members laid out by sector leave gaps
    // between them.
    const auto files =
        fixture::ConanPair({{"snd/a b.vag", Pattern(3000, 5)}, {"lvl/x.dat", "bb"}, {"z.bin", Pattern(5000, 6)}});
    return TwoFiles("GAME.HED", files.hed, "GAME.DAT", files.dat);
}

Fixture LohTblDat()
{
    const auto files = fixture::LohPair({Pattern(3000, 7), "bb", Pattern(5000, 8)});
    return TwoFiles("GAMETBL.BIN", files.tbl, "GAMEDAT.BIN", files.dat);
}

Fixture WarriorsDirWad()
{
    const auto files = fixture::WarriorsPair({Pattern(3000, 9), "bb", Pattern(5000, 10)});
    return TwoFiles("GAME.DIR", files.dir, "GAME.WAD", files.wad);
}

Fixture UrbanChaosDirWad()
{
    const auto files =
        fixture::UrbanChaosPair({{"snd/a b.vag", Pattern(3000, 11)}, {"lvl/x.dat", "bb"}, {"z.bin", Pattern(5000, 12)}});
    return TwoFiles("GAME.DIR", files.dir, "GAME.WAD", files.wad);
}

hedfixture::HedWadFiles HedWad(hedfixture::StartUnit unit)
{
    // HdpPair repeats these three members by start and size, so their order and lengths cannot
    // change here alone. Its relink list spells the blank in B B.BIN as an underscore and the
    // forward slash in \SND/C.VAG as a backslash.
    return hedfixture::MakeHedWad(
        {{"\\DATA\\A.BIN", Pattern(3000, 13)}, {"\\DATA\\B B.BIN", "bb"}, {"\\SND/C.VAG", Pattern(5000, 14)}}, unit);
}

// The table's name chooses how a member stores its starts.
template <const char* Stem, hedfixture::StartUnit Unit>
Fixture HedWadMember()
{
    // Stem and unit are template arguments, not parameters, so that each combination is a plain
    // function that fits the pointer in MutationRow::makeFixture.
    const auto files = HedWad(Unit);
    return TwoFiles(std::string(Stem) + ".HED", files.hed.bytes, std::string(Stem) + ".WAD", files.wad);
}

// These are named arrays because a string literal cannot itself be a template argument.
constexpr char kDataP[] = "DATAP";
constexpr char kData[] = "DATA";

// An HDP table lists the same data file as its HED table; its step 1 pairs
// the records with the HED table's relink list, which is damaged too.
Fixture HdpPair()
{
    const auto files = HedWad(hedfixture::StartUnit::Sectors);
    using hdpfixture::Line;
    // The records name HedWad's members out of order, by start sector and size: 3000 bytes fill
    // sectors 0 and 1, the two-byte member sits in sector 2 and the 5000 bytes start at 3. The
    // last record's start also has its top bit set; its low bits still say 2.
    Fixture fixture = TwoFiles("DATAPF.HDP",
                               hdpfixture::MakeHdp({{3, 5000, 0x11111111}, {0, 3000}, {0x80000002, 2, 0x22222222}}),
                               "DATAP.WAD", files.wad);
    // Starts are in bytes here, so sectors 2 and 3 become 0x1000 and 0x1800. The third value grows
    // by 8 plus the length of the name before it: 8 + 11 = 0x13, then 0x13 + 8 + 13 = 0x28.
    fixture.files.push_back({"DATAP.HED-relink-LBA.TXT",
                             Line(0x0, 3000, 0x0, "\\DATA\\A.BIN") + Line(0x1000, 2, 0x13, "\\DATA\\B_B.BIN") +
                                 Line(0x1800, 5000, 0x28, "\\SND\\C.VAG"),
                             Scope::Everything});
    return fixture;
}

const std::vector<fixture::DiscFile>& DiscFiles()
{
    // The sizes include the edge cases of a sector layout: nothing, exactly one sector, and 4113
    // bytes, which run 17 bytes into a third sector. SYSTEM.CNF has to stay first, because
    // Dvd9L1IsoPs2 takes front() as the only file of layer zero.
    static const std::vector<fixture::DiscFile> files = {
        {"SYSTEM.CNF;1", "BOOT2 = cdrom0:\\SLUS_000.00;1\r\n"},
        {"DATA\\B.DAT;1", Pattern(3000, 15)},
        {"DATA\\SUB\\A.BIN;1", Pattern(2048, 16)},
        {"DATA\\EMPTY.DAT;1", ""},
        {"MOVIE.PSS;1", Pattern(2 * kSector + 17, 17)},
    };
    return files;
}

// The sectors of an image's volume structures: ISO 9660 descriptors from 16,
// with UDF the descriptor sequences, the integrity descriptor and the anchor,
// then tables, directories and file entries up to the first file's data.
std::vector<std::pair<std::size_t, std::size_t>> ImageStructures(std::size_t base, std::uint32_t headerSectors, bool udf)
{
    // The end is exclusive, as in FixtureFile::structures: sectors(16, 22) with base 0 gives bytes
    // 32768 to 45056, and sector 22 is outside.
    auto sectors = [&](std::size_t first, std::size_t last) {
        return std::pair{base + first * kSector, base + last * kSector};
    };
    if (!udf)
        return {sectors(16, headerSectors)};
    // The sectors between these ranges get no aimed mutations. The last range is empty unless
    // headerSectors is above 256; PickOffset answers an empty range by picking from the whole
    // file.
    return {sectors(16, 22), sectors(32, 36), sectors(48, 52), sectors(64, 65), sectors(256, headerSectors)};
}

// Extent and size, both byte orders, of ISO 9660 directory records.
void AddRecordFields(std::vector<std::size_t>& fields, std::size_t base, std::uint32_t record)
{
    // SetWord overwrites four bytes at one of these, so a hit usually changes one byte order's
    // copy, leaves the other alone and makes the two disagree.
    for (std::size_t field : {2, 6, 10, 14})
        fields.push_back(base + record + field);
}

// Information length and first extent of UDF file entries.
void AddUdfEntryFields(std::vector<std::size_t>& fields, std::size_t base, std::uint32_t sector)
{
    // AddRecordFields takes a byte offset, but this takes a sector number and has to multiply:
    // sector 260 with base 0 gives 532480, and its first field is at 532536.
    for (std::size_t field : {56, 308, 312})
        fields.push_back(base + sector * kSector + field);
}

Fixture Dvd5IsoPs2()
{
    fixture::DiscLayout layout;
    // The builder fills layout while it makes the image, so the offsets collected below belong to
    // exactly these bytes.
    const std::string image = fixture::MakePs2DiscImage(DiscFiles(), {.marker = fixture::DiscMarker::Dvd}, &layout);
    Fixture fixture = OneFile("GAME.ISO", image, ImageStructures(0, layout.headerSectors, true));
    for (const auto& [path, record] : layout.recordOffset)
        AddRecordFields(fixture.files[0].fields, 0, record);
    for (const auto& [path, sector] : layout.udfEntrySector)
        AddUdfEntryFields(fixture.files[0].fields, 0, sector);
    return fixture;
}

Fixture CvmImage()
{
    fixture::DiscLayout layout;
    const std::string image = cvmfixture::MakeCvm(fixture::MakePs2DiscImage(DiscFiles(), {}, &layout));
    // The layout describes the disc image before MakeCvm wraps it. Its offsets are counted from
    // the image's start, so each one has to be moved by the header's length.
    const std::size_t at = cvmfixture::kHeaderBytes;
    auto structures = ImageStructures(at, layout.headerSectors, false);
    // The wrapper's own header is the second of two ranges, so it draws half of the aimed picks
    // however short it is.
    structures.emplace_back(0, at);
    Fixture fixture = OneFile("GAME.CVM", image, structures);
    for (const auto& [path, record] : layout.recordOffset)
        AddRecordFields(fixture.files[0].fields, at, record);
    return fixture;
}

Fixture Dvd9L1IsoPs2()
{
    constexpr std::uint32_t kLayerOneStart = 48;
    fixture::DiscLayout layout;
    // Layer zero holds only the first file and no layout is kept for it; the record offsets below
    // come from layer one alone.
    const std::string layerZero = fixture::MakePs2DiscImage({DiscFiles().front()}, {});
    const std::string layerOne = fixture::MakePs2DiscImage(DiscFiles(), {}, &layout);
    // WriteDvd9Image writes to a path, so the image goes through a folder on disc and is read
    // back. The folder has to live until that Read.
    const kit::ScratchFolder folder;
    dvd9fixture::WriteDvd9Image(folder.File("GAME.ISO"), layerZero, layerOne, kLayerOneStart);
    // Layer one begins at byte 48 * 2048 = 98304, the base for everything its layout reports.
    const std::size_t at = kLayerOneStart * kSector;
    auto structures = ImageStructures(at, layout.headerSectors, false);
    // Of layer zero, only its sector 16 is marked.
    structures.emplace_back(16 * kSector, 17 * kSector);
    Fixture fixture = OneFile("GAME.ISO", folder.Read("GAME.ISO"), structures);
    for (const auto& [path, record] : layout.recordOffset)
        AddRecordFields(fixture.files[0].fields, at, record);
    return fixture;
}

Fixture BdIsoPs3()
{
    ps3fixture::Ps3Layout layout;
    // MOVIE.PAM comes in two parts, one of exactly two sectors and one of 100 bytes. A path can
    // therefore have several directory records, which is why the loop over the records below goes
    // through parts.
    const std::string image = ps3fixture::MakePs3DiscImage(
        {{"PS3_DISC.SFB", {Pattern(40, 18)}},
         {"PS3_GAME\\PARAM.SFO", {Pattern(3000, 19)}},
         {"PS3_GAME\\USRDIR\\EBOOT.BIN", {Pattern(2048, 20)}},
         {"PS3_GAME\\USRDIR\\MOVIE.PAM", {Pattern(2 * kSector, 21), Pattern(100, 22)}}},
        {}, &layout);
    auto structures = ImageStructures(0, layout.headerSectors, true);
    structures.emplace_back(kSector, 2 * kSector);
    Fixture fixture = OneFile("GAME.ISO", image, structures);
    // Both directory trees get their fields listed, so damage to a record in one can contradict
    // the untouched record in the other.
    for (const auto* records : {&layout.primaryRecord, &layout.jolietRecord})
        for (const auto& [path, parts] : *records)
            for (std::uint32_t record : parts)
                AddRecordFields(fixture.files[0].fields, 0, record);
    // Only the information length is listed for these entries; the extent offsets that
    // AddUdfEntryFields would add are left out.
    for (const auto& [path, sector] : layout.entrySector)
        fixture.files[0].fields.push_back(sector * kSector + 56);
    return fixture;
}

Fixture DissidiaPackage()
{
    const auto files = fixture::PackagePair({Pattern(3000, 23), "RIFFbb", Pattern(5000, 24)});
    return TwoFiles("PACKAGE_INFO.BIN", files.info, "PACKAGE.BIN", files.package);
}

Fixture GowPakToc()
{
    // The data file's name carries a 1 that the table's name lacks, so the stems differ.
    const auto files = fixture::GowPair(
        {{"ONE.WAD", Pattern(3000, 25)}, {"TWO.BIN", "bb"}, {"THREE.VAG", Pattern(5000, 26)}});
    return TwoFiles("PART.TOC", files.toc, "PART1.PAK", files.pak);
}

Fixture MkuArchive()
{
    const auto files = fixture::MkuPair(
        {{"one.tex", Pattern(3000, 27)}, {"snd/two b.vag", "bb"}, {"three.bin", Pattern(5000, 28)}});
    return TwoFiles("ARCHIVE.BIN", files.bin, "ARCHIVE.IMP", files.imp);
}

Fixture GuitarHeroArk()
{
    const auto files = fixture::ArkPair(
        {{"one.vag", Pattern(3000, 29)}, {"two.mid", "bb"}, {"three.bik", Pattern(5000, 30)}});
    return TwoFiles("MAIN.HDR", files.hdr, "MAIN.ARK", files.ark);
}

Fixture BarbieWadStr()
{
    const auto files = fixture::WadPair(
        {{"one.vag", Pattern(3000, 31)}, {"music/two.mib", "bb"}, {"three b.bin", Pattern(5000, 32)}});
    return TwoFiles("GAME.WAD", files.wad, "GAME.STR", files.str);
}

Fixture Tod2TblBin()
{
    // Like LohPair and WarriorsPair, TblPair is given contents only, so a member's place in the
    // list is all that identifies it here.
    const auto files = fixture::TblPair({Pattern(3000, 33), "bb", Pattern(5000, 34)});
    return TwoFiles("GAME.TBL", files.tbl, "GAME.BIN", files.bin);
}

} // namespace

const std::vector<MutationRow>& MutationRows()
{
    // The lambda runs once, on the first call, and the list then lives until the program ends, so
    // references to rows stay valid. The fixtures are not built here: a row holds only the
    // function that makes one.
    static const std::vector<MutationRow> rows = [] {
        // Rows may share a builder: thaw-hedwad and thp8-hedwad-psp use the same instantiation,
        // and both HDP rows use HdpPair.
        std::vector<MutationRow> all = {
        {"afs-ps2", kSmallCases, AfsPs2},
        {"afs-psp", kSmallCases, AfsPsp},
        {"afs-psp-text", kSmallCases, AfsPspText},
        {"pursuit-pak", kSmallCases, PursuitPak},
        {"area51-dfs", kSmallCases, Area51Dfs},
        {"conan-heddat", kSmallCases, ConanHedDat},
        {"loh-tbldat", kSmallCases, LohTblDat},
        {"warriors-dirwad", kSmallCases, WarriorsDirWad},
        {"urbanchaos-dirwad", kSmallCases, UrbanChaosDirWad},
        {"hedwad-generic", kSmallCases, HedWadMember<kDataP, hedfixture::StartUnit::Bytes>},
        {"thaw-hedwad", kSmallCases, HedWadMember<kDataP, hedfixture::StartUnit::Sectors>},
        {"thp8-hedwad", kSmallCases, HedWadMember<kData, hedfixture::StartUnit::Sectors>},
        {"thp8-hedwad-psp", kSmallCases, HedWadMember<kDataP, hedfixture::StartUnit::Sectors>},
        {"thaw-hdp", kSmallCases, HdpPair},
        {"thp8-hdp", kSmallCases, HdpPair},
        {"dvd5iso-ps2", kImageCases, Dvd5IsoPs2},
        {"dvd9l1iso-ps2", kImageCases, Dvd9L1IsoPs2},
        {"bdiso-ps3", kImageCases, BdIsoPs3},
        {"cvm-image", kImageCases, CvmImage},
        {"dissidia-package", kSmallCases, DissidiaPackage},
        {"gow-paktoc", kSmallCases, GowPakToc},
        {"mku-archive", kSmallCases, MkuArchive},
        {"guitarhero-ark", kSmallCases, GuitarHeroArk},
        {"barbie-wadstr", kSmallCases, BarbieWadStr},
        {"tod2-tblbin", kSmallCases, Tod2TblBin},
        };
        // The braces hold function pointers of one type, so a family function with another
        // signature does not compile. A family declared in MutationRows.h adds no rows until it is
        // named here. Each call returns a fresh vector, so moving its rows out costs nobody else
        // anything.
        for (auto family : {FlatTableRows, SharedTableRows, ExecutableTableRows, FolderTreeRows,
                            SpecialRebuildRows, ComputedLayoutRows, SideTableRows, CompressedEntryRows,
                            NameTableRows, BigFileTreeRows, SoundBankRows, WaveBankRows, StreamBankRows,
                            PairedBankRows})
            for (MutationRow& row : family())
                all.push_back(std::move(row));
        return all;
    }();
    return rows;
}

} // namespace mutation

#include "OperationsFixture.h"

#include "BinaryFile.h"
#include "OperationPaths.h"
#include "RowIcons.h"
#include "TypeScan.h"

namespace opstest {
namespace {

TEST(EntryKindIcon, EachKnownStartHasItsIcon)
{
    const std::pair<std::string, int> cases[] = {
        {"BFFB", kIconBffb}, {"PAD ", kIconPad}, {"PSMF", kIconPsmf}, {"RIFF", kIconRiff},
        {"Mus!", kIconMus}, {"~PSP", kIconExecutable}, {"~SCE", kIconExecutable},
        {"\x7F" "ELF", kIconExecutable}, {"NPSF", kIconNpsf}, {"BNKl", kIconBnk}, {"\x89PNG", kIconPng},
        {"VAGp", kIconVag}, {"riff", kIconPlain}, {"RIF", kIconPlain}, {"", kIconPlain},
    };
    for (const auto& [bytes, icon] : cases)
        EXPECT_EQ(EntryKindIcon(bytes), icon) << bytes;
}

TEST_F(OperationsTest, ScanMarksEachTickedEntryByItsFirstBytes)
{
    std::string image = std::string("RIFF....") + "\x7F" "ELF...." + "riff...." + "VAG";
    MakeImage("DATA.BIN", image);
    MakeList("DATA.BIN-LBA.TXT",
             "00000000|00000008|00000000|A.WAV\r\n00000008|00000008|00000000|B.PRX\r\n"
             "00000010|00000008|00000000|C.WAV\r\n00000018|00000003|00000000|D.VAG\r\n");
    for (int pass = 0; pass < 2; ++pass) {  // a second scan keeps each row's own kind
        list.rows.SetCellImage(2, kIconRiff);
        Tick({0, 1, 2, 3});
        const CommandOutcome outcome = ScanTickedTypes(list, DerivedImagePath(list), feedback);
        EXPECT_TRUE(outcome.ok);
        EXPECT_EQ(outcome.text, "Scanning Files Name done ! ");
        EXPECT_EQ(list.rows.CellImage(0), kIconRiff);
        EXPECT_EQ(list.rows.CellImage(1), kIconExecutable);
        EXPECT_EQ(list.rows.CellImage(2), kIconPlain);
        EXPECT_EQ(list.rows.CellImage(3), kIconPlain);  // three bytes hold no kind
        EXPECT_EQ(Ticks(), (std::vector<bool>{false, false, false, false}));
    }
    EXPECT_FALSE(FileExists(list.ExtractionFolder()));

    list.rows.SetCellText(3, kDecFileSize, "0000000004");  // one byte past the end
    Tick({3});
    EXPECT_EQ(ScanTickedTypes(list, DerivedImagePath(list), feedback).text,
              " error ! => seek file size > original size ");
    EXPECT_EQ(ScanTickedTypes(list, DerivedImagePath(list), feedback).text,
              " error ! => please enable row check box files for scanning Files Name ");
    EXPECT_EQ(ScanTickedTypes(list, dir.File("NONE"), feedback).text, "Code 901 - Open failed on input file " + dir.File("NONE"));
}

} // namespace
} // namespace opstest

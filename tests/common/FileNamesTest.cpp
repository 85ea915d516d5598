#include "FileNames.h"

#include <gtest/gtest.h>

TEST(FileNames, SingleListFiles)
{
    EXPECT_EQ(LbaListPath("/g/", "A.DFS", ""), "/g/A.DFS-LBA.TXT");
    EXPECT_EQ(LbaListPath("/g/", "A.ISO", "-LSN.TXT"), "/g/A.ISO-LSN.TXT");
    EXPECT_EQ(LbaIndexPath("/g/", "A.DFS"), "/g/A.DFS.tqx");
    EXPECT_EQ(RelinkListPath("/g/", "A.DFS", ""), "/g/A.DFS-relink-LBA.TXT");
    EXPECT_EQ(NewFilePath("/g/", "A.DFS"), "/g/NEW-A.DFS");
}

TEST(FileNames, ByOpenMode)
{
    struct Case {
        int openMode;
        const char* suffix;
        const char* list;
        const char* index;
        const char* relink;
        const char* newBig;
        const char* patched;
        const char* input;
    };
    const Case cases[] = {
        {1, "", "/b/D.WAD-LBA.TXT", "/b/D.WAD.tqx", "/b/D.WAD-relink-LBA.TXT", "/b/NEW-D.WAD", "/b/NEW-D.WAD",
         "/b/D.WAD"},
        {2, "", "/t/D.HED-LBA.TXT", "/t/D.HED.tqx", "/t/D.HED-relink-LBA.TXT", "/b/NEW-D.WAD", "/t/NEW-D.HED",
         "/t/D.HED"},
        {3, "-X.TXT", "/b/D.WAD-X.TXT", "/b/D.WAD.tqx", "/b/D.WAD-relink-X.TXT", "/b/NEW-D.WAD", "/t/NEW-D.HED",
         "/t/D.HED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.openMode);
        const DerivedFileNames names = DeriveFileNames(
            {.bigFolder = "/b/", .bigName = "D.WAD", .tableFolder = "/t/", .tableName = "D.HED",
             .openMode = c.openMode, .listSuffix = c.suffix});
        EXPECT_EQ(names.lbaList, c.list);
        EXPECT_EQ(names.lbaIndex, c.index);
        EXPECT_EQ(names.relinkList, c.relink);
        EXPECT_EQ(names.newBigFile, c.newBig);
        EXPECT_EQ(names.newPatched, c.patched);
        EXPECT_EQ(names.mainInput, c.input);
        EXPECT_EQ(names.extractFolder, "/b/@D.WAD/");
        EXPECT_FALSE(names.layerOne);
    }
}

TEST(FileNames, LayerOneImagesNameIndexAndRebuildAfterTheStem)
{
    const DerivedFileNames names =
        DeriveFileNames({.bigFolder = "/i/", .bigName = "GAME.ISO", .openMode = 1, .listSuffix = "-LSN1.TXT"});
    EXPECT_TRUE(names.layerOne);
    EXPECT_EQ(names.lbaList, "/i/GAME.ISO-LSN1.TXT");
    EXPECT_EQ(names.relinkList, "/i/GAME.ISO-relink-LSN1.TXT");
    EXPECT_EQ(names.lbaIndex, "/i/GAMEL1.ISO.tqx");
    EXPECT_EQ(names.newBigFile, "/i/NEW-GAMEL1.ISO");
    EXPECT_EQ(names.newPatched, "/i/NEW-GAMEL1.ISO");

    const DerivedFileNames bare = DeriveFileNames({.bigFolder = "/i/", .bigName = "GAME", .listSuffix = "-LSN1.TXT"});
    EXPECT_EQ(bare.lbaIndex, "/i/GAMEL1.tqx");
    EXPECT_EQ(bare.newBigFile, "/i/NEW-GAMEL1");
}

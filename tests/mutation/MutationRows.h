// The plug-ins of the mutation pass: one row each (MutationRows.cpp).
#pragma once

#include "MutationFixture.h"

#include <string>
#include <vector>

namespace mutation {

struct MutationRow {
    std::string deliverable;   // the .kvx without its extension
    unsigned cases;            // damaged copies tried, besides the valid fixture
    Fixture (*makeFixture)();
};

const std::vector<MutationRow>& MutationRows();

// Rows of plug-in families kept in files of their own.
std::vector<MutationRow> FlatTableRows();    // FlatTableRows.cpp: RCF, BIN, PAK, ZAR, VIV, RKV
std::vector<MutationRow> SharedTableRows();  // SharedTableRows.cpp: IND/ARC, ROM/000 SPK, ZZDATA/ZDIR
std::vector<MutationRow> ExecutableTableRows();  // tables inside a game executable: ELF, BIN, FOA, IMG
std::vector<MutationRow> FolderTreeRows();  // paired archives with folder trees and token names: IDX/IMG, FHD/BIN, HD6/DAT
std::vector<MutationRow> SpecialRebuildRows();  // paired archives with rebuilds of their own: UPF, HSH/PK2, TOC
std::vector<MutationRow> ComputedLayoutRows();  // archives whose layout is computed: BND, BIG/VIV, ZAP, VPP
std::vector<MutationRow> SideTableRows();  // archives whose directory travels in a side table: PAK, REZ, NAZ, DAT
std::vector<MutationRow> CompressedEntryRows();  // archives with compressed entries or directories: ARC, DAT
std::vector<MutationRow> NameTableRows();  // archives with name tables: BF, PCK, PFS, PAK, DAT, POD, WAD
std::vector<MutationRow> BigFileTreeRows();  // archives with folder trees and bigfiles: BIN, DAT, BF, PAK, RSC, HOG
std::vector<MutationRow> SoundBankRows();  // sound banks: NPSF, HDR/DAT, MPF/MUS
std::vector<MutationRow> WaveBankRows();  // wave banks: XWB, RXWS, PCM with part files
std::vector<MutationRow> StreamBankRows();  // stream banks: STREAMS, VBG, SSH/BKS
std::vector<MutationRow> PairedBankRows();  // paired banks: SPH/SPB, PACK, FAT/BIG

} // namespace mutation

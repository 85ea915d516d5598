// The ISO 9660 / Joliet / UDF walk the disc-image plug-ins share. The shell
// (DiscImageShell.h) strings the steps together; a plug-in's own rules (its
// marks, head rule and close) use them with its constants. Nothing here keeps
// state between calls.
//
// Listing (EXTRACTLBA):
//   IsoVolume          where the volume lies in the file (base: 0, the DVD9
//                      layer-1 start, or the CVM header's three sectors), whose
//                      descriptor's path table is walked (16, or 17 for Joliet)
//                      and how names read (VersionSuffix or Ucs2)
//   ReadPathTable      the directory list (directory-list order, full paths)
//   ListVolumeFiles    the files, with ListingRules (are hidden files listed)
//                      and the multi-extent naming; ListedFile keeps the record
//                      offset, so LbaPos is recordOffset - (origin) + 2
//   FindLastDirectory  M and its size, for the "last directory's end" head rule
//   generator::...     the DVD-ROM generator's UDF layout: the extent table
//                      and MatchExtents (column 4), the run of file entries
//                      (head rule), the partition start from the file set
//                      descriptor
//   ScanIsoTrees       every ISO 9660 tree (primary and supplementary) of the
//                      volume, followed record by record with a loop guard
//   udf::ReadVolume    the UDF file system from its anchor at sector 256, on
//                      physical partitions and the UDF 2.50 metadata partition
//                      (and its mirror) of BD discs
//   HeaderSectors      a plug-in's head rule raised to the end of both scans'
//                      structures, so Rebuild File keeps every tree
//   FindUnlistedData   a file of some tree whose data lies behind the head in
//                      no listed file (Rebuild File would drop it)
//   ListingOutputs, AddEntries
//                      the entry list, the disc file list and the index (names
//                      and codes per plug-in); every index word >= the head;
//                      the DVD9 layer-1 start as the second record's word
//
// Shrinking (REBUILDLBA):
//   PatchRelinkedFiles every relink line checked against its record, then the
//                      record, the same file in every other ISO 9660 tree and
//                      in UDF (tag CRC and checksum resealed), and optionally
//                      the generator's UDF column; nothing is written unless
//                      every line passed
//   ImageTail          padding to whole sectors, post-gap, UDF anchor, and the
//                      volume size of every descriptor
//
// Failures: Damaged/ReadStructure give "Code 101t" for the image's own data;
// the plug-in gives its own codes for everything else. Every position is
// 64-bit; list columns are 32-bit, so a plug-in refuses what they cannot hold.
#pragma once

#include "DiscDamage.h"
#include "DiscHead.h"
#include "DiscListing.h"
#include "GeneratorUdf.h"
#include "ImageTail.h"
#include "IsoDirectoryWalk.h"
#include "IsoTrees.h"
#include "RelinkPatcher.h"
#include "UdfVolume.h"
#include "UnlistedData.h"

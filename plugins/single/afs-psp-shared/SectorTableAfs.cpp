/*
 * Turns a sector table that carries no count into list entries: one pass finds the closing pair,
 * then a second reads the pairs before it.
 */
#include "ExtractContext.h"
#include "RecordAccess.h"
#include "SectorTableAfs.h"

namespace kelvo::sectorafs {

namespace {

// The pairs in front of the closing one; the table must close inside the file.
std::uint64_t CountPairs(InputFile& afs)
{
    for (std::uint64_t pair = 0;; pair += kSectorPair.size) {
        if (pair > UINT32_MAX)
            FailDamaged(afs.Path(), "the sector table runs past the 4 GiB a list position can hold");
        // Only the start word is read here, so the closing pair may be cut off after its first 4
        // bytes.
        if (pair + 4 > afs.Size())
            FailDamaged(afs.Path(), "the sector table has no closing pair (start sector 0) before the end "
                                    "of the file; is this a PSP sector-table AFS?");
        if (afs.U32LE(pair) == 0)
            return pair / kSectorPair.size;
    }
}

} // namespace

void ListSectorPairs(ExtractContext& context, DescribeEntry describe)
{
    InputFile& afs = context.Input();
    const std::uint64_t count = CountPairs(afs);
    for (std::uint64_t i = 0; i < count; ++i) {
        LbaListEntry entry = ReadRecord(afs, kSectorPair.size * i, kSectorPair, i);
        // Runs once the start and size are filled in, because the callback may need them to name
        // the entry.
        describe(afs, entry, i);
        context.Entries().Add(std::move(entry));
    }
}

} // namespace kelvo::sectorafs

/*
 * Turns the table of moved files into patches for the ISO 9660 trees, the El Torito boot catalog
 * and the UDF tree of the rebuilt image. Add and TakePaths fill the table; the planners look up
 * candidates by old extent, size or path and let Choose settle on one. PlanIsoTreePatches belongs
 * before PlanUdfPatches, because it adds the paths of other trees' records to each file and UDF
 * entries are matched by those paths. The planners leave their changes in an ImagePatches and
 * return an empty string on success.
 */
#include "TreeRelink.h"

#include "DiscDamage.h"
#include "UdfDescriptors.h"
#include "UdfEntryEdit.h"

#include "MessagePump.h"

#include <algorithm>

namespace kelvo::disc {

namespace {

constexpr std::size_t kPartitionDescriptorLength = 512;
constexpr std::size_t kPartitionLengthField = 192;

// Takes a byte offset, not a sector number: with 2048-byte sectors, 4096 gives "2".
std::string SectorText(std::uint64_t position)
{
    return std::to_string(position / kSectorSize);
}

// The relocated files an entry's extents hold, in order; empty when its
// first extent holds none. Runs that only partly match are refused.
bool RunsOf(const udf::FileEntry& file, RelocationTable& table, std::vector<udf::DataRun>& runs, std::string& why)
{
    const auto& extents = file.extents;
    for (std::size_t i = 0; i < extents.size();) {
        Relocation* moved = table.Choose(table.StartingAt(extents[i].sector), file.paths, why);
        if (!moved) {
            if (!why.empty()) {
                why = "the UDF file entry at sector " + SectorText(file.position) + ": " + why;
                return false;
            }
            // Nothing has matched yet, so the entry is left as it is. After a match a foreign
            // extent is refused instead, because SetDataRuns replaces the entry's whole descriptor
            // list and would drop it.
            if (i == 0)
                return true;
            why = "the UDF file entry at sector " + SectorText(file.position) +
                  " holds a relocated file and an extent at sector " + std::to_string(extents[i].sector) +
                  " that is none";
            return false;
        }
        // The file's data may span several extents of the entry.
        std::uint64_t covered = extents[i].length;
        std::size_t next = i + 1;
        // An extent joins the file only while the bytes so far fill whole sectors and it starts
        // right behind them. A 5000-byte file at old sector 100 may lie as 4096 bytes at 100 and
        // 904 bytes at 102.
        while (next < extents.size() && covered < moved->oldSize && covered % kSectorSize == 0 &&
               extents[next].sector == moved->oldExtent + covered / kSectorSize)
            covered += extents[next++].length;
        if (covered != moved->oldSize) {
            why = "the UDF file entry at sector " + SectorText(file.position) + " does not hold the " +
                  std::to_string(moved->oldSize) + " bytes of the ISO 9660 file at sector " +
                  std::to_string(moved->oldExtent);
            return false;
        }
        // One run per file, however many extents it had; SetDataRuns splits it again where it is
        // too long for one descriptor.
        runs.push_back({moved->newExtent, moved->newSize});
        i = next;
    }
    return true;
}

// An entry without data: the file it names may have data now.
bool RunsOfEmpty(const udf::FileEntry& file, RelocationTable& table, std::vector<udf::DataRun>& runs, std::string& why)
{
    // There is no extent to look up, so only a shared path can link the entry to a listed file.
    // Without a match the entry stays as it is, which counts as success.
    Relocation* moved = table.Choose(table.EmptyNamed(file.paths), file.paths, why);
    if (!moved) {
        if (!why.empty())
            why = "the UDF file entry at sector " + SectorText(file.position) + ": " + why;
        return why.empty();
    }
    // Set even when the file is still empty; FilledWithoutUdfEntry reports the filled files that
    // lack it.
    moved->udfFollows = true;
    if (moved->newSize > 0)
        runs.push_back({moved->newExtent, moved->newSize});
    return true;
}

// An empty list shares nothing, so a lookup without paths makes Choose weigh all its candidates.
bool SharesPath(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    for (const std::string& path : a)
        if (std::find(b.begin(), b.end(), path) != b.end())
            return true;
    return false;
}

std::string Shown(const std::vector<std::string>& paths)
{
    return paths.empty() ? std::string("(no name)") : paths.front();
}

} // namespace

// The maps hold indexes into m_moves, so the index is taken before the element is appended. As
// m_moves is a deque, the returned reference and the pointers from the lookups stay valid when
// more files are added.
Relocation& RelocationTable::Add(std::uint64_t recordOffset, Relocation relocation)
{
    const std::size_t index = m_moves.size();
    m_exact.emplace(std::make_pair(relocation.oldExtent, relocation.oldSize), index);
    // Empty files stay out of this map, since their extent says nothing about whose data lies
    // there.
    if (relocation.oldSize > 0)
        m_withData.emplace(relocation.oldExtent, index);
    m_byRecord[recordOffset] = index;
    return m_moves.emplace_back(std::move(relocation));
}

// Replaces the paths, so it has to run before PlanIsoTreePatches, which appends to them; a later
// call would drop what was added.
void RelocationTable::TakePaths(const IsoTreeScan& trees)
{
    for (const TreeFileRecord& record : trees.files) {
        const auto found = m_byRecord.find(record.offset);
        if (found != m_byRecord.end())
            m_moves[found->second].paths = record.paths;
    }
}

// Finds empty files too, unlike StartingAt, and keeps files with the same extent but different
// sizes apart.
std::vector<Relocation*> RelocationTable::Exact(std::uint32_t extent, std::uint32_t size)
{
    std::vector<Relocation*> found;
    for (auto [at, end] = m_exact.equal_range({extent, size}); at != end; ++at)
        found.push_back(&m_moves[at->second]);
    return found;
}

std::vector<Relocation*> RelocationTable::StartingAt(std::uint64_t sector)
{
    std::vector<Relocation*> found;
    // Old extents have 32 bits; without this test the cast below would turn sector 0x100000005
    // into 5 and find an unrelated file.
    if (sector > UINT32_MAX)
        return found;
    for (auto [at, end] = m_withData.equal_range(static_cast<std::uint32_t>(sector)); at != end; ++at)
        found.push_back(&m_moves[at->second]);
    return found;
}

std::vector<Relocation*> RelocationTable::EmptyNamed(const std::vector<std::string>& paths)
{
    std::vector<Relocation*> found;
    for (Relocation& move : m_moves)
        if (move.oldSize == 0 && SharesPath(move.paths, paths))
            found.push_back(&move);
    return found;
}

// RunsOfEmpty sets udfFollows, so the answer holds only once the UDF entries have all been gone
// through.
const Relocation* RelocationTable::FilledWithoutUdfEntry() const
{
    for (const Relocation& move : m_moves)
        if (move.oldSize == 0 && move.newSize > 0 && !move.udfFollows)
            return &move;
    return nullptr;
}

// Narrows the candidates to those that share a path with the record, or keeps them all when none
// does, and takes the first if the others hold the same new data. A nullptr with an empty why
// means no match; with a text it means an ambiguous one, so callers have to test both.
Relocation* RelocationTable::Choose(const std::vector<Relocation*>& candidates, const std::vector<std::string>& paths,
                                    std::string& why)
{
    why.clear();
    if (candidates.empty())
        return nullptr;
    std::vector<Relocation*> named;
    for (Relocation* candidate : candidates)
        if (SharesPath(candidate->paths, paths))
            named.push_back(candidate);
    const std::vector<Relocation*>& pool = named.empty() ? candidates : named;
    // Files no path tells apart are one file to this record while their bytes agree.
    for (const Relocation* other : pool)
        if (!SameNewData(*pool.front(), *other)) {
            why = Shown(paths) + " may be " + pool.front()->listedName + " or " + other->listedName +
                  ", which differ after the rebuild";
            return nullptr;
        }
    return pool.front();
}

bool RelocationTable::SameNewData(const Relocation& a, const Relocation& b)
{
    if (a.newSize != b.newSize)
        return false;
    if (a.newExtent == b.newExtent)
        return true;
    constexpr std::size_t kChunk = 1 << 20;
    const std::uint64_t aAt = std::uint64_t(a.newExtent) * kSectorSize, bAt = std::uint64_t(b.newExtent) * kSectorSize;
    // Data that would end past the image counts as different, so Choose refuses rather than
    // reading out of range.
    if (aAt + a.newSize > m_rebuilt.Size() || bAt + b.newSize > m_rebuilt.Size())
        return false;
    std::string aBytes, bBytes;
    // Pieces of 1 MiB bound the memory and let messages through in between: a 2.5 MiB file is read
    // as 1, 1 and 0.5 MiB.
    for (std::uint64_t done = 0; done < a.newSize; done += kChunk) {
        const auto take = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, a.newSize - done));
        aBytes.resize(take);
        bBytes.resize(take);
        m_rebuilt.Read(aAt + done, aBytes.data(), take);
        m_rebuilt.Read(bAt + done, bBytes.data(), take);
        if (aBytes != bBytes)
            return false;
        PumpMessages();
    }
    return true;
}

// Extent 0x12345678 becomes 78 56 34 12 12 34 56 78, and the size follows in the same way.
std::string ExtentField(std::uint32_t extent, std::uint32_t size)
{
    std::string field(kRecordExtentFieldBytes, '\0');
    StoreLE32(field, 0, extent);
    StoreBE32(field, 4, extent);
    StoreLE32(field, 8, size);
    StoreBE32(field, 12, size);
    return field;
}

// The listed records' own patches must be in patches before this runs, or those records would be
// matched through the table like the others.
std::string PlanIsoTreePatches(const IsoTreeScan& trees, RelocationTable& table, ImagePatches& patches)
{
    std::string why;
    for (const TreeFileRecord& record : trees.files) {
        const std::uint64_t field = record.offset + kRecordExtent;
        if (patches.Has(field))
            continue;  // a listed record: its own line decides
        // Old extent and old size must both match; a record that matches no listed file keeps its
        // bytes.
        if (Relocation* moved = table.Choose(table.Exact(record.extent, record.size), record.paths, why)) {
            patches.Put(field, ExtentField(moved->newExtent, moved->newSize));
            // Joliet keeps the long names UDF has too.
            moved->paths.insert(moved->paths.end(), record.paths.begin(), record.paths.end());
        } else if (!why.empty())
            return std::string(record.supplementary ? "the Joliet" : "the ISO 9660") + " record at byte " +
                   std::to_string(record.offset) + ": " + why;
    }
    return {};
}

std::string PlanBootPatches(InputFile& image, const IsoTreeScan& trees, std::uint64_t base, RelocationTable& table,
                            ImagePatches& patches)
{
    if (!trees.boot)
        return {};
    const BootCatalog& boot = *trees.boot;
    std::string why;
    std::uint32_t catalog = boot.sector;
    // The catalog has no path to go by, so when several listed files start at its sector they must
    // agree in their new data. The boot images below are looked up the same way.
    if (const Relocation* moved = table.Choose(table.StartingAt(boot.sector), {}, why)) {
        catalog = moved->newExtent;
        std::string field(4, '\0');
        StoreLE32(field, 0, moved->newExtent);
        patches.Put(boot.pointerAt, field);
    } else if (!why.empty()) {
        return "the El Torito boot catalog: " + why;
    }
    // A moved catalog's entries are read where it lies now: its old sector
    // holds another file's bytes.
    for (const auto& [at, bootImage] : ReadBootImages(image, base, catalog)) {
        if (const Relocation* moved = table.Choose(table.StartingAt(bootImage.first), {}, why)) {
            std::string field(4, '\0');
            StoreLE32(field, 0, moved->newExtent);
            // The position counts from the catalog's new place. With base 0, the catalog at sector
            // 20 and at 40, the patch goes to byte 41000.
            patches.Put(base + std::uint64_t(catalog) * kSectorSize + at, field);
        } else if (!why.empty()) {
            return "a boot image of the El Torito catalog: " + why;
        }
    }
    return {};
}

std::string PlanUdfPatches(InputFile& image, const udf::Volume& volume, RelocationTable& table,
                           ImagePatches& patches)
{
    if (!volume.present)
        return {};
    if (!volume.unsupported.empty())
        return "its UDF file system cannot be followed: " + volume.unsupported;

    // Collects the farthest new end over all the files, so that each partition is grown once,
    // after the loop.
    std::map<std::uint32_t, std::uint64_t> newEnds;  // by partition start
    for (const udf::FileEntry& file : volume.files) {
        std::vector<udf::DataRun> runs;
        std::string why;
        if (!(file.extents.empty() ? RunsOfEmpty(file, table, runs, why) : RunsOf(file, table, runs, why)))
            return why;
        if (runs.empty())
            continue;
        if (!file.relocatable)
            return "the UDF file entry at sector " + SectorText(file.position) +
                   " keeps its data outside one physical partition";
        std::uint64_t& newEnd = newEnds[file.partitionStart];
        for (const udf::DataRun& run : runs)
            newEnd = std::max(newEnd, run.sector + SectorsFor(run.length));
        // An entry met again is not edited twice, but its runs have already counted toward
        // newEnds.
        if (patches.Has(file.position))
            continue;
        std::string entry = ReadStructure(image, file.position, kSectorSize, "a UDF file entry");
        udf::EntryLayout layout;
        if (!udf::ReadEntryLayout(entry, layout))
            return "no UDF file entry at sector " + SectorText(file.position);
        if (!udf::SetDataRuns(entry, layout, file.partitionStart, runs, why))
            return "the UDF file entry at sector " + SectorText(file.position) + " cannot follow its file: " + why;
        // A metadata mirror of its own keeps the same entry twice.
        if (file.mirrorPosition != 0)
            patches.Put(file.mirrorPosition, entry);
        // Comes after the mirror's patch because it moves entry away.
        patches.Put(file.position, std::move(entry));
        PumpMessages();
    }

    // Has to wait for the end of the loop, when each entry has had its chance to claim an empty
    // file. A volume without file entries is let through.
    if (const Relocation* filled = table.FilledWithoutUdfEntry(); filled && !volume.files.empty())
        return "no UDF file entry names " + filled->listedName + ", which was empty and has data now";

    // A file may now end beyond its partition; the partition grows to hold it.
    for (const udf::Partition& partition : volume.partitions) {
        const auto found = newEnds.find(partition.start);
        if (found == newEnds.end() || found->second <= std::uint64_t(partition.start) + partition.length)
            continue;
        const std::uint64_t newEnd = found->second;
        // A partition at sector 257 with 1000 sectors ends at 1257; a run ending at 1300 makes its
        // length 1043. Partitions are never shortened here.
        const std::uint64_t length = newEnd - partition.start;
        if (length > UINT32_MAX)
            return "the UDF partition would be longer than its length field can count";
        for (std::uint64_t at : partition.descriptors) {
            std::string descriptor = ReadStructure(image, at, kSectorSize, "a UDF partition descriptor");
            StoreLE32(descriptor, kPartitionLengthField, static_cast<std::uint32_t>(length));
            // Each copy is sealed with the tag location it already had, as the copies lie in
            // different sectors. The CRC covers 496 bytes, the 512 of the descriptor less its tag.
            udf::SealDescriptor(descriptor, kPartitionDescriptorLength, LoadLE32(descriptor, 12));
            patches.Put(at, std::move(descriptor));
        }
    }
    return {};
}

} // namespace kelvo::disc

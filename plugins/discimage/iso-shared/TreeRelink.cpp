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

std::string SectorText(std::uint64_t position)
{
    return std::to_string(position / kSectorSize);
}

// The relocated files an entry's extents hold, in order; empty when its
// first extent holds none. Runs that only partly match are refused.
bool RunsOf(const udf::FileEntry& file, const RelocationTable& table, std::vector<udf::DataRun>& runs,
            std::string& why)
{
    const auto& extents = file.extents;
    for (std::size_t i = 0; i < extents.size();) {
        const Relocation* moved = table.StartingAt(extents[i].sector);
        if (!moved) {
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
        while (next < extents.size() && covered < moved->oldSize && covered % kSectorSize == 0 &&
               extents[next].sector == moved->oldExtent + covered / kSectorSize)
            covered += extents[next++].length;
        if (covered != moved->oldSize) {
            why = "the UDF file entry at sector " + SectorText(file.position) + " does not hold the " +
                  std::to_string(moved->oldSize) + " bytes of the ISO 9660 file at sector " +
                  std::to_string(moved->oldExtent);
            return false;
        }
        runs.push_back({moved->newExtent, moved->newSize});
        i = next;
    }
    return true;
}

} // namespace

void RelocationTable::Add(const Relocation& relocation)
{
    m_exact.emplace(std::make_pair(relocation.oldExtent, relocation.oldSize), relocation);
    if (relocation.oldSize > 0)
        m_withData.emplace(relocation.oldExtent, relocation);
}

const Relocation* RelocationTable::Exact(std::uint32_t extent, std::uint32_t size) const
{
    const auto found = m_exact.find({extent, size});
    return found == m_exact.end() ? nullptr : &found->second;
}

const Relocation* RelocationTable::StartingAt(std::uint64_t sector) const
{
    if (sector > UINT32_MAX)
        return nullptr;
    const auto found = m_withData.find(static_cast<std::uint32_t>(sector));
    return found == m_withData.end() ? nullptr : &found->second;
}

std::string ExtentField(std::uint32_t extent, std::uint32_t size)
{
    std::string field(kRecordExtentFieldBytes, '\0');
    StoreLE32(field, 0, extent);
    StoreBE32(field, 4, extent);
    StoreLE32(field, 8, size);
    StoreBE32(field, 12, size);
    return field;
}

void PlanIsoTreePatches(const IsoTreeScan& trees, const RelocationTable& table, ImagePatches& patches)
{
    for (const TreeFileRecord& record : trees.files) {
        const std::uint64_t field = record.offset + kRecordExtent;
        if (patches.Has(field))
            continue;  // a listed record: its own line decides
        if (const Relocation* moved = table.Exact(record.extent, record.size))
            patches.Put(field, ExtentField(moved->newExtent, moved->newSize));
    }
}

std::string PlanUdfPatches(InputFile& image, const udf::Volume& volume, const RelocationTable& table,
                           ImagePatches& patches)
{
    if (!volume.present)
        return {};
    if (!volume.unsupported.empty())
        return "its UDF file system cannot be followed: " + volume.unsupported;

    std::map<std::uint32_t, std::uint64_t> newEnds;  // by partition start
    for (const udf::FileEntry& file : volume.files) {
        std::vector<udf::DataRun> runs;
        std::string why;
        if (!RunsOf(file, table, runs, why))
            return why;
        if (runs.empty())
            continue;
        if (!file.relocatable)
            return "the UDF file entry at sector " + SectorText(file.position) +
                   " keeps its data outside one physical partition";
        std::uint64_t& newEnd = newEnds[file.partitionStart];
        for (const udf::DataRun& run : runs)
            newEnd = std::max(newEnd, run.sector + SectorsFor(run.length));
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
        patches.Put(file.position, std::move(entry));
        PumpMessages();
    }

    // A file may now end beyond its partition; the partition grows to hold it.
    for (const udf::Partition& partition : volume.partitions) {
        const auto found = newEnds.find(partition.start);
        if (found == newEnds.end() || found->second <= std::uint64_t(partition.start) + partition.length)
            continue;
        const std::uint64_t newEnd = found->second;
        const std::uint64_t length = newEnd - partition.start;
        if (length > UINT32_MAX)
            return "the UDF partition would be longer than its length field can count";
        for (std::uint64_t at : partition.descriptors) {
            std::string descriptor = ReadStructure(image, at, kSectorSize, "a UDF partition descriptor");
            StoreLE32(descriptor, kPartitionLengthField, static_cast<std::uint32_t>(length));
            udf::SealDescriptor(descriptor, kPartitionDescriptorLength, LoadLE32(descriptor, 12));
            patches.Put(at, std::move(descriptor));
        }
    }
    return {};
}

} // namespace kelvo::disc

#include "UnlistedData.h"

#include "PluginFailure.h"

#include <algorithm>

namespace kelvo::disc {

namespace {

// Listed ranges merged where they touch, so the parts of a multi-extent file
// cover the one UDF extent that holds them all.
std::vector<SectorRange> Merged(std::vector<SectorRange> ranges)
{
    std::sort(ranges.begin(), ranges.end(),
              [](const SectorRange& a, const SectorRange& b) { return a.first < b.first; });
    std::vector<SectorRange> merged;
    for (const SectorRange& range : ranges) {
        if (!merged.empty() && range.first <= merged.back().End())
            merged.back().count = std::max(merged.back().End(), range.End()) - merged.back().first;
        else
            merged.push_back(range);
    }
    return merged;
}

bool Covered(const std::vector<SectorRange>& merged, const SectorRange& data)
{
    auto after = std::upper_bound(merged.begin(), merged.end(), data.first,
                                  [](std::uint64_t sector, const SectorRange& r) { return sector < r.first; });
    if (after == merged.begin())
        return false;
    const SectorRange& holder = *(after - 1);
    return data.End() <= holder.End();
}

std::string Described(const char* tree, std::uint64_t sector, std::uint64_t bytes)
{
    return std::string("a file of the ") + tree + " tree at sector " + std::to_string(sector) + " (" +
           std::to_string(bytes) + " bytes) is not listed";
}

} // namespace

std::string FindUnlistedData(const IsoTreeScan& trees, const udf::Volume& udf, std::vector<SectorRange> listed,
                             std::uint64_t head)
{
    const std::vector<SectorRange> merged = Merged(std::move(listed));
    for (const TreeFileRecord& record : trees.files) {
        const SectorRange data{record.extent, SectorsFor(record.size)};
        if (data.count > 0 && data.End() > head && !Covered(merged, data))
            return Described(record.supplementary ? "Joliet" : "ISO 9660", record.extent, record.size);
    }
    for (const udf::FileEntry& file : udf.files)
        for (const udf::Extent& extent : file.extents) {
            const SectorRange data{extent.sector, SectorsFor(extent.length)};
            if (data.count > 0 && data.End() > head && !Covered(merged, data))
                return Described("UDF", extent.sector, extent.length);
        }
    return {};
}

ImageTrees ReadRebuildableTrees(InputFile& image, std::uint64_t base, const std::string& bigFile,
                                const char* code)
{
    ImageTrees trees{ScanIsoTrees(image, base), udf::ReadVolume(image, base)};
    if (trees.udf.present && !trees.udf.unsupported.empty())
        Fail("Code %s - Error!!! the UDF file system of %s cannot be kept up to date on rebuild: %s", code,
             bigFile.c_str(), trees.udf.unsupported.c_str());
    return trees;
}

void RequireAllDataListed(const ImageTrees& trees, const std::vector<LbaListEntry>& entries,
                          std::uint64_t sectorBase, std::uint64_t head, const std::string& subject,
                          const char* code)
{
    std::vector<SectorRange> listed;
    listed.reserve(entries.size());
    for (const LbaListEntry& entry : entries)
        listed.push_back({entry.startLba - sectorBase, SectorsFor(entry.fileSize)});
    const std::string unlisted = FindUnlistedData(trees.iso, trees.udf, std::move(listed), head);
    if (!unlisted.empty())
        Fail("Code %s - Error!!! %s cannot be rebuilt: %s, and Rebuild File would leave its data behind", code,
             subject.c_str(), unlisted.c_str());
}

} // namespace kelvo::disc

#include "DiscHead.h"

#include "DiscDamage.h"

#include <algorithm>

namespace kelvo::disc {

namespace {

// The first sector after every range.
std::uint64_t EndOfStructures(const std::vector<SectorRange>& ranges)
{
    std::uint64_t end = 0;
    for (const SectorRange& range : ranges)
        end = std::max(end, range.End());
    return end;
}

} // namespace

LastDirectory FindLastDirectory(InputFile& image, const IsoVolume& volume,
                                const std::vector<PathTableDirectory>& directories)
{
    if (directories.empty())
        Damaged(image, "the path table lists no directory");
    LastDirectory last;
    for (const PathTableDirectory& directory : directories)
        last.extent = std::max(last.extent, directory.extent);
    last.size = image.U32LE(volume.Offset(last.extent) + kRecordDataLength);
    return last;
}

std::uint32_t HeaderSectors(InputFile& image, std::uint64_t ruleSectors, const IsoTreeScan& trees,
                            const udf::Volume& udf)
{
    const std::uint64_t sectors =
        std::max({ruleSectors, EndOfStructures(trees.structures), EndOfStructures(udf.structures)});
    if (sectors > UINT32_MAX)
        Damaged(image, "the image's directories end at sector %llu, beyond what a list can count",
                static_cast<unsigned long long>(sectors));
    return static_cast<std::uint32_t>(sectors);
}

} // namespace kelvo::disc

#include "GeneratorUdf.h"

#include "BlockScanner.h"
#include "IsoLayout.h"

#include "MessagePump.h"

#include <algorithm>
#include <unordered_map>

namespace kelvo::disc::generator {

namespace {

constexpr std::uint64_t kToDescriptorMarker = 160;  // generator marker -> descriptor marker
constexpr std::uint64_t kToTagLocation = 116;       // generator marker -> back to the tag location
constexpr std::uint64_t kToExtentBlock = 24;        // descriptor marker -> the extent's block
constexpr std::uint64_t kToExtent = 20;             // descriptor marker -> the allocation descriptor
constexpr std::uint64_t kFileSetToOsta = 48;

bool BeginsWithFileEntry(InputFile& image, std::uint64_t sector, std::uint64_t base = 0)
{
    const std::uint64_t at = base + sector * kSectorSize;
    return at + 4 <= image.Size() && image.U32LE(at) == kFileEntryTagWord;
}

} // namespace

std::optional<std::uint64_t> FindExtentTable(InputFile& image)
{
    BlockScanner scan(image);
    std::uint64_t p = 0;
    while (true) {
        if (!scan.At(p))
            return std::nullopt;
        if (!scan.Equals(p, kGeneratorMarker)) {
            p += kBlockSize;
            continue;
        }
        if (!scan.At(p + kToDescriptorMarker))
            return std::nullopt;
        if (scan.Equals(p + kToDescriptorMarker, kDescriptorMarker) || scan.Equals(p + kToDescriptorMarker, kGeneratorMarker))
            break;
        p += kToDescriptorMarker;
    }
    if (p < kToTagLocation)
        return std::nullopt;
    // The first entry found is a directory's; the first one whose data lies
    // at or after that entry's own block is the first file's.
    const std::uint32_t firstEntryBlock = image.U32LE(p - kToTagLocation);
    for (std::uint64_t q = p + kToDescriptorMarker;; q += kBlockSize) {
        if (!scan.Find(q, kDescriptorMarker, q) || q + kToExtentBlock + 4 > image.Size())
            return std::nullopt;
        if (image.U32LE(q + kToExtentBlock) >= firstEntryBlock)
            return q + kToExtent;
    }
}

std::optional<std::vector<TableExtent>> ReadExtentTable(InputFile& image, std::uint64_t table, std::size_t count)
{
    std::vector<TableExtent> extents;
    extents.reserve(count);
    for (std::size_t k = 0; k < count; ++k) {
        const std::uint64_t position = table + std::uint64_t(k) * kSectorSize;
        if (position + 8 > image.Size() || !BeginsWithFileEntry(image, position / kSectorSize))
            return std::nullopt;
        extents.push_back({position, image.U32LE(position), image.U32LE(position + 4)});
        PumpMessages();
    }
    std::stable_sort(extents.begin(), extents.end(),
                     [](const TableExtent& a, const TableExtent& b) { return a.block < b.block; });
    return extents;
}

std::vector<const TableExtent*> MatchExtents(const std::vector<TableExtent>& table, std::uint32_t partitionStart,
                                             const std::vector<FileExtent>& files)
{
    constexpr std::uint32_t kFirstExtentLimit = 1u << 30;
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> bySector;
    std::vector<std::size_t> empty;
    for (std::size_t k = 0; k < table.size(); ++k) {
        bySector[std::uint64_t(table[k].block) + partitionStart].push_back(k);
        if (table[k].length == 0)
            empty.push_back(k);
    }
    std::vector<bool> taken(table.size());
    auto take = [&](const std::vector<std::size_t>& candidates, auto fits) -> const TableExtent* {
        for (std::size_t k : candidates)
            if (!taken[k] && fits(table[k])) {
                taken[k] = true;
                return &table[k];
            }
        return nullptr;
    };
    static const std::vector<std::size_t> kNone;
    std::vector<const TableExtent*> matched;
    matched.reserve(files.size());
    for (const FileExtent& file : files) {
        const auto found = bySector.find(file.start);
        const std::vector<std::size_t>& here = found == bySector.end() ? kNone : found->second;
        const TableExtent* extent = nullptr;
        if (file.size == 0) {
            extent = take(here, [](const TableExtent& e) { return e.length == 0; });
            if (!extent)
                extent = take(empty, [](const TableExtent&) { return true; });
        } else {
            extent = take(here, [&](const TableExtent& e) {
                return e.length == file.size || (file.size >= kFirstExtentLimit && e.length < file.size);
            });
        }
        matched.push_back(extent);
        PumpMessages();
    }
    return matched;
}

std::optional<std::uint64_t> EndOfFileEntryRun(InputFile& image, std::uint64_t from, std::uint64_t base)
{
    const std::uint64_t sectors = base < image.Size() ? (image.Size() - base) / kSectorSize : 0;
    std::uint64_t sector = from;
    while (sector < sectors && !BeginsWithFileEntry(image, sector, base))
        ++sector;
    if (sector >= sectors)
        return std::nullopt;
    while (sector < sectors && BeginsWithFileEntry(image, sector, base))
        ++sector;
    return sector;
}

std::optional<std::uint32_t> FindPartitionStart(InputFile& image)
{
    BlockScanner scan(image);
    std::uint64_t found = 0;
    if (!scan.Find(0, kOstaMarker, found) || found < kFileSetToOsta)
        return std::nullopt;
    const std::uint64_t sector = (found - kFileSetToOsta) / kSectorSize;
    if (sector > UINT32_MAX)
        return std::nullopt;
    return static_cast<std::uint32_t>(sector);
}

} // namespace kelvo::disc::generator

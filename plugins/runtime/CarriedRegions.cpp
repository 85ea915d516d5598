/*
 * Saves the parts of an original big file that its header points at and that a rebuild would
 * otherwise drop. KeepPointedRegions resolves each declared region to a byte span in the original,
 * refuses the ones it cannot move, then appends the others to the rebuilt file and rewrites their
 * header words there. Reads of region data go to the original, while appends and patches go
 * through the context to the rebuilt file.
 */
#include "CarriedRegions.h"

#include "PluginFailure.h"

#include "ByteOrder.h"
#include "StepConstants.h"

#include <algorithm>

namespace kelvo {

namespace {

std::uint32_t ReadWord(InputFile& file, const HeaderWord& word)
{
    // The word's width must be at most four bytes, the size of this buffer.
    unsigned char bytes[4] = {};
    file.Read(word.offset, bytes, static_cast<std::size_t>(word.width));
    return static_cast<std::uint32_t>(LoadUnsigned(bytes, word.width, word.order));
}

std::string EncodeWord(const HeaderWord& word, std::uint32_t value)
{
    std::string bytes(static_cast<std::size_t>(word.width), '\0');
    StoreUnsigned(bytes.data(), word.width, word.order, value);
    return bytes;
}

RegionSpan Locate(InputFile& original, const PointedRegion& region)
{
    // A region's own locate function takes precedence over its words; without one the region must
    // have a start word.
    if (region.locate)
        return region.locate(original);
    const std::uint64_t start = ReadWord(original, *region.start);
    if (region.size)
        return {start, start + ReadWord(original, *region.size)};
    // With neither a size word nor an end function the span is empty, and KeepPointedRegions skips
    // it.
    return {start, region.end ? region.end(original, start) : start};
}

} // namespace

std::uint64_t EndOfRecordNames(InputFile& file, std::uint64_t base, std::uint64_t table, std::uint32_t count,
                               std::uint32_t recordSize, std::uint32_t nameField)
{
    file.CheckTable(table, count, recordSize, "the entry table");
    // A table without records gives base itself, an empty area.
    std::uint64_t end = base;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t name = base + file.U32LE(table + std::uint64_t{recordSize} * i + nameField);
        // With base 0x100, a stored offset of 0x20 and the name "ab", the end is 0x120 + 2 + 1 =
        // 0x123. Taking the maximum lets records point at names in any order.
        end = std::max<std::uint64_t>(end, name + file.String(name).size() + 1);
    }
    return std::min(end, file.Size());
}

void KeepPointedRegions(const PluginDescriptor& descriptor, RebuildContext& context,
                        const std::vector<RelinkLine>& lines)
{
    if (lines.empty())
        return;
    const std::uint64_t head = RebuiltHeadOf(lines, descriptor.padding, context.TargetSize());
    // Names the head's end in messages; with no entry holding data the head
    // is the whole file and nothing is refused.
    const RelinkLine* firstWithData = FirstLineWithData(lines);
    const RelinkLine& first = firstWithData ? *firstWithData : lines.front();

    if (!descriptor.regions.empty()) {
        // The rebuilt file's head is the original's, but what lay behind it
        // is only in the original.
        InputFile original;
        if (!original.Open(context.Paths().bigFile))
            FailOpening("Code 301 - Error Opening %s", context.Paths().bigFile, original.Problem());
        // The checks below rely on Fail not returning; otherwise a refused region would still be
        // carried.
        const auto refuse = [&](const PointedRegion& region, const RegionSpan& span, const char* why) {
            Fail("Code 408r - Error!!! %s of %s lies at %08llX to %08llX, outside the head that the rebuilt file "
                 "keeps (the bytes before its first entry at %08llX, line %ld of %s), and %s: it would be lost, so "
                 "%s cannot be rebuilt",
                 region.what, original.Path().c_str(), static_cast<unsigned long long>(span.start),
                 static_cast<unsigned long long>(span.end), static_cast<unsigned long long>(head), first.number,
                 context.Paths().relinkList.c_str(), why, context.TargetPath().c_str());
        };
        struct Outside {
            const PointedRegion* region;
            RegionSpan span;
        };
        std::vector<Outside> outside;
        for (const PointedRegion& region : descriptor.regions) {
            const RegionSpan span = Locate(original, region);
            // A region that ends within the head is already in the rebuilt file, and an empty one
            // has nothing to carry.
            if (span.end <= head || span.end <= span.start)
                continue;
            // With the head at 0x800, a span from 0x700 to 0x900 is refused, while one from 0x800
            // to 0x900 goes on to the next checks.
            if (span.start < head)
                refuse(region, span, "it reaches into the entries' data");
            // A region found by its locate function may have no start word to rewrite.
            if (!region.start)
                refuse(region, span, "no one header word points at it, so it cannot be moved");
            if (span.end > original.Size())
                refuse(region, span, "it runs past the end of the file");
            outside.push_back({&region, span});
        }
        // Every region is checked before any is carried.
        for (const Outside& item : outside) {
            std::string bytes(static_cast<std::size_t>(item.span.end - item.span.start), '\0');
            original.Read(item.span.start, bytes.data(), bytes.size());
            const std::uint64_t moved = context.Append(bytes, AlignmentOf(descriptor.padding));
            // The new place is known only after the append. A 2-byte word holds at most 0xFFFF, so
            // a region moved to 0x10000 is refused.
            if (moved > LargestUnsigned(item.region->start->width))
                refuse(*item.region, item.span, "its new place is beyond what its header word holds");
            const std::string word = EncodeWord(*item.region->start, static_cast<std::uint32_t>(moved));
            // The empty line stands in because this patch belongs to no line of the list.
            context.Write(RelinkLine{}, item.region->start->offset, word.data(), word.size());
            context.Relocate(item.span.start, item.span.end, moved);
        }
    }
    if (!descriptor.inPlace.patchesBehindHead)
        context.KeepPatchesInHead(head);
}

} // namespace kelvo

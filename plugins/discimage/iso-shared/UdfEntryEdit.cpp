#include "UdfEntryEdit.h"

#include "DiscDamage.h"
#include "UdfDescriptors.h"

#include <algorithm>

namespace kelvo::disc::udf {

namespace {

// The longest extent a descriptor states whole sectors of.
constexpr std::uint32_t kMaxExtentBytes = 0x3FFFF800;
// The low byte of the ICB tag's flags: bits 0-2 the descriptors' form.
constexpr std::size_t kIcbFlags = 34;

} // namespace

bool SetDataRuns(std::string& entry, const EntryLayout& given, std::uint32_t partitionStart,
                 const std::vector<DataRun>& runs, std::string& why)
{
    EntryLayout layout = given;
    if (layout.DataInside() && layout.descriptorsLength == 0) {
        // An empty file kept inside its entry: it gets short descriptors.
        entry[kIcbFlags] = static_cast<char>(static_cast<unsigned char>(entry[kIcbFlags]) & ~7u);
        layout.form = 0;
    }
    if (layout.DataInside()) {
        why = "its data lies inside its file entry";
        return false;
    }
    const std::size_t step = layout.LongDescriptors() ? 16 : 8;
    // A long descriptor keeps the partition reference the entry had.
    const std::uint16_t reference =
        layout.LongDescriptors() && layout.descriptorsLength >= 16 ? LoadLE16(entry, layout.descriptorsAt + 8) : 0;

    std::string descriptors;
    std::uint64_t information = 0, blocks = 0;
    for (const DataRun& run : runs) {
        if (run.length == 0)
            continue;  // no data: no descriptor, whose zero length would end the list
        if (run.sector < partitionStart || run.sector - partitionStart > UINT32_MAX) {
            why = "a run lies outside its partition";
            return false;
        }
        std::uint64_t block = run.sector - partitionStart;
        std::uint32_t left = run.length;
        do {
            const std::uint32_t length = std::min(left, kMaxExtentBytes);
            std::string descriptor(step, '\0');
            StoreLE32(descriptor, 0, length);
            StoreLE32(descriptor, 4, static_cast<std::uint32_t>(block));
            if (layout.LongDescriptors()) {
                kelvo::StoreLE16(descriptor.data() + 8, reference);
            }
            descriptors += descriptor;
            blocks += SectorsFor(length);
            block += SectorsFor(length);
            left -= length;
        } while (left > 0);
        information += run.length;
    }
    if (descriptors.size() > entry.size() - layout.descriptorsAt) {
        why = "its new extents do not fit its file entry";
        return false;
    }

    const std::size_t oldEnd = layout.End();
    entry.replace(layout.descriptorsAt, descriptors.size(), descriptors);
    const std::size_t newEnd = layout.descriptorsAt + descriptors.size();
    if (oldEnd > newEnd)
        std::fill(entry.begin() + static_cast<std::ptrdiff_t>(newEnd), entry.begin() + static_cast<std::ptrdiff_t>(oldEnd), '\0');
    StoreLE32(entry, layout.extended ? 212 : 172, static_cast<std::uint32_t>(descriptors.size()));

    const std::uint64_t oldInformation = LoadLE64(entry, 56);
    StoreLE64(entry, 56, information);
    if (layout.extended) {
        // The object size counts the streams too; it follows the data when it was the data alone.
        if (LoadLE64(entry, 64) == oldInformation)
            StoreLE64(entry, 64, information);
        StoreLE64(entry, 72, blocks);
    } else {
        StoreLE64(entry, 64, blocks);
    }
    SealDescriptor(entry, newEnd, LoadLE32(entry, 12));
    return true;
}

} // namespace kelvo::disc::udf

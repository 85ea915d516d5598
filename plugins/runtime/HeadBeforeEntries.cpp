#include "HeadBeforeEntries.h"

#include "PluginFailure.h"
#include "RebuiltHead.h"
#include "StepConstants.h"

#include <algorithm>

namespace kelvo {

namespace {

void RequireHead(const ExtractContext& context, int padding, std::uint64_t headEnd, const char* what)
{
    const EntryList& entries = context.Entries();
    for (std::size_t i = 0; i < entries.Size(); ++i) {
        const ListedEntry entry = entries.At(i);
        if (entry.values[1] > 0 && StartInBytes(entry.StartLba(), padding) < headEnd)
            Fail("Code 101h - Error!!! %s: entry %.*s starts at %08X, inside %s, which ends at %08llX and which the "
                 "rebuilt file must keep; it cannot be rebuilt",
                 context.Paths().mainInput.c_str(), static_cast<int>(entry.fileName.size()), entry.fileName.data(),
                 entry.StartLba(), what, static_cast<unsigned long long>(headEnd));
    }
}

} // namespace

void RequireHeadBeforeEntries(const ExtractContext& context, std::uint64_t headEnd, const char* what)
{
    RequireHead(context, 0, headEnd, what);
}

void RequireHeadHoldsFormat(const ExtractContext& context, const PluginDescriptor& descriptor)
{
    // The starts of a multi-part archive lie in other files than its head.
    if (context.Entries().Empty() || context.Entries().IndexRecordAt(0).IsMultiPart())
        return;
    if (descriptor.magic.Declared())
        RequireHead(context, descriptor.padding, descriptor.magic.offset + descriptor.magic.bytes.size(),
                    "the header's magic");
    if (descriptor.keptHeader > 0)
        RequireHead(context, descriptor.padding, descriptor.keptHeader, "the header");
    // Records patched in place at LbaPos must lie in the head too, unless
    // the format carries them elsewhere or patches behind the head on purpose.
    const bool recordsInHead = descriptor.tableCopy == TableCopy::None && !descriptor.sideTable &&
                               descriptor.regions.empty() && !descriptor.inPlace.patchesBehindHead &&
                               !descriptor.rebuildLine && !descriptor.rebuildWhole && descriptor.record.size > 0;
    if (!recordsInHead)
        return;
    const EntryList& entries = context.Entries();
    std::uint64_t recordsEnd = 0;
    for (std::size_t i = 0; i < entries.Size(); ++i)
        recordsEnd = std::max<std::uint64_t>(recordsEnd, std::uint64_t{entries.At(i).values[2]} + descriptor.record.size);
    RequireHead(context, descriptor.padding, recordsEnd, "the table the rebuild patches");
}

void LiftEmptyEntriesOutOfHead(EntryList& entries, const PluginDescriptor& descriptor, std::uint64_t wholeFile)
{
    if (entries.Empty() || entries.IndexRecordAt(0).IsMultiPart())
        return;
    RebuiltHead head;
    for (std::size_t i = 0; i < entries.Size(); ++i) {
        const ListedEntry entry = entries.At(i);
        head.Add(StartInBytes(entry.StartLba(), descriptor.padding), entry.values[1]);
    }
    const std::uint64_t length = head.Length(wholeFile);
    const std::uint64_t word = StartsCountSectors(descriptor.padding) ? length / kSectorSize : length;
    if (word > kLargestListValue)
        return;
    entries.LiftEmptyIndexWords(static_cast<std::uint32_t>(word));
}

} // namespace kelvo

#include "HeadBeforeEntries.h"

#include "PluginFailure.h"
#include "RebuiltHead.h"
#include "StepConstants.h"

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
    // The starts of a multi-part archive, or of a format listed from its
    // table file, lie in another file than the one the walk read.
    if (descriptor.keptHeader == 0 || context.Entries().Empty() ||
        context.Entries().IndexRecordAt(0).IsMultiPart() || context.Paths().mainInput != context.Paths().bigFile)
        return;
    RequireHead(context, descriptor.padding, descriptor.keptHeader, "the header");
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

#include "HeadBeforeEntries.h"

#include "PluginFailure.h"

namespace kelvo {

void RequireHeadBeforeEntries(const ExtractContext& context, std::uint64_t headEnd, const char* what)
{
    const EntryList& entries = context.Entries();
    for (std::size_t i = 0; i < entries.Size(); ++i) {
        const ListedEntry entry = entries.At(i);
        if (entry.StartLba() < headEnd)
            Fail("Code 101h - Error!!! %s: entry %.*s starts at %08X, inside %s, which ends at %08llX and which the "
                 "rebuilt file must keep; it cannot be rebuilt",
                 context.Paths().mainInput.c_str(), static_cast<int>(entry.fileName.size()), entry.fileName.data(),
                 entry.StartLba(), what, static_cast<unsigned long long>(headEnd));
    }
}

} // namespace kelvo

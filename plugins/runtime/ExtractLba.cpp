#include "ExtractLba.h"

#include "ErrorCodeRecord.h"
#include "ExtractContext.h"
#include "FixedTableWalk.h"
#include "HeadBeforeEntries.h"
#include "MagicCheck.h"
#include "OutputFile.h"
#include "PluginFailure.h"
#include "PluginFileNames.h"
#include "RunGuarded.h"

#include <cerrno>
#include <cstring>

namespace kelvo {

namespace {

// Lists are written in pieces of about this size, so a long list never
// exists twice in memory.
constexpr std::size_t kWriteChunk = 1 << 20;

bool Flush(BinaryFile& file, std::string& pending)
{
    const bool written = file.Write(pending);
    pending.clear();
    return written;
}

} // namespace

void WriteEntryList(EntryList& entries, const DerivedFileNames& paths, const PluginDescriptor& descriptor)
{
    // Names stay as stored, equal ones too: the steps give each its own path.
    std::uint64_t bigSize = 0;
    static_cast<void>(GetFileSize(paths.bigFile, bigSize));
    LiftEmptyEntriesOutOfHead(entries, descriptor, bigSize);

    OutputFile list;
    if (!list.Create(paths.lbaList))
        Fail("Code 102 - Error Opening %s", paths.lbaList.c_str());
    OutputFile index;
    if (!index.Create(paths.lbaIndex))
        Fail("Code 103 - Error Opening %s", paths.lbaIndex.c_str());

    std::string pending;
    pending.reserve(kWriteChunk + 4096);
    bool written = true;
    for (std::size_t i = 0; i < entries.Size() && written; ++i) {
        const ListedEntry entry = entries.At(i);
        AppendLbaListLine(pending, entry.values, entry.fileName, descriptor.listColumns);
        if (pending.size() >= kWriteChunk)
            written = Flush(list.File(), pending);
    }
    if (descriptor.listEndsWithEmptyLine)
        pending += kListLineEnd;
    if (!written || !Flush(list.File(), pending) || !list.Commit())
        Fail("Code 102w - Error Writing %s: %s", paths.lbaList.c_str(), std::strerror(errno));

    for (std::size_t i = 0; i < entries.Size() && written; ++i) {
        unsigned char bytes[kIndexRecordSize];
        EncodeIndexRecord(entries.IndexRecordAt(i), bytes);
        pending.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
        if (pending.size() >= kWriteChunk)
            written = Flush(index.File(), pending);
    }
    if (!written || !Flush(index.File(), pending) || !index.Commit())
        Fail("Code 103w - Error Writing %s: %s", paths.lbaIndex.c_str(), std::strerror(errno));
}

void RunExtractLba(const PluginDescriptor& descriptor, const PluginArguments& arguments)
{
    RunGuarded([&] {
        if (descriptor.extractWhole) {
            descriptor.extractWhole(descriptor, arguments);
            return;
        }
        RequireChosenFiles(descriptor, arguments, "Code 100a - Error No BigFile Selected ",
                           "Code 100b - Error No TableFile Selected ");
        const DerivedFileNames paths = DerivePluginFileNames(descriptor, arguments);

        InputFile input;
        if (!input.Open(paths.mainInput))
            FailOpening((descriptor.inputFailure + std::string("%s")).c_str(), paths.mainInput, input.Problem());

        ExtractContext context(arguments, paths, input);
        if (!descriptor.extract && !descriptor.table)
            Fail("Code 101u - Error!!! this plug-in has no walk of its own");
        if (descriptor.magic.Declared())
            RequireMagic(input, descriptor.magic);
        if (descriptor.extract)
            descriptor.extract(context);
        else
            ListFixedTable(context, descriptor);
        RequireHeadHoldsFormat(context, descriptor);
        WriteEntryList(context.Entries(), paths, descriptor);
        context.RunAfterLists();
    });
}

} // namespace kelvo

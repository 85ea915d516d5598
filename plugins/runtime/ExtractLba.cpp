#include "ExtractLba.h"

#include "ErrorCodeRecord.h"
#include "OutputFile.h"
#include "PluginFailure.h"
#include "RunGuarded.h"

#include <cerrno>
#include <cstring>

namespace kelvo {

void WriteEntryList(EntryList& entries, const PluginPaths& paths, const PluginDescriptor& descriptor)
{
    entries.MakeNamesUnique();

    OutputFile list;
    if (!list.Create(paths.lbaList))
        Fail("Code 102 - Error Opening %s", paths.lbaList.c_str());
    OutputFile index;
    if (!index.Create(paths.lbaIndex))
        Fail("Code 103 - Error Opening %s", paths.lbaIndex.c_str());

    std::string lines;
    for (const LbaListEntry& entry : entries.Entries())
        lines += FormatLbaListLine(entry, descriptor.listColumns);
    if (descriptor.listEndsWithEmptyLine)
        lines += kListLineEnd;
    if (!list.File().Write(lines) || !list.Commit())
        Fail("Code 102w - Error Writing %s: %s", paths.lbaList.c_str(), std::strerror(errno));

    std::string records;
    for (const IndexRecord& record : entries.IndexRecords()) {
        unsigned char bytes[kIndexRecordSize];
        EncodeIndexRecord(record, bytes);
        records.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
    }
    if (!index.File().Write(records) || !index.Commit())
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
        const PluginPaths paths = MakePluginPaths(descriptor, arguments);

        InputFile input;
        if (!input.Open(paths.mainInput))
            Fail("Code 101 - Error Opening %s", paths.mainInput.c_str());

        ExtractContext context(arguments, paths, input);
        if (!descriptor.extract)
            Fail("Code 101u - Error!!! this plug-in has no walk of its own");
        descriptor.extract(context);
        WriteEntryList(context.Entries(), paths, descriptor);
        context.RunAfterLists();
    });
}

} // namespace kelvo

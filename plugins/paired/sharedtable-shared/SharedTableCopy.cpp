#include "SharedTableCopy.h"

#include "BinaryFile.h"
#include "LbaIndex.h"
#include "LinePatching.h"
#include "MessagePump.h"
#include "OutputFile.h"
#include "PluginFailure.h"
#include "PluginFileNames.h"
#include "RebuildContext.h"
#include "RelinkList.h"
#include "SameFile.h"
#include "WorkFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

namespace kelvo {

namespace {

constexpr std::size_t kCopyBlock = 1 << 20;

std::uint64_t FileLength(BinaryFile& file, const std::string& path, const char* code)
{
    std::uint64_t size = 0;
    if (!file.Size(size))
        Fail("%s Error Opening %s", code, path.c_str());
    return size;
}

// Writes the whole table under a temporary name and renames it over the
// copy, so a copy cut short never replaces the one there.
void RefreshCopy(BinaryFile& table, std::uint64_t tableSize, const DerivedFileNames& paths)
{
    OutputFile copy;
    if (!copy.Create(paths.newPatched))
        Fail("Code 406- Error Opening %s", paths.newPatched.c_str());
    std::string block(static_cast<std::size_t>(std::min<std::uint64_t>(kCopyBlock, tableSize)), '\0');
    for (std::uint64_t done = 0; done < tableSize;) {
        const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), tableSize - done));
        if (!table.ReadAt(done, block.data(), chunk))
            Fail("Code 405r - Error Reading %s: %s", paths.tableFile.c_str(), std::strerror(errno));
        if (!copy.File().Write(block.data(), chunk))
            Fail("Code 406w - Error Writing %s: %s", paths.newPatched.c_str(), std::strerror(errno));
        done += chunk;
        PumpMessages();
    }
    if (!copy.Commit())
        Fail("Code 406w - Error Writing %s: %s", paths.newPatched.c_str(), std::strerror(errno));
}

} // namespace

void KeepSharedTableCopy(const DerivedFileNames& paths)
{
    if (FileExists(paths.newPatched))
        return;
    BinaryFile copy;
    // Another call may have made it meanwhile; either way REBUILDLBA reports a
    // copy that is still missing.
    if (copy.CreateExclusive(paths.newPatched))
        copy.Close();
}

void RebuildSharedTableCopy(const PluginDescriptor& descriptor, const PluginArguments& arguments)
{
    RequireChosenFiles(descriptor, arguments, "Code 400a - Error No BigFile Selected ",
                       "Code 400b - Error No TableFile Selected ");
    const DerivedFileNames paths = DerivePluginFileNames(descriptor, arguments);

    if (!FileExists(paths.newPatched))
        Fail("Code 401 - Error Opening %s", paths.newPatched.c_str());
    if (!FileExists(paths.relinkList))
        Fail("Code 402 - Error Opening %s", paths.relinkList.c_str());
    std::uint64_t indexSize = 0;
    if (!GetFileSize(paths.lbaIndex, indexSize))
        Fail("Code 404- Error Opening %s", paths.lbaIndex.c_str());
    BinaryFile table;
    std::uint64_t opened = 0;
    if (WorkFileProblem problem; !OpenWorkInput(paths.tableFile, table, opened, problem))
        FailOpening("Code 405- Error Opening %s", paths.tableFile, problem);
    const std::uint64_t tableSize = FileLength(table, paths.tableFile, "Code 405-");
    // NEW- of the table would replace the big file that Rebuild File wrote.
    if (SameFile(paths.bigFile, paths.tableFile))
        Fail("Code 405s - Error!!! the big file and the table file are the same file %s", paths.tableFile.c_str());

    const auto lines = ReadRelinkLines(paths.relinkList, indexSize / kIndexRecordSize, descriptor.listColumns);

    std::uint64_t copySize = 0;
    if (!GetFileSize(paths.newPatched, copySize))
        Fail("Code 401 - Error Opening %s", paths.newPatched.c_str());
    if (copySize != tableSize)
        RefreshCopy(table, tableSize, paths);

    BinaryFile target;
    if (WorkFileProblem problem; !OpenWorkPatchTarget(paths.newPatched, target, opened, problem))
        FailOpening("Code 406- Error Opening %s", paths.newPatched, problem);
    RebuildContext context(arguments, paths, target, FileLength(target, paths.newPatched, "Code 406-"));
    PatchAllLines(descriptor, context, lines);
    if (!target.Close())
        Fail("Code 401w - Error Writing %s: %s", paths.newPatched.c_str(), std::strerror(errno));
}

} // namespace kelvo

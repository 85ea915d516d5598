#include "RebuildLba.h"

#include "LinePatching.h"
#include "MessagePump.h"
#include "OutputFile.h"
#include "PluginFailure.h"
#include "PluginFileNames.h"
#include "RebuildContext.h"
#include "RunGuarded.h"
#include "SameFile.h"
#include "SideTable.h"
#include "WorkFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kelvo {

namespace {

constexpr std::size_t kCopyBlock = 1 << 20;

void CopyWhole(BinaryFile& from, const std::string& fromPath, std::uint64_t size, BinaryFile& to,
               const std::string& toPath)
{
    std::string block(static_cast<std::size_t>(std::min<std::uint64_t>(kCopyBlock, size)), '\0');
    for (std::uint64_t done = 0; done < size;) {
        const std::size_t chunk = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), size - done));
        if (!from.ReadAt(done, block.data(), chunk))
            Fail("Code 405r - Error Reading %s: %s", fromPath.c_str(), std::strerror(errno));
        if (!to.Write(block.data(), chunk))
            Fail("Code 401w - Error Writing %s: %s", toPath.c_str(), std::strerror(errno));
        done += chunk;
        PumpMessages();
    }
}

void RebuildInPlace(const PluginDescriptor& descriptor, const PluginArguments& arguments,
                    const DerivedFileNames& paths)
{
    BinaryFile target;
    std::uint64_t size = 0;
    // NEW- is patched as the file of its own Rebuild File made: a link or a
    // second hard link planted there would carry the patches to another file.
    const auto openTarget = [&] {
        if (WorkFileProblem problem; !OpenWorkPatchTarget(paths.newPatched, target, size, problem))
            FailOpening((descriptor.inPlace.newFileFailure + std::string("%s")).c_str(), paths.newPatched, problem);
    };
    std::uint64_t records = 0;
    if (descriptor.inPlace.relinkInputsFirst) {
        records = RequireRelinkInputs(paths);
        openTarget();
    } else {
        openTarget();
        records = RequireRelinkInputs(paths);
    }
    const auto lines = ReadRelinkLines(paths.relinkList, records, descriptor.listColumns);

    PatchRebuiltInPlace(descriptor, arguments, paths, target, size, lines);
}

void RebuildTableCopy(const PluginDescriptor& descriptor, const PluginArguments& arguments,
                      const DerivedFileNames& paths)
{
    const bool tableFirst = descriptor.tableCopy == TableCopy::FreshTableFirst;
    BinaryFile table;
    std::uint64_t tableSize = 0;
    const auto openTable = [&](const char* code) {
        if (WorkFileProblem problem; !OpenWorkInput(paths.tableFile, table, tableSize, problem))
            FailOpening((std::string(code) + " Error Opening %s").c_str(), paths.tableFile, problem);
    };
    OutputFile copy;
    const auto createCopy = [&](const char* code) {
        if (!copy.Create(paths.newPatched))
            Fail("%s Error Opening %s", code, paths.newPatched.c_str());
    };

    std::uint64_t records = 0;
    if (tableFirst) {
        openTable("Code 401 -");
        records = RequireRelinkInputs(paths);
        createCopy("Code 405-");
    } else {
        createCopy("Code 401 -");
        records = RequireRelinkInputs(paths);
        openTable("Code 405-");
    }
    // NEW- of the table would replace the big file that Rebuild File wrote.
    if (SameFile(paths.bigFile, paths.tableFile))
        Fail("Code 405s - Error!!! the big file and the table file are the same file %s", paths.tableFile.c_str());

    const auto lines = ReadRelinkLines(paths.relinkList, records, descriptor.listColumns);
    CopyWhole(table, paths.tableFile, tableSize, copy.File(), paths.newPatched);

    RebuildContext context(arguments, paths, copy.File(), tableSize);
    PatchAllLines(descriptor, context, lines);
    if (!copy.Commit())
        Fail("Code 406- Error Opening %s", paths.newPatched.c_str());
}

} // namespace

void RunRebuildLba(const PluginDescriptor& descriptor, const PluginArguments& arguments)
{
    RunGuarded([&] {
        if (descriptor.rebuildWhole) {
            descriptor.rebuildWhole(descriptor, arguments);
            return;
        }
        RequireChosenFiles(descriptor, arguments, "Code 400a - Error No BigFile Selected ",
                           "Code 400b - Error No TableFile Selected ");
        const DerivedFileNames paths = DerivePluginFileNames(descriptor, arguments);
        if (descriptor.beforeRebuild)
            descriptor.beforeRebuild(paths);
        if (descriptor.sideTable) {
            RebuildThroughSideTable(descriptor, arguments, paths);
            return;
        }

        switch (descriptor.tableCopy) {
        case TableCopy::None:
            RebuildInPlace(descriptor, arguments, paths);
            break;
        case TableCopy::Fresh:
        case TableCopy::FreshTableFirst:
            RebuildTableCopy(descriptor, arguments, paths);
            break;
        }
    });
}

} // namespace kelvo

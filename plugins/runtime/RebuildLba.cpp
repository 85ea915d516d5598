#include "RebuildLba.h"

#include "ByteOrder.h"
#include "LbaIndex.h"
#include "MessagePump.h"
#include "OutputFile.h"
#include "Padding.h"
#include "PluginFailure.h"
#include "PointedRegion.h"
#include "RebuiltHead.h"
#include "RunGuarded.h"
#include "SameFile.h"
#include "SideTable.h"
#include "StepConstants.h"
#include "StoredName.h"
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

    RebuildContext context(arguments, paths, target, size);
    KeepPointedRegions(descriptor, context, lines);
    PatchAllLines(descriptor, context, lines);
    if (!target.Close())
        Fail("Code 401w - Error Writing %s: %s", paths.newPatched.c_str(), std::strerror(errno));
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

std::uint64_t RequireRelinkInputs(const DerivedFileNames& paths)
{
    if (!FileExists(paths.relinkList))
        Fail("Code 402 - Error Opening %s", paths.relinkList.c_str());
    std::uint64_t size = 0;
    if (!GetFileSize(paths.lbaIndex, size))
        Fail("Code 404- Error Opening %s", paths.lbaIndex.c_str());
    return size / kIndexRecordSize;
}

void PatchAllLines(const PluginDescriptor& descriptor, RebuildContext& context,
                   const std::vector<RelinkLine>& lines)
{
    for (const RelinkLine& line : lines) {
        PumpMessages();
        if (descriptor.rebuildLine)
            descriptor.rebuildLine(context, line);
        else
            WriteRecord(context, line, descriptor.record);
    }
    if (descriptor.afterLines)
        descriptor.afterLines(context, lines);
    context.Apply();
}

std::uint64_t RebuildContext::Relocated(std::uint64_t offset, std::size_t length) const
{
    for (const Relocation& moved : m_relocations)
        if (offset >= moved.oldStart && offset < moved.oldEnd && length <= moved.oldEnd - offset)
            return offset - moved.oldStart + moved.newStart;
    return offset;
}

void RebuildContext::Write(const RelinkLine& line, std::uint64_t offset, const void* bytes, std::size_t length)
{
    offset = Relocated(offset, length);
    if (offset > m_targetSize || length > m_targetSize - offset)
        Fail("Code 402p - Error!!! the position %08llX of line %ld of %s lies outside %s",
             static_cast<unsigned long long>(offset), line.number, m_paths.relinkList.c_str(),
             m_targetPath.c_str());
    m_patches.push_back({offset, std::string(static_cast<const char*>(bytes), length), line.number});
}

void RebuildContext::ReadTarget(std::uint64_t offset, void* buffer, std::size_t length)
{
    offset = Relocated(offset, length);
    if (offset > m_targetSize || length > m_targetSize - offset)
        Fail("Code 402p - Error!!! the position %08llX lies outside %s", static_cast<unsigned long long>(offset),
             m_targetPath.c_str());
    auto* out = static_cast<unsigned char*>(buffer);
    // Appended bytes exist only as queued patches so far.
    const std::size_t inFile =
        offset >= m_fileSize ? 0 : static_cast<std::size_t>(std::min<std::uint64_t>(length, m_fileSize - offset));
    if (inFile > 0 && !m_target.ReadAt(offset, buffer, inFile))
        Fail("Code 401r - Error Reading %s: %s", m_targetPath.c_str(), std::strerror(errno));
    std::fill(out + inFile, out + length, 0);
    for (const Patch& patch : m_patches) {
        const std::uint64_t begin = std::max(offset, patch.offset);
        const std::uint64_t end = std::min(offset + length, patch.offset + patch.bytes.size());
        for (std::uint64_t at = begin; at < end; ++at)
            out[at - offset] = static_cast<unsigned char>(patch.bytes[at - patch.offset]);
    }
}

std::uint64_t RebuildContext::Append(const std::string& bytes, std::uint64_t alignment)
{
    const std::uint64_t start = RoundUpTo(m_targetSize, alignment);
    std::string padded(static_cast<std::size_t>(start - m_targetSize), '\0');
    padded += bytes;
    m_patches.push_back({m_targetSize, std::move(padded)});
    m_targetSize = start + bytes.size();
    return start;
}

void RebuildContext::Relocate(std::uint64_t oldStart, std::uint64_t oldEnd, std::uint64_t newStart)
{
    m_relocations.push_back({oldStart, oldEnd, newStart});
}

std::uint16_t RebuildContext::TargetU16LE(std::uint64_t offset)
{
    unsigned char bytes[2];
    ReadTarget(offset, bytes, sizeof bytes);
    return LoadLE16(bytes);
}

std::uint32_t RebuildContext::TargetU32LE(std::uint64_t offset)
{
    unsigned char bytes[4];
    ReadTarget(offset, bytes, sizeof bytes);
    return LoadLE32(bytes);
}

void RebuildContext::Apply()
{
    for (const Patch& patch : m_patches)
        if (patch.offset < m_fileSize && patch.offset + patch.bytes.size() > m_headEnd) {
            const std::string who = patch.line > 0 ? "line " + std::to_string(patch.line) + " of " + m_paths.relinkList
                                                   : std::string("the format's own patch");
            Fail("Code 408h - Error!!! %s would be written at %08llX, inside the entry data of %s (the head the "
                 "rebuilt file keeps of the original ends at %08llX): the place it patches is not in the rebuilt "
                 "file, so it cannot be rebuilt",
                 who.c_str(), static_cast<unsigned long long>(patch.offset), m_targetPath.c_str(),
                 static_cast<unsigned long long>(m_headEnd));
        }
    for (const Patch& patch : m_patches)
        if (!m_target.WriteAt(patch.offset, patch.bytes.data(), patch.bytes.size()))
            Fail("Code 401w - Error Writing %s: %s", m_targetPath.c_str(), std::strerror(errno));
    m_patches.clear();
}

std::uint64_t RebuiltHeadOf(const std::vector<RelinkLine>& lines, int padding, std::uint64_t wholeFile)
{
    RebuiltHead head;
    for (const RelinkLine& line : lines)
        head.Add(StartInBytes(line.values.startLba, padding), line.values.fileSize);
    return head.Length(wholeFile);
}

std::vector<RelinkLine> ReadRelinkLines(const std::string& path, std::uint64_t maxLines, int columns)
{
    LbaListReader reader;
    if (WorkFileProblem problem; !reader.Open(path, &problem))
        FailOpening("Code 402 - Error Opening %s", path, problem);
    std::vector<RelinkLine> lines;
    std::string text;
    // Empty lines end the list only where nothing but empty lines follows
    // (an editor's extra line end); a short line is never the end.
    long firstEmpty = 0;
    while (lines.size() < maxLines && reader.NextLine(text)) {
        if (text.empty()) {
            if (firstEmpty == 0)
                firstEmpty = reader.LineNumber();
            continue;
        }
        if (firstEmpty != 0)
            Fail("Code 402x - Error!!! line %ld of %s is not a list line: the line is empty, and entries follow it",
                 firstEmpty, path.c_str());
        RelinkLine line;
        line.number = reader.LineNumber();
        std::string error;
        if (!ParseLbaListLine(text, columns, line.values, error))
            Fail("Code 402x - Error!!! line %ld of %s is not a list line: %s", line.number, path.c_str(),
                 error.c_str());
        line.values.fileName = DecodeStoredName(line.values.fileName);
        lines.push_back(std::move(line));
    }
    if (reader.Failed())
        Fail("Code 402r - Error Reading %s: %s", path.c_str(), std::strerror(errno));
    return lines;
}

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

#include "SideTable.h"

#include "BinaryFile.h"
#include "ByteOrder.h"
#include "ExtractContext.h"
#include "FileCopy.h"
#include "LinePatching.h"
#include "MessagePump.h"
#include "OutputFile.h"
#include "Padding.h"
#include "PluginFailure.h"
#include "PluginFileNames.h"
#include "WorkFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvo {

namespace {

const FileCopier::Hooks kPumpBetweenChunks = {{}, [](std::uint64_t) { PumpMessages(); }};

// The copy is written under a temporary name and renamed into place, so an
// older side table is replaced whole and a link at its name is never followed.
std::unique_ptr<InputFile> CommitAndReopen(OutputFile& copy, const std::string& path, const SideTableRule& rule)
{
    if (!copy.Commit())
        Fail("%s Error Opening %s", rule.createCode, path.c_str());
    auto input = std::make_unique<InputFile>();
    if (!input->Open(path))
        Fail("%s Error Opening %s", rule.reopenCode, path.c_str());
    return input;
}

} // namespace

std::string SideTablePath(const PluginArguments& arguments, const SideTableRule& rule)
{
    return arguments.bigFolder + arguments.bigName + rule.nameSuffix;
}

std::unique_ptr<InputFile> CopyRegionToSideTable(ExtractContext& context, const SideTableRule& rule,
                                                 std::uint64_t offset, std::uint64_t length)
{
    InputFile& big = context.Input();
    big.CheckRange(offset, length, "the directory");

    const std::string path = SideTablePath(context.Arguments(), rule);
    OutputFile copy;
    if (!copy.Create(path))
        Fail("%s Error Opening %s", rule.createCode, path.c_str());
    BinaryFile source;
    std::uint64_t sourceSize = 0;
    if (WorkFileProblem problem; !OpenWorkInput(big.Path(), source, sourceSize, problem))
        FailOpening("Code 101 - Error Opening %s", big.Path(), problem);
    FileCopier copier;
    switch (copier.Copy(source.Descriptor(), offset, copy.File().Descriptor(), 0, length, kPumpBetweenChunks).outcome) {
    case FileCopier::Outcome::Done:
    case FileCopier::Outcome::Stopped:
        break;
    case FileCopier::Outcome::ReadFailed:
        Fail("Code 101r - Error Reading %s: %s", big.Path().c_str(), std::strerror(errno));
    case FileCopier::Outcome::WriteFailed:
        Fail("%s Error Writing %s: %s", rule.createCode, path.c_str(), std::strerror(errno));
    }
    return CommitAndReopen(copy, path, rule);
}

std::unique_ptr<InputFile> WriteSideTable(ExtractContext& context, const SideTableRule& rule, std::string_view bytes)
{
    const std::string path = SideTablePath(context.Arguments(), rule);
    OutputFile copy;
    if (!copy.Create(path))
        Fail("%s Error Opening %s", rule.createCode, path.c_str());
    if (!copy.File().Write(bytes.data(), bytes.size()))
        Fail("%s Error Writing %s: %s", rule.createCode, path.c_str(), std::strerror(errno));
    return CommitAndReopen(copy, path, rule);
}

std::uint64_t SideTableWriteBack::AppendOffset(std::uint64_t alignment) const
{
    return RoundUpTo(m_newSize, alignment);
}

std::uint64_t SideTableWriteBack::Append(std::uint64_t alignment)
{
    const std::uint64_t at = AppendOffset(alignment);
    if (at > m_newSize) {
        const std::string zeros(static_cast<std::size_t>(at - m_newSize), '\0');
        WriteNewFile(m_newSize, zeros.data(), zeros.size());
    }
    CopySideTo(at);
    return at;
}

void SideTableWriteBack::CopyOver(std::uint64_t offset)
{
    if (offset > m_newSize || m_sideSize > m_newSize - offset)
        Fail("Code 403r - Error!!! %s (%llu bytes) does not fit at %llu in %s; run 1. Extract LBA again on the "
             "original file",
             m_sidePath.c_str(), static_cast<unsigned long long>(m_sideSize), static_cast<unsigned long long>(offset),
             m_newPath.c_str());
    CopySideTo(offset);
}

void SideTableWriteBack::RequireOutsideEntries(std::uint64_t offset, std::uint64_t length) const
{
    RequireWriteOutsideEntries("the directory's write-back", m_newPath, offset, length, m_headEnd, m_entriesEnd);
}

void SideTableWriteBack::CopySideTo(std::uint64_t offset)
{
    RequireOutsideEntries(offset, m_sideSize);
    FileCopier copier;
    switch (copier.Copy(m_side.Descriptor(), 0, m_newFile.Descriptor(), offset, m_sideSize, kPumpBetweenChunks)
                .outcome) {
    case FileCopier::Outcome::Done:
    case FileCopier::Outcome::Stopped:
        break;
    case FileCopier::Outcome::ReadFailed:
        Fail("Code 403r - Error Reading %s: %s", m_sidePath.c_str(), std::strerror(errno));
    case FileCopier::Outcome::WriteFailed:
        Fail("Code 403w - Error Writing %s: %s", m_newPath.c_str(), std::strerror(errno));
    }
    m_newSize = std::max(m_newSize, offset + m_sideSize);
}

void SideTableWriteBack::ReadSide(std::uint64_t offset, void* buffer, std::size_t length)
{
    if (offset > m_sideSize || length > m_sideSize - offset || !m_side.ReadAt(offset, buffer, length))
        Fail("Code 403r - Error Reading %s: %s", m_sidePath.c_str(),
             offset > m_sideSize || length > m_sideSize - offset ? "it is shorter than its directory" : std::strerror(errno));
}

RebuildContext& SideTableWriteBack::NewFileAsPatched()
{
    if (!m_newFileAsPatched)
        Fail("Code 101u - Error!!! this write-back was given no view of %s", m_newPath.c_str());
    return *m_newFileAsPatched;
}

void SideTableWriteBack::WriteNewFile(std::uint64_t offset, const void* bytes, std::size_t length)
{
    RequireOutsideEntries(offset, length);
    WriteUnguarded(offset, bytes, length);
}

void SideTableWriteBack::WriteUnguarded(std::uint64_t offset, const void* bytes, std::size_t length)
{
    // Only the NEW- file's own bytes and its end may be written, never a hole.
    if (offset > m_newSize)
        Fail("Code 403p - Error!!! the position %08llX lies outside %s", static_cast<unsigned long long>(offset),
             m_newPath.c_str());
    if (!m_newFile.WriteAt(offset, bytes, length))
        Fail("Code 403w - Error Writing %s: %s", m_newPath.c_str(), std::strerror(errno));
    m_newSize = std::max<std::uint64_t>(m_newSize, offset + length);
}

const std::vector<RelinkLine>& SideTableWriteBack::Lines() const
{
    return m_lines ? *m_lines : m_noLines;
}

void SideTableWriteBack::StoreU32InEntry(const RelinkLine& line, std::uint64_t offsetInEntry, std::uint32_t value)
{
    // A size read from the list never alone decides where bytes land: the
    // field must lie inside the entry and inside NEW-.
    const std::uint64_t at = std::uint64_t{line.values.startLba} + offsetInEntry;
    if (offsetInEntry + 4 > line.values.fileSize || at > m_newSize || m_newSize - at < 4)
        Fail("Code 403e - Error!!! line %ld of the relink list asks for a field at %llu of an entry of %u bytes at "
             "%08X, outside the entry or %s",
             line.number, static_cast<unsigned long long>(offsetInEntry), line.values.fileSize, line.values.startLba,
             m_newPath.c_str());
    unsigned char bytes[4];
    StoreLE32(bytes, value);
    WriteUnguarded(at, bytes, sizeof bytes);
}

void SideTableWriteBack::RequireField(std::uint64_t offset) const
{
    if (offset > m_newSize || m_newSize - offset < 4)
        Fail("Code 403t - Error!!! %s ends before the field at %llu that locates its directory", m_newPath.c_str(),
             static_cast<unsigned long long>(offset));
}

void SideTableWriteBack::StoreU32(std::uint64_t offset, std::uint32_t value)
{
    RequireField(offset);
    unsigned char bytes[4];
    StoreLE32(bytes, value);
    WriteNewFile(offset, bytes, sizeof bytes);
}

void SideTableWriteBack::RequireU32(std::uint64_t value, const char* what) const
{
    if (value > std::numeric_limits<std::uint32_t>::max())
        Fail("Code 408 - Error!!! %s of %s (%llu) is more than its 32-bit field holds", what, m_newPath.c_str(),
             static_cast<unsigned long long>(value));
}

void AppendAndPoint(SideTableWriteBack& writeBack, std::uint64_t locatorField, std::uint64_t unit)
{
    // Checked before anything is written, so a refusal leaves NEW- as it was.
    const std::uint64_t at = writeBack.AppendOffset(unit);
    writeBack.RequireU32(at / unit, "the directory's new place");
    writeBack.RequireField(locatorField);
    writeBack.Append(unit);
    writeBack.StoreU32(locatorField, static_cast<std::uint32_t>(at / unit));
}

void RebuildThroughSideTable(const PluginDescriptor& descriptor, const PluginArguments& arguments,
                             const DerivedFileNames& paths)
{
    const SideTableRule& rule = *descriptor.sideTable;
    const std::string sidePath = SideTablePath(arguments, rule);
    const bool patchCopy = rule.patches == SideTablePatches::InCopy;

    // The side table and NEW- must be the plain files of our own steps, never a
    // link or a second hard link that someone planted to redirect the writes.
    BinaryFile side;
    std::uint64_t sideSize = 0;
    const auto openSide = [&] {
        if (WorkFileProblem problem; !OpenWorkPatchTarget(sidePath, side, sideSize, problem))
            FailOpening((std::string(rule.missingCode) + " Error Opening %s").c_str(), sidePath, problem);
    };
    BinaryFile newFile;
    std::uint64_t newSize = 0;
    const auto openNewFile = [&] {
        if (WorkFileProblem problem; !OpenWorkPatchTarget(paths.newPatched, newFile, newSize, problem))
            FailOpening((std::string(rule.newFileCode) + " Error Opening %s").c_str(), paths.newPatched, problem);
    };

    std::uint64_t records = 0;
    if (rule.openOrder == SideTableOpenOrder::NewFileFirst) {
        openNewFile();
        if (!FileExists(paths.relinkList))
            Fail("Code 402 - Error Opening %s", paths.relinkList.c_str());
        openSide();
        records = RequireRelinkInputs(paths);
    } else {
        openSide();
        records = RequireRelinkInputs(paths);
    }
    const auto lines = ReadRelinkLines(paths.relinkList, records, descriptor.listColumns);
    if (!newFile.IsOpen())
        openNewFile();

    const std::uint64_t head = RebuiltHeadOf(lines, descriptor.padding, newSize);
    if (patchCopy) {
        RebuildContext context(arguments, paths, side, sideSize, &sidePath);
        PatchAllLines(descriptor, context, lines);
    } else {
        RebuildContext context(arguments, paths, newFile, newSize);
        context.KeepPatchesInHead(head);
        PatchAllLines(descriptor, context, lines);
    }

    RebuildContext newFileAsPatched(arguments, paths, newFile, newSize);
    SideTableWriteBack writeBack(sidePath, side, sideSize, paths.newPatched, newFile, newSize, &lines,
                                 &newFileAsPatched);
    writeBack.KeepWritesInHead(head);
    if (rule.writeBack)
        rule.writeBack(writeBack);
    if (!newFile.Close())
        Fail("Code 403w - Error Writing %s: %s", paths.newPatched.c_str(), std::strerror(errno));
    side.Close();
    if (!rule.keptAfterRebuild && ::unlink(sidePath.c_str()) != 0 && errno != ENOENT)
        Fail("Code 409 - Error Deleting %s: %s", sidePath.c_str(), std::strerror(errno));
}

} // namespace kelvo

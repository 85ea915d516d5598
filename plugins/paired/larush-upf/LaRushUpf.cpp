// L.A. Rush (PSP): the data lies in DATA0.UPF and DATA1.UPF; their one
// directory is at the head of DATA0.UPF, which is the table file.
//
//   0          "PUPF"
//   4          u16 half selector (read from the big file, see below)
//   8          u32 N: records
//   12         u32 T: first record
//   16         u32 L: directory bytes from T; the head and directory are the first T + L bytes
//   T + 16i    record i: +0  u32 start: bytes in DATA0.UPF, or 0x80000000 + bytes in DATA1.UPF  <- LbaPos
//                        +4  u32 size (bytes)
//                        +8  u32 file id (listed; not 0: the hash column is 0000FFFF)
//                        +12 (not read)
//
// The big file's u16 at offset 4 says which half it is: 0x0200 lists the
// starts below 0x80000000, 0xD0D0 the starts from 0x80000000 (less that),
// any other value every record as stored.
//
// Each half is rebuilt in its turn, and both halves' patches must end in one
// directory: EXTRACTLBA copies the head and directory into the side table
// <table>.tbl, from NEW-<table> when that exists (it holds the half rebuilt
// before); REBUILDLBA patches the side table, writes it over the start of
// NEW-<table> and deletes it. The listing itself reads the table as opened,
// since that is the directory of the big file as opened.
#include "ExtensionFromMagic.h"
#include "ExtractContext.h"
#include "MessagePump.h"
#include "OutputFile.h"
#include "PluginExports.h"
#include "PluginFileNames.h"
#include "RebuildContext.h"
#include "RecordAccess.h"
#include "RelinkList.h"
#include "WorkFiles.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr kelvo::HeaderMagic kMagic = {.bytes = "PUPF"};
constexpr std::uint64_t kSelectorField = 4;
constexpr std::uint16_t kFirstHalf = 0x0200;
constexpr std::uint16_t kSecondHalf = 0xD0D0;
constexpr std::uint32_t kSecondHalfBit = 0x80000000u;
constexpr std::uint32_t kHashOfNumbered = 0x0000FFFFu;
constexpr char kSideTableSuffix[] = ".tbl";
constexpr std::size_t kCopyBlock = 1 << 20;

constexpr kelvo::RecordField kFields[] = {
    {.value = kelvo::ListValue::StartLba, .offset = 0},
    {.value = kelvo::ListValue::FileSize, .offset = 4},
    {.value = kelvo::ListValue::FileId, .offset = 8},
};
constexpr kelvo::RecordLayout kRecord = {.size = 16, .fields = kFields};

struct Directory {
    std::uint64_t records = 0;  // N
    std::uint64_t first = 0;    // T
    std::uint64_t length = 0;   // L

    std::uint64_t HeadSize() const { return first + length; }
};

// The header's numbers, with the directory inside the file and the records
// inside the directory.
Directory ReadDirectory(kelvo::InputFile& file)
{
    Directory directory{file.U32LE(8), file.U32LE(12), file.U32LE(16)};
    file.CheckRange(directory.first, directory.length, "the directory");
    if (directory.records > directory.length / kRecord.size)
        kelvo::FailDamaged(file.Path(), std::to_string(directory.records) + " records do not fit the directory's " +
                                            std::to_string(directory.length) + " bytes");
    return directory;
}

std::string SideTablePath(const DerivedFileNames& paths)
{
    return paths.tableFile + kSideTableSuffix;
}

// The side table comes from NEW-<table> when an earlier rebuild made it, so
// the patches of the half rebuilt before are kept.
void MakeSideTable(kelvo::InputFile& table, const Directory& directory, const DerivedFileNames& paths)
{
    kelvo::InputFile rebuilt;
    kelvo::InputFile* source = &table;
    if (FileExists(paths.newPatched)) {
        if (!rebuilt.Open(paths.newPatched))
            kelvo::FailOpening("Code 105 - Error Opening %s", paths.newPatched, rebuilt.Problem());
        if (!rebuilt.Matches(kMagic.offset, kMagic.bytes) || rebuilt.Size() < directory.HeadSize() ||
            rebuilt.U32LE(8) != directory.records || rebuilt.U32LE(12) != directory.first ||
            rebuilt.U32LE(16) != directory.length)
            kelvo::Fail("Code 105s - Error!!! %s does not hold the directory of %s; remove it to start the rebuild "
                        "afresh",
                        paths.newPatched.c_str(), paths.tableFile.c_str());
        source = &rebuilt;
    }

    const std::string sidePath = SideTablePath(paths);
    OutputFile side;
    if (!side.Create(sidePath))
        kelvo::Fail("Code 105 - Error Opening %s", sidePath.c_str());
    std::string block;
    for (std::uint64_t done = 0; done < directory.HeadSize();) {
        block.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kCopyBlock, directory.HeadSize() - done)));
        source->Read(done, block.data(), block.size());
        if (!side.File().Write(block))
            kelvo::Fail("Code 105w - Error Writing %s: %s", sidePath.c_str(), std::strerror(errno));
        done += block.size();
        PumpMessages();
    }
    if (!side.Commit())
        kelvo::Fail("Code 105w - Error Writing %s: %s", sidePath.c_str(), std::strerror(errno));
}

const char* ExtensionAt(kelvo::InputFile& big, std::uint32_t start)
{
    if (start > big.Size() || big.Size() - start < 4)
        return "dat";
    return kelvo::ExtensionFromMagic(kelvo::MagicTable::Scarface, big.U32LE(start));
}

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::InputFile& table = context.Input();
    const DerivedFileNames& paths = context.Paths();
    kelvo::InputFile big;
    if (!big.Open(paths.bigFile))
        kelvo::FailOpening("Code 102a - Error Opening %s", paths.bigFile, big.Problem());
    const std::uint16_t half = big.U16LE(kSelectorField);
    const Directory directory = ReadDirectory(table);
    MakeSideTable(table, directory, paths);

    std::uint64_t listed = 0;
    for (std::uint64_t i = 0; i < directory.records; ++i) {
        LbaListEntry entry = kelvo::ReadRecord(table, directory.first + kRecord.size * i, kRecord, i);
        const bool secondHalf = (entry.startLba & kSecondHalfBit) != 0;
        if ((half == kFirstHalf && secondHalf) || (half == kSecondHalf && !secondHalf))
            continue;
        if (half == kSecondHalf)
            entry.startLba -= kSecondHalfBit;
        entry.hashString = entry.fileId != 0 ? kHashOfNumbered : 0;
        entry.fileName = kelvo::FormatEntryName("file%06llu.%s", static_cast<unsigned long long>(listed++),
                                                ExtensionAt(big, entry.startLba));
        context.Entries().Add(std::move(entry));
    }
    context.Entries().SortByStartLba();
}

bool IsSecondHalf(const std::string& bigName)
{
    return strcasecmp(bigName.c_str(), "DATA1.UPF") == 0 || strcasecmp(bigName.c_str(), "NEW-DATA1.UPF") == 0;
}

void WriteLine(kelvo::RebuildContext& context, const kelvo::RelinkLine& line, bool secondHalf)
{
    kelvo::RelinkLine stored = line;
    if (secondHalf) {
        if (line.values.startLba >= kSecondHalfBit)
            kelvo::Fail("Code 408 - Error!!! the StartLba %08X of line %ld of %s lies beyond the 2 GiB a DATA1.UPF "
                        "start can address",
                        line.values.startLba, line.number, context.Paths().relinkList.c_str());
        stored.values.startLba |= kSecondHalfBit;
    }
    kelvo::WriteRecord(context, stored, kRecord);
}

std::uint64_t SizeOf(BinaryFile& file, const std::string& path, const char* code)
{
    std::uint64_t size = 0;
    if (!file.Size(size))
        kelvo::Fail("%s Error Opening %s", code, path.c_str());
    return size;
}

// Writes the patched side table over the start of the NEW- file.
void CopyOverStart(BinaryFile& side, const std::string& sidePath, std::uint64_t size, BinaryFile& target,
                   const std::string& targetPath)
{
    std::string block;
    for (std::uint64_t done = 0; done < size;) {
        block.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kCopyBlock, size - done)));
        if (!side.ReadAt(done, block.data(), block.size()))
            kelvo::Fail("Code 406r - Error Reading %s: %s", sidePath.c_str(), std::strerror(errno));
        if (!target.WriteAt(done, block.data(), block.size()))
            kelvo::Fail("Code 401w - Error Writing %s: %s", targetPath.c_str(), std::strerror(errno));
        done += block.size();
        PumpMessages();
    }
}

void RebuildDirectory(const kelvo::PluginDescriptor& descriptor, const kelvo::PluginArguments& arguments)
{
    kelvo::RequireChosenFiles(descriptor, arguments, "Code 400a - Error No BigFile Selected ",
                              "Code 400b - Error No TableFile Selected ");
    const DerivedFileNames paths = kelvo::DerivePluginFileNames(descriptor, arguments);
    BinaryFile target;
    std::uint64_t opened = 0;
    if (WorkFileProblem problem; !OpenWorkPatchTarget(paths.newPatched, target, opened, problem))
        kelvo::FailOpening("Code 401 - Error Opening %s", paths.newPatched, problem);
    const std::uint64_t records = kelvo::RequireRelinkInputs(paths);
    const std::string sidePath = SideTablePath(paths);
    BinaryFile side;
    if (WorkFileProblem problem; !OpenWorkPatchTarget(sidePath, side, opened, problem))
        kelvo::FailOpening("Code 405- Error Opening %s", sidePath, problem);

    const auto lines = kelvo::ReadRelinkLines(paths.relinkList, records, descriptor.listColumns);
    const std::uint64_t sideSize = SizeOf(side, sidePath, "Code 405-");
    const std::uint64_t targetSize = SizeOf(target, paths.newPatched, "Code 401 -");
    if (targetSize < sideSize)
        kelvo::Fail("Code 401t - Error!!! %s is shorter than the directory in %s that goes over its start",
                    paths.newPatched.c_str(), sidePath.c_str());
    // When NEW- is the rebuilt big file, its entries lie after the directory.
    const bool newIsBigFile = paths.newPatched == paths.newBigFile;

    kelvo::RebuildContext context(arguments, paths, side, sideSize, &sidePath);
    const bool secondHalf = IsSecondHalf(arguments.bigName);
    for (const kelvo::RelinkLine& line : lines) {
        PumpMessages();
        if (newIsBigFile && line.values.fileSize > 0 && line.values.startLba < sideSize)
            kelvo::Fail("Code 408 - Error!!! the StartLba %08X of line %ld of %s lies inside the directory at the "
                        "start of %s",
                        line.values.startLba, line.number, paths.relinkList.c_str(), paths.newPatched.c_str());
        WriteLine(context, line, secondHalf);
    }
    context.Apply();
    CopyOverStart(side, sidePath, sideSize, target, paths.newPatched);
    if (!target.Close())
        kelvo::Fail("Code 401w - Error Writing %s: %s", paths.newPatched.c_str(), std::strerror(errno));
    side.Close();
    ::unlink(sidePath.c_str());
}

constexpr kelvo::PluginDescriptor kLaRushUpf = {
    .displayName = "psp La Rush DATA0.UPF|*.UPF ",
    .bigFileFilter = KELVO_FILTER("UPF File(*.UPF)", "*0.UPF"),
    .tableFileFilter = KELVO_FILTER("UPF File(*.UPF)", "*0.UPF"),
    .padding = 2048,
    .openMode = kOpenModeBigNamesLists,
    .listColumns = 5,
    .trailer = {.headerTag = "PUPF Header"},
    .extract = ListEntries,
    .magic = kMagic,
    .record = kRecord,
    .rebuildWhole = RebuildDirectory,
};

} // namespace

KELVO_TWO_FILE_PLUGIN(kLaRushUpf)

// ARC (PSP, Cabela's African Safari): entries in 2048-byte sectors, and the
// directory behind them as one zlib stream (78 9C) that starts a multiple of
// 16 bytes before the end of the archive (ArcDirectoryStream.h). Inflated,
// the directory is a run of records, little-endian:
//
//   +0    u32 (not read; "ARCH" in the first record)
//   +4    u32 start sector                    StartLba = sector x 2048
//   +8    u32 sectors that hold the entry     rewritten from the new size
//   +12   u32 (kept)                          fourth column
//   +16   u32 stored size in bytes            FileSize
//   +20   u32 nonzero: a zlib file            fifth column; the program
//                                             inflates and deflates those
//   +24   u32 N, bytes of the name field
//   +28   N bytes of name, NUL-terminated within the field ('!' reads 'A')
//
// LbaPos is the place of +4 in the inflated directory, which EXTRACTLBA
// keeps beside the archive as <archive>.zdf. REBUILDLBA patches a copy of
// it, deflates that behind the rebuilt entries, pads the archive to a whole
// sector and writes FILELIST.TXT (each name with its fourth column). The
// .zdf stays, so REBUILDLBA can run again; it replaces the directory it
// appended before instead of adding another.
#include "ArcDirectoryStream.h"
#include "ExtractContext.h"
#include "MessagePump.h"
#include "OutputFile.h"
#include "Padding.h"
#include "PluginExports.h"
#include "PluginFileNames.h"
#include "RebuildContext.h"
#include "RecordAccess.h"
#include "RelinkList.h"
#include "SectorArithmetic.h"
#include "WorkFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <span>
#include <strings.h>

namespace {

constexpr std::uint64_t kNameLengthField = 24;
constexpr std::uint64_t kNameField = 28;
constexpr std::uint64_t kSector = 2048;
// Starts the padding behind the appended directory, so it shows in a hex viewer.
constexpr char kPaddingMarker[11] = {'K', 'E', 'L', 'V', 'O', '-', 'Z', 'D', 'I', 'R', '!'};

// The mark is listed but never rewritten; the sector count is rewritten but
// not listed (the stored size says more).
constexpr kelvo::RecordField kFields[] = {
    {.value = kelvo::ListValue::HashString, .offset = 20, .use = kelvo::FieldUse::ListOnly},
    {.value = kelvo::ListValue::StartLba, .offset = 4, .unit = kSector, .fit = kelvo::Fit::WholeUnits},
    {.value = kelvo::ListValue::FileId, .offset = 12},
    {.value = kelvo::ListValue::FileSize, .offset = 16},
    {.value = kelvo::ListValue::FileSize, .offset = 8, .unit = kSector, .use = kelvo::FieldUse::WriteOnly},
};
constexpr kelvo::RecordLayout kRecord = {.fields = kFields, .lbaPos = 4};

std::string DirectoryPath(const DerivedFileNames& paths)
{
    return paths.bigFile + ".zdf";
}

std::string ReadName(kelvo::InputFile& directory, std::uint64_t record, std::uint64_t number)
{
    const std::uint32_t length = directory.U32LE(record + kNameLengthField);
    directory.CheckRange(record + kNameField, length, "a name field");
    std::string name = directory.NameInField(record + kNameField, std::min<std::size_t>(length, kelvo::kMaxNameLength + 1));
    if (name.size() > kelvo::kMaxNameLength)
        kelvo::FailDamaged(directory.Path(), "the name of record " + std::to_string(number) + " is longer than " +
                                                 std::to_string(kelvo::kMaxNameLength) + " bytes");
    std::replace(name.begin(), name.end(), '!', 'A');
    // A record without a name could not be extracted.
    return name.empty() ? kelvo::FormatEntryName("file%06llu.dat", static_cast<unsigned long long>(number)) : name;
}

void ListRecords(kelvo::ExtractContext& context, kelvo::InputFile& directory)
{
    for (std::uint64_t record = 0, number = 0; record < directory.Size(); ++number) {
        LbaListEntry entry = kelvo::ReadRecord(directory, record, kRecord, number);
        entry.fileName = ReadName(directory, record, number);
        record += kNameField + directory.U32LE(record + kNameLengthField);
        context.Entries().Add(std::move(entry));
    }
}

void ListEntries(kelvo::ExtractContext& context)
{
    const std::string directoryPath = DirectoryPath(context.Paths());
    // Written under a temporary name and kept only once the lists are.
    auto inflated = std::make_shared<OutputFile>();
    if (!inflated->Create(directoryPath))
        kelvo::Fail("Code 3002 - Error create %s", directoryPath.c_str());
    arc::InflateDirectory(context.Input(), inflated->File(), directoryPath);

    kelvo::InputFile directory;
    if (!directory.Open(inflated->TemporaryPath()))
        kelvo::Fail("Code 105 - Error Opening %s", directoryPath.c_str());
    try {
        ListRecords(context, directory);
    } catch (const kelvo::PluginFailure& failure) {
        // Name the directory as the user will find it, not by its temporary name.
        std::string message = failure.what();
        const std::string temporary = inflated->TemporaryPath();
        if (const std::size_t at = message.find(temporary); at != std::string::npos)
            message.replace(at, temporary.size(), directoryPath);
        throw kelvo::PluginFailure(message);
    }
    context.AfterLists([inflated, directoryPath] {
        if (!inflated->Commit())
            kelvo::Fail("Code 105w - Error Writing %s: %s", directoryPath.c_str(), std::strerror(errno));
    });
}

// "name value": '/' between folders, the fourth column in signed decimal, and
// 0 for the list itself.
std::string FileListLine(const kelvo::RelinkLine& line)
{
    std::string name = line.values.fileName;
    std::replace(name.begin(), name.end(), '\\', '/');
    const bool listItself = strcasecmp(line.values.fileName.c_str(), "FILELIST.TXT") == 0;
    return name + " " + std::to_string(listItself ? 0 : static_cast<std::int32_t>(line.values.fileId)) + "\r\n";
}

// Where the entries Rebuild File wrote end: each is padded to a whole sector.
std::uint64_t EndOfEntries(const std::vector<kelvo::RelinkLine>& lines)
{
    std::uint64_t end = 0;
    for (const kelvo::RelinkLine& line : lines) {
        const std::uint64_t sectors = GetSectorCount(line.values.fileSize);
        end = std::max(end, line.values.startLba + sectors * kSector);
    }
    return end;
}

void CopyDirectory(const BinaryFile& from, const std::string& fromPath, std::uint64_t size, BinaryFile& to,
                   const std::string& toPath)
{
    std::vector<char> block(1 << 16);
    for (std::uint64_t done = 0; done < size;) {
        const auto chunk = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), size - done));
        if (!from.ReadAt(done, block.data(), chunk))
            kelvo::Fail("Code 403r - Error Reading %s: %s", fromPath.c_str(), std::strerror(errno));
        if (!to.Write(block.data(), chunk))
            kelvo::Fail("Code 406 - Error Opening %s", toPath.c_str());
        done += chunk;
        PumpMessages();
    }
}

void AppendDirectory(BinaryFile& archive, const std::string& archivePath, std::uint64_t endOfEntries,
                     const BinaryFile& directory, const std::string& directoryPath, std::uint64_t directorySize)
{
    // Drops a directory an earlier run appended.
    if (!archive.Truncate(endOfEntries))
        kelvo::Fail("Code 401w - Error Writing %s: %s", archivePath.c_str(), std::strerror(errno));
    const std::uint64_t streamLength =
        arc::DeflateDirectory(directory, directoryPath, directorySize, archive, archivePath, endOfEntries);
    const std::uint64_t end = endOfEntries + streamLength;
    std::string padding(kelvo::PaddingTo(end, kSector), '\0');
    std::copy_n(kPaddingMarker, std::min(padding.size(), sizeof kPaddingMarker), padding.begin());
    if (!archive.WriteAt(end, padding.data(), padding.size()) || !archive.Close())
        kelvo::Fail("Code 401w - Error Writing %s: %s", archivePath.c_str(), std::strerror(errno));
}

void RebuildArchive(const kelvo::PluginDescriptor& descriptor, const kelvo::PluginArguments& arguments)
{
    kelvo::RequireChosenFiles(descriptor, arguments, "Code 400a - Error No BigFile Selected ", "");
    const DerivedFileNames paths = kelvo::DerivePluginFileNames(descriptor, arguments);

    BinaryFile archive;
    std::uint64_t archiveSize = 0;
    if (WorkFileProblem problem; !OpenWorkPatchTarget(paths.newBigFile, archive, archiveSize, problem))
        kelvo::FailOpening("Code 401 - Error Opening %s", paths.newBigFile, problem);
    if (!FileExists(paths.relinkList))
        kelvo::Fail("Code 402 - Error Opening %s", paths.relinkList.c_str());
    const std::string fileListPath = arguments.bigFolder + "FILELIST.TXT";
    OutputFile fileList;
    if (!fileList.Create(fileListPath))
        kelvo::Fail("Code 402A - Error Opening %s", fileListPath.c_str());
    const std::string directoryPath = DirectoryPath(paths);
    BinaryFile directory;
    std::uint64_t directorySize = 0;
    if (WorkFileProblem problem; !OpenWorkInput(directoryPath, directory, directorySize, problem))
        kelvo::FailOpening("Code 403 - Error Opening %s", directoryPath, problem);
    std::uint64_t indexSize = 0;
    if (!GetFileSize(paths.lbaIndex, indexSize))
        kelvo::Fail("Code 404- Error Opening %s", paths.lbaIndex.c_str());
    // A work copy only: the patched directory reaches the disk deflated.
    const std::string copyPath = arguments.bigFolder + kNewFilePrefix + arguments.bigName + ".zdf";
    OutputFile copy;
    if (!copy.Create(copyPath))
        kelvo::Fail("Code 405 - Error Opening %s", copyPath.c_str());
    CopyDirectory(directory, directoryPath, directorySize, copy.File(), copyPath);

    auto lines = kelvo::ReadRelinkLines(paths.relinkList, indexSize / kIndexRecordSize, descriptor.listColumns);
    lines.erase(std::find_if(lines.begin(), lines.end(), [](const auto& line) { return line.values.fileName.empty(); }),
                lines.end());
    if (lines.empty())
        kelvo::Fail("Code 402e - Error!!! %s lists no entry to place the directory behind",
                    paths.relinkList.c_str());
    const std::uint64_t endOfEntries = EndOfEntries(lines);
    if (endOfEntries > archiveSize)
        kelvo::Fail("Code 401s - Error!!! %s ends before the entries its relink list places; run Rebuild File again",
                    paths.newBigFile.c_str());

    DerivedFileNames copyPaths = paths;
    copyPaths.newPatched = copyPath;
    kelvo::RebuildContext context(arguments, copyPaths, copy.File(), directorySize);
    std::string listing;
    for (const kelvo::RelinkLine& line : lines) {
        PumpMessages();
        kelvo::WriteRecord(context, line, kRecord);
        listing += FileListLine(line);
    }
    context.Apply();

    AppendDirectory(archive, paths.newBigFile, endOfEntries, copy.File(), copyPath, directorySize);
    if (!fileList.File().Write(listing) || !fileList.Commit())
        kelvo::Fail("Code 402A - Error Opening %s", fileListPath.c_str());
}

constexpr kelvo::PluginDescriptor kCabelasArc = {
    .displayName = "psp Cabalas African Safari DATA *.ARC",
    .bigFileFilter = KELVO_FILTER("ARC File(*.ARC)", "*.ARC"),
    .listColumns = 5,
    .trailer = {.compressionLevel = "-1",
                .compressionMode = "MODE1",
                .processingKind = "ZENB",
                .headerTag = "No Header",
                .listSuffix = "-LIB.TXT"},
    .extract = ListEntries,
    .record = kRecord,
    .rebuildWhole = RebuildArchive,
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kCabelasArc)

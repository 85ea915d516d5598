#include "RelinkPatcher.h"

#include "DiscDamage.h"
#include "GeneratorUdf.h"
#include "IsoLayout.h"
#include "IsoTrees.h"
#include "TreeRelink.h"
#include "UdfEntryEdit.h"
#include "UdfVolume.h"

#include "LbaIndex.h"
#include "MessagePump.h"
#include "PluginFailure.h"
#include "RebuildContext.h"
#include "RelinkList.h"

namespace kelvo::disc {

namespace {

[[noreturn]] void NotARecord(const RelinkRequest& request, const RelinkLine& line, const char* what,
                             std::uint64_t position)
{
    Fail("Code 4005 - Error!!! line %ld of %s does not point at %s in %s (position %08llX); list the image again "
         "and rebuild",
         line.number, request.relinkList.c_str(), what, request.newFile.c_str(),
         static_cast<unsigned long long>(position));
}

// The old extent and size a line's record holds: a file's record whose
// both-endian fields agree.
Relocation ReadMove(InputFile& image, const RelinkRequest& request, const RelinkLine& line)
{
    const std::uint64_t field = line.values.lbaPos;
    const std::uint64_t record = field - kRecordExtent;
    if (field < kRecordExtent || record > image.Size() || kRecordName + 1 > image.Size() - record)
        NotARecord(request, line, "a directory record", field);
    std::string bytes(kRecordName + 1, '\0');
    image.Read(record, bytes.data(), bytes.size());
    const std::uint32_t extent = LoadLE32(bytes, kRecordExtent);
    const std::uint32_t size = LoadLE32(bytes, kRecordDataLength);
    const bool bothOrders =
        extent == LoadBE32(bytes, kRecordExtent + 4) && size == LoadBE32(bytes, kRecordDataLength + 4);
    const std::size_t length = static_cast<unsigned char>(bytes[kRecordLength]);
    const std::size_t nameLength = static_cast<unsigned char>(bytes[kRecordNameLength]);
    if (!bothOrders || length < kRecordName + nameLength || (bytes[kRecordFlags] & kDirectoryFlag))
        NotARecord(request, line, "a file's directory record", field);
    if (line.values.startLba < request.layout.sectorBias)
        NotARecord(request, line, "a start inside the image", field);
    return {extent, size, line.values.startLba - request.layout.sectorBias, line.values.fileSize, line.values.fileName, {}};
}

// The DVD-ROM generator's column: the line's file entry gets the new extent,
// its blocks counted from the partition start the file set descriptor gives.
void PlanGeneratorColumn(InputFile& image, const RelinkRequest& request, const RelinkLine& line,
                         std::uint32_t partitionStart, ImagePatches& patches)
{
    const std::uint64_t position = line.values.fileId;
    const std::uint64_t sector = position / kSectorSize * kSectorSize;
    if (sector + kSectorSize > image.Size())
        NotARecord(request, line, "a UDF file entry's extent", position);
    std::string entry = ReadStructure(image, sector, kSectorSize, "a UDF file entry");
    udf::EntryLayout layout;
    if (!udf::ReadEntryLayout(entry, layout) || layout.LongDescriptors() || layout.DataInside() ||
        position - sector != layout.descriptorsAt)
        NotARecord(request, line, "a UDF file entry's extent", position);
    std::string why;
    const udf::DataRun run{line.values.startLba - request.layout.sectorBias, line.values.fileSize};
    if (!udf::SetDataRuns(entry, layout, partitionStart, {run}, why))
        Fail("Code 4007 - Error!!! the UDF tree of %s cannot follow the rebuilt files: the file entry of line %ld "
             "of %s: %s",
             request.newFile.c_str(), line.number, request.relinkList.c_str(), why.c_str());
    patches.Put(sector, std::move(entry));
}

} // namespace

std::vector<std::uint64_t> PatchRelinkedFiles(BinaryFile& image, const RelinkRequest& request)
{
    if (!FileExists(request.relinkList))
        Fail("Code 402 - Error Opening %s", request.relinkList.c_str());
    std::uint64_t indexSize = 0;
    if (!GetFileSize(request.lbaIndex, indexSize))
        Fail("Code 404- Error Opening %s", request.lbaIndex.c_str());
    const std::vector<RelinkLine> lines =
        ReadRelinkLines(request.relinkList, indexSize / kIndexRecordSize, request.layout.columns);

    InputFile rebuilt;
    if (!rebuilt.Open(request.newFile))
        Fail("Code 401 - Error Opening %s", request.newFile.c_str());

    RelocationTable table(rebuilt);
    ImagePatches patches;
    for (const RelinkLine& line : lines) {
        Relocation& move = table.Add(line.values.lbaPos - kRecordExtent, ReadMove(rebuilt, request, line));
        // The generator's column gives each listed file its UDF entry.
        move.udfFollows = request.layout.generatorColumn;
        const std::uint32_t extent = line.values.startLba - request.layout.sectorBias;
        patches.Put(line.values.lbaPos, ExtentField(extent, line.values.fileSize));
        PumpMessages();
    }
    if (request.layout.generatorColumn && !lines.empty()) {
        const auto partitionStart = generator::FindPartitionStart(rebuilt);
        if (!partitionStart)
            Fail("Code 4006 - Error!!! no UDF file set descriptor (OSTA Compressed) in %s; is this a PS2 DVD image?",
                 request.newFile.c_str());
        for (const RelinkLine& line : lines)
            PlanGeneratorColumn(rebuilt, request, line, *partitionStart, patches);
    }

    const IsoTreeScan trees = ScanIsoTrees(rebuilt, request.layout.volumeBase, BootEntries::Skip);
    table.TakePaths(trees);
    std::string why = PlanIsoTreePatches(trees, table, patches);
    if (why.empty())
        why = PlanBootPatches(rebuilt, trees, request.layout.volumeBase, table, patches);
    if (!why.empty())
        Fail("Code 4008 - Error!!! the directory trees of %s cannot follow the rebuilt files: %s", request.newFile.c_str(),
             why.c_str());
    const udf::Volume volume = udf::ReadVolume(rebuilt, request.layout.volumeBase);
    why = PlanUdfPatches(rebuilt, volume, table, patches);
    if (!why.empty())
        Fail("Code 4007 - Error!!! the UDF tree of %s cannot follow the rebuilt files: %s", request.newFile.c_str(),
             why.c_str());

    patches.Apply(image, request.newFile);
    return trees.descriptors;
}

} // namespace kelvo::disc

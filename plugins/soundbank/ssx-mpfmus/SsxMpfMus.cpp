// SSX On Tour music (PS2): a table file *.MPF of stream starts and the stream
// file *.MUS. The table stores no sizes: a stream runs to the next stream
// header "SCHl" found at a multiple of 4 bytes after its start, or to the end
// of the MUS.
//
//   MPF  +0    "xDFP"
//        +52   u32 T: first entry
//        +56   u32 E: just past the last entry
//        T+8i  entry i: u32 start in the MUS in 128-byte units, u32 (kept)
//
// Streams are aligned to 128 bytes, the unit the table counts in, so that
// every rebuilt start has an exact stored value.
#include "PluginExports.h"

#include "ExtractContext.h"
#include "MessagePump.h"
#include "RecordAccess.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::uint64_t kFirstEntryField = 52;
constexpr std::uint64_t kEndField = 56;
constexpr std::uint32_t kStreamUnit = 128;
constexpr char kStreamHeader[] = "SCHl";
constexpr std::size_t kScanBlock = 64 * 1024;

constexpr kelvo::RecordField kFields[] = {
    {.value = kelvo::ListValue::StartLba, .offset = 0, .unit = kStreamUnit, .fit = kelvo::Fit::WholeUnits},
};
constexpr kelvo::RecordLayout kEntry = {.size = 8, .fields = kFields};

// The first stream header at from + 4k (k >= 0) inside the MUS, or its length.
std::uint64_t NextStreamHeader(kelvo::InputFile& mus, std::uint64_t from)
{
    std::vector<char> block(kScanBlock + 4);
    for (std::uint64_t at = from; at + 4 <= mus.Size(); at += kScanBlock) {
        PumpMessages();
        const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(block.size(), mus.Size() - at));
        mus.Read(at, block.data(), length);
        for (std::size_t i = 0; i + 4 <= length && i < kScanBlock; i += 4)
            if (std::memcmp(block.data() + i, kStreamHeader, 4) == 0)
                return at + i;
    }
    return mus.Size();
}

void ListStreams(kelvo::ExtractContext& context)
{
    kelvo::InputFile& mpf = context.Input();
    kelvo::InputFile mus;
    if (!mus.Open(context.Paths().bigFile))
        kelvo::FailOpening("Code 100 - Error Opening %s", context.Paths().bigFile, mus.Problem());

    const std::uint32_t first = mpf.U32LE(kFirstEntryField);
    // E before T wraps to a count no table holds, and is refused here.
    const std::uint32_t count = (mpf.U32LE(kEndField) - first) / kEntry.size;
    mpf.CheckTable(first, count, kEntry.size, "the stream table");

    for (std::uint32_t i = 0; i < count; ++i) {
        LbaListEntry entry = kelvo::ReadRecord(mpf, first + std::uint64_t{kEntry.size} * i, kEntry, i);
        if (entry.startLba > mus.Size())
            kelvo::FailDamaged(mpf.Path(), "stream " + std::to_string(i) + " starts at " +
                                               std::to_string(entry.startLba) + ", past the end of " + mus.Path() +
                                               " (" + std::to_string(mus.Size()) + " bytes)");
        const std::uint64_t end = NextStreamHeader(mus, entry.startLba + std::uint64_t{4});
        entry.fileSize = static_cast<std::uint32_t>(std::min(end, mus.Size()) - entry.startLba);
        entry.fileName = kelvo::FormatEntryName("file%04u.vag", i);
        context.Entries().Add(std::move(entry));
    }
}

constexpr kelvo::PluginDescriptor kSsxMpfMus = {
    .displayName = "PS2 SSX On Tour v1.0 *.mpf | *.mus",
    .bigFileFilter = KELVO_FILTER("MUS File(*.MUS)", "*.MUS"),
    .tableFileFilter = KELVO_FILTER("MPF File(*.MPF)", "*.MPF"),
    .padding = kStreamUnit,
    .openMode = kOpenModeTableNamesLists,
    .trailer = {.headerTag = "xDFP Header", .bigFileExtension = ".mus", .tableFileExtension = ".mpf"},
    .extract = ListStreams,
    .magic = {.bytes = "xDFP"},
    .record = kEntry,
    .tableCopy = kelvo::TableCopy::Fresh,
};

} // namespace

KELVO_TWO_FILE_PLUGIN(kSsxMpfMus)

// Mortal Kombat Unchained (PSP): the IMP archive holds only entry data; its
// directory is the BIN file. A header the walk skips ends at the first
// 7-byte marker 66 52 D3 C7 2E EE 01; records follow it back to back up to
// the end of the file.
//
//   record at Q, name length n:
//   +0       u16 n
//   +2       n name bytes (no NUL; '/' between folders)
//   +2+n     4 bytes (kept)
//   +6+n     u32 start (bytes)          <- LbaPos
//   +10+n    8 bytes (kept)
//   +18+n    u32 size (bytes)
//   +22+n    30 bytes (kept); the next record begins at Q + n + 52
#include "ExtractContext.h"
#include "PluginExports.h"
#include "RecordAccess.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr std::string_view kMarker("\x66\x52\xD3\xC7\x2E\xEE\x01", 7);
constexpr std::uint64_t kNameField = 2;
constexpr std::uint64_t kStartField = 6;   // after the name
constexpr std::uint64_t kRecordTail = 52;  // a record's bytes besides its name

// Start and size, from the start field on.
constexpr kelvo::RecordField kFields[] = {
    {.value = kelvo::ListValue::StartLba, .offset = 0},
    {.value = kelvo::ListValue::FileSize, .offset = 12},
};
constexpr kelvo::RecordLayout kRecord = {.size = 0, .fields = kFields};

// The offset just past the marker's first occurrence; Code 101a without one.
std::uint64_t EndOfHeader(kelvo::InputFile& bin)
{
    constexpr std::uint64_t kChunk = 64 * 1024;
    std::string window;
    for (std::uint64_t at = 0; at < bin.Size();) {
        const std::uint64_t length = std::min(kChunk, bin.Size() - at);
        const std::size_t kept = window.size();
        window.resize(kept + length);
        bin.Read(at, window.data() + kept, length);
        const std::size_t found = window.find(kMarker);
        if (found != std::string::npos)
            return at - kept + found + kMarker.size();
        at += length;
        // Keep the bytes a marker may begin in.
        window.erase(0, window.size() - std::min(window.size(), kMarker.size() - 1));
    }
    kelvo::Fail("Code 101a - invalid file header %s", bin.Path().c_str());
}

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::InputFile& bin = context.Input();
    std::uint32_t k = 0;
    for (std::uint64_t record = EndOfHeader(bin); record < bin.Size(); ++k) {
        const std::uint16_t nameLength = bin.U16LE(record);
        bin.CheckRange(record, kRecordTail + nameLength, "a record");
        if (nameLength > kelvo::kMaxNameLength)
            kelvo::FailDamaged(
                bin.Path(), "the name of entry " + std::to_string(k) + " is longer than a list line holds");
        std::string name(nameLength, '\0');
        bin.Read(record + kNameField, name.data(), name.size());
        kelvo::ToListName(name);

        LbaListEntry entry = kelvo::ReadRecord(bin, record + kStartField + nameLength, kRecord, k);
        entry.fileName = std::move(name);
        context.Entries().Add(std::move(entry));
        record += kRecordTail + nameLength;
    }
}

constexpr kelvo::PluginDescriptor kMkuArchive = {
    .displayName = "psp Mortal Kombat Unchained ARCHIVE.  *.BIN| *.IMP",
    .bigFileFilter = KELVO_FILTER("IMP File(*.IMP)", "*.IMP"),
    .tableFileFilter = KELVO_FILTER("BIN File(*.BIN)", "*.BIN"),
    .openMode = kOpenModeTableNamesLists,
    .trailer = {.headerTag = "iMp Header", .bigFileExtension = ".imp", .tableFileExtension = ".bin"},
    .extract = ListEntries,
    .record = kRecord,
    .tableCopy = kelvo::TableCopy::Fresh,
};

} // namespace

KELVO_TWO_FILE_PLUGIN(kMkuArchive)

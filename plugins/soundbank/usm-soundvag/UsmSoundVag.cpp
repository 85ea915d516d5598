// STREAMS sound container (PS2 *.VAG): a header, a table of 40-byte stream
// records, then the stream data. Little-endian:
//
//   +24          u32 offset of the stream data
//   +28          u32 length of the stream data (to the end of the file)
//   +32          "STREAMS"
//   +64          u32 stream count N
//   +264 + 40i   record i: u32 size, 4 x u32, u32 offset (absolute), 16 bytes
//
// The header and the table must lie before the first stream: Rebuild File
// keeps only those bytes, and REBUILDLBA patches them there.
#include "ByteOrder.h"
#include "PluginExports.h"
#include "RebuildContext.h"

#include <limits>

namespace {

constexpr std::uint64_t kDataOffsetField = 24;
constexpr std::uint64_t kDataLengthField = 28;
constexpr std::uint64_t kTagOffset = 32;
constexpr std::uint64_t kCountField = 64;
constexpr std::uint64_t kTableOffset = 264;
constexpr int kPadding = 2048;  // streams align to 2048 bytes; starts are in bytes

constexpr kelvo::RecordField kFields[] = {
    {.value = kelvo::ListValue::FileSize, .offset = 0},
    {.value = kelvo::ListValue::StartLba, .offset = 20},
};
constexpr kelvo::RecordLayout kRecord = {.size = 40, .fields = kFields};

constexpr kelvo::FixedTable kTable = {.countField = kCountField,
                                      .tableOffset = kTableOffset,
                                      .what = "the stream table",
                                      .nameFormat = "file%04u.WAV",
                                      .keptHead = "the header and the stream table"};

// The stream data begins where the first rebuilt stream does, which lies past
// 2048 once the table outgrows the first sector.
void StoreStreamData(kelvo::RebuildContext& context, const std::vector<kelvo::RelinkLine>& lines)
{
    if (context.TargetSize() < kDataLengthField + 4)
        kelvo::Fail("Code 401t - Error!!! %s ends before the stream-data fields of its header",
                    context.TargetPath().c_str());
    // Empty streams may keep a start inside the head; only data bounds it.
    const std::uint64_t dataStart = kelvo::RebuiltHeadOf(lines, kPadding, context.TargetSize());
    const std::uint64_t dataLength = context.TargetSize() - dataStart;
    if (dataLength > std::numeric_limits<std::uint32_t>::max())
        kelvo::Fail("Code 408 - Error!!! the stream data of %s is %llu bytes long, more than its header's 32-bit "
                    "length field holds",
                    context.TargetPath().c_str(), static_cast<unsigned long long>(dataLength));
    unsigned char fields[8];
    kelvo::StoreLE32(fields, static_cast<std::uint32_t>(dataStart));
    kelvo::StoreLE32(fields + 4, static_cast<std::uint32_t>(dataLength));
    static_assert(kDataLengthField == kDataOffsetField + 4);
    context.Write(kelvo::RelinkLine{}, kDataOffsetField, fields, sizeof fields);
}

constexpr kelvo::PluginDescriptor kUsmSoundVag = {
    .displayName = "PS2 Ultimate Spider Man SOUND *.VAG",
    .bigFileFilter = KELVO_FILTER("VAG File(*.VAG)", "*VOICE_EN.VAG;*MUSIC.VAG;*SCENE_EN.VAG;*MISC_EN.VAG;*SFX.VAG"),
    .padding = kPadding,
    .trailer = {.headerTag = "STREAMS Header"},
    .magic = {.offset = kTagOffset, .bytes = "STREAMS"},
    .table = &kTable,
    .record = kRecord,
    .afterLines = StoreStreamData,
};

} // namespace

KELVO_ONE_FILE_PLUGIN(kUsmSoundVag)

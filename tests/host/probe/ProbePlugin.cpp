// A plug-in for the engine's tests. Its format is as plain as it gets:
//
//   +0  u32 entry count N      +4  u32 flags (bit 0: a multi-part archive)
//   +8  N records of 48 bytes: u32 start, u32 size, u32 file id, u32 hash,
//       32-byte NUL-padded name
//
// Its alignment comes from KELVO_TEST_PADDING (2048 when unset), so one
// module serves every alignment the tests need.
#include "ExtractContext.h"
#include "PluginExports.h"

#include <cstdlib>

namespace {

constexpr std::uint64_t kTableOffset = 8;
constexpr std::uint64_t kRecordSize = 48;

void ListEntries(kelvo::ExtractContext& context)
{
    kelvo::InputFile& in = context.Input();
    const std::uint32_t count = in.U32LE(0);
    in.CheckTable(kTableOffset, count, kRecordSize, "the entry table");
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t record = kTableOffset + kRecordSize * i;
        LbaListEntry entry;
        entry.startLba = in.U32LE(record);
        entry.fileSize = in.U32LE(record + 4);
        entry.fileId = in.U32LE(record + 8);
        entry.hashString = in.U32LE(record + 12);
        entry.lbaPos = static_cast<std::uint32_t>(record);
        entry.fileName = in.String(record + 16, 31);
        context.Entries().Add(std::move(entry));
    }
    if (in.U32LE(4) & 1)
        context.Entries().SetMultiPartRecord(5);
}

constexpr kelvo::PluginDescriptor kProbe = {
    .displayName = "Test probe *.PRB",
    .bigFileFilter = KELVO_FILTER("PRB File(*.PRB)", "*.PRB"),
    .openMode = kOpenModeOneFile,
    .listColumns = 5,
    .trailer = {.headerTag = "No Header"},
    .extract = ListEntries,
    .record = {.size = 8, .fields = kelvo::kStartAndSizeFields},
};

} // namespace

static int Padding()
{
    const char* padding = std::getenv("KELVO_TEST_PADDING");
    return padding ? std::atoi(padding) : 2048;
}

KELVO_PLUGIN_EXPORT void EXTRACTLBA(CString bigFolder, CString bigName, CString tableFolder, CString tableName)
{
    // The listing reads starts in the unit the alignment chosen now gives them.
    kelvo::PluginDescriptor probe = kProbe;
    probe.padding = Padding();
    kelvo::RunExtractLba(probe, {bigFolder.str(), bigName.str(), tableFolder.str(), tableName.str()});
}

KELVO_PLUGIN_EXPORT void REBUILDLBA(CString bigFolder, CString bigName, CString tableFolder, CString tableName)
{
    kelvo::RunRebuildLba(kProbe, {bigFolder.str(), bigName.str(), tableFolder.str(), tableName.str()});
}

KELVO_PLUGIN_EXPORT CString OnOpen1(CString) { return kProbe.bigFileFilter; }
KELVO_PLUGIN_EXPORT CString Onfileid(CString) { return kProbe.displayName; }
KELVO_PLUGIN_EXPORT int Onopencheck(int) { return kProbe.openMode; }

KELVO_PLUGIN_EXPORT int Onpadding(int)
{
    return Padding();
}

__attribute__((used, section(".kvx_trailer"))) static const PluginTrailerBytes kvx_trailer = kProbe.trailer;

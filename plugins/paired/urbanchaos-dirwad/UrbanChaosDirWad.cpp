// Urban Chaos (PS2) DIR/WAD:
//
//   +4   u32 entry count N
//   +8   N records of 72 bytes: 64-byte name (NUL-terminated, '/' between
//        folders), u32 size, u32 start (2048-byte sectors)
//
// LbaPos is the size field, the first of the two numbers.
#include "DirWadPair.h"

namespace {

constexpr kelvo::RecordField kSizeThenSector[] = {
    {.value = kelvo::ListValue::FileSize, .offset = 64},
    {.value = kelvo::ListValue::StartLba, .offset = 68, .unit = 2048, .fit = kelvo::Fit::WholeUnits},
};

constexpr kelvo::dirwad::DirTable kUrbanChaosDir = {
    .displayName = "PS2 Urban Chaos Game *.DIR | *.WAD",
    .countField = 4,
    .tableOffset = 8,
    .record = {.size = 72, .fields = kSizeThenSector, .lbaPos = 64},
    .nameWidth = 64,
};

constexpr kelvo::PluginDescriptor kUrbanChaosDirWad = kelvo::dirwad::Descriptor<kUrbanChaosDir>();

} // namespace

KELVO_TWO_FILE_PLUGIN(kUrbanChaosDirWad)

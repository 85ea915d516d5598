// The Warriors (PS2) DIR/WAD:
//
//   +0   u32 entry count N
//   +16  N records of 12 bytes: u32 start (bytes), u32 size, u32 (kept)
//
// Records carry no names: entries are numbered. LbaPos is the record's start.
#include "DirWadPair.h"

namespace {

constexpr kelvo::dirwad::DirTable kWarriorsDir = {
    .displayName = "PS2 The Warriors *.DIR | *.WAD",
    .countField = 0,
    .tableOffset = 16,
    .record = {.size = 12, .fields = kelvo::kStartAndSizeFields},
    .nameWidth = 0,
};

constexpr kelvo::PluginDescriptor kWarriorsDirWad = kelvo::dirwad::Descriptor<kWarriorsDir>();

} // namespace

KELVO_TWO_FILE_PLUGIN(kWarriorsDirWad)

// Tomb Raider bigfile DAT: a count, one hash word per entry, then one 16-byte
// record per entry, all little-endian:
//
//   +0              u32 entry count N
//   +4 + 4i         u32 hash word of entry i
//   +4 + 4N + 16i   record i: u32 size in bytes, u32 start sector,
//                   u8 language byte, 7 bytes kept
//
// Entries are listed in data order; two deliverables share the walk and the
// record, and each names its entries its own way.
#pragma once

#include "ExtractContext.h"
#include "PluginExports.h"
#include "StepConstants.h"

namespace kelvo::trbig {

inline constexpr RecordField kRecordFields[] = {
    {.value = ListValue::FileSize, .offset = 0},
    {.value = ListValue::StartLba, .offset = 4, .unit = kSectorSize, .fit = Fit::WholeUnits},
};
inline constexpr RecordLayout kRecord = {.size = 16, .fields = kRecordFields};

inline constexpr std::uint64_t kHashWords = 4;
inline constexpr std::uint64_t kLanguageField = 8;

struct BigfileEntry {
    std::uint32_t index;
    std::uint64_t record;    // where its 16-byte record lies
    std::uint64_t hashWord;  // where its hash word lies
};

// Names an entry from its listed values and its place in the directory.
using NameEntry = std::string (*)(InputFile& big, const LbaListEntry& entry, const BigfileEntry& where);

void ListBigfile(ExtractContext& context, NameEntry name);

template <NameEntry name>
void ListEntries(ExtractContext& context)
{
    ListBigfile(context, name);
}

} // namespace kelvo::trbig

// Rebuild File keeps only the bytes before the first entry: what a format
// patches or keeps there (its header, records, names) must end by then, or
// the rebuilt file loses it or has it written over entry data.
#pragma once

#include "ExtractLba.h"

#include <cstdint>

namespace kelvo {

// Code 101h when a listed entry starts before headEnd; what names the head's
// contents in the message ("the header", "the directory").
void RequireHeadBeforeEntries(const ExtractContext& context, std::uint64_t headEnd, const char* what);

} // namespace kelvo

// Rebuild File keeps only the bytes before the first entry that holds data:
// what a format patches or keeps there (its header, records, names) must end
// by then, or the rebuilt file loses it or has it written over entry data.
// Empty entries hold nothing, so they never cut the head short.
#pragma once

#include "ExtractContext.h"
#include "PluginDescriptor.h"

#include <cstdint>

namespace kelvo {

// Code 101h when a listed entry that holds data starts before headEnd; what
// names the head's contents in the message ("the header", "the directory").
void RequireHeadBeforeEntries(const ExtractContext& context, std::uint64_t headEnd, const char* what);

// The same for the header a format declares it keeps (keptHeader).
void RequireHeadHoldsFormat(const ExtractContext& context, const PluginDescriptor& descriptor);

// Gives each empty entry that starts before the head the head's start as its
// index word, so the steps take the head up to the first entry with data.
void LiftEmptyEntriesOutOfHead(EntryList& entries, const PluginDescriptor& descriptor, std::uint64_t wholeFile);

} // namespace kelvo

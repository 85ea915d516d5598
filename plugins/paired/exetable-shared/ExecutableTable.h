// Paired archives of PS2 games that keep their directory inside the game's
// executable: the big file is the data archive, the table file the
// executable, and the lists are named after the executable. A member reads
// fixed places of one known build, so it recognises the build first; its
// REBUILDLBA patches a NEW- copy of the executable, never the executable.
#pragma once

#include "ExtensionFromMagic.h"
#include "PluginExports.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kelvo::exetable {

// Every member's trailer: lists take the default suffix.
inline constexpr PluginTrailerBytes kTrailer = {.headerTag = "ELF Header"};

// The executable's four bytes at offset 32 (the ELF header's section-header
// offset, which differs from build to build) name the build whose table
// places are known. Returns the index of the build that matched; any other
// executable is Code 101a.
std::size_t RequireBuild(InputFile& exe, std::span<const std::string_view> builds);

// The magic of members that recognise only an ELF file at all.
inline constexpr HeaderMagic kElfMagic = {.bytes = "\x7F" "ELF"};

// The data archive the entries lie in (Code 104).
void OpenDataFile(InputFile& big, const DerivedFileNames& paths);

// The extension guessed from the entry's first four bytes; an entry that
// does not hold four bytes inside the data archive gets "dat".
const char* ExtensionAt(InputFile& big, std::uint32_t start, MagicTable table);

// An entry name the executable keeps at a memory address: it lies at file
// position address - base. Blanks and '/' become the list's '_' and '\'.
// An address below the base points before the file (Code 101n).
std::string NameAt(InputFile& exe, std::uint32_t address, std::uint32_t base, std::uint64_t entry);

// The executable is known by the disc name its file name begins with (any
// case); another name is Code 999.
void RequireDiscName(const PluginArguments& arguments, std::span<const std::string_view> discNames);

// A data-file name that picks no table (Code 9991).
[[noreturn]] void FailUnknownDataFile(const PluginArguments& arguments);

// The name's character at i in upper case, or '\0' past its end.
char UpperAt(std::string_view name, std::size_t i);
bool SameNameAnyCase(std::string_view a, std::string_view b);

} // namespace kelvo::exetable

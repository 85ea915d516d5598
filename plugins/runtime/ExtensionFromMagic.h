// Extensions guessed from an entry's first four bytes, for formats that store
// no names. Every plug-in that guesses uses one of the tables below; they
// differ only in their rows.
#pragma once

#include "ByteOrder.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace kelvo {

// One test: four bytes in file order and the extension they give (no dot,
// at most 8 characters).
struct MagicRow {
    std::array<std::uint8_t, 4> bytes;
    const char* extension;

    // The bytes as the routines receive them: a u32 read little-endian.
    std::uint32_t Signature() const { return LoadLE32(bytes.data()); }
};

// The buffer forms below write at most this many bytes, NUL included.
inline constexpr std::size_t kMagicExtensionBufferSize = 9;

// Valkyrie is the full table; the others are made from its rows.
enum class MagicTable {
    Valkyrie,
    Patapon,
    Nfsu2,
    Barbie,
    Castlevania,
    Silverfall,
    Shrek,
    Overdose,
    Dissidia,
    DissidiaPackage,
    Scarface,
};

// A table's rows in test order.
std::span<const MagicRow> MagicTableRows(MagicTable table);

// "dat", or the extension of the last row whose signature matches: every
// match overrides the earlier ones.
const char* ExtensionFromMagic(std::span<const MagicRow> rows, std::uint32_t signature);

// A plug-in's guess: signature is the entry's first four bytes read
// little-endian. The first form returns a constant text; the second writes it
// into ext, which must hold kMagicExtensionBufferSize bytes.
const char* ExtensionFromMagic(MagicTable table, std::uint32_t signature);
void ExtensionFromMagic(MagicTable table, std::uint32_t signature, char* ext);

} // namespace kelvo

/*
 * Cuts the System Use bytes out of a directory record and walks their entries, gathering the
 * pieces of the alternate name and the continuation areas. SystemUseArea gives the area, and
 * SuspSkip's result for the root's record is the skip ReadSystemUse takes. The walk reads one area
 * to its end, then goes on to the continuation it named, until an area names none.
 */
#include "SystemUse.h"

#include "DiscDamage.h"

namespace kelvo::disc {

namespace {

// More continuations than any record needs: a chain this long is a loop.
constexpr unsigned kMaxContinuations = 64;
constexpr std::size_t kEntryHeader = 4;

std::uint32_t Field32(std::string_view bytes, std::size_t at)
{
    return kelvo::LoadLE32(bytes.data() + at);
}

} // namespace

std::string_view SystemUseArea(std::string_view record)
{
    if (record.size() <= kRecordNameLength)
        return {};
    const std::size_t nameLength = static_cast<unsigned char>(record[kRecordNameLength]);
    // A pad byte follows a name of even length. With names starting at byte 33, an 8-byte name
    // ends at 41 and the area starts at 42, while a 1-byte name ends at 34 and needs no pad.
    const std::size_t start = kRecordName + nameLength + (nameLength % 2 == 0 ? 1 : 0);
    return start < record.size() ? record.substr(start) : std::string_view();
}

std::optional<std::size_t> SuspSkip(std::string_view rootArea)
{
    if (rootArea.size() < 7 || rootArea.substr(0, 2) != "SP" || static_cast<unsigned char>(rootArea[2]) < 7 ||
        static_cast<unsigned char>(rootArea[4]) != 0xBE || static_cast<unsigned char>(rootArea[5]) != 0xEF)
        return std::nullopt;
    return static_cast<unsigned char>(rootArea[6]);
}

SystemUse ReadSystemUse(InputFile& image, std::uint64_t base, std::string_view area, std::size_t skip)
{
    SystemUse use;
    std::string continuation;
    // The skip applies to the record's own area alone; continuation areas are read from their
    // first byte.
    std::string_view entries = skip < area.size() ? area.substr(skip) : std::string_view();
    for (unsigned followed = 0;;) {
        std::optional<SectorRange> next;
        std::uint64_t nextAt = 0, nextLength = 0;
        for (std::size_t at = 0; at + kEntryHeader <= entries.size();) {
            const std::string_view signature = entries.substr(at, 2);
            const std::size_t length = static_cast<unsigned char>(entries[at + 2]);
            // A length below 4 could not step past its own header, and 0 would loop forever. The
            // break ends this area only: a CE already seen is still followed.
            if (length < kEntryHeader || at + length > entries.size() || signature == "ST")
                break;
            if (signature == "CE" && length >= 28) {
                const std::uint32_t block = Field32(entries, at + 4);
                const std::uint32_t offset = Field32(entries, at + 12);
                const std::uint32_t bytes = Field32(entries, at + 20);
                // Readers take an area inside one sector; a longer one would
                // have every record read megabytes, up to the hop limit.
                if (std::uint64_t(offset) + bytes > kSectorSize)
                    Damaged(image, "a Rock Ridge continuation area at sector %u runs %llu bytes past its sector",
                            block, static_cast<unsigned long long>(std::uint64_t(offset) + bytes - kSectorSize));
                // The jump waits until the area is finished, so NM entries after a CE still count.
                // Of two CE entries in one area the later wins.
                nextAt = std::uint64_t(block) * kSectorSize + offset;
                nextLength = bytes;
                next = SectorRange{block, SectorsFor(std::uint64_t(offset) + bytes)};
            } else if (signature == "NM" && length >= 5) {
                const auto flags = static_cast<unsigned char>(entries[at + 4]);
                if ((flags & 0x06) == 0)  // not the "." or ".." alias
                    use.alternateName += entries.substr(at + 5, length - 5);
            }
            at += length;
        }
        if (!next)
            break;
        if (++followed > kMaxContinuations)
            Damaged(image, "the Rock Ridge continuation areas from sector %llu run on without end",
                    static_cast<unsigned long long>(next->first));
        use.continuations.push_back(*next);
        continuation = ReadStructure(image, base + nextAt, nextLength, "a Rock Ridge continuation area");
        // A view into continuation, which is declared outside the loop so that its bytes outlive
        // this pass.
        entries = continuation;
    }
    return use;
}

} // namespace kelvo::disc

// The head a rebuilt big file keeps of its original: every byte before the
// first entry that holds data. An empty entry holds nothing to carry, so it
// never cuts the head short, wherever its start word points (0 is common);
// an empty entry that lay inside the head keeps its start in the rebuilt
// file, where the same bytes still lie.
#pragma once

#include "Padding.h"

#include <cstdint>
#include <limits>

namespace kelvo {

// The ProcessingKind of a format that keeps each entry's name (and a NUL)
// right behind its data: Rebuild File leaves room for it in the padding.
constexpr char kKindNamesBehind[] = "NAMEAFTER";

// Collects the smallest start of the entries that hold data.
class RebuiltHead {
public:
    void Add(std::uint64_t startInBytes, std::uint64_t size)
    {
        if (size > 0 && startInBytes < m_head)
            m_head = startInBytes;
    }
    bool AnyData() const { return m_head != kNone; }
    // The head's length; whole when no entry holds data.
    std::uint64_t Length(std::uint64_t wholeFile) const { return AnyData() ? m_head : wholeFile; }

private:
    static constexpr std::uint64_t kNone = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t m_head = kNone;
};

// Whether an entry of length bytes keeps its listed start in the rebuilt file.
constexpr bool KeepsListedStart(std::uint64_t length, std::uint64_t listedStartInBytes, std::uint64_t head)
{
    return length == 0 && listedStartInBytes < head;
}

// Padding behind an entry of length bytes whose data must be followed by
// room bytes of its own (a name), up to the next multiple of alignment.
constexpr std::uint64_t PaddingBehind(std::uint64_t length, std::uint64_t room, std::uint64_t alignment)
{
    if (room == 0)
        return PaddingTo(length, alignment);
    return RoundUpTo(length + room, alignment) - length;
}

} // namespace kelvo

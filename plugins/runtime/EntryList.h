// The entries a walk collects before they are written as the entry list and
// the binary index.
#pragma once

#include "LbaIndex.h"
#include "LbaList.h"

#include <optional>
#include <string>
#include <vector>

namespace kelvo {

// A made-up entry name ("file%04u.dat" with a number), formatted like printf.
std::string FormatEntryName(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The games store blanks and '/' between folders; list names use '_' and '\'.
void ToListName(std::string& name);

class EntryList {
public:
    // Adds one entry; the name is made safe for a list line.
    void Add(LbaListEntry entry);
    // Overrides the index word of the entry just added (one format stores
    // something other than its start there).
    void SetLastIndexWord(std::uint32_t word);

    // Tables out of offset order are listed by unsigned StartLba; entries
    // with equal starts keep table order.
    void SortByStartLba();

    // Record 0 of the index: its first word (a head length some formats keep),
    // or its part words (multi-part archives).
    void SetFirstIndexWord(std::uint32_t word) { m_firstIndexWord = word; }
    void SetMultiPartRecord(std::uint32_t partWord) { m_multiPartWord = partWord; }

    // The second and later entries of one name get "~2", "~3", ... before the
    // extension of their last component ("a\b.bin" -> "a\b~2.bin"), so
    // extraction never overwrites one entry with another. Names are compared
    // as paths: '\' and '/' separate folders alike.
    void MakeNamesUnique();

    const std::vector<LbaListEntry>& Entries() const { return m_entries; }
    std::vector<IndexRecord> IndexRecords() const;
    bool Empty() const { return m_entries.empty(); }

private:
    std::vector<LbaListEntry> m_entries;
    std::vector<std::optional<std::uint32_t>> m_indexWords;
    std::optional<std::uint32_t> m_firstIndexWord;
    std::optional<std::uint32_t> m_multiPartWord;
};

} // namespace kelvo

// The entries a walk collects before they are written as the entry list and
// the binary index.
#pragma once

#include "LbaIndex.h"
#include "LbaList.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

// A made-up entry name ("file%04u.dat" with a number), formatted like printf.
std::string FormatEntryName(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The games store blanks and '/' between folders; list names use '_' and '\'.
void ToListName(std::string& name);

// One collected entry as the writers read it; the name stays owned by the list.
struct ListedEntry {
    std::uint32_t values[kMaxListColumns]; // StartLba, size, LbaPos, file id, hash
    std::string_view fileName;

    std::uint32_t StartLba() const { return values[0]; }
};

class EntryList {
public:
    EntryList();
    ~EntryList();
    EntryList(const EntryList&) = delete;
    EntryList& operator=(const EntryList&) = delete;

    // Adds one entry; the stored name is written as a list line can hold it
    // (StoredName.h), and an empty one becomes "file%06u.dat" with the
    // entry's number in the list.
    void Add(LbaListEntry entry);
    // Overrides the index word of the entry just added (one format stores
    // something other than its start there).
    void SetLastIndexWord(std::uint32_t word);

    // Empty entries that start before the head (word, in list units) get it
    // as their index word, unless they have a word of their own.
    void LiftEmptyIndexWords(std::uint32_t word);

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

    std::size_t Size() const { return m_count; }
    bool Empty() const { return m_count == 0; }
    ListedEntry At(std::size_t i) const;
    IndexRecord IndexRecordAt(std::size_t i) const;

    // Whole copies of every entry, for callers that want LbaListEntry records:
    // they cost as much memory as the entries did before they were packed, so
    // large lists are better read through Size() and At().
    const std::vector<LbaListEntry>& Entries() const;
    std::vector<IndexRecord> IndexRecords() const;

private:
    struct Record;
    class NameArena;

    Record& RecordAt(std::size_t i);
    const Record& RecordAt(std::size_t i) const;

    // Records live in fixed blocks, so the list grows without ever copying
    // (and for a moment doubling) what it holds.
    std::vector<std::unique_ptr<Record[]>> m_blocks;
    std::size_t m_count = 0;
    std::unique_ptr<NameArena> m_names;
    std::optional<std::uint32_t> m_firstIndexWord;
    std::optional<std::uint32_t> m_multiPartWord;
    mutable std::vector<LbaListEntry> m_copies;
    mutable bool m_copiesCurrent = false;
};

} // namespace kelvo

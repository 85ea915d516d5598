#include "EntryList.h"

#include "MessagePump.h"
#include "StoredName.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <unordered_map>

namespace kelvo {

std::string FormatEntryName(const char* format, ...)
{
    char name[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(name, sizeof name, format, arguments);
    va_end(arguments);
    return name;
}

void ToListName(std::string& name)
{
    std::replace(name.begin(), name.end(), ' ', '_');
    std::replace(name.begin(), name.end(), '/', '\\');
}

// 40 bytes an entry; the name's bytes sit in the arena.
struct EntryList::Record {
    const char* name = nullptr;
    std::uint32_t nameLength = 0;
    std::uint32_t values[kMaxListColumns] = {};
    std::uint32_t indexWord = 0;
    bool hasIndexWord = false;

    std::string_view Name() const { return {name, nameLength}; }
};

// Names packed one after another in large blocks that never move.
class EntryList::NameArena {
public:
    const char* Store(std::string_view name)
    {
        if (name.size() > kBlockSize - m_used || m_blocks.empty()) {
            const std::size_t size = std::max(kBlockSize, name.size());
            m_blocks.push_back(std::make_unique_for_overwrite<char[]>(size));
            m_used = 0;
        }
        // A name larger than a block gets one of its own and fills it.
        if (name.size() > kBlockSize) {
            m_used = kBlockSize;
            std::memcpy(m_blocks.back().get(), name.data(), name.size());
            return m_blocks.back().get();
        }
        char* at = m_blocks.back().get() + m_used;
        std::memcpy(at, name.data(), name.size());
        m_used += name.size();
        return at;
    }

private:
    static constexpr std::size_t kBlockSize = 256 * 1024;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    std::size_t m_used = 0;
};

namespace {

constexpr std::size_t kBlockShift = 12;
constexpr std::size_t kRecordsPerBlock = std::size_t{1} << kBlockShift;

char PathByte(char c)
{
    return c == '/' ? '\\' : c;
}

// Names compare as paths: '/' and '\' are the same separator.
std::uint64_t PathHash(std::string_view name)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (char c : name) {
        hash ^= static_cast<unsigned char>(PathByte(c));
        hash *= 1099511628211ull;
    }
    // Spread every byte into the low bits that pick the slot.
    hash ^= hash >> 33;
    hash *= 0xFF51AFD7ED558CCDull;
    return hash ^ (hash >> 33);
}

bool SamePath(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && PathByte(a[i]) != PathByte(b[i]))
            return false;
    return true;
}

void WithCounter(std::string_view name, unsigned counter, std::string& out)
{
    const std::size_t lastSeparator = name.find_last_of("\\/");
    const std::size_t componentStart = lastSeparator == std::string_view::npos ? 0 : lastSeparator + 1;
    std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot <= componentStart)
        dot = name.size();
    out.assign(name.substr(0, dot));
    out += '~';
    out += std::to_string(counter);
    out += name.substr(dot);
}

// Open addressing over entry numbers: each path is held by one entry, the
// first that claims it. Sized for every entry at most half full; a slot keeps
// part of its path's hash, so most probes never touch a name.
class PathTable {
public:
    explicit PathTable(std::size_t entries)
    {
        std::size_t size = 16;
        while (size < 2 * entries)
            size *= 2;
        m_slots.assign(size, Slot{});
    }

    // Asks the cache for the slot of a path that will be claimed soon.
    void Prefetch(std::uint64_t hash) const { __builtin_prefetch(&m_slots[hash & (m_slots.size() - 1)]); }

    // The entry that holds name; entry itself when no other did.
    template <typename NameOf>
    std::uint32_t Claim(std::string_view name, std::uint32_t entry, const NameOf& nameOf)
    {
        return Claim(name, PathHash(name), entry, nameOf);
    }

    template <typename NameOf>
    std::uint32_t Claim(std::string_view name, std::uint64_t hash, std::uint32_t entry, const NameOf& nameOf)
    {
        const auto tag = static_cast<std::uint32_t>(hash >> 32);
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& slot = m_slots[i];
            if (slot.entry == kFree) {
                slot = {entry, tag};
                return entry;
            }
            if (slot.tag == tag && SamePath(nameOf(slot.entry), name))
                return slot.entry;
        }
    }

private:
    static constexpr std::uint32_t kFree = UINT32_MAX;
    struct Slot {
        std::uint32_t entry = kFree;
        std::uint32_t tag = 0;
    };
    std::vector<Slot> m_slots;
};

} // namespace

EntryList::EntryList() : m_names(std::make_unique<NameArena>()) {}
EntryList::~EntryList() = default;

EntryList::Record& EntryList::RecordAt(std::size_t i)
{
    return m_blocks[i >> kBlockShift][i & (kRecordsPerBlock - 1)];
}

const EntryList::Record& EntryList::RecordAt(std::size_t i) const
{
    return m_blocks[i >> kBlockShift][i & (kRecordsPerBlock - 1)];
}

void EntryList::Add(LbaListEntry entry)
{
    if (m_count == m_blocks.size() * kRecordsPerBlock)
        m_blocks.push_back(std::make_unique<Record[]>(kRecordsPerBlock));
    // The steps refuse a list line without a name, so an entry whose stored
    // name is empty is named by its number.
    const std::string name = entry.fileName.empty()
                                 ? FormatEntryName("file%06zu.dat", m_count)
                                 : EncodeStoredName(entry.fileName);
    Record& record = RecordAt(m_count);
    record.name = m_names->Store(name);
    record.nameLength = static_cast<std::uint32_t>(name.size());
    record.values[0] = entry.startLba;
    record.values[1] = entry.fileSize;
    record.values[2] = entry.lbaPos;
    record.values[3] = entry.fileId;
    record.values[4] = entry.hashString;
    ++m_count;
    m_copiesCurrent = false;
    PumpMessages();
}

void EntryList::SetLastIndexWord(std::uint32_t word)
{
    if (m_count == 0)
        return;
    Record& record = RecordAt(m_count - 1);
    record.indexWord = word;
    record.hasIndexWord = true;
}

void EntryList::LiftEmptyIndexWords(std::uint32_t word)
{
    for (std::size_t i = 0; i < m_count; ++i) {
        Record& record = RecordAt(i);
        if (!record.hasIndexWord && record.values[1] == 0 && record.values[0] < word) {
            record.indexWord = word;
            record.hasIndexWord = true;
        }
    }
}

void EntryList::SortByStartLba()
{
    std::vector<std::uint32_t> order(m_count);
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [this](std::uint32_t a, std::uint32_t b) {
        return RecordAt(a).values[0] < RecordAt(b).values[0];
    });
    // Position i takes the record at order[i], one cycle at a time; a handled
    // position points at itself.
    for (std::size_t start = 0; start < m_count; ++start) {
        if (order[start] == start)
            continue;
        const Record held = RecordAt(start);
        std::size_t at = start;
        while (order[at] != start) {
            const std::size_t from = order[at];
            RecordAt(at) = RecordAt(from);
            order[at] = static_cast<std::uint32_t>(at);
            at = from;
        }
        RecordAt(at) = held;
        order[at] = static_cast<std::uint32_t>(at);
    }
    m_copiesCurrent = false;
}

void EntryList::MakeNamesUnique()
{
    const auto nameOf = [this](std::uint32_t i) { return RecordAt(i).Name(); };
    PathTable holders(m_count);
    std::vector<std::uint32_t> repeats;
    // The slots are met in random order: hashing a few entries ahead lets
    // their cache lines arrive while the earlier ones are claimed.
    constexpr std::size_t kAhead = 16;
    std::uint64_t hashes[kAhead];
    for (std::size_t i = 0; i < std::min(kAhead, m_count); ++i) {
        hashes[i] = PathHash(RecordAt(i).Name());
        holders.Prefetch(hashes[i]);
    }
    for (std::size_t i = 0; i < m_count; ++i) {
        const std::uint64_t hash = hashes[i % kAhead];
        if (i + kAhead < m_count) {
            hashes[i % kAhead] = PathHash(RecordAt(i + kAhead).Name());
            holders.Prefetch(hashes[i % kAhead]);
        }
        const auto entry = static_cast<std::uint32_t>(i);
        if (holders.Claim(RecordAt(i).Name(), hash, entry, nameOf) != entry)
            repeats.push_back(entry);
    }
    // Counters below the last one given to a path were taken then and stay
    // taken, so each path's search goes on where it stopped.
    std::unordered_map<std::uint32_t, unsigned> lastCounter;
    std::string candidate;
    for (const std::uint32_t entry : repeats) {
        Record& record = RecordAt(entry);
        const std::uint32_t holder = holders.Claim(record.Name(), entry, nameOf);
        unsigned& counter = lastCounter.try_emplace(holder, 1u).first->second;
        do
            WithCounter(record.Name(), ++counter, candidate);
        while (holders.Claim(candidate, entry, nameOf) != entry);
        // The entry holds the candidate from here on: it takes that name.
        record.name = m_names->Store(candidate);
        record.nameLength = static_cast<std::uint32_t>(candidate.size());
    }
    m_copiesCurrent = false;
}

ListedEntry EntryList::At(std::size_t i) const
{
    const Record& record = RecordAt(i);
    ListedEntry entry;
    std::copy(std::begin(record.values), std::end(record.values), entry.values);
    entry.fileName = record.Name();
    return entry;
}

IndexRecord EntryList::IndexRecordAt(std::size_t i) const
{
    const Record& entry = RecordAt(i);
    IndexRecord record;
    record.startLba = entry.hasIndexWord ? entry.indexWord : entry.values[0];
    if (i == 0) {
        if (m_firstIndexWord)
            record.startLba = *m_firstIndexWord;
        if (m_multiPartWord) {
            record.word1 = 1;
            record.word2 = *m_multiPartWord;
        }
    }
    return record;
}

const std::vector<LbaListEntry>& EntryList::Entries() const
{
    if (!m_copiesCurrent) {
        m_copies.clear();
        m_copies.reserve(m_count);
        for (std::size_t i = 0; i < m_count; ++i) {
            const ListedEntry entry = At(i);
            m_copies.push_back({entry.values[0], entry.values[1], entry.values[2], entry.values[3], entry.values[4],
                                std::string(entry.fileName)});
        }
        m_copiesCurrent = true;
    }
    return m_copies;
}

std::vector<IndexRecord> EntryList::IndexRecords() const
{
    std::vector<IndexRecord> records;
    records.reserve(m_count);
    for (std::size_t i = 0; i < m_count; ++i)
        records.push_back(IndexRecordAt(i));
    return records;
}

} // namespace kelvo

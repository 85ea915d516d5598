#include "EntryList.h"

#include "HelperSource.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <numeric>
#include <unordered_set>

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

namespace {

std::string PathKey(const std::string& name)
{
    std::string key = name;
    std::replace(key.begin(), key.end(), '/', '\\');
    return key;
}

std::string WithCounter(const std::string& name, unsigned counter)
{
    const std::size_t lastSeparator = name.find_last_of("\\/");
    const std::size_t componentStart = lastSeparator == std::string::npos ? 0 : lastSeparator + 1;
    std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot <= componentStart)
        dot = name.size();
    return name.substr(0, dot) + "~" + std::to_string(counter) + name.substr(dot);
}

} // namespace

void EntryList::Add(LbaListEntry entry)
{
    entry.fileName = SanitizeEntryName(entry.fileName);
    m_entries.push_back(std::move(entry));
    m_indexWords.emplace_back();
    PumpMessages();
}

void EntryList::SetLastIndexWord(std::uint32_t word)
{
    if (!m_indexWords.empty())
        m_indexWords.back() = word;
}

void EntryList::SortByStartLba()
{
    std::vector<std::size_t> order(m_entries.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
        return m_entries[a].startLba < m_entries[b].startLba;
    });
    std::vector<LbaListEntry> entries;
    std::vector<std::optional<std::uint32_t>> words;
    entries.reserve(order.size());
    words.reserve(order.size());
    for (std::size_t i : order) {
        entries.push_back(std::move(m_entries[i]));
        words.push_back(m_indexWords[i]);
    }
    m_entries = std::move(entries);
    m_indexWords = std::move(words);
}

void EntryList::MakeNamesUnique()
{
    std::unordered_set<std::string> taken;
    for (const LbaListEntry& entry : m_entries)
        taken.insert(PathKey(entry.fileName));
    std::unordered_set<std::string> seen;
    for (LbaListEntry& entry : m_entries) {
        const std::string key = PathKey(entry.fileName);
        if (seen.insert(key).second)
            continue;
        for (unsigned counter = 2;; ++counter) {
            std::string candidate = WithCounter(entry.fileName, counter);
            if (taken.insert(PathKey(candidate)).second) {
                seen.insert(PathKey(candidate));
                entry.fileName = std::move(candidate);
                break;
            }
        }
    }
}

std::vector<IndexRecord> EntryList::IndexRecords() const
{
    std::vector<IndexRecord> records;
    records.reserve(m_entries.size());
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        IndexRecord record;
        record.startLba = m_indexWords[i].value_or(m_entries[i].startLba);
        records.push_back(record);
    }
    if (!records.empty()) {
        if (m_firstIndexWord)
            records[0].startLba = *m_firstIndexWord;
        if (m_multiPartWord) {
            records[0].word1 = 1;
            records[0].word2 = *m_multiPartWord;
        }
    }
    return records;
}

} // namespace kelvo

#include "OperationsFixture.h"

#include "relinker/list/LoadList.h"

namespace opstest {

std::string RecordingRelinkerFeedback::LastPane(int pane) const
{
    for (auto it = panes.rbegin(); it != panes.rend(); ++it) {
        if (it->first == pane)
            return it->second;
    }
    return {};
}

std::string PatternBytes(std::size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + seed) & 0xFF);
    return bytes;
}

void OperationsTest::MakeImage(const std::string& name, const std::string& bytes)
{
    dir.Write(name, bytes);
}

void OperationsTest::MakeList(const std::string& listName, const std::string& listText)
{
    dir.Write(listName, listText);
    list.folder = dir.Path();
    list.listName = listName;
    const LoadOutcome loaded = LoadList(list, feedback);
    ASSERT_TRUE(loaded.ok) << loaded.text;
}

void OperationsTest::Tick(std::initializer_list<std::size_t> rows)
{
    for (const std::size_t row : rows)
        list.rows.SetTicked(row, true);
}

std::string OperationsTest::EntryFile(const std::string& relative) const
{
    return list.ExtractionFolder() + relative;
}

std::vector<bool> OperationsTest::Ticks() const
{
    std::vector<bool> ticks;
    for (std::size_t row = 0; row < list.rows.RowCount(); ++row)
        ticks.push_back(list.rows.IsTicked(row));
    return ticks;
}

} // namespace opstest

#include "ListWalk.h"

#include "BinaryFile.h"

bool ListWalk::Open(const std::string& listPath, int columns, std::uint64_t maxLines)
{
    m_columns = columns;
    m_maxLines = maxLines;
    m_read = 0;
    return m_reader.Open(listPath);
}

bool ListWalk::Next(LbaListEntry& entry)
{
    if (m_read >= m_maxLines)
        return false;
    std::string line, error;
    if (!m_reader.NextLine(line))
        return false;
    if (!ParseLbaListLine(line, m_columns, entry, error) || entry.fileName.empty())
        return false;
    ++m_read;
    return true;
}

bool ReadIndexHead(const std::string& indexPath, IndexHead& head, std::uint64_t& size)
{
    BinaryFile index;
    if (!index.OpenRead(indexPath) || !index.Size(size))
        return false;
    head.records = size / kIndexRecordSize;
    if (head.records > 0) {
        unsigned char bytes[kIndexRecordSize];
        if (!index.ReadAt(0, bytes, sizeof bytes))
            return false;
        head.first = DecodeIndexRecord(bytes);
        head.multiPart = head.first.IsMultiPart();
    }
    return true;
}

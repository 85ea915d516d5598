#include "LbaIndex.h"

#include "ByteOrder.h"

#include "BinaryFile.h"

void EncodeIndexRecord(const IndexRecord& record, unsigned char out[kIndexRecordSize])
{
    kelvo::StoreLE32(out, record.startLba);
    kelvo::StoreLE32(out + 4, record.word1);
    kelvo::StoreLE32(out + 8, record.word2);
}

IndexRecord DecodeIndexRecord(const unsigned char in[kIndexRecordSize])
{
    return IndexRecord{kelvo::LoadLE32(in), kelvo::LoadLE32(in + 4), kelvo::LoadLE32(in + 8)};
}

bool ReadLbaIndex(const std::string& path, std::vector<IndexRecord>& records)
{
    std::string bytes;
    if (!ReadWholeFile(path, bytes))
        return false;
    records.clear();
    const std::size_t count = bytes.size() / kIndexRecordSize;
    records.reserve(count);
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    for (std::size_t i = 0; i < count; ++i)
        records.push_back(DecodeIndexRecord(data + i * kIndexRecordSize));
    return true;
}

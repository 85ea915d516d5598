#include "LbaIndex.h"

#include "ByteOrder.h"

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

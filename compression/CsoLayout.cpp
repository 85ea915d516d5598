#include "CsoLayout.h"

#include "ByteOrder.h"

#include <algorithm>

namespace {

// Entries read at once when the whole index is checked.
constexpr std::size_t kIndexPiece = 64 * 1024;

std::uint64_t PositionOf(const CsoLayout& layout, std::uint32_t entry)
{
    return static_cast<std::uint64_t>(entry & CsoHeader::kPositionMask) << layout.header.indexShift;
}

bool HeaderInRange(const CsoHeader& header)
{
    return header.imageLength != 0 && header.blockSize != 0 && header.blockSize <= CsoHeader::kMaxBlockSize
        && header.indexShift <= CsoHeader::kMaxIndexShift;
}

// True when an index of count + 1 entries fits in the file.
bool IndexFits(std::uint64_t count, std::uint64_t fileSize)
{
    return fileSize >= CsoHeader::kSize && count < (fileSize - CsoHeader::kSize) / 4;
}

// Whether a file whose image ends inside a block holds only the whole blocks,
// as older writers made it; kept is laid out as if it held the partial one.
// Such a file starts its data where the longer index would still run; or,
// with the blocks aligned by the index shift, the data starts further on and
// the longer index cannot be right at its end: the shorter one's closing
// entry ends the file, and the entry after it, in the gap before the data,
// points back before it. Files that keep the partial block never match.
bool DropsPartialBlock(const BinaryFile& file, const CsoLayout& kept, std::uint32_t firstEntry)
{
    if (PositionOf(kept, firstEntry) < kept.IndexEnd())
        return true;
    if (!IndexFits(kept.blockCount, kept.fileSize))
        return false;
    std::vector<std::uint32_t> last;
    if (!ReadCsoIndex(file, kept.blockCount - 1, 1, last))
        return false;
    const std::uint64_t dataEnd = PositionOf(kept, last[0]);
    return dataEnd == kept.fileSize && PositionOf(kept, last[1]) < dataEnd;
}

} // namespace

std::uint32_t CsoLayout::NeededBytes(std::uint64_t block) const
{
    const std::uint64_t start = block * header.blockSize;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(header.blockSize, outputLength - start));
}

CsoLayoutFault ReadCsoLayout(const BinaryFile& file, CsoLayout& layout)
{
    layout = CsoLayout{};
    CsoHeader::Bytes bytes{};
    if (!file.Size(layout.fileSize) || layout.fileSize < bytes.size() || !file.ReadAt(0, bytes.data(), bytes.size()))
        return CsoLayoutFault::ShortHeader;
    if (!CsoHeader::Decode(bytes, layout.header) || !HeaderInRange(layout.header))
        return CsoLayoutFault::NotCso;

    const std::uint64_t wholeBlocks = layout.header.imageLength / layout.header.blockSize;
    const bool partial = layout.header.imageLength % layout.header.blockSize != 0;
    layout.blockCount = wholeBlocks + (partial ? 1 : 0);
    layout.outputLength = layout.header.imageLength;
    if (partial) {
        std::vector<std::uint32_t> first;
        if (!ReadCsoIndex(file, 0, 0, first))
            return CsoLayoutFault::ShortIndex;
        if (DropsPartialBlock(file, layout, first[0])) {
            layout.blockCount = wholeBlocks;
            layout.outputLength = wholeBlocks * layout.header.blockSize;
        }
    }
    if (!IndexFits(layout.blockCount, layout.fileSize))
        return CsoLayoutFault::ShortIndex;
    return CsoLayoutFault::None;
}

bool ReadCsoIndex(const BinaryFile& file, std::uint64_t first, std::size_t count, std::vector<std::uint32_t>& entries)
{
    std::vector<std::uint8_t> bytes(4 * (count + 1));
    if (!file.ReadAt(CsoHeader::kSize + 4 * first, bytes.data(), bytes.size()))
        return false;
    entries.resize(count + 1);
    for (std::size_t i = 0; i <= count; ++i)
        entries[i] = kelvo::LoadLE32(bytes.data() + 4 * i);
    return true;
}

bool LocateCsoBlock(const CsoLayout& layout, std::uint64_t block, std::uint32_t entry, std::uint32_t next,
                    CsoBlock& located)
{
    const std::uint64_t position = PositionOf(layout, entry);
    const std::uint64_t end = PositionOf(layout, next);
    if (position < layout.IndexEnd() || end < position || end > layout.fileSize)
        return false;
    located.position = position;
    located.stored = (entry & CsoHeader::kStoredFlag) != 0;
    if (located.stored) {
        const std::uint64_t room = std::min<std::uint64_t>(layout.header.blockSize, layout.fileSize - position);
        located.length = static_cast<std::uint32_t>(room);
        return located.length >= layout.NeededBytes(block);
    }
    if (end - position > layout.MaxBlockData())
        return false;
    located.length = static_cast<std::uint32_t>(end - position);
    return true;
}

CsoLayoutFault CheckCsoIndex(const BinaryFile& file, const CsoLayout& layout, std::uint64_t& badBlock)
{
    std::vector<std::uint32_t> entries;
    for (std::uint64_t first = 0; first < layout.blockCount; first += kIndexPiece) {
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(kIndexPiece, layout.blockCount - first));
        if (!ReadCsoIndex(file, first, count, entries)) {
            badBlock = first;
            return CsoLayoutFault::ShortIndex;
        }
        for (std::size_t i = 0; i < count; ++i) {
            CsoBlock located;
            if (!LocateCsoBlock(layout, first + i, entries[i], entries[i + 1], located)) {
                badBlock = first + i;
                return CsoLayoutFault::BadEntry;
            }
        }
    }
    return CsoLayoutFault::None;
}

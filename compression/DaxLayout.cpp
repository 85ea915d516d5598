#include "DaxLayout.h"

#include "ByteOrder.h"

#include <algorithm>

namespace {

// Frames read at once when the whole table is checked.
constexpr std::size_t kTablePiece = 64 * 1024;

} // namespace

DaxLayoutFault ReadDaxLayout(const BinaryFile& file, DaxLayout& layout)
{
    layout = DaxLayout{};
    DaxHeader::Bytes bytes{};
    if (!file.Size(layout.fileSize) || layout.fileSize < bytes.size() || !file.ReadAt(0, bytes.data(), bytes.size())
        || !DaxHeader::Decode(bytes, layout.header))
        return DaxLayoutFault::NotDax;
    if (layout.header.TablesEnd() > layout.fileSize)
        return DaxLayoutFault::ShortTables;
    return DaxLayoutFault::None;
}

bool ReadDaxFrames(const BinaryFile& file, const DaxLayout& layout, std::uint64_t first, std::size_t count,
                   std::vector<FilePiece>& frames)
{
    const std::uint64_t frameCount = layout.header.FrameCount();
    std::vector<std::uint8_t> offsets(4 * count);
    std::vector<std::uint8_t> lengths(2 * count);
    if (!file.ReadAt(DaxHeader::kSize + 4 * first, offsets.data(), offsets.size())
        || !file.ReadAt(DaxHeader::kSize + 4 * frameCount + 2 * first, lengths.data(), lengths.size()))
        return false;
    frames.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        frames[i] = FilePiece{kelvo::LoadLE32(offsets.data() + 4 * i), kelvo::LoadLE16(lengths.data() + 2 * i)};
    return true;
}

DaxLayoutFault CheckDaxFrame(const DaxLayout& layout, const FilePiece& frame)
{
    if (frame.length > DaxHeader::kMaxFrameData)
        return DaxLayoutFault::LongFrame;
    if (frame.position + frame.length > layout.fileSize)
        return DaxLayoutFault::FramePastEnd;
    return DaxLayoutFault::None;
}

DaxLayoutFault CheckDaxFrames(const BinaryFile& file, const DaxLayout& layout, std::uint64_t& badFrame)
{
    const std::uint64_t frameCount = layout.header.FrameCount();
    std::vector<FilePiece> frames;
    for (std::uint64_t first = 0; first < frameCount; first += kTablePiece) {
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(kTablePiece, frameCount - first));
        if (!ReadDaxFrames(file, layout, first, count, frames)) {
            badFrame = first;
            return DaxLayoutFault::ShortTables;
        }
        for (std::size_t i = 0; i < count; ++i) {
            if (const DaxLayoutFault fault = CheckDaxFrame(layout, frames[i]); fault != DaxLayoutFault::None) {
                badFrame = first + i;
                return fault;
            }
        }
    }
    return DaxLayoutFault::None;
}

// Units of a program stream as the movie extractors step over them. Numbers
// are big-endian.
//
//   offset  size  field
//   0       3     start-code prefix 00 00 01 (not checked: the games' files
//                 are trusted this far, and a stray byte only shifts the walk)
//   3       1     code byte
//   4       2     L, bytes of the unit after offset 6 (the clock reference
//                 for a pack header, not used there)
//   6       2     packet flags (not used)
//   8       1     H, bytes of optional header data
//   9 + H         video payload, L - 3 - H bytes
//
//   code          next unit at   copied
//   BA pack       S + 14         (fixed MPEG-2 pack; its stuffing is not looked at)
//   BB BD BE BF   S + 6 + L
//   E0 video      S + 6 + L      the payload
//   B9 end        PS2: stop; PSP: S + 6
//   anything else S + 6          (an audio unit C0 is walked into, not skipped)
#include "ProgramStreamWalk.h"

#include "MessagePump.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::uint8_t kPackHeader = 0xBA;
constexpr std::uint8_t kEndCode = 0xB9;
constexpr std::uint8_t kVideoStream0 = 0xE0;
constexpr std::uint64_t kPackHeaderSize = 14;
constexpr std::uint64_t kUnitHeadSize = 6;   // prefix, code, length
constexpr std::uint64_t kPacketHeadSize = 9; // ... and the two flags and H

bool SkippedByLength(std::uint8_t code)
{
    return code == 0xBB || code == 0xBD || code == 0xBE || code == 0xBF;
}

// Reads through a window of the input so the walk does not make a system call
// for every few bytes.
class WindowedReader {
public:
    static constexpr std::size_t kWindow = 1u << 20;

    WindowedReader(const BinaryFile& file, std::uint64_t size) : m_file(file), m_size(size) {}

    // length bytes at offset, which the caller has checked lie inside the
    // file; nullptr when the read failed.
    const unsigned char* At(std::uint64_t offset, std::size_t length)
    {
        if (offset < m_start || offset + length > m_start + m_buffer.size()) {
            const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(kWindow, m_size - offset));
            m_buffer.resize(take);
            if (!m_file.ReadAt(offset, m_buffer.data(), take)) {
                m_buffer.clear();
                return nullptr;
            }
            m_start = offset;
        }
        return m_buffer.data() + (offset - m_start);
    }

private:
    const BinaryFile& m_file;
    std::uint64_t m_size;
    std::uint64_t m_start = 0;
    std::vector<unsigned char> m_buffer;
};

// Collects payload bytes and writes them in large pieces.
class BufferedWriter {
public:
    explicit BufferedWriter(BinaryFile& file) : m_file(file) { m_buffer.reserve(kFlushAt); }

    bool Append(const unsigned char* bytes, std::size_t length)
    {
        m_buffer.insert(m_buffer.end(), bytes, bytes + length);
        return m_buffer.size() < kFlushAt || Flush();
    }

    bool Flush()
    {
        const bool ok = m_buffer.empty() || m_file.Write(m_buffer.data(), m_buffer.size());
        m_buffer.clear();
        return ok;
    }

private:
    static constexpr std::size_t kFlushAt = 1u << 20;
    BinaryFile& m_file;
    std::vector<unsigned char> m_buffer;
};

unsigned ReadU16BE(const unsigned char* bytes)
{
    return bytes[0] * 256u + bytes[1];
}

} // namespace

WalkOutcome CopyVideoPayloads(const BinaryFile& input, std::uint64_t inputSize, const ProgramStreamWalk& walk,
                              BinaryFile& output)
{
    WindowedReader reader(input, inputSize);
    BufferedWriter writer(output);
    std::uint64_t position = walk.firstUnit;

    // Every step moves forward by at least 6 bytes, so the walk ends at the end
    // of the file at the latest, also in a stream that never meets its end code.
    while (position < inputSize) {
        const std::uint64_t start = position;
        const std::uint64_t left = inputSize - start;
        // A fragment too short for a code byte is the end of the stream.
        if (left < 4)
            break;
        const unsigned char* head = reader.At(start, static_cast<std::size_t>(std::min(left, kPacketHeadSize)));
        if (!head)
            return {WalkEnd::ReadFailed, start};
        const std::uint8_t code = head[3];

        if (code == kEndCode && walk.stopsAtEndCode)
            break;
        if (code == kPackHeader) {
            position = start + kPackHeaderSize;
        } else if (SkippedByLength(code) || code == kVideoStream0) {
            if (left < kUnitHeadSize) {
                if (code == kVideoStream0)
                    return {WalkEnd::DamagedPacket, start};
                break;
            }
            const std::uint64_t length = ReadU16BE(head + 4);
            position = start + kUnitHeadSize + length;
            if (code == kVideoStream0) {
                // A packet whose header data or payload runs past its own length
                // or the file would copy bytes that are not there.
                if (left < kPacketHeadSize || kUnitHeadSize + length > left)
                    return {WalkEnd::DamagedPacket, start};
                const std::uint64_t headerData = head[8];
                if (length < 3 + headerData)
                    return {WalkEnd::DamagedPacket, start};
                std::uint64_t from = start + kPacketHeadSize + headerData;
                std::uint64_t rest = length - 3 - headerData;
                while (rest > 0) {
                    const std::size_t piece = static_cast<std::size_t>(std::min<std::uint64_t>(rest, 2048));
                    const unsigned char* bytes = reader.At(from, piece);
                    if (!bytes)
                        return {WalkEnd::ReadFailed, start};
                    if (!writer.Append(bytes, piece))
                        return {WalkEnd::WriteFailed, start};
                    from += piece;
                    rest -= piece;
                }
                PumpMessages();
            }
        } else {
            position = start + kUnitHeadSize;
        }
        PumpMessages();
    }
    if (!writer.Flush())
        return {WalkEnd::WriteFailed, position};
    return {};
}

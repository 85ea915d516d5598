/*
 * Locates a compressed directory by trying zlib headers from the archive's end backwards, and
 * writes such a stream back. InflateDirectory hands each candidate offset to Inflate, which
 * reports a bad stream as an Attempt instead of failing, so the search can go on; a write error
 * ends the call at once. Output reaches the target before a candidate is known to be good, so the
 * target is emptied after each failed one. DeflateDirectory works apart from the search and writes
 * at explicit offsets. Both directions move data through 64 KiB buffers and pump messages as they
 * go.
 */
#include "ArcDirectoryStream.h"

#include "MessagePump.h"
#include "PluginFailure.h"
#include "ZlibStream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

namespace arc {

namespace {

constexpr std::size_t kChunk = 1 << 16;
constexpr std::uint64_t kCandidateStep = 16;
constexpr char kZlibHeader[] = "\x78\x9C";
constexpr char kMagic[] = "ARCH";
constexpr std::size_t kMagicLength = 4;

enum class Outcome { Directory, NotArch, TooLarge, ZlibFailed };

// zlibResult carries meaning only with ZlibFailed; FailWith turns it into the user's message.
struct Attempt {
    Outcome outcome = Outcome::Directory;
    int zlibResult = Z_OK;
};

// The zlib texts the users know, with the result in brackets.
std::string ZlibMessage(int result)
{
    const char* text = "zlib error";
    switch (result) {
    case Z_VERSION_ERROR: text = "zlib version mismatch!"; break;
    case Z_MEM_ERROR: text = "out of memory"; break;
    case Z_DATA_ERROR: text = "invalid or incomplete deflate data"; break;
    case Z_STREAM_ERROR: text = "invalid compression level"; break;
    default: break;
    }
    return std::string("zlib 1.2.3 : ") + text + " [" + std::to_string(result) + "]\n";
}

Attempt Inflate(kelvo::InputFile& archive, std::uint64_t start, BinaryFile& target, const std::string& directoryPath)
{
    ZlibStream stream;
    if (const int started = stream.StartInflate(ZlibFraming::Zlib); started != Z_OK)
        return {Outcome::ZlibFailed, started};
    z_stream& zlib = stream.Get();
    std::vector<unsigned char> in(kChunk), out(kChunk);
    std::string head;
    std::uint64_t offset = start, written = 0;
    // Cleared when a round fills the output buffer: zlib may still hold output then, so the next
    // round runs without new input, even at the end of the archive.
    bool wantsInput = true;
    for (int result = Z_OK; result != Z_STREAM_END;) {
        // Output that filled the buffer may have more behind it without new input.
        if (zlib.avail_in == 0 && wantsInput) {
            // The stream must end inside the file.
            if (offset == archive.Size())
                return {Outcome::ZlibFailed, Z_DATA_ERROR};
            const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, archive.Size() - offset));
            archive.Read(offset, in.data(), length);
            offset += length;
            zlib.next_in = in.data();
            zlib.avail_in = static_cast<uInt>(length);
        }
        zlib.next_out = out.data();
        zlib.avail_out = static_cast<uInt>(out.size());
        result = inflate(&zlib, Z_NO_FLUSH);
        if (result == Z_NEED_DICT)
            return {Outcome::ZlibFailed, Z_DATA_ERROR};
        // Z_BUF_ERROR only means that this call could make no progress, as when the previous round
        // filled the output exactly and nothing was left behind it. The next round then reads more
        // input.
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
            return {Outcome::ZlibFailed, result};
        const std::size_t produced = out.size() - zlib.avail_out;
        wantsInput = zlib.avail_out != 0;
        // No output although input is left: no new input would be read, so the loop would never
        // end.
        if (result == Z_BUF_ERROR && produced == 0 && zlib.avail_in != 0)
            return {Outcome::ZlibFailed, Z_DATA_ERROR};
        // The first four bytes may arrive over several rounds, so they are collected here.
        if (head.size() < kMagicLength) {
            head.append(reinterpret_cast<const char*>(out.data()), std::min(produced, kMagicLength - head.size()));
            if (head.size() == kMagicLength && head != kMagic)
                return {Outcome::NotArch, Z_OK};
        }
        // Subtracting keeps the test from overflowing, as written never exceeds the limit. With
        // written at 0xFFFFFFF0, 15 more bytes fit and 16 give TooLarge.
        if (produced > kLargestDirectory - written)
            return {Outcome::TooLarge, Z_OK};
        if (produced != 0 && !target.Write(out.data(), produced))
            kelvo::Fail("Code 105w - Error Writing %s: %s", directoryPath.c_str(), std::strerror(errno));
        written += produced;
        PumpMessages();
    }
    // A stream that ends before four bytes came out never met the test in the loop and is refused
    // here.
    return {head == kMagic ? Outcome::Directory : Outcome::NotArch, Z_OK};
}

[[noreturn]] void FailWith(const Attempt& attempt, kelvo::InputFile& archive, const std::string& directoryPath)
{
    switch (attempt.outcome) {
    case Outcome::NotArch:
        kelvo::Fail("Code 105a - invalid file header %s", directoryPath.c_str());
    case Outcome::TooLarge:
        kelvo::Fail("Code 105o - Error!!! the directory of %s inflates to more than the 4 GiB a list can address",
                    archive.Path().c_str());
    case Outcome::ZlibFailed:
    case Outcome::Directory:
        break;
    }
    kelvo::Fail("%s", ZlibMessage(attempt.zlibResult).c_str());
}

} // namespace

void InflateDirectory(kelvo::InputFile& archive, BinaryFile& target, const std::string& directoryPath)
{
    std::optional<Attempt> nearest;
    // Steps count from the end, so start itself need not be a multiple of 16: a 100-byte archive
    // is tried at 84, 68 and so on down to 4. The bound keeps the subtraction from wrapping.
    for (std::uint64_t back = kCandidateStep; back <= archive.Size(); back += kCandidateStep) {
        const std::uint64_t start = archive.Size() - back;
        // True once per 4096 candidates, or every 64 KiB.
        if (back % (kCandidateStep << 12) == 0)
            PumpMessages();
        if (!archive.Matches(start, std::string_view(kZlibHeader, 2)))
            continue;
        const Attempt attempt = Inflate(archive, start, target, directoryPath);
        if (attempt.outcome == Outcome::Directory)
            return;
        if (!target.Truncate(0))
            kelvo::Fail("Code 105w - Error Writing %s: %s", directoryPath.c_str(), std::strerror(errno));
        // Later failures don't replace the first, which lies closest to the end.
        if (!nearest)
            nearest = attempt;
    }
    if (!nearest)
        kelvo::Fail("Code 105d - Error!!! no directory in %s: no zlib stream (78 9C) starts a multiple of 16 bytes "
                    "before its end",
                    archive.Path().c_str());
    FailWith(*nearest, archive, directoryPath);
}

std::uint64_t DeflateDirectory(const BinaryFile& source, const std::string& sourcePath, std::uint64_t length,
                               BinaryFile& target, const std::string& targetPath, std::uint64_t at)
{
    ZlibStream stream;
    if (const int started = stream.StartDeflate(Z_DEFAULT_COMPRESSION, ZlibFraming::Zlib); started != Z_OK)
        kelvo::Fail("%s", ZlibMessage(started).c_str());
    z_stream& zlib = stream.Get();
    std::vector<unsigned char> in(kChunk), out(kChunk);
    std::uint64_t read = 0, written = 0;
    int result = Z_OK;
    do {
        const auto chunk = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, length - read));
        if (!source.ReadAt(read, in.data(), chunk))
            kelvo::Fail("Code 403r - Error Reading %s: %s", sourcePath.c_str(), std::strerror(errno));
        read += chunk;
        zlib.next_in = in.data();
        zlib.avail_in = static_cast<uInt>(chunk);
        // The last chunk carries Z_FINISH: 70000 bytes go in as 65536 with Z_NO_FLUSH, then 4464
        // with Z_FINISH.
        const int flush = read == length ? Z_FINISH : Z_NO_FLUSH;
        // Repeats while the output comes back full, since deflate may then still hold input or
        // pending output; leaving earlier would let the next chunk overwrite unread input.
        do {
            zlib.next_out = out.data();
            zlib.avail_out = static_cast<uInt>(out.size());
            result = deflate(&zlib, flush);
            // Z_BUF_ERROR is let through: it follows when the previous call filled the buffer
            // exactly and had nothing more to give.
            if (result == Z_STREAM_ERROR)
                kelvo::Fail("%s", ZlibMessage(result).c_str());
            const std::size_t produced = out.size() - zlib.avail_out;
            if (produced != 0 && !target.WriteAt(at + written, out.data(), produced))
                kelvo::Fail("Code 401w - Error Writing %s: %s", targetPath.c_str(), std::strerror(errno));
            written += produced;
            PumpMessages();
        } while (zlib.avail_out == 0);
    } while (result != Z_STREAM_END);
    return written;
}

} // namespace arc

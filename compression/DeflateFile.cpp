#include "WholeFileZlib.h"

#include "MessagePump.h"
#include "ZlibFileSteps.h"
#include "ZlibResult.h"
#include "ZlibStream.h"

#include <algorithm>
#include <limits>
#include <vector>
#include <zlib.h>

namespace {

constexpr ZlibBoxTexts kZlibBoxes{"Code 4001 - Error Opening %s", "Code 4002 - Error create %s"};
constexpr ZlibBoxTexts kRawBoxes{"Code 4011 - Error Opening %s", "Code 4012 - Error create %s"};

enum class Framing { Zlib, Raw, Mode3 };

// Deflates the whole source and appends the stream to the target.
int DeflateChunks(const BinaryFile& source, std::uint64_t size, z_stream& stream,
                  BinaryFile& target, std::uint64_t& written)
{
    std::vector<unsigned char> in(kZlibChunkSize);
    std::vector<unsigned char> out(kZlibChunkSize);
    std::uint64_t offset = 0;
    int flush = Z_NO_FLUSH;
    do {
        const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(kZlibChunkSize, size - offset));
        if (!source.ReadAt(offset, in.data(), length))
            return ZlibFailure(kZlibReadOrWriteFailed, kZlibSourceFailed);
        offset += length;
        flush = offset == size ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = in.data();
        stream.avail_in = static_cast<uInt>(length);
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            const int result = deflate(&stream, flush);
            if (result == Z_STREAM_ERROR)
                return result;
            const std::size_t produced = out.size() - stream.avail_out;
            if (!target.Write(out.data(), produced))
                return ZlibFailure(kZlibReadOrWriteFailed, kZlibTargetFailed);
            written += produced;
            PumpMessages();
        } while (stream.avail_out == 0);
    } while (flush != Z_FINISH);
    return kZlibOk;
}

int DeflateWholeFile(const std::string& sourcePath, const std::string& targetPath, int level,
                     Framing framing, const ZlibBoxTexts& boxes,
                     const ZlibMode3Header::KeptBytes& kept, MessageSink& sink)
{
    constexpr std::uint64_t kMaxU32 = std::numeric_limits<std::uint32_t>::max();

    BinaryFile source;
    std::uint64_t size = 0;
    if (const int result = OpenZlibSource(sourcePath, boxes, sink, source, size); result != kZlibOk)
        return result;
    ZlibMode3Header header;
    if (framing == Framing::Mode3) {
        if (size > kMaxU32)
            return ZlibFailure(kZlibMode3TooLarge, kZlibMode3TooLarge);
        header.kept = kept;
        header.uncompressedLength = static_cast<std::uint32_t>(size);
    }

    OutputFile target;
    if (const int result = CreateZlibTarget(targetPath, source, boxes, sink, target); result != kZlibOk)
        return result;
    std::uint64_t written = 0;
    if (framing == Framing::Mode3) {
        // The compressed length is filled in once the stream is written.
        const auto bytes = header.Encode();
        if (!target.File().Write(bytes.data(), bytes.size()))
            return ZlibFailure(kZlibReadOrWriteFailed, kZlibTargetFailed);
    }

    ZlibStream deflater;
    const ZlibFraming streamFraming = framing == Framing::Raw ? ZlibFraming::Raw : ZlibFraming::Zlib;
    if (const int result = deflater.StartDeflate(level, streamFraming); result != Z_OK)
        return result;
    if (const int result = DeflateChunks(source, size, deflater.Get(), target.File(), written); result != kZlibOk)
        return result;

    if (framing == Framing::Mode3) {
        if (written > kMaxU32)
            return ZlibFailure(kZlibMode3TooLarge, kZlibMode3TooLarge);
        header.compressedLength = static_cast<std::uint32_t>(written);
        const auto bytes = header.Encode();
        if (!target.File().WriteAt(0, bytes.data(), bytes.size()))
            return ZlibFailure(kZlibReadOrWriteFailed, kZlibTargetFailed);
    }
    return CommitZlibTarget(target);
}

} // namespace

int DeflateFile(const std::string& source, const std::string& target, int level, MessageSink& sink)
{
    return DeflateWholeFile(source, target, level, Framing::Zlib, kZlibBoxes, {}, sink);
}

int DeflateFileRaw(const std::string& source, const std::string& target, int level, MessageSink& sink)
{
    return DeflateWholeFile(source, target, level, Framing::Raw, kRawBoxes, {}, sink);
}

int DeflateFileMode3(const std::string& source, const std::string& target, int level,
                     std::size_t recordIndex, const Mode3HeaderStore& store, MessageSink& sink)
{
    return DeflateWholeFile(source, target, level, Framing::Mode3, kZlibBoxes, store.Get(recordIndex), sink);
}

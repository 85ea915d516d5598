#include "WholeFileZlib.h"

#include "MessagePump.h"
#include "ZlibFileSteps.h"
#include "ZlibResult.h"
#include "ZlibStream.h"

#include <algorithm>
#include <vector>
#include <zlib.h>

namespace {

constexpr ZlibBoxTexts kZlibBoxes{"Code 3001 - Error Opening %s", "Code 3002 - Error create %s"};
constexpr ZlibBoxTexts kRawBoxes{"Code 3011 - Error Opening %s", "Code 3012 - Error create %s"};

// Inflates the stream that starts at offset start into the target.
int InflateChunks(const BinaryFile& source, std::uint64_t start, std::uint64_t size,
                  z_stream& stream, BinaryFile& target)
{
    std::vector<unsigned char> in(kZlibChunkSize);
    std::vector<unsigned char> out(kZlibChunkSize);
    std::uint64_t offset = start;
    int result = Z_OK;
    // Bytes after the end of the stream are ignored, as zlib's own tools do:
    // containers pad their entries.
    while (result != Z_STREAM_END && offset < size) {
        const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(kZlibChunkSize, size - offset));
        if (!source.ReadAt(offset, in.data(), length))
            return ZlibFailure(kZlibReadOrWriteFailed, kZlibSourceFailed);
        offset += length;
        stream.next_in = in.data();
        stream.avail_in = static_cast<uInt>(length);
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            result = inflate(&stream, Z_NO_FLUSH);
            if (result == Z_NEED_DICT)
                return Z_DATA_ERROR;
            if (result == Z_DATA_ERROR || result == Z_MEM_ERROR || result == Z_STREAM_ERROR)
                return result;
            const std::size_t produced = out.size() - stream.avail_out;
            if (!target.Write(out.data(), produced))
                return ZlibFailure(kZlibReadOrWriteFailed, kZlibTargetFailed);
            PumpMessages();
        } while (stream.avail_out == 0 && result != Z_STREAM_END);
    }
    // A source that ends before its stream is cut short.
    return result == Z_STREAM_END ? kZlibOk : Z_DATA_ERROR;
}

// Checks the head of a MODE3 file; the stream starts right behind it.
int ReadMode3Header(const BinaryFile& source, std::uint64_t size, ZlibMode3Header::KeptBytes& kept)
{
    unsigned char head[ZlibMode3Header::kSize + 2] = {};
    const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof head, size));
    if (!source.ReadAt(0, head, length))
        return ZlibFailure(kZlibReadOrWriteFailed, kZlibSourceFailed);
    std::copy(head, head + kept.size(), kept.begin());
    if (length < 4 || ZlibMode3Header::WordOf(kept) != ZlibMode3Header::kWord)
        return ZlibFailure(kZlibMode3BadWord, kZlibMode3BadWord);
    if (length < sizeof head
        || head[ZlibMode3Header::kSize] != ZlibMode3Header::kStreamStart[0]
        || head[ZlibMode3Header::kSize + 1] != ZlibMode3Header::kStreamStart[1])
        return ZlibFailure(kZlibMode3BadStream, kZlibMode3BadStream);
    return kZlibOk;
}

enum class Framing { Zlib, Raw, Mode3 };

int InflateWholeFile(const std::string& sourcePath, const std::string& targetPath, Framing framing,
                     const ZlibBoxTexts& boxes, std::size_t recordIndex, Mode3HeaderStore* store,
                     MessageSink& sink)
{
    BinaryFile source;
    std::uint64_t size = 0;
    if (const int result = OpenZlibSource(sourcePath, boxes, sink, source, size); result != kZlibOk)
        return result;
    std::uint64_t start = 0;
    if (framing == Framing::Mode3) {
        ZlibMode3Header::KeptBytes kept{};
        if (const int result = ReadMode3Header(source, size, kept); result != kZlibOk)
            return result;
        // Kept only from a file that passed, so a refused one can't spoil a
        // record's bytes for the next rebuild.
        store->Set(recordIndex, kept);
        start = ZlibMode3Header::kSize;
    }

    OutputFile target;
    if (const int result = CreateZlibTarget(targetPath, source, boxes, sink, target); result != kZlibOk)
        return result;
    ZlibStream inflater;
    const ZlibFraming streamFraming = framing == Framing::Raw ? ZlibFraming::Raw : ZlibFraming::Zlib;
    if (const int result = inflater.StartInflate(streamFraming); result != Z_OK)
        return result;
    if (const int result = InflateChunks(source, start, size, inflater.Get(), target.File()); result != kZlibOk)
        return result;
    return CommitZlibTarget(target);
}

} // namespace

int InflateFile(const std::string& source, const std::string& target, MessageSink& sink)
{
    return InflateWholeFile(source, target, Framing::Zlib, kZlibBoxes, 0, nullptr, sink);
}

int InflateFileRaw(const std::string& source, const std::string& target, MessageSink& sink)
{
    return InflateWholeFile(source, target, Framing::Raw, kRawBoxes, 0, nullptr, sink);
}

int InflateFileMode3(const std::string& source, const std::string& target,
                     std::size_t recordIndex, Mode3HeaderStore& store, MessageSink& sink)
{
    return InflateWholeFile(source, target, Framing::Mode3, kZlibBoxes, recordIndex, &store, sink);
}

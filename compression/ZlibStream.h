// One zlib stream, deflating or inflating, ended when it goes away. The
// whole-file routines, the image conversions and the extraction steps all
// drive zlib through it.
//
// A started stream must not move (zlib keeps a pointer back to it), so it is
// neither copied nor moved; keep streams in a container made at its size.
// Aligned to a cache line: worker threads each use one of a vector of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <zlib.h>

enum class ZlibFraming {
    Zlib, // RFC 1950: header and Adler-32 (MODE1, DAX frames as compress2 writes them)
    Raw,  // RFC 1951: no header or checksum (MODE2, CSO blocks)
};

class alignas(64) ZlibStream {
public:
    ZlibStream() = default;
    ~ZlibStream();
    ZlibStream(const ZlibStream&) = delete;
    ZlibStream& operator=(const ZlibStream&) = delete;

    // zlib's result: Z_OK, or Z_STREAM_ERROR for a level it refuses. Memory
    // level 8 and the default strategy, as deflateInit and compress2 use.
    [[nodiscard]] int StartDeflate(int level, ZlibFraming framing);
    [[nodiscard]] int StartInflate(ZlibFraming framing);

    // Back to the state right after the start: the next stream's bytes are
    // those of a fresh one, without setting up zlib's state again.
    int Reset();
    // Frees zlib's state and gives zlib's result (Z_DATA_ERROR when a deflate
    // stream was left unfinished; the memory is freed all the same).
    int End();

    // One whole block from a reset stream with Z_FINISH into capacity bytes.
    // Deflating: Z_STREAM_END when it fitted, Z_OK or Z_BUF_ERROR when the
    // output would be longer. Inflating: Z_STREAM_END when the stream ended
    // inside the data and the output; bytes after its end are ignored.
    [[nodiscard]] int Block(const std::uint8_t* in, std::size_t length, std::uint8_t* out, std::size_t capacity,
                            std::size_t& produced);

    // zlib's message on the stream, or the text of result when there is none.
    const char* Message(int result) const { return MessageOr(zError(result)); }
    // zlib's message on the stream, or fallback when there is none.
    const char* MessageOr(const char* fallback) const { return m_stream.msg ? m_stream.msg : fallback; }

    // For routines that feed the stream chunk by chunk.
    z_stream& Get() { return m_stream; }

private:
    enum class Kind { None, Deflate, Inflate };

    z_stream m_stream{};
    Kind m_kind = Kind::None;
};

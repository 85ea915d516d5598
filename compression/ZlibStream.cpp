#include "ZlibStream.h"

namespace {

int WindowBits(ZlibFraming framing)
{
    return framing == ZlibFraming::Raw ? -MAX_WBITS : MAX_WBITS;
}

} // namespace

ZlibStream::~ZlibStream()
{
    End();
}

int ZlibStream::StartDeflate(int level, ZlibFraming framing)
{
    End();
    const int result = deflateInit2(&m_stream, level, Z_DEFLATED, WindowBits(framing), 8, Z_DEFAULT_STRATEGY);
    if (result == Z_OK)
        m_kind = Kind::Deflate;
    return result;
}

int ZlibStream::StartInflate(ZlibFraming framing)
{
    End();
    const int result = inflateInit2(&m_stream, WindowBits(framing));
    if (result == Z_OK)
        m_kind = Kind::Inflate;
    return result;
}

int ZlibStream::Reset()
{
    switch (m_kind) {
    case Kind::Deflate:
        return deflateReset(&m_stream);
    case Kind::Inflate:
        return inflateReset(&m_stream);
    case Kind::None:
        break;
    }
    return Z_STREAM_ERROR;
}

int ZlibStream::End()
{
    const Kind kind = m_kind;
    m_kind = Kind::None;
    switch (kind) {
    case Kind::Deflate:
        return deflateEnd(&m_stream);
    case Kind::Inflate:
        return inflateEnd(&m_stream);
    case Kind::None:
        break;
    }
    return Z_OK;
}

int ZlibStream::Block(const std::uint8_t* in, std::size_t length, std::uint8_t* out, std::size_t capacity,
                      std::size_t& produced)
{
    produced = 0;
    if (const int reset = Reset(); reset != Z_OK)
        return reset;
    m_stream.next_in = const_cast<Bytef*>(in);
    m_stream.avail_in = static_cast<uInt>(length);
    m_stream.next_out = out;
    m_stream.avail_out = static_cast<uInt>(capacity);
    const int result = m_kind == Kind::Deflate ? deflate(&m_stream, Z_FINISH) : inflate(&m_stream, Z_FINISH);
    produced = capacity - m_stream.avail_out;
    return result;
}

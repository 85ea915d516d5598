// Helpers of the image conversion tests: PSP images made in code, Python
// readers and writers of CSO and DAX built from the formats' layouts (an
// independent implementation through Python's zlib), and folder listings.
#pragma once

#include "ImageConversion.h"
#include "ZlibTestSupport.h"

#include <RecordingFeedback.h>
#include <ScratchFolder.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace imagetest {

// Sectors of zeros, of text and of noise in turn, "PSP" where the check reads it.
inline std::string PspImage(std::size_t length)
{
    static const std::string kText = "PSP_GAME\\USRDIR\\DATA.BIN;1 EBOOT.BIN PARAM.SFO 0123456789 ";
    std::string image(length, '\0');
    std::uint32_t noise = 2024;
    for (std::size_t i = 0; i < length; ++i) {
        switch ((i / 2048) % 3) {
        case 1:
            image[i] = kText[i % kText.size()];
            break;
        case 2:
            noise = noise * 1664525u + 1013904223u;
            image[i] = static_cast<char>(noise >> 24);
            break;
        default:
            break;
        }
    }
    if (length >= 16 * 2048 + 577)
        image.replace(16 * 2048 + 574, 3, "PSP");
    return image;
}

// Noise with "PSP" where the check reads it: deflate shrinks none of its
// blocks, so a CSO stores every one and a DAX frame is one stored block.
inline std::string NoisePspImage(std::size_t length)
{
    std::string image = zlibtest::RandomBytes(length);
    image.replace(16 * 2048 + 574, 3, "PSP");
    return image;
}

inline ConversionRequest Request(const std::string& in, const std::string& out, unsigned threads = 2, int level = 9)
{
    ConversionRequest request;
    request.inputPath = in;
    request.outputPath = out;
    request.threads = threads;
    request.level = level;
    return request;
}

// Names of the files in a folder, sorted; temporary files show up here too.
inline std::vector<std::string> FolderFiles(const kit::ScratchFolder& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// argv: CSO, ISO to write. Checks what our writer puts in the header.
inline const char* kPythonCsoReader = R"(
import struct, sys, zlib
d = open(sys.argv[1], 'rb').read()
magic, hsize, length, bs, ver, shift = struct.unpack_from('<4sIQIBB', d, 0)
assert (magic, hsize, bs, ver, shift) == (b'CISO', 0, 2048, 1, 0), 'header'
n = -(-length // bs)
idx = struct.unpack_from('<%dI' % (n + 1), d, 24)
assert idx[0] == 24 + 4 * (n + 1) and idx[n] == len(d), 'index ends'
out = bytearray()
for i in range(n):
    pos, end = idx[i] & 0x7fffffff, idx[i + 1] & 0x7fffffff
    if idx[i] & 0x80000000:
        assert end - pos == bs, 'stored block %d' % i
        out += d[pos:end]
    else:
        z = zlib.decompressobj(-15)
        block = z.decompress(d[pos:end])
        assert z.eof and not z.unused_data and len(block) == bs, 'block %d' % i
        out += block
open(sys.argv[2], 'wb').write(bytes(out[:length]))
)";

// argv: ISO, CSO to write, block size, index shift, header size, and how
// the last partial block is kept: pad (padded with zeros), short (only its
// bytes) or drop (left out, as older writers do).
inline const char* kPythonCsoWriter = R"(
import struct, sys, zlib
iso = open(sys.argv[1], 'rb').read()
bs, shift, hsize, tail = int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]), sys.argv[6]
n = len(iso) // bs if tail == 'drop' else -(-len(iso) // bs)
align = 1 << shift
pos = -(-(24 + 4 * (n + 1)) // align) * align
body, idx = bytearray(), []
for i in range(n):
    block = iso[i * bs:(i + 1) * bs]
    if tail == 'pad':
        block = block.ljust(bs, b'\0')
    c = zlib.compressobj(9, zlib.DEFLATED, -15)
    z = c.compress(block) + c.flush()
    flag = 0
    if len(z) >= bs:
        z, flag = block, 0x80000000
    z += bytes(-len(z) % align)
    idx.append((pos >> shift) | flag)
    body += z
    pos += len(z)
idx.append(pos >> shift)
head = struct.pack('<4sIQIBBH', b'CISO', hsize, len(iso), bs, 1, shift, 0) + struct.pack('<%dI' % len(idx), *idx)
open(sys.argv[2], 'wb').write(head + bytes((idx[0] << shift) - len(head)) + body)
)";

// argv: DAX, ISO to write.
inline const char* kPythonDaxReader = R"(
import struct, sys, zlib
d = open(sys.argv[1], 'rb').read()
magic, length = struct.unpack_from('<II', d, 0)
assert magic == 0x00584144 and d[8:32] == bytes(24), 'header'
f = -(-length // 8192)
offs = struct.unpack_from('<%dI' % f, d, 32)
lens = struct.unpack_from('<%dH' % f, d, 32 + 4 * f)
assert f == 0 or offs[0] == 32 + 6 * f, 'first frame'
out = bytearray()
for k in range(f):
    frame = zlib.decompress(d[offs[k]:offs[k] + lens[k]])
    assert len(frame) == min(8192, length - 8192 * k), 'frame %d' % k
    out += frame
assert offs[-1] + lens[-1] == len(d) if f else len(d) == 32, 'end of data'
open(sys.argv[2], 'wb').write(bytes(out))
)";

// argv: ISO, DAX to write, and the order of the frames' data in the file:
// forward or backward.
inline const char* kPythonDaxWriter = R"(
import struct, sys, zlib
iso = open(sys.argv[1], 'rb').read()
f = -(-len(iso) // 8192)
frames = [zlib.compress(iso[k * 8192:(k + 1) * 8192], 9) for k in range(f)]
order = list(range(f)) if sys.argv[3] == 'forward' else list(reversed(range(f)))
offs, pos, body = [0] * f, 32 + 6 * f, bytearray()
for k in order:
    offs[k] = pos
    body += frames[k]
    pos += len(frames[k])
head = struct.pack('<II24x', 0x00584144, len(iso))
tables = struct.pack('<%dI' % f, *offs) + struct.pack('<%dH' % f, *[len(x) for x in frames])
open(sys.argv[2], 'wb').write(head + tables + body)
)";

// Runs a Python program; an empty text when it succeeded, else its output.
inline std::string Python(const char* program, const std::vector<std::string>& args)
{
    const zlibtest::PythonRun run = zlibtest::RunPython(program, args);
    return run.status == 0 ? std::string() : run.output.empty() ? "python3 failed" : run.output;
}

} // namespace imagetest

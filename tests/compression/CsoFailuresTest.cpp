// How "iso2cso" and "cso2iso" refuse what they cannot convert: the box, no
// output, and an existing file of the output's name left as it was.
#include "ImageTestSupport.h"

#include <FixtureBytes.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace {

using imagetest::FolderFiles;
using imagetest::PspImage;
using imagetest::Request;

// Feeds the CSO converters damaged or unsuitable input and checks the error box, the failed
// outcome and the files left in the folder. Broken CSOs come from two sources: GoodCso is a real
// conversion whose bytes PutU32 or a cut then damages, while BuildCso assembles a file around
// blocks from RawDeflate when the block data itself has to be wrong. Tables pair each input with
// the box it must produce, and one parameterized test per direction runs them. An older file waits
// under the output's name in those tests, so a refusal that touches it is noticed.
std::string RawDeflate(const std::string& plain)
{
    z_stream stream{};
    // Negative window bits select raw deflate, without the zlib header and checksum, which is the
    // form CSO blocks have.
    deflateInit2(&stream, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::string out(plain.size() + 64, '\0');
    // The cast is needed where zlib declares next_in without const; deflate only reads from it.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
    stream.avail_in = static_cast<uInt>(plain.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    // A single call finishes the stream, since the buffer has 64 bytes more than the short inputs
    // used here.
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// A CSO of 2048-byte blocks from the given block data, each compressed.
std::string BuildCso(std::uint64_t imageLength, const std::vector<std::string>& blocks)
{
    kit::FixtureBytes cso;
    // 24 bytes: magic, header size, the length as a low and a high half, block size, version,
    // index shift and two zero bytes.
    cso.Raw("CISO").U32LE(0).U32LE(static_cast<std::uint32_t>(imageLength)).U32LE(0).U32LE(2048).U8(1).U8(0).U16LE(0);
    // There is one entry more than there are blocks. Two blocks give 24 + 4 * 3 = 36 as the first
    // position.
    std::uint32_t position = static_cast<std::uint32_t>(24 + 4 * (blocks.size() + 1));
    for (const std::string& block : blocks) {
        // The top bit stays clear, so every block is read as deflated.
        cso.U32LE(position);
        position += static_cast<std::uint32_t>(block.size());
    }
    // The closing entry is the file's length and tells where the last block ends.
    cso.U32LE(position);
    for (const std::string& block : blocks)
        cso.Raw(block);
    return cso.Bytes();
}

// Overwrites four bytes in little-endian order; offset + 3 must lie inside the string. In a CSO,
// offset 8 is the low half of the image length, 12 the high half, 16 the block size, and 24 + 4 *
// n index entry n.
void PutU32(std::string& bytes, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<char>(value >> (8 * i));
}

// The CSO of a 20-block image: zeros, text, noise in turn; block 19 is text.
const std::string& GoodCso()
{
    // Converted once, on the first call, and then shared. Cases that alter bytes work on a copy.
    static const std::string cso = [] {
        kit::ScratchFolder folder;
        const std::string iso = folder.Write("game.iso", PspImage(2048 * 20));
        kit::RecordingFeedback feedback;
        ConvertIsoToCso(Request(iso, folder.File("game.cso")), feedback);
        return folder.Read("game.cso");
    }();
    return cso;
}

struct BrokenCso {
    const char* name;
    // Runs inside the test and not while the table is built, so no conversion takes place during
    // static initialization.
    std::function<std::string()> make;
    const char* box; // the box's text up to the path or the end
};

void PrintTo(const BrokenCso& cso, std::ostream* out)
{
    *out << cso.name;
}

// The good file has 21 index entries, from byte 24 to 108. IndexCut keeps four of them.
// IndexLongerThanFile sets the high half of the length, which asks for over two million blocks.
// DataBeforeIndexEnd puts block 0 at 40, inside the index. In NotDeflate the leading 0xFF sets
// both block type bits, a type that deflate reserves.
const BrokenCso kBrokenCsos[] = {
    {"ShortHeader", [] { return GoodCso().substr(0, 10); }, "Code 11010e - Error Opening "},
    {"BadMagic", [] { std::string c = GoodCso(); c[3] = 'X'; return c; }, "Code 11011 - ciso file format error "},
    {"ZeroLength", [] { std::string c = GoodCso(); PutU32(c, 8, 0); return c; }, "Code 11011 - ciso file format error "},
    {"ZeroBlockSize", [] { std::string c = GoodCso(); PutU32(c, 16, 0); return c; }, "Code 11011 - ciso file format error "},
    {"HugeBlockSize", [] { std::string c = GoodCso(); PutU32(c, 16, 1u << 24); return c; }, "Code 11011 - ciso file format error "},
    {"HugeShift", [] { std::string c = GoodCso(); c[21] = 40; return c; }, "Code 11011 - ciso file format error "},
    {"IndexCut", [] { return GoodCso().substr(0, 40); }, "Code 1105-file read error "},
    {"IndexLongerThanFile", [] { std::string c = GoodCso(); PutU32(c, 12, 1); return c; }, "Code 1105-file read error "},
    {"DecreasingIndex",
     [] {
         std::string c = GoodCso();
         // Block 4 now ends one byte before it starts. The box names block 4, although entry 5 was
         // changed, because an entry also closes the block before it.
         PutU32(c, 24 + 4 * 5, kit::LoadU32LE(c, 24 + 4 * 4) - 1);
         return c;
     },
     "Code 1112-block 4 : the index of "},
    {"DataBeforeIndexEnd", [] { std::string c = GoodCso(); PutU32(c, 24, 40); return c; }, "Code 1112-block 0 : the index of "},
    {"TruncatedData", [] { const std::string& c = GoodCso(); return c.substr(0, c.size() - 10); }, "Code 1112-block 19 : the index of "},
    {"BlockLongerThanTwoBlocks",
     [] {
         std::string c = GoodCso() + std::string(5000, '\0');
         // The closing entry moves to the new end of the file. The span therefore lies wholly
         // inside the file, and only its size, over 5000 bytes against 2 * 2048 = 4096, is wrong.
         PutU32(c, 24 + 4 * 20, static_cast<std::uint32_t>(c.size()));
         return c;
     },
     "Code 1112-block 19 : the index of "},
    {"StoredBlockPastEnd",
     [] {
         // Block 19 is text, compressed to far less than a block.
         std::string c = GoodCso();
         // Marked as stored, the block needs 2048 bytes from its position, but the file ends
         // sooner.
         PutU32(c, 24 + 4 * 19, kit::LoadU32LE(c, 24 + 4 * 19) | 0x80000000u);
         return c;
     },
     "Code 1112-block 19 : the index of "},
    {"PartialBlockClosingEntryBack",
     [] {
         // The image ends inside block 19, which the file keeps; its closing
         // entry points back, so the file is not one that dropped that block.
         std::string c = GoodCso();
         // 39012 bytes still round up to 20 blocks, so the index keeps its 21 entries.
         PutU32(c, 8, 2048 * 19 + 100);
         PutU32(c, 24 + 4 * 20, 0);
         return c;
     },
     "Code 1112-block 19 : the index of "},
    {"NotDeflate", [] { return BuildCso(4096, {RawDeflate(std::string(2048, 'a')), std::string(40, '\xFF')}); },
     "Code 1108-inflate : invalid block type\n"},
    {"BlockInflatesShort", [] { return BuildCso(4096, {RawDeflate(std::string(2048, 'a')), RawDeflate(std::string(1000, 'b'))}); },
     "Code 1109-block 1 : block size error 1000 != 2048\n"},
    {"BlockInflatesLong", [] { return BuildCso(4096, {RawDeflate(std::string(3000, 'a')), RawDeflate(std::string(2048, 'b'))}); },
     "Code 1108-inflate : "},
};

struct CsoToIsoRefuses : ::testing::TestWithParam<BrokenCso> {};

TEST_P(CsoToIsoRefuses, WithItsBoxAndNoOutput)
{
    kit::ScratchFolder folder;
    const std::string cso = folder.Write("game.cso", GetParam().make());
    folder.Write("game.iso", "an older image");
    kit::RecordingFeedback feedback;

    const ConversionResult result = ConvertCsoToIso(Request(cso, folder.File("game.iso")), feedback);

    EXPECT_EQ(result.outcome, ConversionOutcome::Failed);
    ASSERT_EQ(feedback.boxes.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The rest of the box may hold a path that changes from run to run.
    EXPECT_EQ(feedback.boxes[0].first.rfind(GetParam().box, 0), 0u) << feedback.boxes[0].first;
    EXPECT_EQ(folder.Read("game.iso"), "an older image");
    // Also shows that no temporary file was left.
    EXPECT_EQ(FolderFiles(folder), (std::vector<std::string>{"game.cso", "game.iso"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, CsoToIsoRefuses, ::testing::ValuesIn(kBrokenCsos),
                         [](const auto& info) { return std::string(info.param.name); });

struct RefusedIso {
    const char* name;
    std::function<std::string(const kit::ScratchFolder&)> make; // gives the ISO's path
    int level;
    const char* box;
    // When set, the ISO's path must follow the box text directly.
    bool boxEndsWithPath;
};

void PrintTo(const RefusedIso& iso, std::ostream* out)
{
    *out << iso.name;
}

// Lengthens a small PSP image with zeros by truncate, without writing them. The "PSP" mark stays
// in place, so the size is what gets refused.
std::string SparseImage(const kit::ScratchFolder& folder, std::uint64_t length)
{
    const std::string path = folder.Write("game.iso", PspImage(40000));
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value.
    EXPECT_EQ(::truncate(path.c_str(), static_cast<off_t>(length)), 0);
    return path;
}

// The "PSP" mark needs 33345 bytes, so an image of 33343 ends inside its place. zlib takes levels
// up to 9 and therefore refuses 12.
const RefusedIso kRefusedIsos[] = {
    {"Missing", [](auto& f) { return f.File("game.iso"); }, 9, "Code 1001e - Error Opening ", true},
    {"NotPsp", [](auto& f) { return f.Write("game.iso", std::string(40000, 'x')); }, 9,
     "Code 50 PSP - invalid PSP iso  file header  ", true},
    {"TooShortForTheCheck", [](auto& f) { return f.Write("game.iso", PspImage(33343)); }, 9,
     "Code 50 PSP - invalid PSP iso  file header  ", true},
    {"TwoGiB", [](auto& f) { return SparseImage(f, std::uint64_t{1} << 31); }, 9, "Code 1003-Can't get file siz ", false},
    {"LevelZlibRefuses", [](auto& f) { return f.Write("game.iso", PspImage(40000)); }, 12,
     "Code 1005-deflateInitstream error\n", false},
};

struct IsoToCsoRefuses : ::testing::TestWithParam<RefusedIso> {};

TEST_P(IsoToCsoRefuses, WithItsBoxAndNoOutput)
{
    kit::ScratchFolder folder;
    const std::string iso = GetParam().make(folder);
    folder.Write("game.cso", "an older cso");
    kit::RecordingFeedback feedback;

    const ConversionResult result = ConvertIsoToCso(Request(iso, folder.File("game.cso"), 2, GetParam().level), feedback);

    EXPECT_EQ(result.outcome, ConversionOutcome::Failed);
    ASSERT_EQ(feedback.boxes.size(), 1u);
    // The path is known only once make has run, so the expected text is put together here.
    const std::string expected = GetParam().box + std::string(GetParam().boxEndsWithPath ? iso : "");
    EXPECT_EQ(feedback.boxes[0].first.rfind(expected, 0), 0u) << feedback.boxes[0].first;
    EXPECT_EQ(folder.Read("game.cso"), "an older cso");
}

INSTANTIATE_TEST_SUITE_P(Cases, IsoToCsoRefuses, ::testing::ValuesIn(kRefusedIsos),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CsoConversion, RefusesAnOutputThatIsAFolderOrAMissingInput)
{
    kit::ScratchFolder folder;
    const std::string iso = folder.Write("game.iso", PspImage(40000));
    // A folder under the output's name cannot be opened as a file, while the input itself is
    // valid.
    std::filesystem::create_directory(folder.File("game.cso"));
    kit::RecordingFeedback feedback;
    EXPECT_FALSE(ConvertIsoToCso(Request(iso, folder.File("game.cso")), feedback).Succeeded());
    ASSERT_EQ(feedback.boxes.size(), 1u);
    EXPECT_EQ(feedback.boxes[0].first, "Code 10010g - Error create " + folder.File("game.cso"));

    kit::RecordingFeedback missing;
    EXPECT_FALSE(ConvertCsoToIso(Request(folder.File("none.cso"), folder.File("none.iso")), missing).Succeeded());
    ASSERT_EQ(missing.boxes.size(), 1u);
    // A missing CSO gives 11010f, whereas the file with a cut header in the table above gives
    // 11010e.
    EXPECT_EQ(missing.boxes[0].first, "Code 11010f - Error Opening " + folder.File("none.cso"));
    EXPECT_FALSE(folder.Exists("none.iso"));
}

} // namespace

// The walk over synthetic movies: what is copied, what is stepped over, and
// the refusals of damaged or foreign files.
#include "VideoStreamExtraction.h"

#include "ErrorCodeRecord.h"
#include "ProgramStreamBuilder.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

using namespace moviefixture;

namespace {

// Selects both the fixture wrapper in Wrap and the extractor in Extract, so a case cannot pair a
// movie of one format with the other format's walk.
enum class Kind { Pmf, Pss };

// One movie that must be accepted. The expected string is the whole output file, so a byte too
// many fails as surely as a missing one.
struct WalkCase {
    const char* name;
    Kind kind;
    std::string units; // wrapped by PmfFile or PssFile
    std::string expected;
};

// Cases show by name in test lists.
void PrintTo(const WalkCase& walk, std::ostream* out)
{
    *out << walk.name;
}

// The two wrappers shift the units differently: a PMF unit starts behind 2048 header bytes, a PSS
// unit at offset 0. The offsets in the refusal messages and the damage range below depend on this.
std::string Wrap(Kind kind, const std::string& units)
{
    return kind == Kind::Pmf ? PmfFile(units) : PssFile(units);
}

StreamExtractionResult Extract(Kind kind, const std::string& input, const std::string& output)
{
    return kind == Kind::Pmf ? ExtractPmfVideoStream(input, output) : ExtractPssVideoStream(input, output);
}

// The unit is six bytes longer than the argument, because the start code and the length field come
// first: Padding(3) occupies nine bytes.
std::string Padding(std::size_t bytes)
{
    return LengthUnit(0xBE, std::string(bytes, '\xFF'));
}

std::vector<WalkCase> WalkCases()
{
    const std::string a = Counting(100, 1), b = Counting(300, 2), c = Counting(7, 3);
    // Each pack is filled to exactly 2048 bytes: 14 for the pack header, 9 for the packet head,
    // the payload, 6 for the padding head and the rest as padding. For the 100-byte payload the
    // padding is 2048 - 14 - 9 - 100 - 6 = 1919 bytes.
    std::string packs;
    for (const std::string* payload : {&a, &b, &c})
        packs += PackHeader() + VideoPacket(*payload) + Padding(2048 - 14 - 9 - payload->size() - 6);
    // A complete video packet used as the contents of other units. If the walk entered such a unit
    // instead of jumping by its length, this text would show up in the output and fail the
    // comparison.
    const std::string fakeVideo = VideoPacket("must not be copied");
    // Expected payloads stand in file order, not in order of their names: the audio case yields c
    // before a. In the case that never meets its end code, the length 0x1000 asks for a jump of
    // 4096 bytes while just "short" and the end code follow.
    return {
        {"PmfPacksOfPackVideoPadding", Kind::Pmf, packs, a + b + c},
        {"PssPacksOfPackVideoPadding", Kind::Pss, packs, a + b + c},
        {"HeaderDataIsNotPayload", Kind::Pss, VideoPacket(a, "\x21\x00\x01\x00\x01"), a},
        {"PayloadOfOneFullBlock", Kind::Pmf, VideoPacket(Counting(2048, 4)), Counting(2048, 4)},
        {"PayloadOneByteOverABlock", Kind::Pmf, VideoPacket(Counting(2049, 5)), Counting(2049, 5)},
        {"UnitsSkippedByTheirLength", Kind::Pss,
         LengthUnit(0xBB, fakeVideo) + LengthUnit(0xBD, fakeVideo) + Padding(3) + LengthUnit(0xBF, fakeVideo) +
             VideoPacket(a),
         a},
        // Audio (C0) is not skipped as a whole: the walk reads on six bytes in.
        {"AudioUnitIsWalkedInto", Kind::Pmf, LengthUnit(0xC0, VideoPacket(c)) + VideoPacket(a), c + a},
        {"PmfStepsOverAnEndCode", Kind::Pmf, VideoPacket(a) + EndCode() + std::string(2, '\0') + VideoPacket(b), a + b},
        {"PssStopsAtTheFirstEndCode", Kind::Pss, VideoPacket(a) + EndCode() + VideoPacket(b), a},
        {"NoVideoGivesAnEmptyStream", Kind::Pss, PackHeader() + Padding(100), ""},
        {"PmfOfHeaderOnly", Kind::Pmf, "", ""},
        // A jump past the end (and so past the end code) ends the walk there.
        {"PssNeverMeetingItsEndCode", Kind::Pss,
         VideoPacket(a) + std::string("\x00\x00\x01\xBE\x10\x00", 6) + "short", a},
        {"PssOfMisalignedZeros", Kind::Pss, std::string((4u << 20) + 1, '\0'), ""},
        {"PmfOfZerosToTheEnd", Kind::Pmf, std::string(4u << 20, '\0'), ""},
        {"TrailingFragmentOfThreeBytes", Kind::Pmf, VideoPacket(a) + "\x00\x00\x01", a},
    };
}

class WalkTest : public ::testing::TestWithParam<WalkCase> {};

TEST_P(WalkTest, CopiesExactlyTheVideoPayloads)
{
    const WalkCase& walk = GetParam();
    kit::ScratchFolder dir;
    const std::string input = dir.Write("movie", Wrap(walk.kind, walk.units));
    // Leaves a failure on record first, so the checks at the end prove that a successful run
    // resets the flag and the message, not merely that they were empty to begin with.
    WriteErrorCodeRecord("Code x - an earlier failure");

    const StreamExtractionResult result = Extract(walk.kind, input, dir.File("video.m2v"));

    // Stops here on failure, since the output read below would mean nothing; the extractor's
    // message is printed as the reason.
    ASSERT_TRUE(result.succeeded) << result.message;
    EXPECT_EQ(result.outputPath, dir.File("video.m2v"));
    const std::string copied = dir.Read("video.m2v");
    // The sizes are compared on their own so that a mismatch prints two numbers. The contents go
    // through a plain truth check, which keeps kilobytes of binary out of the test log.
    EXPECT_EQ(copied.size(), walk.expected.size());
    EXPECT_TRUE(copied == walk.expected);
    const auto record = ReadErrorCodeRecord();
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->flag, 0);
    EXPECT_EQ(record->message, "");
}

// The case name becomes part of the test's name, so it must be unique within the list and made of
// letters and digits only.
INSTANTIATE_TEST_SUITE_P(Movies, WalkTest, ::testing::ValuesIn(WalkCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Input and message are functions because both contain paths in a scratch folder that does not
// exist until the test body creates it.
struct RefusalCase {
    const char* name;
    Kind kind;
    std::function<std::string(const kit::ScratchFolder&)> makeInput; // the input's path
    // A slash in this name marks an output folder that is missing; the test then writes no earlier
    // output.
    std::string outputName;
    std::function<std::string(const kit::ScratchFolder&)> expected;  // the message
};

void PrintTo(const RefusalCase& refusal, std::ostream* out)
{
    *out << refusal.name;
}

std::vector<RefusalCase> RefusalCases()
{
    using Dir = const kit::ScratchFolder&;
    // The lambdas capture this by copy because they run after this function has returned.
    const std::string a = Counting(100, 1);
    // The offset 0x86D in the PMF messages is the second packet's place: 2048 header bytes plus a
    // first packet of 9 + 100 bytes make 2157. PSS offsets count from the start of the file, hence
    // 0x0 for a damaged first packet.
    return {
        {"PmfMissing", Kind::Pmf, [](Dir d) { return d.File("gone.pmf"); }, "out",
         [](Dir d) { return "Code pmf01 - Error Opening " + d.File("gone.pmf"); }},
        {"PssMissing", Kind::Pss, [](Dir d) { return d.File("gone.pss"); }, "out",
         [](Dir d) { return "Code pss01 - Error Opening " + d.File("gone.pss"); }},
        {"PmfOutputFolderMissing", Kind::Pmf, [](Dir d) { return d.Write("m.pmf", PmfFile("")); }, "no/out",
         [](Dir d) { return "Code pmf01a - Error Opening " + d.File("no/out"); }},
        {"PssOutputFolderMissing", Kind::Pss, [](Dir d) { return d.Write("m.pss", PssFile("")); }, "no/out",
         [](Dir d) { return "Code pss01a - Error Opening " + d.File("no/out"); }},
        {"PmfWithoutPsmf", Kind::Pmf, [](Dir d) { return d.Write("m.pmf", "PSMX" + std::string(4000, '\0')); },
         "out", [](Dir d) { return "Code pmf01b - invalid file header " + d.File("m.pmf"); }},
        {"PmfShorterThanItsMagic", Kind::Pmf, [](Dir d) { return d.Write("m.pmf", "PS"); }, "out",
         [](Dir d) { return "Code pmf01b - invalid file header " + d.File("m.pmf"); }},
        {"PssEndingInAPackHeader", Kind::Pss,
         [a](Dir d) { return d.Write("m.pss", VideoPacket(a) + std::string("\x00\x00\x01\xBA", 4)); }, "out",
         [](Dir d) { return "Code pss01b - invalid pss file End code " + d.File("m.pss"); }},
        {"PssOfTwoBytes", Kind::Pss, [](Dir d) { return d.Write("m.pss", std::string("\x01\xB9", 2)); }, "out",
         [](Dir d) { return "Code pss01b - invalid pss file End code " + d.File("m.pss"); }},
        // A packet claiming more than the file holds: copying it would write
        // bytes that were never read.
        {"PmfPacketPastTheEnd", Kind::Pmf,
         [a](Dir d) { return d.Write("m.pmf", PmfFile(VideoPacket(a) + VideoPacket(a, {}, 500))); }, "out",
         [](Dir d) { return "Code pmf01c - Damaged video packet at 0x86D in " + d.File("m.pmf"); }},
        {"PssHeaderDataBeyondItsPacket", Kind::Pss,
         [](Dir d) { return d.Write("m.pss", PssFile(VideoPacket("x", "\xFF\xFF\xFF\xFF", 5))); }, "out",
         [](Dir d) { return "Code pss01c - Damaged video packet at 0x0 in " + d.File("m.pss"); }},
        {"PmfPacketHeadCutOff", Kind::Pmf,
         [a](Dir d) { return d.Write("m.pmf", PmfFile(VideoPacket(a) + std::string("\x00\x00\x01\xE0\x00\x09", 6))); },
         "out", [](Dir d) { return "Code pmf01c - Damaged video packet at 0x86D in " + d.File("m.pmf"); }},
        {"PssLengthHalfMissing", Kind::Pss,
         [](Dir d) { return d.Write("m.pss", std::string("\x00\x00\x01\xE0\x00", 5) + EndCode()); }, "out",
         [](Dir d) { return "Code pss01c - Damaged video packet at 0x0 in " + d.File("m.pss"); }},
    };
}

class RefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(RefusalTest, ReportsThroughTheErrorFileAndKeepsTheEarlierOutput)
{
    const RefusalCase& refusal = GetParam();
    kit::ScratchFolder dir;
    const std::string input = refusal.makeInput(dir);
    // Where the folder is missing there is nowhere to put an earlier stream, so both the writing
    // and the later comparison are skipped.
    const bool outputFolderExists = refusal.outputName.find('/') == std::string::npos;
    if (outputFolderExists)
        dir.Write(refusal.outputName, "an earlier stream");

    const StreamExtractionResult result = Extract(refusal.kind, input, dir.File(refusal.outputName));

    EXPECT_FALSE(result.succeeded);
    // The same text must come back by two routes, in the result and in the error record, where the
    // flag is now 1.
    const std::string expected = refusal.expected(dir);
    EXPECT_EQ(result.message, expected);
    const auto record = ReadErrorCodeRecord();
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->flag, 1);
    EXPECT_EQ(record->message, expected);
    if (outputFolderExists) {
        EXPECT_EQ(dir.Read(refusal.outputName), "an earlier stream");
    }
    // Nothing half-written is left beside the output.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".kvtmp"), std::string::npos) << entry.path();
}

INSTANTIATE_TEST_SUITE_P(Movies, RefusalTest, ::testing::ValuesIn(RefusalCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Damaged copies of a healthy movie: every one ends with a stream no longer
// than the movie or with a "Code" message, never a crash or a hang.
TEST(DamagedMovies, EndWithAStreamOrAMessage)
{
    // One folder serves all rounds and each round overwrites the same input. A stream left by an
    // earlier round does no harm, as the output is read only after a success.
    kit::ScratchFolder dir;
    std::string units;
    for (int pack = 0; pack < 6; ++pack)
        units += PackHeader() + LengthUnit(0xBD, Counting(50)) + VideoPacket(Counting(900, pack), "\xFF\xFF");
    // A fixed seed and unsigned arithmetic, which wraps at 32 bits, give the same damage in every
    // run, so a failing round can be repeated.
    std::uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    for (int round = 0; round < 300; ++round) {
        const Kind kind = round % 2 == 0 ? Kind::Pmf : Kind::Pss;
        std::string movie = Wrap(kind, units);
        // Damage starts behind the PMF header and stays out of the last four bytes. That keeps the
        // PMF magic and the PSS end code whole, so the walk itself is reached instead of an early
        // refusal.
        const std::size_t first = kind == Kind::Pmf ? 2048 : 0;
        // One to eight writes per round; as the parity of the round also picks the format, PMF
        // gets odd counts and PSS even ones. The draws are shifted right because the low bits of
        // this kind of generator repeat after short periods.
        for (int flip = 0; flip < 1 + round % 8; ++flip)
            movie[first + (next() >> 8) % (movie.size() - first - 4)] = static_cast<char>(next() >> 16);
        const std::string input = dir.Write("damaged", movie);

        const StreamExtractionResult result = Extract(kind, input, dir.File("out"));

        // Either outcome is acceptable for damaged input. The rfind from position 0 matches only
        // at the very start, so the message must begin with "Code ".
        if (result.succeeded)
            EXPECT_LE(dir.Read("out").size(), movie.size());
        else
            EXPECT_EQ(result.message.rfind("Code ", 0), 0u) << result.message;
    }
}

TEST(PssStreamPath, AddsM2vToTheWholeName)
{
    EXPECT_EQ(PssStreamPath("/movies/", "intro.pss"), "/movies/intro.pss.m2v");
}

} // namespace

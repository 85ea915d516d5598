// Conversion of a PSP movie through mencoder (the real one, and stand-ins on
// PATH that record how they were started or fail on purpose). The movie's
// folder is never touched: the user's own "stream.avi" and friends stay.
#include "MovieConversion.h"

#include "ErrorCodeRecord.h"
#include "OutsideTools.h"
#include "ProgramStreamBuilder.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <sys/stat.h>

using namespace moviefixture;
namespace fs = std::filesystem;

namespace {

// Name -> bytes of every file in a folder.
std::map<std::string, std::string> Contents(const std::string& folder)
{
    // The map sorts by name, so two folders compare equal whatever order the directory iterator
    // returns.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = kit::ReadFile(entry.path().string());
    return files;
}

std::vector<std::string> WorkFoldersLeft()
{
    // Matches names that begin with "movie-" directly inside the temp folder; an empty result
    // means each conversion's folder has been removed.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(kit::TempFolder()))
        if (entry.path().filename().string().rfind("movie-", 0) == 0)
            left.push_back(entry.path().string());
    return left;
}

// The movies folder plays the user's folder. It is filled with files named like the ones a
// conversion works with, so a conversion that wrote beside the movie would change one of them and
// fail ExpectMovieFolderUntouched.
class MovieConversionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Files of the user's that a conversion used to delete or overwrite.
        movies.Write("stream.avi", "the user's own stream.avi");
        movies.Write("dump.stream", "the user's own dump.stream");
        movies.Write("mpenc.bat", "the user's own mpenc.bat");
        movies.Write("mpenc.zmp", "the user's own mpenc.zmp");
    }

    std::string WriteMovie(const std::string& elementaryStream)
    {
        return movies.Write("intro.pmf", PmfFile(PacksAround(elementaryStream)));
    }

    void ExpectMovieFolderUntouched(const std::string& movieBytes)
    {
        // The whole folder is compared, so an additional file fails the check just as a changed or
        // missing one does. A test that puts anything else into movies has to remove it first.
        auto expected = std::map<std::string, std::string>{{"stream.avi", "the user's own stream.avi"},
                                                           {"dump.stream", "the user's own dump.stream"},
                                                           {"mpenc.bat", "the user's own mpenc.bat"},
                                                           {"mpenc.zmp", "the user's own mpenc.zmp"},
                                                           {"intro.pmf", movieBytes}};
        // Comparing inside EXPECT_TRUE keeps the binary movie bytes out of the failure output.
        EXPECT_TRUE(Contents(movies.Path()) == expected);
    }

    kit::ScratchFolder movies;
};

struct CodecCase {
    const char* codec;
    const char* probed; // the name ffprobe gives the encoded video
};

// GoogleTest finds this overload by argument-dependent lookup; without it a failing parameter
// would be printed as raw bytes.
void PrintTo(const CodecCase& codec, std::ostream* out)
{
    *out << codec.codec;
}

class RealEncoderTest : public MovieConversionTest, public ::testing::WithParamInterface<CodecCase> {};

TEST_P(RealEncoderTest, GivesAnAviThatFfprobeReads)
{
    if (!HasProgram("mencoder") || !HasProgram("ffmpeg") || !HasProgram("ffprobe"))
        GTEST_SKIP() << "needs mencoder and ffmpeg; install the mencoder and ffmpeg packages";
    ASSERT_TRUE(EncodeTestPattern(movies.File("source.m2v")));
    const std::string stream = movies.Read("source.m2v");
    // The encoded source has to go before the conversion, because the folder check at the end
    // accepts only the four user files and intro.pmf.
    fs::remove(movies.File("source.m2v"));
    const std::string movie = WriteMovie(stream);
    int pumped = 0;

    // The pump's result tells the conversion whether to go on. Here it is true at each call, since
    // pumped is at least 1 after the increment.
    MovieConversionResult result = ConvertPmfMovie({movie, GetParam().codec, [&] { return ++pumped > 0; }});

    ASSERT_TRUE(result.succeeded) << result.message;
    ASSERT_TRUE(result.movie);
    EXPECT_GT(pumped, 0);
    EXPECT_EQ(ProbeVideoCodec(result.movie->AviPath()), GetParam().probed);
    // Only the movie stays in the work folder; the stream and the log are gone.
    EXPECT_EQ(Contents(result.movie->WorkFolder()).size(), 1u);
    EXPECT_EQ(ReadErrorCodeRecord()->flag, 0);
    ExpectMovieFolderUntouched(kit::ReadFile(movie));

    // The result's movie object owns the work folder, and releasing it deletes the folder. The
    // probe and the folder checks above must therefore come first.
    result.movie.reset();
    EXPECT_TRUE(WorkFoldersLeft().empty());
}

INSTANTIATE_TEST_SUITE_P(Codecs, RealEncoderTest,
                         ::testing::Values(CodecCase{"msmpeg4", "msmpeg4v3"}, CodecCase{"msmpeg4v2", "msmpeg4v2"},
                                           CodecCase{"mpeg2video", "mpeg2video"}, CodecCase{"wmv1", "wmv1"},
                                           CodecCase{"wmv2", "wmv2"}),
                         [](const auto& info) { return std::string(info.param.codec); });

// A stand-in "mencoder" first on PATH: it writes its folder and arguments to
// a log, then behaves as FAKE_ENCODER_MODE says.
class FakeEncoderTest : public MovieConversionTest {
protected:
    // The base SetUp must run as well, since it writes the user files that the folder check
    // expects.
    void SetUp() override
    {
        MovieConversionTest::SetUp();
        // printf repeats its format for each operand, so the log gets the working folder and then
        // one argument per line. The modes silent and nap exit with status 0 but write no movie.
        // With exec, sleep takes the place of the shell, so ending the started process ends the
        // sleep too.
        const std::string script = "#!/bin/sh\n"
                                   "printf '%s\\n' \"$PWD\" \"$@\" > \"$FAKE_ENCODER_LOG\"\n"
                                   "case \"$FAKE_ENCODER_MODE\" in\n"
                                   "  copy) cp dump.stream stream.avi ;;\n"
                                   "  fail) echo 'an early line' >&2; echo 'Cannot open demuxer.' >&2; exit 3 ;;\n"
                                   "  silent) ;;\n"
                                   "  nap) exec sleep 0.5 ;;\n"
                                   "  hang) exec sleep 60 ;;\n"
                                   "esac\n";
        const std::string path = tools.Write("bin/mencoder", script);
        ::chmod(path.c_str(), 0755);
        m_path = std::make_unique<PathOverride>(tools.File("bin") + ":/usr/bin:/bin");
        ::setenv("FAKE_ENCODER_LOG", tools.File("encoder.log").c_str(), 1);
    }

    void TearDown() override
    {
        m_path.reset();
        ::unsetenv("FAKE_ENCODER_MODE");
        ::unsetenv("FAKE_ENCODER_LOG");
        // TearDown runs after the test body, so conversion results local to the body are already
        // destroyed and their work folders must be gone.
        EXPECT_TRUE(WorkFoldersLeft().empty());
    }

    // Call this before the conversion: the script reads the mode from the environment it inherits
    // when it starts.
    static void Mode(const char* mode) { ::setenv("FAKE_ENCODER_MODE", mode, 1); }

    // The encoder's folder, then its arguments; empty when it never ran.
    std::vector<std::string> EncoderLog() const
    {
        std::vector<std::string> lines;
        if (!tools.Exists("encoder.log"))
            return lines;
        std::istringstream log(tools.Read("encoder.log"));
        for (std::string line; std::getline(log, line);)
            lines.push_back(line);
        return lines;
    }

    kit::ScratchFolder tools;

private:
    std::unique_ptr<PathOverride> m_path;
};

TEST_F(FakeEncoderTest, StartsTheEncoderInItsWorkFolderWithTheOptions)
{
    Mode("copy");
    const std::string stream = Counting(5000, 9);
    const std::string movie = WriteMovie(stream);

    MovieConversionResult result = ConvertPmfMovie({movie, "wmv2", {}});

    ASSERT_TRUE(result.succeeded) << result.message;
    const std::string work = result.movie->WorkFolder();
    EXPECT_EQ(work.rfind(kit::TempFolder() + "movie-", 0), 0u) << work;
    // WorkFolder ends with a slash and the shell's $PWD does not, so the last character is cut
    // before comparing.
    std::vector<std::string> expected = {work.substr(0, work.size() - 1), "-ovc", "raw", "dump.stream",
                                         "-aspect", "16:9", "-o", "stream.avi", "-ovc", "lavc", "-lavcopts",
                                         "vcodec=wmv2"};
    EXPECT_EQ(EncoderLog(), expected);
    EXPECT_EQ(result.movie->AviPath(), work + "stream.avi");
    EXPECT_TRUE(kit::ReadFile(result.movie->AviPath()) == stream);
    ExpectMovieFolderUntouched(kit::ReadFile(movie));
}

// One way for a conversion to fail. encoderRuns separates failures found before the encoder is
// started from those that come out of its run.
struct FailureCase {
    const char* name;
    const char* mode;        // nullptr: no encoder on PATH at all
    const char* codec;
    bool validMovie;
    bool encoderRuns;
    std::string expected;    // "%s" stands for the movie's path
};

void PrintTo(const FailureCase& failure, std::ostream* out)
{
    *out << failure.name;
}

class ConversionFailureTest : public FakeEncoderTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ConversionFailureTest, SaysWhyAndLeavesNothingBehind)
{
    const FailureCase& failure = GetParam();
    // Declared outside the branch so that the override lasts for the whole test. It is destroyed
    // before TearDown, putting back the fixture's PATH, which m_path then replaces with the
    // original one.
    std::unique_ptr<PathOverride> emptyPath;
    if (failure.mode)
        Mode(failure.mode);
    else
        emptyPath = std::make_unique<PathOverride>(tools.Path());
    // The other file starts with "PSMX" where "PSMF" belongs, so it is refused at the header and
    // the encoder is never reached.
    const std::string movie =
        failure.validMovie ? WriteMovie(Counting(3000)) : movies.Write("intro.pmf", "PSMX and not a movie");

    const MovieConversionResult result = ConvertPmfMovie({movie, failure.codec, {}});

    std::string expected = failure.expected;
    // Only the first "%s" is replaced; messages without one are compared as they stand.
    if (const auto at = expected.find("%s"); at != std::string::npos)
        expected.replace(at, 2, movie);
    EXPECT_FALSE(result.succeeded);
    EXPECT_FALSE(result.movie);
    EXPECT_EQ(result.message, expected);
    // The failure must also reach the error record, with flag 1 and the same text as the returned
    // message.
    const auto record = ReadErrorCodeRecord();
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->flag, 1);
    EXPECT_EQ(record->message, expected);
    EXPECT_EQ(EncoderLog().empty(), !failure.encoderRuns);
    ExpectMovieFolderUntouched(kit::ReadFile(movie));
}

INSTANTIATE_TEST_SUITE_P(
    Failures, ConversionFailureTest,
    ::testing::Values(
        FailureCase{"EncoderFails", "fail", "msmpeg4v2", true, true,
                    "Code pmf02c - mencoder failed (exit status 3) on %s: Cannot open demuxer."},
        FailureCase{"EncoderWritesNothing", "silent", "msmpeg4v2", true, true,
                    "Code pmf02d - mencoder wrote no stream.avi for %s"},
        FailureCase{"NoEncoderInstalled", nullptr, "msmpeg4v2", true, false,
                    "Code pmf02a - The movie encoder mencoder was not found. Install the mencoder package and "
                    "open the movie again."},
        FailureCase{"CodecOutsideTheList", "copy", "msmpeg4v2:vbitrate=1", true, false,
                    "Code pmf02g - Unknown codec msmpeg4v2:vbitrate=1"},
        FailureCase{"NotAPspMovie", "copy", "msmpeg4v2", false, false, "Code pmf01b - invalid file header %s"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FakeEncoderTest, WaitsIdlyAndPumpsBetweenWaits)
{
    Mode("nap");
    const std::string movie = WriteMovie(Counting(3000));
    int pumped = 0;

    const MovieConversionResult result = ConvertPmfMovie({movie, "msmpeg4v2", [&] { return ++pumped > 0; }});

    // Half a second of waits of kEncoderWaitMilliseconds each: a busy wait
    // would pump many thousand times.
    EXPECT_FALSE(result.succeeded); // the nap writes no movie
    // Two calls show that pumping goes on during the wait. Fewer than 200 in half a second means
    // at least 2.5 ms per round on average.
    EXPECT_GE(pumped, 2);
    EXPECT_LT(pumped, 200);
}

TEST_F(FakeEncoderTest, AnEndingProgramStopsTheEncoder)
{
    Mode("hang");
    const std::string movie = WriteMovie(Counting(3000));
    int pumped = 0;

    // The pump returns true for counts 1 and 2 and false for 3. A final count of exactly 3 shows
    // that it is not called again once it has asked to stop.
    const MovieConversionResult result = ConvertPmfMovie({movie, "msmpeg4v2", [&] { return ++pumped < 3; }});

    EXPECT_EQ(pumped, 3);
    EXPECT_EQ(result.message, "Code pmf02e - The conversion of " + movie + " was stopped");
    ExpectMovieFolderUntouched(kit::ReadFile(movie));
}

TEST_F(FakeEncoderTest, ASecondConversionInsideTheFirstIsRefused)
{
    Mode("copy");
    const std::string movie = WriteMovie(Counting(3000));
    std::string inner;
    // The pump runs while the outer conversion is still in progress, so its call is a nested one.
    // The refusal fills inner, which keeps later pumps from trying again, and the outer conversion
    // must still succeed.
    auto pump = [&] {
        if (inner.empty())
            inner = ConvertPmfMovie({movie, "msmpeg4v2", {}}).message;
        return true;
    };

    const MovieConversionResult result = ConvertPmfMovie({movie, "msmpeg4v2", pump});

    EXPECT_EQ(inner, "Code pmf02f - A movie is being converted already; wait for it to finish");
    EXPECT_TRUE(result.succeeded) << result.message;
}

} // namespace

/*
 * Converts a PMF movie to an AVI in a work folder of its own. ConvertPmfMovie extracts the video
 * stream into that folder, runs mencoder there and checks the file it leaves. The folder belongs
 * to a ConvertedMovie from the moment it exists, so a later failure removes it with everything in
 * it, while success hands it to the caller. Failures found here go through Fail, which also writes
 * the error record; a success resets that record.
 */
#include "MovieConversion.h"

#include "EncoderProcess.h"
#include "ErrorCodeRecord.h"
#include "MessagePump.h"
#include "TempFolder.h"
#include "VideoStreamExtraction.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

constexpr char kEncoder[] = "mencoder";
constexpr char kStreamName[] = "dump.stream";
constexpr char kMovieName[] = "stream.avi";
constexpr char kLogName[] = "mpenc.log";

// The pump runs the dialog's events, so Open may be clicked again while the
// encoder works; the second conversion must not start inside the first.
bool g_converting = false;

// Only the guard that found the flag clear resets it. A nested call sets it again, gets Owner()
// false, and its destructor leaves the flag alone, so the outer conversion stays protected. The
// flag is a plain bool: it covers re-entry through the pump on one thread, not parallel threads.
class ConversionGuard {
public:
    ConversionGuard() : m_owner(!g_converting) { g_converting = true; }
    ~ConversionGuard()
    {
        if (m_owner)
            g_converting = false;
    }
    ConversionGuard(const ConversionGuard&) = delete;
    ConversionGuard& operator=(const ConversionGuard&) = delete;
    bool Owner() const { return m_owner; }

private:
    bool m_owner;
};

MovieConversionResult Fail(std::string message)
{
    // Recorded before the move below empties message.
    WriteErrorCodeRecord(message);
    MovieConversionResult result;
    result.message = std::move(message);
    return result;
}

// The encoder's last complaint, as one short printable line.
std::string LastLine(const std::string& path)
{
    constexpr std::streamoff kTail = 4096;
    std::ifstream log(path, std::ios::binary | std::ios::ate);
    if (!log)
        return {};
    const std::streamoff size = log.tellg();
    // Only the tail is read, however long the log has grown: with 10000 bytes, reading starts at
    // 5904.
    const std::streamoff from = std::max<std::streamoff>(0, size - kTail);
    std::string text(static_cast<std::size_t>(size - from), '\0');
    log.seekg(from);
    log.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(std::max<std::streamsize>(0, log.gcount())));
    // Progress output rewritten in place ends in '\r', so each rewrite has to count as a line of
    // its own.
    std::replace(text.begin(), text.end(), '\r', '\n');
    const std::size_t end = text.find_last_not_of(" \t\n");
    if (end == std::string::npos)
        return {};
    // Trailing blanks and line ends go first, otherwise the last line would be empty: "a\nb\n\n"
    // becomes "a\nb", and the search below leaves "b".
    text.resize(end + 1);
    const std::size_t start = text.find_last_of('\n');
    std::string line = start == std::string::npos ? text : text.substr(start + 1);
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    if (line.size() > 200)
        line.resize(200);
    return line;
}

bool IsKnownCodec(std::string_view codec)
{
    return std::find(kMovieCodecs.begin(), kMovieCodecs.end(), codec) != kMovieCodecs.end();
}

bool HasContent(const std::string& path)
{
    std::error_code error;
    // file_size returns the largest possible value on failure, which passes the > 0 test, so error
    // has to be tested after it.
    return std::filesystem::is_regular_file(path, error) && std::filesystem::file_size(path, error) > 0 && !error;
}

} // namespace

ConvertedMovie::ConvertedMovie(std::string workFolder) : m_workFolder(std::move(workFolder)) {}

// The AVI disappears with this object, so whoever plays AviPath() must keep the object alive
// meanwhile.
ConvertedMovie::~ConvertedMovie()
{
    // A folder made by mkdtemp in the private temp folder: all in it is ours.
    std::error_code ignored;
    std::filesystem::remove_all(m_workFolder, ignored);
}

std::string ConvertedMovie::AviPath() const
{
    return m_workFolder + kMovieName;
}

// The file names are relative, so the encoder must be started in the work folder. codec goes into
// the option text unchecked; ConvertPmfMovie compares it with kMovieCodecs beforehand.
std::vector<std::string> EncoderArguments(std::string_view codec)
{
    // The first -ovc is overridden by the second; kept as the encoder was
    // always called.
    return {kEncoder, "-ovc", "raw", kStreamName, "-aspect", "16:9", "-o", kMovieName,
            "-ovc", "lavc", "-lavcopts", "vcodec=" + std::string(codec)};
}

MovieConversionResult ConvertPmfMovie(const MovieConversionRequest& request)
{
    // Taken before any other work and held until return, so it also covers the time in which the
    // pump runs events.
    ConversionGuard guard;
    if (!guard.Owner())
        return Fail("Code pmf02f - A movie is being converted already; wait for it to finish");
    if (!IsKnownCodec(request.codec))
        return Fail("Code pmf02g - Unknown codec " + request.codec);

    std::string temp, why;
    if (!GetPrivateTempFolder(temp, why))
        return Fail("Code pmf02 - Error creating a work folder in the private temp folder: " + why);
    std::string folder = temp + "movie-XXXXXX";
    // mkdtemp replaces the X's in place, so folder holds the real name afterwards.
    if (!::mkdtemp(folder.data()))
        return Fail("Code pmf02 - Error creating a work folder in " + temp + ": " + std::strerror(errno));
    // The closing '/' is needed because file names are appended to the work folder directly.
    auto movie = std::make_unique<ConvertedMovie>(folder + "/");
    const std::string& work = movie->WorkFolder();

    const StreamExtractionResult extracted = ExtractPmfVideoStream(request.moviePath, work + kStreamName);
    // The extraction's own message is passed on unchanged, without a code added here.
    if (!extracted.succeeded) {
        MovieConversionResult result;
        result.message = extracted.message;
        return result;
    }

    ProcessLaunch launch;
    launch.arguments = EncoderArguments(request.codec);
    launch.folder = work;
    launch.errorLogPath = work + kLogName;
    launch.waitMilliseconds = kEncoderWaitMilliseconds;
    // Without a pump from the caller, the default one handles messages. Either can return false,
    // which makes RunAndWait terminate the encoder and report Stopped.
    launch.pump = request.pump ? request.pump : [] { return PumpMessages(); };
    const ProcessOutcome run = RunAndWait(launch);

    switch (run.end) {
    case ProcessOutcome::End::NotFound:
        return Fail("Code pmf02a - The movie encoder mencoder was not found. Install the mencoder package and "
                    "open the movie again.");
    case ProcessOutcome::End::StartFailed:
        return Fail(std::string("Code pmf02b - Error Starting mencoder: ") + std::strerror(run.error));
    case ProcessOutcome::End::Stopped:
        return Fail("Code pmf02e - The conversion of " + request.moviePath + " was stopped");
    case ProcessOutcome::End::Exited:
        break;
    }
    // A status above 128 can mean a signal: an encoder ended by SIGKILL (9) shows as 137.
    if (run.exitStatus != 0) {
        std::string message = "Code pmf02c - mencoder failed (exit status " + std::to_string(run.exitStatus) +
                              ") on " + request.moviePath;
        // The log lies in the work folder, so it has to be read before movie is destroyed on
        // return.
        if (const std::string line = LastLine(launch.errorLogPath); !line.empty())
            message += ": " + line;
        return Fail(message);
    }
    // Needed even after status 0, which RunAndWait also reports when the child was reaped
    // elsewhere.
    if (!HasContent(movie->AviPath()))
        return Fail("Code pmf02d - mencoder wrote no stream.avi for " + request.moviePath);

    std::error_code ignored;
    // The folder lives as long as the movie, so the stream and the log are removed now and only
    // the AVI stays. A failed removal does no harm: the destructor clears the folder later.
    std::filesystem::remove(work + kStreamName, ignored);
    std::filesystem::remove(launch.errorLogPath, ignored);
    ResetErrorCodeRecord();
    MovieConversionResult result;
    result.succeeded = true;
    // Ownership passes to the caller here; until this line, every return deletes the work folder.
    result.movie = std::move(movie);
    return result;
}

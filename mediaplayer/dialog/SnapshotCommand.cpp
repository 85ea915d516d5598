/*
 * Runs ffmpeg once to take a single frame out of a media file. SnapshotArguments builds the
 * command, RunAndWait carries it out while the caller's pump keeps running, and the outcome
 * becomes a success flag or a message for the user. Standard error goes to a log in the private
 * temp folder, which is read and removed before the outcome is judged.
 */
#include "SnapshotCommand.h"

#include "EncoderProcess.h"
#include "TempFolder.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

constexpr char kSnapshotProgram[] = "ffmpeg";

// A negative or NaN position becomes "0.000"; 2.96 becomes "2.960".
std::string SecondsArgument(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", seconds > 0 ? seconds : 0.0);
    return text;
}

// The last line ffmpeg wrote to standard error, or empty.
std::string LastLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty())
            last = line;
    return last;
}

// Keeps the slash, so "/x.png" gives "/" instead of an empty folder; a bare name gives "./".
std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

} // namespace

std::vector<std::string> SnapshotArguments(const std::string& mediaPath, double seconds,
                                           const std::string& picturePath, std::string_view extension)
{
    // -y overwrites without asking and -nostdin keeps ffmpeg from reading input. -ss stands before
    // -i so that ffmpeg seeks in the input instead of decoding everything up to the position.
    std::vector<std::string> arguments = {kSnapshotProgram, "-nostdin", "-hide_banner", "-loglevel", "error",
                                          "-y", "-ss", SecondsArgument(seconds), "-i", mediaPath,
                                          "-frames:v", "1"};
    // One picture, not a numbered sequence; GIF has a muxer of its own.
    if (extension != "gif")
        arguments.insert(arguments.end(), {"-f", "image2", "-update", "1"});
    arguments.push_back(picturePath);
    return arguments;
}

SnapshotResult WriteSnapshot(const std::string& mediaPath, double seconds, const std::string& picturePath,
                             std::string_view extension, const std::function<void()>& pump)
{
    std::string tempFolder, error;
    if (!GetPrivateTempFolder(tempFolder, error))
        return {false, error};

    ProcessLaunch launch;
    launch.arguments = SnapshotArguments(mediaPath, seconds, picturePath, extension);
    launch.folder = FolderOf(picturePath);
    launch.errorLogPath = tempFolder + "snapshot-errors.log";
    launch.waitMilliseconds = 10;
    // Returns true whatever the pump does, so RunAndWait gets no request to stop from here.
    // Capturing pump by reference works because RunAndWait returns before this function does.
    launch.pump = [&pump] {
        if (pump)
            pump();
        return true;
    };
    const ProcessOutcome outcome = RunAndWait(launch);
    // Must be read before the log is removed; a log that cannot be opened gives an empty
    // complaint.
    const std::string complaint = LastLine(launch.errorLogPath);
    std::error_code ignored;
    std::filesystem::remove(launch.errorLogPath, ignored);

    switch (outcome.end) {
    case ProcessOutcome::End::NotFound:
        return {false, "The snapshot needs ffmpeg, which was not found. Install the ffmpeg package and try again."};
    case ProcessOutcome::End::StartFailed:
        return {false, std::string("Error Starting ffmpeg: ") + std::strerror(outcome.error)};
    case ProcessOutcome::End::Stopped:
        return {false, "The snapshot was stopped"};
    case ProcessOutcome::End::Exited:
        break;
    }
    if (outcome.exitStatus != 0)
        return {false, "ffmpeg could not write the frame of " + mediaPath + " to " + picturePath + " (exit status " +
                           std::to_string(outcome.exitStatus) + ")" + (complaint.empty() ? "" : ": " + complaint)};
    // Exit status 0 does not prove a picture: ffmpeg can end normally when no frame lies at the
    // position, and RunAndWait also reports 0 when the child's status was lost.
    struct stat info {};
    if (::stat(picturePath.c_str(), &info) != 0 || info.st_size == 0)
        return {false, "ffmpeg found no frame at " + SecondsArgument(seconds) + " s in " + mediaPath};
    return {true, {}};
}

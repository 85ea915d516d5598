/*
 * Finds and runs the outside programs for the movie tests and swaps PATH for them.
 * EncodeTestPattern and ProbeVideoCodec build argument vectors and pass them to Run, which waits
 * for the program and reduces its outcome to a bool. HasProgram reads PATH afresh at each call, so
 * a live PathOverride changes its answer.
 */
#include "OutsideTools.h"

#include "EncoderProcess.h"
#include "ScratchFolder.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace moviefixture {

bool HasProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':'))
        if (!folder.empty() && ::access((folder + "/" + name).c_str(), X_OK) == 0)
            return true;
    return false;
}

bool Run(const std::vector<std::string>& arguments, const std::string& folder)
{
    ProcessLaunch launch;
    launch.arguments = arguments;
    launch.folder = folder;
    // The names are joined without a separator, so folder must end with a slash; both callers here
    // add one.
    launch.errorLogPath = folder + "tool-errors.log";
    const ProcessOutcome outcome = RunAndWait(launch);
    // The error_code overload keeps remove from throwing.
    std::error_code ignored;
    std::filesystem::remove(launch.errorLogPath, ignored);
    return outcome.end == ProcessOutcome::End::Exited && outcome.exitStatus == 0;
}

bool EncodeTestPattern(const std::string& path, int width, int height)
{
    const std::string source =
        "testsrc=size=" + std::to_string(width) + "x" + std::to_string(height) + ":rate=25:duration=1";
    return Run({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", source, "-c:v", "mpeg2video", "-f",
                "mpeg2video", path},
               std::filesystem::path(path).parent_path().string() + "/");
}

std::string ProbeVideoCodec(const std::string& path)
{
    const std::string folder = std::filesystem::path(path).parent_path().string() + "/";
    const std::string report = folder + "probe.txt";
    std::string codec;
    if (Run({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries", "stream=codec_name", "-of",
             "default=noprint_wrappers=1:nokey=1", "-o", report, path},
            folder)) {
        codec = kit::ReadFile(report);
        // ffprobe ends its line with a newline, which would make "mpeg2video" compare unequal.
        while (!codec.empty() && (codec.back() == '\n' || codec.back() == '\r'))
            codec.pop_back();
    }
    std::error_code ignored;
    std::filesystem::remove(report, ignored);
    return codec;
}

PathOverride::PathOverride(const std::string& path)
{
    // The value is copied before setenv, which may invalidate the pointer from getenv. Nested
    // overrides must end in reverse order, as each restores the PATH it found.
    if (const char* saved = std::getenv("PATH"))
        m_saved = saved;
    ::setenv("PATH", path.c_str(), 1);
}

PathOverride::~PathOverride()
{
    ::setenv("PATH", m_saved.c_str(), 1);
}

} // namespace moviefixture

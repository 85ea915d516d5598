// The outside programs the movie tests lean on (ffmpeg, ffprobe, mencoder),
// run from argument vectors.
#pragma once

#include <string>
#include <vector>

namespace moviefixture {

// True when the program is on PATH.
bool HasProgram(const std::string& name);

// Runs the program in folder; true when it exits with status 0.
bool Run(const std::vector<std::string>& arguments, const std::string& folder);

// A short MPEG-2 video elementary stream encoded by ffmpeg (test pattern,
// 1 s at 25 frames per second), written to path.
bool EncodeTestPattern(const std::string& path, int width = 160, int height = 120);

// The codec of the first video stream as ffprobe names it, or empty when
// ffprobe cannot read the file.
std::string ProbeVideoCodec(const std::string& path);

// Sets PATH for the life of the object.
class PathOverride {
public:
    explicit PathOverride(const std::string& path);
    ~PathOverride();
    PathOverride(const PathOverride&) = delete;
    PathOverride& operator=(const PathOverride&) = delete;

private:
    std::string m_saved;
};

} // namespace moviefixture

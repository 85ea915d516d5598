// The current frame written as a picture: Debian's ffmpeg decodes the frame
// at the player's position from the media file and writes it in the format
// the file name's extension names. Started with an argument vector, never
// through a shell.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

std::vector<std::string> SnapshotArguments(const std::string& mediaPath, double seconds,
                                           const std::string& picturePath, std::string_view extension);

struct SnapshotResult {
    bool succeeded = false;
    std::string message; // why it failed, for the user
};

// Runs ffmpeg and waits for it; pump is called between short waits. The
// picture is checked afterwards: a missing or empty file is a failure.
SnapshotResult WriteSnapshot(const std::string& mediaPath, double seconds, const std::string& picturePath,
                             std::string_view extension, const std::function<void()>& pump);

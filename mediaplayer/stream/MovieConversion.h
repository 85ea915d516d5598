// A PSP movie (.pmf) made playable: its video stream is extracted to
// "dump.stream" and re-encoded by Debian's mencoder (found on PATH, started
// with an argument vector, never through a shell) into "stream.avi":
//
//   mencoder -ovc raw dump.stream -aspect 16:9 -o stream.avi -ovc lavc -lavcopts vcodec=<codec>
//
// The installed mencoder stands in for an encoder carried with the program:
// nothing is unpacked or copied next to the movie, and no batch file is written.
//
// Everything happens in a private work folder of its own under the private
// temp folder (TempFolder.h), so no file in the movie's folder is written,
// replaced or deleted. The work folder (and "stream.avi" in it) lives as long
// as the ConvertedMovie the caller keeps while the player uses the file.
//
// The conversion runs on the calling thread. While the encoder runs the
// caller's pump is called between waits of at most kEncoderWaitMilliseconds
// (the processor idles meanwhile), so the dialog can show its splash and
// handle events. A pump that returns false (the program is ending) stops the
// encoder. A second conversion started from inside the pump is refused.
//
// On failure the error file (ErrorCodeRecord.h) holds flag 1 and the message,
// as after an extraction, and the result carries the same text. Messages are
// those of ExtractPmfVideoStream (VideoStreamExtraction.h) and:
//   "Code pmf02 - Error creating a work folder in %s: %s"    (where, reason)
//   "Code pmf02a - The movie encoder mencoder was not found. Install the mencoder package and open the movie again."
//   "Code pmf02b - Error Starting mencoder: %s"              (reason)
//   "Code pmf02c - mencoder failed (exit status %d) on %s"   (movie path; mencoder's last line may follow)
//   "Code pmf02d - mencoder wrote no stream.avi for %s"      (movie path)
//   "Code pmf02e - The conversion of %s was stopped"         (movie path)
//   "Code pmf02f - A movie is being converted already; wait for it to finish"
//   "Code pmf02g - Unknown codec %s"                         (not one of kMovieCodecs)
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The codec list's items, in order; kDefaultMovieCodec is selected at start.
inline constexpr std::array<std::string_view, 5> kMovieCodecs = {"msmpeg4", "msmpeg4v2", "mpeg2video", "wmv1",
                                                                 "wmv2"};
inline constexpr std::size_t kDefaultMovieCodec = 1;

inline constexpr int kEncoderWaitMilliseconds = 25;

// The encoded movie in its work folder; removing the object removes the folder.
class ConvertedMovie {
public:
    explicit ConvertedMovie(std::string workFolder);
    ~ConvertedMovie();
    ConvertedMovie(const ConvertedMovie&) = delete;
    ConvertedMovie& operator=(const ConvertedMovie&) = delete;

    // The work folder, ending with '/'.
    const std::string& WorkFolder() const { return m_workFolder; }
    // WorkFolder() + "stream.avi": the path to hand to the player.
    std::string AviPath() const;

private:
    std::string m_workFolder;
};

struct MovieConversionResult {
    bool succeeded = false;
    std::string message;                   // the error file's text when it failed
    std::unique_ptr<ConvertedMovie> movie; // set on success only
};

struct MovieConversionRequest {
    std::string moviePath;                                    // the .pmf
    std::string codec = std::string(kMovieCodecs[kDefaultMovieCodec]);
    // Called between waits; empty means PumpMessages() (MessagePump.h).
    std::function<bool()> pump;
};

MovieConversionResult ConvertPmfMovie(const MovieConversionRequest& request);

// The encoder's argument vector (argv[0] is "mencoder"), relative to the work folder.
std::vector<std::string> EncoderArguments(std::string_view codec);

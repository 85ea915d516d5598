// The PSP image conversions of the compression tools, without a window:
//
//   ConvertIsoToCso  "iso2cso"  ISO -> CSO (raw deflate per 2048-byte block)
//   ConvertCsoToIso  "cso2iso"  CSO -> ISO
//   ConvertIsoToDax  "iso2dax"  ISO -> DAX (zlib stream per 8192-byte frame)
//   ConvertDaxToIso  "dax2iso"  DAX -> ISO
//
// Each shows its wait and done texts as the status text, its failures and
// its done box as information boxes, its progress in per cent, and checks for
// abort while it works. The input is checked before the output is created;
// the output is written under a temporary name and renamed into place only
// when it is complete, so a failed or stopped command leaves no output and an
// existing file of that name untouched.
//
// Blocks are compressed on worker threads; the files are byte for byte the
// same for any thread count.
#pragma once

#include "ConversionResult.h"
#include "OperationFeedback.h"

#include <cstdint>
#include <string>

// What a conversion tells its window beyond OperationFeedback. All three
// are called on the thread that runs the conversion.
class ConversionObserver {
public:
    virtual ~ConversionObserver() = default;
    // The input passed its checks; count blocks (or frames) follow.
    virtual void ConversionStarted(std::uint64_t count) = 0;
    // Blocks written so far, at least once per hundredth of the image.
    virtual void BlocksDone(std::uint64_t done) = 0;
    // Success, before the done box: the window fills its row and panes.
    virtual void ConversionDone(const ConversionResult& result) = 0;
};

struct ConversionRequest {
    std::string inputPath;
    std::string outputPath;
    // zlib level of the compressing commands: -1 (zlib's default) or 1 to 9.
    int level = 9;
    // Worker threads; 0 for one per processor.
    unsigned threads = 0;
    // Optional; not owned.
    ConversionObserver* observer = nullptr;
};

ConversionResult ConvertIsoToCso(const ConversionRequest& request, OperationFeedback& feedback);
ConversionResult ConvertCsoToIso(const ConversionRequest& request, OperationFeedback& feedback);
ConversionResult ConvertIsoToDax(const ConversionRequest& request, OperationFeedback& feedback);
ConversionResult ConvertDaxToIso(const ConversionRequest& request, OperationFeedback& feedback);

// The name "iso2dax" writes for an ISO of this name: its title with ".dax".
CString DaxNameFor(const CString& isoName);

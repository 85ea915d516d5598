/*
 * Copies the video payloads of a PSP or PS2 movie into a stream file through one shared routine.
 * Each public extractor passes Extract a constant MovieKind, which supplies the recognition test,
 * the walk settings and the message tag. Extract opens both files, tests the input, lets
 * CopyVideoPayloads move the bytes and commits the output last. Failures after the reset go
 * through Fail, so the error record and the returned message carry the same text.
 */
#include "VideoStreamExtraction.h"

#include "ErrorCodeRecord.h"
#include "OutputFile.h"
#include "ProgramStreamWalk.h"

#include <cstdio>
#include <cstring>

namespace {

// What tells the two movie kinds apart: where the units start, how the file
// is recognised, how the walk ends and the tag of their messages.
struct MovieKind {
    const char* tag; // "pmf01" or "pss01"
    ProgramStreamWalk walk;
    bool (*recognised)(const BinaryFile& input, std::uint64_t size);
    const char* unrecognisedText;
};

bool HasPsmfHeader(const BinaryFile& input, std::uint64_t size)
{
    char magic[4];
    return size >= sizeof magic && input.ReadAt(0, magic, sizeof magic) && std::memcmp(magic, "PSMF", 4) == 0;
}

// The size test comes first because size is unsigned: for a file under four bytes, size - 4 would
// wrap to a huge offset.
bool EndsWithProgramEndCode(const BinaryFile& input, std::uint64_t size)
{
    static constexpr unsigned char kEnd[4] = {0x00, 0x00, 0x01, 0xB9};
    unsigned char last[4];
    return size >= sizeof last && input.ReadAt(size - sizeof last, last, sizeof last) &&
           std::memcmp(last, kEnd, sizeof kEnd) == 0;
}

// The walk's pair is the first unit's offset, then whether the end code stops it.
const MovieKind kPmf = {"pmf01", {2048, false}, HasPsmfHeader, "invalid file header"};
const MovieKind kPss = {"pss01", {0, true}, EndsWithProgramEndCode, "invalid pss file End code"};

// "Code <tag><letter> - <text> <path>"
std::string Message(const MovieKind& kind, const char* letter, const std::string& text, const std::string& path)
{
    // For kPmf, letter "b" and path "x.pmf" this gives "Code pmf01b - invalid file header x.pmf".
    return std::string("Code ") + kind.tag + letter + " - " + text + " " + path;
}

// The result is taken by value, so the outputPath set by Extract survives into the failed result.
StreamExtractionResult Fail(StreamExtractionResult result, std::string message)
{
    WriteErrorCodeRecord(message);
    result.message = std::move(message);
    return result;
}

StreamExtractionResult Extract(const MovieKind& kind, const std::string& inputPath, const std::string& outputPath)
{
    ResetErrorCodeRecord();
    StreamExtractionResult result;
    result.outputPath = outputPath;

    BinaryFile input;
    std::uint64_t size = 0;
    if (!input.OpenRead(inputPath) || !input.Size(size))
        return Fail(result, Message(kind, "", "Error Opening", inputPath));
    OutputFile output;
    // Created before the input is recognised, so when both would fail the "a" message is reported,
    // not "b".
    if (!output.Create(outputPath))
        return Fail(result, Message(kind, "a", "Error Opening", outputPath));
    if (!kind.recognised(input, size))
        return Fail(result, Message(kind, "b", kind.unrecognisedText, inputPath));

    const WalkOutcome walked = CopyVideoPayloads(input, size, kind.walk, output.File());
    switch (walked.end) {
    case WalkEnd::Done:
        break;
    case WalkEnd::DamagedPacket: {
        // The longest text, with 16 hex digits, takes 46 bytes including its terminator.
        char where[64];
        std::snprintf(where, sizeof where, "Damaged video packet at 0x%llX in",
                      static_cast<unsigned long long>(walked.unitOffset));
        return Fail(result, Message(kind, "c", where, inputPath));
    }
    case WalkEnd::ReadFailed:
        return Fail(result, Message(kind, "d", "Error Reading", inputPath));
    case WalkEnd::WriteFailed:
        return Fail(result, Message(kind, "e", "Error Writing", outputPath));
    }
    // Reached only after WalkEnd::Done, when the walk has already flushed its buffered payloads to
    // the output.
    if (!output.Commit())
        return Fail(result, Message(kind, "e", "Error Writing", outputPath));
    result.succeeded = true;
    return result;
}

} // namespace

StreamExtractionResult ExtractPmfVideoStream(const std::string& inputPath, const std::string& outputPath)
{
    return Extract(kPmf, inputPath, outputPath);
}

StreamExtractionResult ExtractPssVideoStream(const std::string& inputPath, const std::string& outputPath)
{
    return Extract(kPss, inputPath, outputPath);
}

std::string PssStreamPath(const std::string& folder, const std::string& name)
{
    return folder + name + ".m2v";
}

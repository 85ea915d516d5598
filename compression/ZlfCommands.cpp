#include "ZlfCommands.h"

#include "ConversionSteps.h"
#include "OutputFile.h"
#include "SectorArithmetic.h"
#include "ZlfFile.h"

#include <array>

namespace {

// Shows why a copy ended early; false unless it was done.
bool CopyDone(CopyEnd end, const char* readBox, const std::string& readPath, const char* writeBox,
              const std::string& writePath, ConversionResult& result, MessageSink& sink)
{
    switch (end) {
    case CopyEnd::Done:
        return true;
    case CopyEnd::ReadFailed:
        ShowPathBox(sink, readBox, readPath);
        break;
    case CopyEnd::WriteFailed:
        ShowPathBox(sink, writeBox, writePath);
        break;
    case CopyEnd::Aborted:
        result.outcome = ConversionOutcome::Aborted;
        break;
    }
    return false;
}

// Restores the ZCF's length when the command does not finish.
class PaddingGuard {
public:
    PaddingGuard(BinaryFile& zcf, std::uint64_t length) : m_zcf(zcf), m_length(length) {}
    ~PaddingGuard()
    {
        if (!m_kept)
            static_cast<void>(m_zcf.Truncate(m_length)); // best effort: the append already failed
    }
    PaddingGuard(const PaddingGuard&) = delete;
    PaddingGuard& operator=(const PaddingGuard&) = delete;
    void Keep() { m_kept = true; }

private:
    BinaryFile& m_zcf;
    std::uint64_t m_length;
    bool m_kept = false;
};

} // namespace

ConversionResult ExtractZlfEntry(const ZlfRequest& request, OperationFeedback& feedback)
{
    ConversionResult result;
    feedback.SetStatusText("Extract zcf file, please Wait");

    BinaryFile zlf;
    if (!zlf.OpenRead(request.zlfPath) || !zlf.Size(result.inputLength)) {
        ShowPathBox(feedback, "Code 701 - Error Opening %s", request.zlfPath);
        return result;
    }
    std::uint64_t first = 0;
    std::uint64_t end = result.inputLength;
    if (request.end == ZlfEnd::Eof ? !FindLastZcfStart(zlf, result.inputLength, first)
                                   : !FindFirstZcfEnd(zlf, result.inputLength, end)) {
        ShowPathBox(feedback,
                    request.end == ZlfEnd::Eof
                        ? "Code 702 - No zcf file found at the end of %s: no zlib header 78 9C at a 16-byte step"
                        : "Code 703 - No zcf file found at the start of %s: no two zero bytes at a 16-byte step",
                    request.zlfPath);
        return result;
    }

    OutputFile zcf;
    if (IsFolderOrSameFile(request.zcfPath, zlf) || !zcf.Create(request.zcfPath)) {
        ShowPathBox(feedback, "Code 704 - Error Opening %s", request.zcfPath);
        return result;
    }
    const std::uint64_t length = end - first;
    std::uint64_t done = 0;
    const CopyEnd copied = CopyBytes(zlf, first, length, zcf.File(), 0, done, length, feedback);
    if (!CopyDone(copied, "Code 705 - Error reading %s", request.zlfPath, "Code 706 - Error writing %s",
                  request.zcfPath, result, feedback))
        return result;
    if (!zcf.Commit()) {
        ShowPathBox(feedback, "Code 706 - Error writing %s", request.zcfPath);
        return result;
    }

    result.outcome = ConversionOutcome::Done;
    result.outputLength = length;
    feedback.SetStatusText("zlib Extract zcf file Done !");
    ShowBox(feedback, FormatString("zlib Extract zcf file Done  ! =>  %s", FileNameOf(request.zcfPath).c_str()));
    return result;
}

ConversionResult AppendZlfEntry(const ZlfRequest& request, OperationFeedback& feedback)
{
    ConversionResult result;
    feedback.SetStatusText("Extract zcf file, please Wait");
    const bool atEnd = request.end == ZlfEnd::Eof;
    const char* zlfBox = atEnd ? "Code 801 - Error Opening %s" : "Code 804 - Error Opening %s";

    // Everything is opened before the ZCF is padded, so a missing ZLF changes nothing.
    BinaryFile zcf;
    std::uint64_t zcfLength = 0;
    if (!zcf.OpenReadWrite(request.zcfPath) || !zcf.Size(zcfLength)) {
        ShowPathBox(feedback, "Code 800 - Error Opening %s", request.zcfPath);
        return result;
    }
    BinaryFile zlf;
    OutputFile joined;
    if (!zlf.OpenRead(request.zlfPath) || !zlf.Size(result.inputLength) || IsFolderOrSameFile(request.zlfPath, zcf)
        || !joined.Create(request.zlfPath)) {
        ShowPathBox(feedback, zlfBox, request.zlfPath);
        return result;
    }

    // Only the remainder modulo 2048 counts, which the low 32 bits keep.
    const std::uint32_t padding = GetSectorPadding(static_cast<std::uint32_t>(zcfLength));
    std::array<std::uint8_t, kZlfFillSize> fill{};
    FillPadding(fill.data(), padding);
    PaddingGuard guard(zcf, zcfLength);
    if (!zcf.WriteAt(zcfLength, fill.data(), padding)) {
        ShowPathBox(feedback, "Code 805 - Error writing %s", request.zcfPath);
        return result;
    }
    const std::uint64_t padded = zcfLength + padding;

    // "EOF": the old container, then the padded ZCF; "BOF": the other way round.
    struct Piece {
        const BinaryFile& file;
        const std::string& path;
        std::uint64_t length;
    };
    const Piece zcfPiece{zcf, request.zcfPath, padded};
    const Piece zlfPiece{zlf, request.zlfPath, result.inputLength};
    const Piece pieces[2] = {atEnd ? zlfPiece : zcfPiece, atEnd ? zcfPiece : zlfPiece};
    const std::uint64_t total = padded + result.inputLength;
    std::uint64_t done = 0;
    for (const Piece& piece : pieces) {
        const std::uint64_t at = done;
        const CopyEnd copied = CopyBytes(piece.file, 0, piece.length, joined.File(), at, done, total, feedback);
        if (!CopyDone(copied, "Code 806 - Error reading %s", piece.path, "Code 807 - Error writing %s",
                      request.zlfPath, result, feedback))
            return result;
    }
    if (!joined.Commit()) {
        ShowPathBox(feedback, "Code 807 - Error writing %s", request.zlfPath);
        return result;
    }
    guard.Keep();

    result.outcome = ConversionOutcome::Done;
    result.outputLength = padded;
    feedback.SetStatusText("zlib Append zcf file Done !");
    ShowBox(feedback, FormatString("zlib Append zcf file Done  ! =>  %s", FileNameOf(request.zcfPath).c_str()));
    return result;
}

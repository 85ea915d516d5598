#include "ZcfCommands.h"

#include "BinaryFile.h"
#include "ConversionSteps.h"
#include "WholeFileZlib.h"
#include "ZlibResult.h"

namespace {

constexpr std::size_t kRecordIndex = 0;

int Inflate(const ZcfRequest& request, Mode3HeaderStore& store, MessageSink& sink)
{
    switch (request.mode) {
    case ZcfMode::Raw:
        return InflateFileRaw(request.inputPath, request.outputPath, sink);
    case ZcfMode::Mode3:
        return InflateFileMode3(request.inputPath, request.outputPath, kRecordIndex, store, sink);
    case ZcfMode::Zlib:
        break;
    }
    return InflateFile(request.inputPath, request.outputPath, sink);
}

int Deflate(const ZcfRequest& request, const Mode3HeaderStore& store, MessageSink& sink)
{
    switch (request.mode) {
    case ZcfMode::Raw:
        return DeflateFileRaw(request.inputPath, request.outputPath, request.level, sink);
    case ZcfMode::Mode3:
        return DeflateFileMode3(request.inputPath, request.outputPath, request.level, kRecordIndex, store, sink);
    case ZcfMode::Zlib:
        break;
    }
    return DeflateFile(request.inputPath, request.outputPath, request.level, sink);
}

// The routine's result as the dialog shows it; true for success.
bool Report(int code, ConversionResult& result, const ZcfRequest& request, MessageSink& sink)
{
    if (code != kZlibOk) {
        FormatZlibResult(code);
        ShowBox(sink, ZlibResultText());
        return false;
    }
    // The lengths only feed the ratio text; an unreadable one shows as 0.
    static_cast<void>(GetFileSize(request.inputPath, result.inputLength));
    static_cast<void>(GetFileSize(request.outputPath, result.outputLength));
    result.outcome = ConversionOutcome::Done;
    return true;
}

} // namespace

ConversionResult InflateZcfToZdf(const ZcfRequest& request, Mode3HeaderStore& store, OperationFeedback& feedback)
{
    ConversionResult result;
    feedback.SetStatusText("DeCompression ZCF2ZDF, please Wait");
    if (!Report(Inflate(request, store, feedback), result, request, feedback))
        return result;
    result.ratio = ShareRatioText(result.inputLength, result.outputLength);
    feedback.SetStatusText("zlib decompress zcf2zdf Done !");
    ShowBox(feedback, FormatString("zlib decompress zcf2zdf Done ! =>  %s", FileNameOf(request.outputPath).c_str()));
    return result;
}

ConversionResult DeflateZdfToZcf(const ZcfRequest& request, Mode3HeaderStore& store, OperationFeedback& feedback)
{
    ConversionResult result;
    feedback.SetStatusText("Compression zdf2zcf, please Wait");
    if (!Report(Deflate(request, store, feedback), result, request, feedback))
        return result;
    result.ratio = SavingRatioText(result.outputLength, result.inputLength);
    feedback.SetStatusText("Compression zdf2zcf Done !");
    ShowBox(feedback, FormatString("Compression zdf2zcf Done ! =>  %s", FileNameOf(request.outputPath).c_str()));
    return result;
}

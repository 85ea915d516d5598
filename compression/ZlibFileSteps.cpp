#include "ZlibFileSteps.h"

#include "ConversionSteps.h"
#include "ZlibResult.h"

int ZlibFailure(int result, int textCode)
{
    FormatZlibResult(textCode);
    return result;
}

int OpenZlibSource(const std::string& path, const ZlibBoxTexts& boxes, MessageSink& sink,
                   BinaryFile& source, std::uint64_t& size)
{
    if (!source.OpenRead(path) || !source.Size(size)) {
        ShowPathBox(sink, boxes.openFailed, path);
        return ZlibFailure(kZlibSourceFailed, kZlibSourceFailed);
    }
    if (size == 0)
        return ZlibFailure(kZlibBadData, kZlibBadData);
    return kZlibOk;
}

int CreateZlibTarget(const std::string& path, const BinaryFile& source, const ZlibBoxTexts& boxes,
                     MessageSink& sink, OutputFile& target)
{
    // Never in place: the caller would lose the file it still takes for the
    // other form (a second rebuild would compress an entry twice).
    if (IsFolderOrSameFile(path, source) || !target.Create(path)) {
        ShowPathBox(sink, boxes.createFailed, path);
        return ZlibFailure(kZlibTargetFailed, kZlibTargetFailed);
    }
    return kZlibOk;
}

int CommitZlibTarget(OutputFile& target)
{
    if (!target.Commit())
        return ZlibFailure(kZlibReadOrWriteFailed, kZlibTargetFailed);
    return kZlibOk;
}

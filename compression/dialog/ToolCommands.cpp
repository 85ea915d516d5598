#include "ToolCommands.h"

#include "ImageConversion.h"
#include "PathName.h"

#include <array>
#include <cinttypes>

namespace {

struct ExtensionOffer {
    const char* extension; // lower case, with the dot
    const char* outputExtension;
    std::vector<ToolCommand> commands;
    bool levelListEnabled;
};

const std::array<ExtensionOffer, 6>& ExtensionOffers()
{
    static const std::array<ExtensionOffer, 6> offers{{
        {".iso", ".cso", {ToolCommand::Iso2Cso, ToolCommand::Iso2Dax}, true},
        {".cso", ".iso", {ToolCommand::Cso2Iso}, false},
        {".zcf", ".zdf", {ToolCommand::Zcf2Zdf}, true},
        {".zdf", ".zcf", {ToolCommand::Zdf2Zcf}, true},
        {".dax", ".iso", {ToolCommand::Dax2Iso}, false},
        {".zlf", ".zcf", {ToolCommand::ExtractFile, ToolCommand::AppendFile}, false},
    }};
    return offers;
}

ConversionRequest ImageRequest(const ToolInputs& inputs, const std::string& outputName,
                               ConversionObserver* observer)
{
    ConversionRequest request;
    request.observer = observer;
    request.inputPath = inputs.folder + inputs.inputName;
    request.outputPath = inputs.folder + outputName;
    request.level = LevelForItem(inputs.levelItem);
    return request;
}

ZcfRequest ZcfRequestFor(const ToolInputs& inputs)
{
    ZcfRequest request;
    request.inputPath = inputs.folder + inputs.inputName;
    request.outputPath = inputs.folder + inputs.outputName;
    request.mode = inputs.mode;
    request.level = LevelForItem(inputs.levelItem);
    return request;
}

// The ZLF is the dropped file, the ZCF the proposed output.
ZlfRequest ZlfRequestFor(const ToolInputs& inputs)
{
    ZlfRequest request;
    request.zlfPath = inputs.folder + inputs.inputName;
    request.zcfPath = inputs.folder + inputs.outputName;
    request.end = inputs.zlfEnd;
    return request;
}

} // namespace

const char* ToolCommandCaption(ToolCommand command)
{
    switch (command) {
    case ToolCommand::Iso2Cso: return "iso2cso";
    case ToolCommand::Cso2Iso: return "cso2iso";
    case ToolCommand::Zcf2Zdf: return "zcf2zdf";
    case ToolCommand::Zdf2Zcf: return "zdf2zcf";
    case ToolCommand::Iso2Dax: return "iso2dax";
    case ToolCommand::Dax2Iso: return "dax2iso";
    case ToolCommand::ExtractFile: return "Extract File";
    case ToolCommand::AppendFile: return "Append File";
    }
    return "";
}

DropOffer OfferForDrop(const std::string& fileName)
{
    const CPathName name(fileName.c_str());
    CString extension = name.GetDotExtension();
    extension.MakeLower();
    DropOffer offer;
    for (const ExtensionOffer& known : ExtensionOffers()) {
        if (extension == known.extension) {
            offer.known = true;
            offer.outputName = (name.GetTitle() + known.outputExtension).str();
            offer.commands = known.commands;
            offer.levelListEnabled = known.levelListEnabled;
        }
    }
    return offer;
}

CString InvalidFormatText(const std::string& fileName)
{
    return FormatString("invalid file format %s", CPathName(fileName.c_str()).GetFileName().c_str());
}

const std::vector<std::string>& LevelListItems()
{
    static const std::vector<std::string> items{
        "1 Best Speed", "2", "3", "4", "5", "6", "7", "8", "9 Best Compression", "-1 Default Compression",
    };
    return items;
}

int LevelForItem(int item)
{
    return item >= 0 && item < 9 ? item + 1 : -1;
}

const std::vector<std::string>& ZlfEndItems()
{
    static const std::vector<std::string> items{"BOF", "EOF"};
    return items;
}

CommandList ListReadBy(ToolCommand command)
{
    return command == ToolCommand::ExtractFile || command == ToolCommand::AppendFile ? CommandList::ZlfEnd
                                                                                    : CommandList::Level;
}

bool EnablesZlfEndListWhenDone(ToolCommand command)
{
    switch (command) {
    case ToolCommand::Zcf2Zdf:
    case ToolCommand::Zdf2Zcf:
    case ToolCommand::ExtractFile:
    case ToolCommand::AppendFile:
        return true;
    default:
        return false;
    }
}

bool ShowsProgressBar(ToolCommand command)
{
    // The whole-file routines of the ZCF commands report no progress.
    return command != ToolCommand::Zcf2Zdf && command != ToolCommand::Zdf2Zcf;
}

bool IsImageConversion(ToolCommand command)
{
    return command == ToolCommand::Iso2Cso || command == ToolCommand::Cso2Iso || command == ToolCommand::Iso2Dax ||
           command == ToolCommand::Dax2Iso;
}

bool ChecksBeforeDisabling(ToolCommand command)
{
    return command == ToolCommand::Iso2Cso;
}

CString CountText(ToolCommand command, std::uint64_t count)
{
    return FormatString(command == ToolCommand::Cso2Iso ? "%" PRIu64 " Blocks" : "%" PRIu64 " Frames", count);
}

bool CountsBlocksInPane(ToolCommand command)
{
    return command == ToolCommand::Iso2Cso || command == ToolCommand::Cso2Iso;
}

bool ShowsSizeWhenDone(ToolCommand command)
{
    return command != ToolCommand::Zcf2Zdf;
}

std::string OutputNameFor(ToolCommand command, const ToolInputs& inputs)
{
    if (command == ToolCommand::Iso2Dax)
        return DaxNameFor(inputs.inputName.c_str()).str();
    return inputs.outputName;
}

bool WritesNewOutput(ToolCommand command)
{
    return command != ToolCommand::AppendFile;
}

CString ReplaceQuestion(const std::string& outputName)
{
    return FormatString("%s already exists.\nReplace it?", outputName.c_str());
}

ConversionResult RunToolCommand(ToolCommand command, const ToolInputs& inputs, Mode3HeaderStore& store,
                                OperationFeedback& feedback, ConversionObserver* observer)
{
    const std::string outputName = OutputNameFor(command, inputs);
    switch (command) {
    case ToolCommand::Iso2Cso:
        return ConvertIsoToCso(ImageRequest(inputs, outputName, observer), feedback);
    case ToolCommand::Cso2Iso:
        return ConvertCsoToIso(ImageRequest(inputs, outputName, observer), feedback);
    case ToolCommand::Iso2Dax:
        return ConvertIsoToDax(ImageRequest(inputs, outputName, observer), feedback);
    case ToolCommand::Dax2Iso:
        return ConvertDaxToIso(ImageRequest(inputs, outputName, observer), feedback);
    case ToolCommand::Zcf2Zdf:
        return InflateZcfToZdf(ZcfRequestFor(inputs), store, feedback);
    case ToolCommand::Zdf2Zcf:
        return DeflateZdfToZcf(ZcfRequestFor(inputs), store, feedback);
    case ToolCommand::ExtractFile:
        return ExtractZlfEntry(ZlfRequestFor(inputs), feedback);
    case ToolCommand::AppendFile:
        return AppendZlfEntry(ZlfRequestFor(inputs), feedback);
    }
    return ConversionResult{};
}

CString SizeText(std::uint64_t length)
{
    return FormatString("%" PRIu64 " bytes", length);
}

std::vector<std::string> DropRowTexts(const std::string& inputName, const std::string& outputName,
                                      std::uint64_t inputLength)
{
    return {inputName, outputName, SizeText(inputLength).str(), std::string(), std::string()};
}

ResultTexts ResultTextsFor(const ConversionResult& result)
{
    return ResultTexts{SizeText(result.outputLength), result.ratio};
}

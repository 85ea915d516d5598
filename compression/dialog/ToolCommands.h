// What the compression tools window decides without a window: which commands
// a dropped file offers and the output name it proposes, the zlib level of a
// level-list item, which command core a button runs and with which paths, and
// the texts of the file list's row after a command.
#pragma once

#include "ConversionResult.h"
#include "ImageConversion.h"
#include "Mode3HeaderStore.h"
#include "OperationFeedback.h"
#include "ZcfCommands.h"
#include "ZlfCommands.h"

#include <cstdint>
#include <string>
#include <vector>

enum class ToolCommand {
    Iso2Cso,
    Cso2Iso,
    Zcf2Zdf,
    Zdf2Zcf,
    Iso2Dax,
    Dax2Iso,
    ExtractFile,
    AppendFile,
};

const char* ToolCommandCaption(ToolCommand command);

// What a drop of a file of this name (with its extension) offers.
struct DropOffer {
    bool known = false;          // false: "invalid file format", nothing changes
    std::string outputName;      // the input's title with the output's extension
    std::vector<ToolCommand> commands; // enabled; every other command is disabled
    bool levelListEnabled = false;
};
DropOffer OfferForDrop(const std::string& fileName);

// The box for a file whose extension no command takes.
CString InvalidFormatText(const std::string& fileName);

// The level list: "1 Best Speed" to "9 Best Compression", then "-1 Default Compression".
const std::vector<std::string>& LevelListItems();
constexpr int kInitialLevelItem = 8;
// The zlib level of an item (an out-of-range index counts as the default).
int LevelForItem(int item);

const std::vector<std::string>& ZlfEndItems(); // "BOF", "EOF"

// The list a command reads and disables while it runs.
enum class CommandList { Level, ZlfEnd };
CommandList ListReadBy(ToolCommand command);
// After success "Exit" and the level list come back; these commands also
// bring back the BOF/EOF list.
bool EnablesZlfEndListWhenDone(ToolCommand command);
// The commands that step the progress bar.
bool ShowsProgressBar(ToolCommand command);
// The image conversions: their bar counts blocks (frames), not per cent.
bool IsImageConversion(ToolCommand command);
// "iso2cso" checks its image before it disables anything, so a refused
// image leaves the window as it was.
bool ChecksBeforeDisabling(ToolCommand command);
// Pane 1 once the count is known: "%s Frames" or, for "cso2iso", "%s Blocks".
CString CountText(ToolCommand command, std::uint64_t count);
// The CSO conversions count "%d block" in pane 1 while they run.
bool CountsBlocksInPane(ToolCommand command);
// After success the size pane shows the output's size; "zcf2zdf" keeps its text.
bool ShowsSizeWhenDone(ToolCommand command);

// Everything a command takes from the window.
struct ToolInputs {
    std::string folder;     // the dropped file's folder, ending with '/'
    std::string inputName;  // the dropped file's name
    std::string outputName; // the proposed output name
    int levelItem = kInitialLevelItem;
    ZcfMode mode = ZcfMode::Zlib;
    ZlfEnd zlfEnd = ZlfEnd::Bof;
};

// The name the command writes (or, for "Append File", takes): "iso2dax"
// writes the input's title with ".dax" whatever the drop proposed.
std::string OutputNameFor(ToolCommand command, const ToolInputs& inputs);

// Every command but "Append File" (which adds to the ZLF it was given)
// writes a file of the output's name: one that exists is replaced only
// when the user says so.
bool WritesNewOutput(ToolCommand command);
CString ReplaceQuestion(const std::string& outputName);

// Runs the command's core on folder + input name and folder + output name.
// The core shows its own status texts, progress and boxes through feedback.
// The image conversions also report to observer.
ConversionResult RunToolCommand(ToolCommand command, const ToolInputs& inputs, Mode3HeaderStore& store,
                                OperationFeedback& feedback, ConversionObserver* observer = nullptr);

// "%s bytes" with the length in decimal.
CString SizeText(std::uint64_t length);

// The texts of the file list's row.
enum ResultColumn { kInputNameColumn, kOutputNameColumn, kInputSizeColumn, kOutputSizeColumn, kRatioColumn };
constexpr char kResultColumns[] =
    "Input FileName,120;Output FileName,120;Input FileSize,100;Output FileSize,100;Ratio ,100";

// The row a drop adds: input name, output name, input size, two empty cells.
std::vector<std::string> DropRowTexts(const std::string& inputName, const std::string& outputName,
                                      std::uint64_t inputLength);

// What a successful command writes into the row: the output's size and the
// ratio (empty after the ZLF commands).
struct ResultTexts {
    CString outputSize;
    CString ratio;
};
ResultTexts ResultTextsFor(const ConversionResult& result);

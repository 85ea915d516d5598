#include "TypeScan.h"

#include "BinaryFile.h"
#include "CString.h"
#include "CommandFrame.h"
#include "OperationPaths.h"
#include "RowIcons.h"
#include "WorkFiles.h"

#include <cerrno>
#include <cstring>

namespace kelvo::relinker {
namespace {

struct Kind {
    char magic[5];
    int icon;
};

constexpr Kind kKinds[] = {
    {"BFFB", kIconBffb},        {"PAD ", kIconPad},          {"PSMF", kIconPsmf},
    {"RIFF", kIconRiff},        {"Mus!", kIconMus},          {"~PSP", kIconExecutable},
    {"~SCE", kIconExecutable},  {"\x7F" "ELF", kIconExecutable}, {"NPSF", kIconNpsf},
    {"BNKl", kIconBnk},         {"\x89PNG", kIconPng},       {"VAGp", kIconVag},
};

} // namespace

int EntryKindIcon(std::string_view firstBytes)
{
    if (firstBytes.size() < 4)
        return kIconPlain;
    for (const Kind& kind : kKinds) {
        if (firstBytes.substr(0, 4) == std::string_view(kind.magic, 4))
            return kind.icon;
    }
    return kIconPlain;
}

CommandOutcome ScanTickedTypes(RelinkerList& list, const std::string& imagePath, RelinkerFeedback& feedback)
{
    BinaryFile image;
    std::uint64_t imageLength = 0;
    if (WorkFileProblem problem; !OpenWorkInput(imagePath, image, imageLength, problem))
        return WarningOutcome(WithReason("Code 901 - Open failed on input file " + imagePath, problem));
    if (std::string problem =
            TickedRowsProblem(list, " error ! => please enable row check box files for scanning Files Name ", feedback);
        !problem.empty())
        return StopWithWarning(list, problem);

    const bool sectors = StartsCountSectors(list, imagePath);
    const auto work = [&](std::size_t row, const EntryRow& entry) {
        std::string text;
        feedback.Pump();
        if (!RangeFits(entry.offset, entry.size, imageLength))
            return std::string(" error ! => seek file size > original size ");
        feedback.SetStatusText(kPaneStatus, "Scanning File........");
        feedback.SetStatusText(kPaneFile, entry.fileName);
        feedback.SetStatusText(kPaneBytes, BytesText(entry.size));
        // Only the entry's own bytes count: a shorter entry has no kind.
        char head[4] = {};
        std::string_view bytes;
        if (entry.size >= sizeof head) {
            if (!image.ReadAt(entry.offset, head, sizeof head))
                return "Code 902 - Read failed on input file " + imagePath + " (" + std::strerror(errno) + ")";
            bytes = std::string_view(head, sizeof head);
        }
        list.rows.SetCellImage(row, EntryKindIcon(bytes));
        return std::string();
    };
    const std::string failure = ForEachTickedEntry(list, sectors, feedback, work);
    if (!failure.empty())
        return StopWithWarning(list, failure);
    feedback.SetPercent(0);
    return InformationOutcome("Scanning Files Name done ! ");
}

} // namespace kelvo::relinker

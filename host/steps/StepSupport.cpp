#include "StepSupport.h"

#include "BinaryFile.h"
#include "ErrorCodeRecord.h"
#include "LbaList.h"
#include "PluginContract.h"
#include "PluginLibrary.h"
#include "WorkFiles.h"

#include <cerrno>
#include <ctime>
#include <sys/stat.h>

namespace steps {

namespace {

CString LoaderText(const char* format, const PluginCallError& error)
{
    CString text;
    text.Format(format, error.errorCode);
    if (!error.detail.empty())
        text += "\n" + CString(error.detail);
    return text;
}

StepResult PluginUnusable(StepFeedback& feedback, const CallSite& site, const PluginCallError& error)
{
    return StopWithBox(feedback, AfterStep::PluginUnusable, BoxIcon::Information,
                LoaderText(error.loadFailed ? site.loadFailed : site.exportMissing, error), false);
}

} // namespace

CString TimeOfDay()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%I:%M:%S", &local);
    return text;
}

void LogTimed(StepFeedback& feedback, const CString& text)
{
    feedback.LogLine(TimeOfDay() + " - " + text);
}

StepResult StopWithBox(StepFeedback& feedback, AfterStep after, BoxIcon icon, const CString& message, bool logged)
{
    if (logged)
        feedback.LogLine(message);
    feedback.ShowMessageBox(message, icon);
    StepResult result;
    result.after = after;
    result.message = message;
    return result;
}

bool CallWorkingExport(const StepInputs& inputs, const char* exportName, const CallSite& site,
                       StepFeedback& feedback, StepResult& failure)
{
    std::string recordPath, reason;
    if (!GetErrorCodeRecordPath(recordPath, reason)) {
        failure = StopWithBox(feedback, AfterStep::Failed, BoxIcon::Warning, "Code 0015 - Error!!! " + CString(reason));
        return false;
    }
    // A plug-in that writes no result must not pass for one that succeeded.
    RemoveErrorCodeRecord();
    PluginCallError error;
    if (!PluginLibrary::CallStep(inputs.pluginPath, exportName, inputs.bigFolder, inputs.bigName,
                                 inputs.tableFolder, inputs.tableName, error)) {
        failure = PluginUnusable(feedback, site, error);
        return false;
    }
    const auto record = ReadErrorCodeRecord();
    if (!record) {
        failure = StopWithBox(feedback, AfterStep::StepButtonsLocked, BoxIcon::Warning,
                       FormatString("Code 0014 - Error!!! the plug-in left no result in %s", recordPath.c_str()));
        return false;
    }
    if (record->flag == 1) {
        failure = StopWithBox(feedback, AfterStep::StepButtonsLocked, BoxIcon::Warning, record->message.c_str());
        ClearErrorCodeFlag();
        return false;
    }
    return true;
}

bool CallPadding(const StepInputs& inputs, const CallSite& site, StepFeedback& feedback, int& padding,
                 StepResult& failure)
{
    PluginCallError error;
    if (!PluginLibrary::CallInt(inputs.pluginPath, kExportPadding, padding, padding, error)) {
        failure = PluginUnusable(feedback, site, error);
        return false;
    }
    return true;
}

bool CountListColumns(const std::string& listPath, int& columns, bool& empty, WorkFileProblem* problem)
{
    std::string firstLine;
    WorkFileProblem refused;
    if (!ReadListHead(listPath, firstLine, empty, refused)) {
        if (problem)
            *problem = refused;
        return false;
    }
    columns = ::CountListColumns(firstLine);
    return true;
}

RangeFit FitListedRange(std::uint64_t start, std::uint64_t length, std::uint64_t fileSize, std::uint64_t tolerance)
{
    if (length == 0)
        return RangeFit::Inside;
    if (start > fileSize)
        return RangeFit::StartsPastEnd;
    const std::uint64_t room = fileSize - start;
    if (length > room && length - room > tolerance)
        return RangeFit::ReachesPastEnd;
    return RangeFit::Inside;
}

CString ShortEntryName(const std::string& listName)
{
    constexpr std::size_t kLongestShownWhole = 30;
    if (listName.size() <= kLongestShownWhole)
        return listName.c_str();
    const std::size_t separator = listName.find_last_of("\\/");
    return CString("..\\") + (separator == std::string::npos ? listName : listName.substr(separator + 1)).c_str();
}

std::string Decimal(std::uint64_t value)
{
    return std::to_string(value);
}

} // namespace steps

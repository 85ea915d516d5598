#include "ConversionSteps.h"

#include "ImageConversion.h"
#include "PathName.h"

#include <algorithm>

void ShowPathBox(MessageSink& sink, const char* format, const std::string& path)
{
    CString text;
    text.Format(format, path.c_str());
    ShowBox(sink, text);
}

void ShowBox(MessageSink& sink, const CString& text)
{
    sink.ShowMessageBox(text, BoxIcon::Information);
}

CString FileNameOf(const std::string& path)
{
    return CPathName(path.c_str()).GetFileName();
}

// An empty plain file has no ratio; 0 rather than a division by zero.
static double Percent(std::uint64_t part, std::uint64_t whole)
{
    return whole == 0 ? 0.0 : static_cast<double>(part) / static_cast<double>(whole) * 100.0;
}

CString SavingRatioText(std::uint64_t compressed, std::uint64_t plain)
{
    return FormatString("%.2f%%", plain == 0 ? 0.0 : 100.0 - Percent(compressed, plain));
}

CString ShareRatioText(std::uint64_t compressed, std::uint64_t plain)
{
    return FormatString("%.2f%%", Percent(compressed, plain));
}

void ProgressSteps::Report(std::uint64_t done)
{
    const int percent = m_total == 0 ? 100 : static_cast<int>(std::min<std::uint64_t>(done, m_total) * 100 / m_total);
    if (percent != m_last) {
        m_last = percent;
        m_feedback.SetProgress(percent);
    }
}

std::function<void(std::uint64_t written)> ReportBlocksTo(ConversionObserver* observer)
{
    if (!observer)
        return {};
    return [observer](std::uint64_t written) { observer->BlocksDone(written); };
}

// Small steps that the compression tools' commands share: their boxes,
// progress, ratios and the checks on an output path.
#pragma once

#include "BinaryFile.h"
#include "CString.h"
#include "OperationFeedback.h"
#include "SameFile.h" // IsFolderOrSameFile, the check on an output path

#include <cstdint>
#include <functional>
#include <string>

class ConversionObserver;

// An information box; format takes the path for its %s.
void ShowPathBox(MessageSink& sink, const char* format, const std::string& path);
void ShowBox(MessageSink& sink, const CString& text);

// The file name with its extension, as the done boxes show it.
CString FileNameOf(const std::string& path);

// "%.2f%%" of what compressing saved: 100 - compressed / plain * 100.
CString SavingRatioText(std::uint64_t compressed, std::uint64_t plain);
// "%.2f%%" of the compressed file's share of the plain one.
CString ShareRatioText(std::uint64_t compressed, std::uint64_t plain);

// The block pipeline's "written" step: tells observer (when there is one)
// how many blocks are written.
std::function<void(std::uint64_t written)> ReportBlocksTo(ConversionObserver* observer);

// Reports 0 to 100 per cent of total, each value once.
class ProgressSteps {
public:
    ProgressSteps(OperationFeedback& feedback, std::uint64_t total) : m_feedback(feedback), m_total(total) {}
    void Report(std::uint64_t done);

private:
    OperationFeedback& m_feedback;
    std::uint64_t m_total;
    int m_last = -1;
};

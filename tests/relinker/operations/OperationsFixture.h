// A small image and its entry list in a scratch folder, loaded the way the
// Relinker loads it, and a feedback that records what the commands report.
#pragma once

#include "ScratchFolder.h"
#include "relinker/list/RelinkerList.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace opstest {

using namespace kelvo::relinker;

class RecordingRelinkerFeedback : public RelinkerFeedback {
public:
    void SetStatusText(int pane, const std::string& text) override { panes.emplace_back(pane, text); }
    void SetPercent(int percent) override { percents.push_back(percent); }
    std::vector<std::pair<int, std::string>> panes;
    std::vector<int> percents;
    std::string LastPane(int pane) const;
};

// Recognisable bytes: byte i of the image is (i * 7 + 3) & 0xFF.
std::string PatternBytes(std::size_t size, unsigned seed = 3);

class OperationsTest : public ::testing::Test {
protected:
    // Writes the image and a list naming it, then loads the list.
    void MakeList(const std::string& listName, const std::string& listText);
    void MakeImage(const std::string& name, const std::string& bytes);
    void Tick(std::initializer_list<std::size_t> rows);
    std::string EntryFile(const std::string& relative) const;  // under the extraction folder
    std::vector<bool> Ticks() const;

    kit::ScratchFolder dir;
    RelinkerList list;
    RecordingRelinkerFeedback feedback;
};

} // namespace opstest

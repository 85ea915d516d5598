// A list file in a scratch folder, loaded as the Relinker loads it.
#pragma once

#include "LoadList.h"
#include "RelinkerList.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace relinker_test {

using namespace kelvo::relinker;

// Keeps the last text of every pane and each percent.
struct PaneRecorder : RelinkerFeedback {
    void SetStatusText(int pane, const std::string& text) override { panes[pane] = text; }
    void SetPercent(int percent) override { percents.push_back(percent); }
    void Pump() override { ++pumps; }
    std::map<int, std::string> panes;
    std::vector<int> percents;
    long pumps = 0;
};

class ListFolder : public ::testing::Test {
protected:
    // Writes the bytes as listName and loads them.
    LoadOutcome Load(const std::string& listName, const std::string& bytes)
    {
        scratch.Write(listName, bytes);
        return LoadNamed(listName);
    }
    LoadOutcome LoadNamed(const std::string& listName)
    {
        list.folder = scratch.Path();
        list.listName = listName;
        return LoadList(list, feedback);
    }
    std::string Cell(std::size_t row, int column) const { return std::string(list.rows.CellText(row, column)); }
    std::vector<std::string> RowTexts(std::size_t row) const
    {
        std::vector<std::string> texts;
        for (int column = 0; column < kColumnTotal; ++column)
            texts.push_back(Cell(row, column));
        return texts;
    }

    kit::ScratchFolder scratch;
    RelinkerList list;
    PaneRecorder feedback;
};

} // namespace relinker_test

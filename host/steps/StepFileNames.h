// The names of the files the steps read and write, from what the window holds.
#pragma once

#include "FileNames.h"
#include "StepInputs.h"

#include <cstdint>
#include <string>

using StepFileNames = DerivedFileNames;

StepFileNames MakeStepFileNames(const StepInputs& inputs);

// A part of a multi-part archive: the stem with its last character replaced
// by the part's digit. False when that gives no letter or digit.
bool PartFileName(const StepFileNames& names, std::uint32_t part, std::string& partName);

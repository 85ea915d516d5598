// The names of the files the steps read and write, from what the window holds.
#pragma once

#include "FileNames.h"
#include "StepInputs.h"

#include <cstdint>
#include <string>


DerivedFileNames DeriveStepFileNames(const StepInputs& inputs);

// A part of a multi-part archive by the name the big file's folder holds it
// under (matched without regard to case). False when there is no stem.
bool FindPartFile(const StepInputs& inputs, const DerivedFileNames& names, std::uint32_t part, std::string& partName);


// The names of the files the steps read and write, from what the window holds.
#pragma once

#include "FileNames.h"
#include "StepInputs.h"

#include <cstdint>
#include <string>


DerivedFileNames DeriveStepFileNames(const StepInputs& inputs);

// A part of a multi-part archive: the stem with its last character (the
// opened part's "0") replaced by the part's number in decimal, so part 10 of
// SOUND0.WAD is SOUND10.WAD. False when there is no stem.
bool PartFileName(const DerivedFileNames& names, std::uint32_t part, std::string& partName);

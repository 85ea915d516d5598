// The names of the files the steps read and write, from what the window holds.
#pragma once

#include "FileNames.h"
#include "StepInputs.h"

#include <cstdint>
#include <string>


DerivedFileNames DeriveStepFileNames(const StepInputs& inputs);


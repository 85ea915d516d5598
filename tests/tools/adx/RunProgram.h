// Runs an outside program with an argument vector (no shell in between) and
// waits for it, for tests that check programs and scripts as users run them.
#pragma once

#include <string>
#include <vector>

namespace adxtest {

struct ProgramResult {
    int exitCode = -1;   // -1 when it did not start or ended by a signal
    std::string errors;  // what it wrote to stderr
};

// argv[0] is looked up on PATH when it holds no '/'. workingFolder "" keeps ours.
ProgramResult RunProgram(const std::vector<std::string>& argv, const std::string& workingFolder = {});

// The full path of a program on PATH, or "" when there is none.
std::string FindOnPath(const std::string& program);

} // namespace adxtest

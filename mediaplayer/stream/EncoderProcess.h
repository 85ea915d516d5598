// Runs an outside program from an argument vector (looked up on PATH, never
// through a shell) in a given folder and waits for it without keeping the
// processor busy: between waits of a few milliseconds the caller's pump runs.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct ProcessOutcome {
    enum class End {
        Exited,
        NotFound,    // no such program on PATH
        StartFailed, // error tells why
        Stopped,     // the pump asked to stop; the program was terminated
    };
    End end = End::StartFailed;
    int exitStatus = 0; // Exited: its status, or 128 + the signal that ended it
    int error = 0;      // StartFailed: the errno value
};

struct ProcessLaunch {
    std::vector<std::string> arguments; // arguments[0] is the program's name
    std::string folder;                 // its current folder
    std::string errorLogPath;           // receives its standard error; standard output is discarded
    int waitMilliseconds = 25;
    // Runs between waits; false terminates the program.
    std::function<bool()> pump;
};

ProcessOutcome RunAndWait(const ProcessLaunch& launch);

// A failure inside EXTRACTLBA or REBUILDLBA. It never leaves the export: the
// export writes its message into the error file and returns.
#pragma once

#include <stdexcept>
#include <string>

struct WorkFileProblem;

namespace kelvo {

class PluginFailure : public std::runtime_error {
public:
    explicit PluginFailure(const std::string& message) : std::runtime_error(message) {}
};

// Ends the call with a "Code ..." message, formatted like printf.
[[noreturn]] void Fail(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A work file that cannot be opened: format (with one %s, the path), and
// why when something other than a missing file stopped it.
[[noreturn]] void FailOpening(const char* format, const std::string& path, const WorkFileProblem& problem);

// The input's own data is out of bounds or cut short.
[[noreturn]] void FailDamaged(const std::string& path, const std::string& what);

} // namespace kelvo

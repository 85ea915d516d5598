// The command line both converters share: "<program> input [output]", plus
// options a program may accept and ignore.
#pragma once

#include <string>
#include <vector>

namespace kelvo::adx {

struct ConverterProgram {
    const char* name;          // for messages
    const char* usage;         // the text after "usage: "
    const char* outputDotExtension;
    // Options kept only so old command lines still work ("-sf12000" …): prefixes that take digits.
    std::vector<std::string> ignoredOptionPrefixes;
    // An output named after the input takes the case of an existing file of that name.
    bool reuseExistingOutputCase = false;
    bool (*convert)(const std::string& input, const std::string& output, std::string& error);
};

// Parses, converts and reports on stderr; returns the process's exit code.
int RunConverter(const ConverterProgram& program, int argc, char** argv);

} // namespace kelvo::adx

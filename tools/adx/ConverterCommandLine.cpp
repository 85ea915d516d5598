/*
 * Runs a converter from its command line: sorts the arguments into options and file names, settles
 * the output name, calls the program's convert function and turns the outcome into an exit code.
 * The ConverterProgram passed in supplies all that differs between the tools.
 */
#include "ConverterCommandLine.h"

#include "AdxConvert.h"
#include "FileLookup.h"

#include <cctype>
#include <cstdio>

namespace kelvo::adx {

namespace {

constexpr int kFailed = 1;
constexpr int kBadUsage = 2;

// Needs at least one digit after the prefix and nothing else: with "-sf", "-sf12000" matches, but
// "-sf" and "-sfx" do not.
bool IsIgnoredOption(const ConverterProgram& program, const std::string& argument)
{
    for (const std::string& prefix : program.ignoredOptionPrefixes) {
        if (argument.size() <= prefix.size() || argument.compare(0, prefix.size(), prefix) != 0)
            continue;
        bool digits = true;
        for (std::size_t i = prefix.size(); i < argument.size(); ++i)
            digits = digits && std::isdigit(static_cast<unsigned char>(argument[i]));
        if (digits)
            return true;
    }
    return false;
}

std::string DefaultOutput(const ConverterProgram& program, const std::string& input)
{
    const std::string output = ReplaceExtension(input, program.outputDotExtension);
    if (!program.reuseExistingOutputCase)
        return output;
    const std::size_t slash = output.rfind('/');
    // The folder keeps its slash, so its length is also where the name starts; it is empty for a
    // plain name.
    const std::string folder = slash == std::string::npos ? "" : output.substr(0, slash + 1);
    return folder + FindNameIgnoringCase(folder, output.substr(folder.size()));
}

} // namespace

int RunConverter(const ConverterProgram& program, int argc, char** argv)
{
    std::vector<std::string> files;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (!optionsEnded && argument == "--") {
            // After "--", arguments that begin with a dash are taken as file names.
            optionsEnded = true;
        } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            if (IsIgnoredOption(program, argument))
                continue;
            std::fprintf(stderr, "%s: unknown option %s\nusage: %s\n", program.name, argument.c_str(), program.usage);
            return kBadUsage;
        } else {
            // A lone "-" lands here too and counts as a file name.
            files.push_back(argument);
        }
    }
    // The empty test comes first because files[0] exists only if there is at least one name.
    if (files.empty() || files.size() > 2 || files[0].empty() || (files.size() == 2 && files[1].empty())) {
        std::fprintf(stderr, "usage: %s\n", program.usage);
        return kBadUsage;
    }
    const std::string& input = files[0];
    const std::string output = files.size() == 2 ? files[1] : DefaultOutput(program, input);
    if (output == input) {
        std::fprintf(stderr, "%s: %s: the output would replace the input; name another output file\n", program.name,
                     input.c_str());
        return kBadUsage;
    }
    std::string error;
    if (!program.convert(input, output, error)) {
        std::fprintf(stderr, "%s: %s: %s\n", program.name, input.c_str(), error.c_str());
        return kFailed;
    }
    return 0;
}

} // namespace kelvo::adx

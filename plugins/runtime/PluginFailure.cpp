#include "PluginFailure.h"

#include "CString.h"
#include "WorkFiles.h"

#include <cstdarg>

namespace kelvo {

void Fail(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    CString message;
    message.FormatV(format, args);
    va_end(args);
    throw PluginFailure(message.str());
}

void FailOpening(const char* format, const std::string& path, const WorkFileProblem& problem)
{
    CString message;
    message.Format(format, path.c_str());
    throw PluginFailure(WithReason(message.str(), problem));
}

void FailDamaged(const std::string& path, const std::string& what)
{
    Fail("Code 101t - Error!!! damaged or truncated file %s: %s", path.c_str(), what.c_str());
}

} // namespace kelvo

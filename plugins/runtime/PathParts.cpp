#include "PathParts.h"

#include <string_view>

namespace kelvo {

namespace {

std::string_view LastComponent(std::string_view path)
{
    const std::size_t separator = path.find_last_of("\\/");
    return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

} // namespace

CString SplitPathExtension(const char* path)
{
    const std::string_view name = LastComponent(path ? path : "");
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? CString() : CString(name.substr(dot));
}

CString SplitPathName(const char* path)
{
    const std::string_view name = LastComponent(path ? path : "");
    const std::size_t dot = name.rfind('.');
    return CString(dot == std::string_view::npos ? name : name.substr(0, dot));
}

} // namespace kelvo

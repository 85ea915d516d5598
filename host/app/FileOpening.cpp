#include "FileOpening.h"

#include "PluginContract.h"

#include <cctype>
#include <vector>

namespace {

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// "*.PAK" also as "*.pak" (and the other way round).
std::string BothCases(const std::string& pattern)
{
    std::string lower = pattern, upper = pattern;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (pattern == "*.*" || (lower == pattern && upper == pattern))
        return pattern;
    std::string both = pattern;
    if (lower != pattern)
        both += ";" + lower;
    if (upper != pattern)
        both += ";" + upper;
    return both;
}

} // namespace

OpenButtons OpenButtonsFor(int openMode)
{
    OpenButtons buttons;
    buttons.big = openMode == kOpenModeOneFile || openMode == kOpenModeTableNamesLists ||
                  openMode == kOpenModeBigNamesLists;
    buttons.table = openMode == kOpenModeTableNamesLists || openMode == kOpenModeBigNamesLists;
    return buttons;
}

std::string DialogWildcard(const CString& pluginFilter)
{
    std::vector<std::string> parts;
    std::string part;
    for (char c : pluginFilter.str()) {
        if (c == kFilterSeparator) {
            parts.push_back(part);
            part.clear();
        } else if (c != '|') {
            part += c;
        }
    }
    if (!part.empty())
        parts.push_back(part);
    std::string wildcard;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (!wildcard.empty())
            wildcard += '|';
        wildcard += parts[i] + "|" + BothCases(parts[i + 1]);
    }
    return wildcard.empty() ? std::string("All files (*.*)|*") : wildcard;
}

DroppedFileRole RoleOfDroppedFile(int openMode, const std::string& extension, const CString& bigFileExtension,
                                  const CString& tableFileExtension)
{
    const std::string dropped = Lower(extension);
    const bool isBig = dropped == bigFileExtension.str();
    const bool isTable = dropped == tableFileExtension.str();
    if (openMode == kOpenModeTableNamesLists || openMode == kOpenModeBigNamesLists) {
        if (isBig && isTable)
            return DroppedFileRole::BothFiles;
        if (isTable)
            return DroppedFileRole::TableFile;
        return isBig ? DroppedFileRole::BigFile : DroppedFileRole::None;
    }
    if (openMode == kOpenModeOneFile &&
        (isBig || bigFileExtension.IsEmpty() || isTable || tableFileExtension.IsEmpty()))
        return DroppedFileRole::BigFile;
    return DroppedFileRole::None;
}

void SplitChosenPath(const std::string& path, std::string& folder, std::string& name)
{
    const std::size_t slash = path.rfind('/');
    folder = slash == std::string::npos ? "./" : path.substr(0, slash + 1);
    name = slash == std::string::npos ? path : path.substr(slash + 1);
}

/*
 * Sets up the columns and draws conclusions from the list name. The name is split at its last '-':
 * "DISC-LSN.TXT" has the image name "DISC" and the suffix "LSN.TXT", and the suffix marks sector
 * lists and LIB lists.
 */
#include "RelinkerList.h"

#include "FileNames.h"

#include <strings.h>

namespace kelvo::relinker {

// The order must match enum Column, whose values serve as column indexes.
const char* const kColumnSpec =
    "Number,80;DecStartLba,80;DecFileSize,80;FileName,150;LbaPos,80;FileID,80;Type,80;"
    "HexStartLba,80;HexFileSize,80;HashStringHex,80;HashStringDec,80";

RelinkerList::RelinkerList()
{
    rows.SetColumns(kColumnSpec);
}

std::string RelinkerList::ListPath() const
{
    return folder + listName;
}

std::string RelinkerList::ImageName() const
{
    const auto dash = listName.rfind('-');
    return dash == std::string::npos ? std::string() : listName.substr(0, dash);
}

std::string RelinkerList::Suffix() const
{
    const auto dash = listName.rfind('-');
    return dash == std::string::npos ? std::string() : listName.substr(dash + 1);
}

std::string RelinkerList::ExtractionFolder() const
{
    return ExtractionFolderPath(folder, ImageName());
}

namespace {

bool SameText(std::string_view a, std::string_view b)
{
    // Comparing sizes first bounds strncasecmp, which matters because a view need not end in a
    // null.
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// The extension with its dot of the last path component, as a path splitter gives it.
std::string_view DotExtension(std::string_view path)
{
    // Cutting at the last slash keeps a dot in a folder name from counting: "A.X/DISC" has no
    // extension.
    const auto slash = path.find_last_of("/\\");
    const auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

} // namespace

bool HasListExtension(std::string_view listName)
{
    const auto dot = listName.rfind('.');
    if (dot == std::string_view::npos)
        return false;
    const auto extension = listName.substr(dot + 1);
    return SameText(extension, "TXT") || SameText(extension, "NEW");
}

bool NameCountsSectors(const RelinkerList& list)
{
    const std::string suffix = list.Suffix();
    const std::string image = list.folder + list.ImageName();
    // "DISC.ISO-LBA.TXT" counts through its image name, whatever the suffix.
    return SameText(suffix, "LSN.TXT") || SameText(suffix, "LSN1.TXT") || SameText(DotExtension(image), ".ISO");
}

bool IsLibList(const RelinkerList& list)
{
    return SameText(list.Suffix(), "LIB.TXT");
}

} // namespace kelvo::relinker

#include "OperationPaths.h"

#include "CString.h"
#include "FileLookup.h"

#include <strings.h>

namespace kelvo::relinker {

std::string DerivedImagePath(const RelinkerList& list)
{
    const std::string image = list.ImageName();
    return list.folder + FindNameIgnoringCase(list.folder, image);
}

bool StartsCountSectors(const RelinkerList& list, const std::string& imagePath)
{
    const std::size_t slash = imagePath.find_last_of('/');
    const std::size_t dot = imagePath.find_last_of('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return list.sectorLba || (hasExtension && strcasecmp(imagePath.c_str() + dot, ".iso") == 0);
}

bool ParseDecimalText(std::string_view text, std::uint64_t& value)
{
    std::uint64_t result = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (result > (UINT64_MAX - digit) / 10)
            return false;
        result = result * 10 + digit;
    }
    value = result;
    return true;
}

bool ReadEntryRow(const RelinkerList& list, std::size_t row, bool sectors, EntryRow& entry, std::string& failure)
{
    const SortableRows& rows = list.rows;
    entry.row = row;
    entry.number = rows.CellText(row, kNumber);
    entry.fileName = rows.CellText(row, kFileName);
    entry.decStartLba = rows.CellText(row, kDecStartLba);
    entry.decFileSize = rows.CellText(row, kDecFileSize);
    std::uint64_t start = 0;
    if (!ParseDecimalText(entry.decStartLba, start) || !ParseDecimalText(entry.decFileSize, entry.size)) {
        failure = FormatString("Code 900 - Error row %s [%s]: StartLba [%s] or FileSize [%s] is not a number",
                               entry.number.c_str(), entry.fileName.c_str(), entry.decStartLba.c_str(),
                               entry.decFileSize.c_str())
                      .str();
        return false;
    }
    if (sectors && start > UINT64_MAX / kSectorBytes) {
        failure = FormatString("Code 900 - Error row %s [%s]: StartLba %s is too large", entry.number.c_str(),
                               entry.fileName.c_str(), entry.decStartLba.c_str())
                      .str();
        return false;
    }
    entry.offset = sectors ? start * kSectorBytes : start;
    return true;
}

} // namespace kelvo::relinker

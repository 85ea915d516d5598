#include "StepFileNames.h"

#include <cctype>

StepFileNames MakeStepFileNames(const StepInputs& inputs)
{
    return DeriveFileNames({.bigFolder = inputs.bigFolder.str(),
                            .bigName = inputs.bigName.str(),
                            .tableFolder = inputs.tableFolder.str(),
                            .tableName = inputs.tableName.str(),
                            .openMode = inputs.openMode,
                            .listSuffix = inputs.trailer.listSuffix.str()});
}

bool PartFileName(const StepFileNames& names, std::uint32_t part, std::string& partName)
{
    if (names.stem.empty())
        return false;
    const unsigned char digit = static_cast<unsigned char>(0x30 + (part & 0xFF));
    if (!std::isalnum(digit))
        return false;
    partName = names.stem;
    partName.back() = static_cast<char>(digit);
    if (!names.extension.empty())
        partName += "." + names.extension;
    return true;
}

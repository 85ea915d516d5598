#include "StepFileNames.h"


DerivedFileNames DeriveStepFileNames(const StepInputs& inputs)
{
    return DeriveFileNames({.bigFolder = inputs.bigFolder.str(),
                            .bigName = inputs.bigName.str(),
                            .tableFolder = inputs.tableFolder.str(),
                            .tableName = inputs.tableName.str(),
                            .openMode = inputs.openMode,
                            .listSuffix = inputs.trailer.listSuffix.str()});
}

bool PartFileName(const DerivedFileNames& names, std::uint32_t part, std::string& partName)
{
    if (names.stem.empty())
        return false;
    partName = names.stem;
    partName.pop_back();
    partName += std::to_string(part);
    if (!names.extension.empty())
        partName += "." + names.extension;
    return true;
}

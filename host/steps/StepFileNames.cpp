#include "StepFileNames.h"

#include "FileLookup.h"

DerivedFileNames DeriveStepFileNames(const StepInputs& inputs)
{
    return DeriveFileNames({.bigFolder = inputs.bigFolder.str(),
                            .bigName = inputs.bigName.str(),
                            .tableFolder = inputs.tableFolder.str(),
                            .tableName = inputs.tableName.str(),
                            .openMode = inputs.openMode,
                            .listSuffix = inputs.trailer.listSuffix.str()});
}

bool FindPartFile(const StepInputs& inputs, const DerivedFileNames& names, std::uint32_t part, std::string& partName)
{
    if (!PartFileName(names, part, partName))
        return false;
    partName = FindNameIgnoringCase(inputs.bigFolder.str(), partName);
    return true;
}

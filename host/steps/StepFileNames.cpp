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

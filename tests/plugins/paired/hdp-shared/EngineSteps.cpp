// Kept out of the test sources: the engine's StepResult and the test kit's
// kit::StepResult clash when StepRunner.h follows PluginUnderTest.h.
#include "EngineSteps.h"

#include "StepRunner.h"

namespace hdpfixture {

std::string RunListAndPatchSteps(const std::string& plugin, const std::string& folder, const std::string& bigName,
                                 const std::string& tableName)
{
    kit::StepRunner runner(plugin, folder, bigName, folder, tableName);
    for (auto step : {&kit::StepRunner::ExtractLba, &kit::StepRunner::RebuildLba}) {
        const StepResult result = (runner.*step)();
        if (result.after != AfterStep::Done)
            return result.message.str();
    }
    return {};
}

} // namespace hdpfixture

#include "StepStart.h"

#include "StepFileNames.h"
#include "StepSupport.h"

#include "Leftovers.h"
#include "SameFile.h"

namespace steps {

namespace {

bool Lock(BigFileLock& lock, const std::string& path, StepFeedback& feedback, StepResult& failure)
{
    long holder = 0;
    std::string error;
    switch (lock.Take(path, holder, error)) {
    case BigFileLock::Outcome::Taken:
        return true;
    case BigFileLock::Outcome::HeldElsewhere:
        failure = StopWithBox(feedback, AfterStep::Failed, BoxIcon::Warning,
                              FormatString("Code 0016 - Error!!! another Kelvo process (%ld) is working on %s: wait "
                                           "until it has finished, or close its window, then run the step again",
                                           holder, path.c_str()));
        return false;
    case BigFileLock::Outcome::Failed:
        break;
    }
    failure = StopWithBox(feedback, AfterStep::Failed, BoxIcon::Warning, "Code 0017 - Error!!! " + CString(error));
    return false;
}

} // namespace

bool StepStart::Begin(const StepInputs& inputs, StepFeedback& feedback, StepResult& failure)
{
    const DerivedFileNames names = DeriveStepFileNames(inputs);
    if (!Lock(m_big, names.bigFile, feedback, failure))
        return false;
    // One table can serve several big files, whose rebuilds all patch its one NEW- copy.
    if (!inputs.tableName.IsEmpty() && !SameFile(names.tableFile, names.bigFile) &&
        !Lock(m_table, names.tableFile, feedback, failure))
        return false;
    RemoveLeftoverProcessFolders();
    RemoveLeftoverTemporaries(inputs.bigFolder.str(), false);
    if (!inputs.tableName.IsEmpty() && inputs.tableFolder.str() != inputs.bigFolder.str())
        RemoveLeftoverTemporaries(inputs.tableFolder.str(), false);
    return true;
}

} // namespace steps

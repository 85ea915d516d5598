// What every step does before it touches the work folder: clear what killed
// runs left behind, and take the big file (and the table file) for this
// process alone until the step ends.
#pragma once

#include "BigFileLock.h"
#include "StepFeedback.h"
#include "StepInputs.h"

namespace steps {

class StepStart {
public:
    // False with the failure already reported when another Kelvo process is
    // working on the same files.
    bool Begin(const StepInputs& inputs, StepFeedback& feedback, StepResult& failure);

private:
    BigFileLock m_big, m_table;
};

} // namespace steps

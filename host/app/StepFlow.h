// How the main window runs one of its four steps (1 Extract LBA, 2 Extract
// File, 3 Rebuild File, 4 Rebuild LBA): what it shows while the step runs,
// and how it goes on afterwards.
#pragma once

#include "FourSteps.h"
#include "WindowControls.h"

struct StepStart {
    bool abortable = false;     // steps 2 and 3 poll for an abort; 1 and 4 cannot be stopped
    bool busyPicture = false;   // every step but 2 turns the busy picture
    unsigned progressSkin = 0;  // the picture of the step's own progress bar
};

StepStart StartOfStep(int step);

// Step 2 keeps the MODE3 header bytes only for its own run.
StepResult RunStepNumber(int step, StepInputs& inputs, StepFeedback& feedback);

// After the step: on success the completion notice with the chosen sound, the
// progress pane back to "  0%" and the step's done mark; in every case the
// open buttons the chosen plug-in allows (openMode 0: none chosen) and the
// step buttons as the result says.
void EndOfStep(int step, const StepResult& result, int openMode, WindowControls& controls);

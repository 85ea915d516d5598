// Keeping the program's window alive while a long loop runs.
#pragma once

// Hook that the program exports so plug-ins can keep its window alive while
// they loop. Absent (tests, the headless driver) means there is nothing to pump.
extern "C" int KelvoHostPumpMessages(void) __attribute__((weak, visibility("default")));

// Lets the user interface handle what is waiting. Returns false when a quit
// request was met. Cheap: the program's hook throttles itself.
bool PumpMessages();

#include "MessagePump.h"

bool PumpMessages()
{
    if (KelvoHostPumpMessages)
        return KelvoHostPumpMessages() != 0;
    return true;
}

// Work that would block ends the whole test run (SIGALRM) instead of hanging it.
#pragma once

#include <unistd.h>

namespace kit {

class Watchdog {
public:
    explicit Watchdog(unsigned seconds) { ::alarm(seconds); }
    ~Watchdog() { ::alarm(0); }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
};

} // namespace kit

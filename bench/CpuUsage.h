// The CPU seconds a pass used, read with getrusage: beside the wall clock
// they tell slower code from a pass that met a busier machine (write-back,
// other guests).
#pragma once

#include <sys/resource.h>

enum class Who { Self, Children }; // this process (all threads), or its waited-for children

struct CpuSeconds {
    double system = 0;
    double user = 0;
    double Total() const { return system + user; }
};

inline CpuSeconds UsedSoFar(Who who)
{
    rusage usage{};
    ::getrusage(who == Who::Self ? RUSAGE_SELF : RUSAGE_CHILDREN, &usage);
    return {usage.ru_stime.tv_sec + usage.ru_stime.tv_usec * 1e-6,
            usage.ru_utime.tv_sec + usage.ru_utime.tv_usec * 1e-6};
}

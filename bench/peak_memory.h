#pragma once
// The most memory this process has held so far (its peak resident set), in
// MB, for the memory benchmarks.
#include <sys/resource.h>

inline double peak_mb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

#pragma once

#include <ctime>

namespace vlm::bench
{
    /** The CPU time the calling thread has used, in seconds: what the benchmarks count, so that
        other threads and other processes on the machine do not enter the figures. */
    inline double threadCpuSeconds()
    {
        timespec ts {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &ts);
        return (double) ts.tv_sec + 1.0e-9 * (double) ts.tv_nsec;
    }
}

/*
 * Reads getrusage for the process or the calling thread and adds user and system time, seconds
 * plus microseconds over a million, into one double.
 */
#include "CpuTime.h"

#include <sys/resource.h>

namespace benchsupport {
namespace {

double CpuSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

double ProcessCpuSeconds() { return CpuSeconds(RUSAGE_SELF); }
double ThreadCpuSeconds() { return CpuSeconds(RUSAGE_THREAD); }

} // namespace benchsupport

#pragma once
// CPU time, user and system together, for the shares the benchmarks report.
namespace benchsupport {

double ProcessCpuSeconds(); // every thread of this process
double ThreadCpuSeconds();  // the calling thread alone

} // namespace benchsupport

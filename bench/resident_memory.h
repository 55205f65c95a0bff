// The resident memory of the benchmark process from /proc/self/status, and the reset of its peak,
// for benchmarks that report what a run added at its peak.
#pragma once

#include <cstring>
#include <fstream>
#include <string>

namespace wq5bench {

// A field of /proc/self/status in MiB ("VmRSS:", "VmHWM:"); 0 when it cannot be read.
inline double ProcStatusMiB(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::stod(line.substr(std::strlen(key))) / 1024;
    return 0;
}

// Sets the peak (VmHWM) back to the resident size now.
inline void ResetPeakResident() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace wq5bench

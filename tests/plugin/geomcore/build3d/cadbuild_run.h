// cadbuild and nxdump run as a user runs them, their standard output and error together.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

namespace cadbuildtest {

struct Outcome {
    int status = -1;
    std::string output;
};

inline Outcome Run(const std::string& line) {
    Outcome run;
    FILE* pipe = popen((line + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        run.output.append(buffer, n);
    run.status = pclose(pipe);
    return run;
}

inline Outcome CadBuild(const std::string& arguments) {
    return Run(std::string(WQ5_CADBUILD) + " " + arguments);
}

inline std::string Dumped(const std::filesystem::path& part) {
    return Run(std::string(WQ5_NXDUMP) + " '" + part.string() + "'").output;
}

} // namespace cadbuildtest

// A command line run through the shell to its end, with what it wrote to standard output (add
// " 2>&1" to the line for its errors too).
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace wq5test {

struct ShellRun {
    int code = -1; // the exit code; -1 when it could not be started or ended by a signal
    std::string output;
};

inline ShellRun RunShell(const std::string& command) {
    ShellRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace wq5test

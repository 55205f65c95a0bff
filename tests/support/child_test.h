// The other half of a test that kills or watches a process: this test program started again to
// run one of its tests, which reads what it is to do from its environment and reports through a
// pipe.
#pragma once

#include <spawn.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace wq5test {

// Starts the test named by `test` (a gtest filter) in a new process with this environment, then
// `extra`, then `fdVariable` naming the write end of a pipe, and without leak checks (the child
// may be killed at any point). Answers the child's pid and sets `readEnd`; the caller reaps the
// child and closes the read end.
inline pid_t SpawnChildTest(const std::string& test, const std::vector<std::string>& extra,
                            const std::string& fdVariable, int& readEnd) {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    env.insert(env.end(), extra.begin(), extra.end());
    env.push_back(fdVariable + "=" + std::to_string(fds[1]));
    env.push_back("ASAN_OPTIONS=detect_leaks=0");
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string(),
                filter = "--gtest_filter=" + test;
    char* argv[] = {self.data(), filter.data(), nullptr};
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    close(fds[1]);
    readEnd = fds[0];
    return pid;
}

} // namespace wq5test

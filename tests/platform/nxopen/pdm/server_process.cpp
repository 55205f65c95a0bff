/*
 * Runs child processes for the tests, either to completion with their output collected or as a
 * server that stays up between calls. The server counts as started only once it answers a ping
 * over its socket. Its process id is the shared state: positive while there is a child to signal
 * and wait for, and -1 again as soon as that child has been reaped, so that a later signal cannot
 * hit a reused id.
 */
#include "tests/platform/nxopen/pdm/server_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace pdmtest {

// Returns the exit code, or -1 if the pipe, the spawn or the wait fails or a signal ended the
// program. Only standard output is collected. The program is given as a path, because posix_spawn
// does not search PATH.
int RunProgram(const std::vector<std::string>& argv, std::string* output) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        return -1;
    }
    output->clear();
    char buffer[4096];
    ssize_t n = 0;
    // Reading ends when no write end is left open, which is why the parent closed its own above.
    // It comes before the wait because a child with much output would block on a full pipe and
    // never exit.
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
        output->append(buffer, static_cast<size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ServerProcess::ServerProcess(std::filesystem::path storeDir, std::vector<std::string> arguments)
    : store_(std::move(storeDir)), arguments_(std::move(arguments)) {
    // Socket paths are short (108 bytes), so the socket lives in /tmp, not in the test folder.
    char pattern[] = "/tmp/pdm-XXXXXX";
    // mkdtemp fills in the pattern in place. If it fails, socket_ stays empty and Start refuses to
    // run.
    if (::mkdtemp(pattern)) {
        socketDir_ = pattern;
        socket_ = socketDir_ + "/pdm.sock";
    }
}

ServerProcess::~ServerProcess() {
    if (pid_ > 0) Stop();
    if (!socketDir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(socketDir_, ec);
    }
}

bool ServerProcess::Start() {
    if (socket_.empty() || pid_ > 0) return false;
    std::vector<std::string> line{WQ5_PDMSERVER, "--store", store_.string(), "--socket", socket_};
    line.insert(line.end(), arguments_.begin(), arguments_.end());
    std::vector<char*> args;
    // The pointers refer to the strings in line, which must stay unchanged until the spawn.
    for (std::string& a : line)
        args.push_back(a.data());
    args.push_back(nullptr);
    if (posix_spawn(&pid_, WQ5_PDMSERVER, nullptr, nullptr, args.data(), environ) != 0) {
        pid_ = -1;
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        // Failures are expected here until the server listens, so they only lead to another try.
        if (auto client = Connect(); client && client->Ping() == nxopen::pdm::Status::kOk) return true;
        int status = 0;
        // WNOHANG returns at once, and gives the id only if the server has already exited; waiting
        // out the deadline would then be pointless.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Kill();
    return false;
}

// Asks the server to end and waits without a time limit. Returns its exit code, or -1 if none was
// running or a signal ended it.
int ServerProcess::Stop() {
    if (pid_ <= 0) return -1;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// SIGKILL cannot be caught, so this also ends a server that no longer responds. The wait reaps it.
void ServerProcess::Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
}

std::unique_ptr<nxopen::pdm::Client> ServerProcess::Connect() const {
    std::unique_ptr<nxopen::pdm::Client> client;
    std::string error;
    if (nxopen::pdm::Client::Connect(socket_, &client, &error) != nxopen::pdm::Status::kOk) return nullptr;
    return client;
}

} // namespace pdmtest

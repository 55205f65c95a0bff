// A pdmserver process per fixture, on a socket in a short temporary folder; stopped by its id.
#pragma once

#include "platform/nxopen/pdm/client.h"

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pdmtest {

// Runs a program to its end; its exit code (-1 when it could not run), stdout in output.
int RunProgram(const std::vector<std::string>& argv, std::string* output);

class ServerProcess {
public:
    // arguments: more options of the server's command line (its limits).
    explicit ServerProcess(std::filesystem::path storeDir, std::vector<std::string> arguments = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Starts the server and waits until it takes connections; false when it does not come up.
    bool Start();
    // SIGTERM and wait; the exit status.
    int Stop();
    // SIGKILL and wait.
    void Kill();
    bool Running() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }

    const std::string& Socket() const { return socket_; }
    const std::filesystem::path& StoreDir() const { return store_; }
    std::unique_ptr<nxopen::pdm::Client> Connect() const;

private:
    std::filesystem::path store_;
    std::vector<std::string> arguments_;
    std::string socketDir_;
    std::string socket_;
    pid_t pid_ = -1;
};

} // namespace pdmtest

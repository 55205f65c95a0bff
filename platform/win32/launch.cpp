/*
 * Turns a Windows-style launch request into a host process. CreateProcessA keeps the request as it
 * was asked in a Launch, separately builds an argument vector with a host path for the program,
 * and hands both to RecordAndLaunch. That appends the record under g_mutex and calls Spawn only
 * while g_run is true. Once ResetLaunches has run, launches are recorded and reported as
 * successful without starting anything.
 */
#include "platform/win32/launch.h"

#include "platform/testing/seams.h"
#include "platform/win32/handles.h"
#include "platform/win32/paths.h"
#include "platform/win32/sync.h"

#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace platform::win32 {

namespace {

// SW_SHOWDEFAULT, the show mode of a start-up record that does not give one.
constexpr int kShowDefault = 10;

std::mutex g_mutex;
std::vector<Launch> g_launches;
bool g_run = true;

void ResetLaunches() {
    std::lock_guard lock(g_mutex);
    g_launches.clear();
    g_run = false;
}

// Registered during static initialisation, so the reset is known even if no launch function has
// been called yet. The comma expression only gives the call a value to initialise with.
[[maybe_unused]] const bool g_registered = (testing::RegisterReset(&ResetLaunches), true);

bool Spawn(const std::vector<std::string>& argv, const std::string& hostDirectory, pid_t* pid) {
    if (argv.empty()) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!hostDirectory.empty()) posix_spawn_file_actions_addchdir_np(&actions, hostDirectory.c_str());
    // The pointers borrow the strings in argv, which must outlive the spawn call. The list must
    // end in a null pointer.
    std::vector<char*> args;
    for (const auto& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    const int err = posix_spawnp(pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) return false;
    // Reaped in the background so that no zombie stays.
    std::thread([child = *pid] { waitpid(child, nullptr, 0); }).detach();
    return true;
}

} // namespace

const std::vector<Launch>& Launches() {
    return g_launches;
}

bool LaunchesRun() {
    std::lock_guard lock(g_mutex);
    return g_run;
}

bool RecordAndLaunch(const Launch& launch, const std::vector<std::string>& argv,
                     const std::string& hostDirectory) {
    bool run = false;
    {
        // The record and the decision to run are taken under one lock, which is released before
        // the slower spawn.
        std::lock_guard lock(g_mutex);
        g_launches.push_back(launch);
        run = g_run;
    }
    if (!run) return true;
    pid_t pid = 0;
    return Spawn(argv, hostDirectory, &pid);
}

std::vector<std::string> SplitCommandLine(std::string_view line) {
    std::vector<std::string> args;
    size_t i = 0;
    for (;;) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= line.size()) return args;
        std::string arg;
        bool quoted = false;
        while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
            if (line[i] == '\\') {
                size_t n = 0;
                while (i < line.size() && line[i] == '\\') {
                    ++n;
                    ++i;
                }
                // Backslashes are special only before a quote. With an even count the quote stays
                // in place for the next pass to toggle quoting; with an odd count it is consumed
                // here as text. Three backslashes and a quote give one backslash and a literal
                // quote.
                if (i < line.size() && line[i] == '"') {
                    arg.append(n / 2, '\\');
                    if (n % 2) {
                        arg += '"';
                        ++i;
                    }
                } else {
                    arg.append(n, '\\');
                }
            } else if (line[i] == '"') {
                quoted = !quoted;
                ++i;
            } else {
                arg += line[i++];
            }
        }
        // A quoted empty argument is kept as an empty string, because the quotes alone enter the
        // inner loop.
        args.push_back(std::move(arg));
    }
}

} // namespace platform::win32

BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES,
                    BOOL, DWORD, LPVOID, LPCSTR currentDirectory, LPSTARTUPINFOA startupInfo,
                    LPPROCESS_INFORMATION processInformation) {
    namespace w = platform::win32;
    if (!processInformation || (!applicationName && !commandLine)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    w::Launch launch;
    launch.api = "CreateProcessA";
    launch.file = applicationName ? applicationName : "";
    launch.parameters = commandLine ? commandLine : "";
    launch.directory = currentDirectory ? currentDirectory : "";
    launch.show = startupInfo && (startupInfo->dwFlags & STARTF_USESHOWWINDOW) ? startupInfo->wShowWindow
                                                                               : w::kShowDefault;
    std::vector<std::string> argv = w::SplitCommandLine(launch.parameters);
    // The application name replaces the first word of the command line: "a.exe" with the line
    // "b.exe /s" starts a.exe with the single argument /s.
    if (applicationName) {
        if (argv.empty()) argv.push_back(launch.file);
        argv.front() = launch.file;
    }
    if (argv.empty() || argv.front().empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    // Only the program and the folder are translated; the other arguments reach the program as
    // written.
    argv.front() = w::ToHostPath(argv.front());
    const std::string hostDirectory =
        launch.directory.empty() ? std::string() : w::ToHostPath(launch.directory);
    if (!w::RecordAndLaunch(launch, argv, hostDirectory)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    *processInformation = PROCESS_INFORMATION{};
    // Both handles are manual-reset events created unsignalled, separate objects that stand in for
    // the process and its thread. The ids stay zero.
    processInformation->hProcess = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    processInformation->hThread = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    return TRUE;
}

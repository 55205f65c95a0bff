/*
 * Starts a display server as a child process and learns its display number through a pipe. The
 * constructor calls Start up to twice, each with the full wait; a failed Start has already reaped
 * its child and left its reason in failure_. After a success pid_ and display_ stay set until
 * Stop, which the destructor calls. Exactly one wait must collect each child, so pid_ goes back to
 * -1 as soon as that is done.
 */
#include "tests/support/xvfb.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

namespace wq5::test {

namespace {

using Clock = std::chrono::steady_clock;

std::string Describe(int status) {
    if (WIFEXITED(status)) {
        std::string text = "exit code " + std::to_string(WEXITSTATUS(status));
        // 127 is what the child in Start exits with when execvp fails.
        if (WEXITSTATUS(status) == 127) text += " (not installed?)";
        return text;
    }
    if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}

// Waits for the child to end within the time; false when it still runs.
bool Reap(pid_t pid, std::chrono::milliseconds within, int* status) {
    const auto deadline = Clock::now() + within;
    for (;;) {
        const pid_t r = waitpid(pid, status, WNOHANG);
        // An error other than EINTR also counts as ended, since there is no child left to wait
        // for; *status then keeps the caller's value. Looking comes before the deadline check, so
        // even a zero wait looks once.
        if (r == pid || (r < 0 && errno != EINTR)) return true;
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// SIGKILL cannot be caught or ignored, so the wait can block without a limit of its own.
void KillAndReap(pid_t pid, int* status) {
    kill(pid, SIGKILL);
    while (waitpid(pid, status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

XvfbServer::XvfbServer(std::chrono::milliseconds wait, std::string program) : program_(std::move(program)) {
    if (Start(wait)) return;
    const std::string first = failure_;
    // Cleared so that the message below joins two separate reasons, and so that a good second
    // start leaves failure() empty.
    failure_.clear();
    if (Start(wait)) {
        // Worth seeing when hunting a slow test: the first server was lost.
        std::fprintf(stderr, "%s: %s; started again\n", program_.c_str(), first.c_str());
        return;
    }
    failure_ = program_ + " did not start: " + first + "; again: " + failure_;
}

XvfbServer::~XvfbServer() {
    Stop();
}

bool XvfbServer::Start(std::chrono::milliseconds wait) {
    int fds[2];
    // Close-on-exec, so that no other child of the test process keeps the pipe open; the server's
    // own end is made inheritable in the child alone.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        failure_ = std::string("no pipe: ") + std::strerror(errno);
        return false;
    }
    // The strings and argv are built before the fork: in the child of a threaded process an
    // allocation could hang on a lock that another thread held.
    const std::string fd = std::to_string(fds[1]);
    std::vector<const char*> argv{program_.c_str(), "-displayfd", fd.c_str(), "-screen", "0",
                                  "1280x1024x24",   "-nolisten",  "tcp",      nullptr};
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        failure_ = std::string("no fork: ") + std::strerror(errno);
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (pid == 0) {
        // Dies with the test process, even when that crashes or is killed by a time-out.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // Had the parent died before prctl took effect, no death signal would come; a changed
        // parent id shows that case.
        if (getppid() != parent) _exit(126);
        fcntl(fds[1], F_SETFD, 0);
        execvp(argv[0], const_cast<char* const*>(argv.data()));
        // _exit leaves the parent's exit handlers and its copied stdio buffers alone.
        _exit(127);
    }
    // With this copy closed, the server holds the last write end, so read returns 0 when the
    // server ends.
    close(fds[1]);
    pid_ = pid;

    // The number comes as one line; the wait covers the whole line, not each byte.
    const auto deadline = Clock::now() + wait;
    std::string number;
    bool named = false;
    bool ended = false;
    while (!named && !ended) {
        // Worked out anew on each pass, so interrupted polls and partial reads do not lengthen the
        // wait.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        pollfd ready{fds[0], POLLIN, 0};
        const int r = poll(&ready, 1, static_cast<int>(left));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        char buffer[32];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ended = true;
            break;
        }
        // The line may come in pieces, "9" and then "9\n" giving "99"; what follows the newline is
        // dropped.
        for (ssize_t i = 0; i < n && !named; ++i) {
            if (buffer[i] == '\n')
                named = true;
            else
                number += buffer[i];
        }
        // Keeps a program that writes on without a newline from filling memory until the deadline.
        if (number.size() > 16) break;
    }
    close(fds[0]);

    const bool digits = !number.empty() && number.find_first_not_of("0123456789") == std::string::npos;
    if (named && digits) {
        display_ = ":" + number;
        return true;
    }
    int status = 0;
    // The pipe can close a moment before the process can be reaped, so it gets half a second to
    // yield its real exit status before it is killed.
    if (ended && Reap(pid_, std::chrono::milliseconds(500), &status)) {
        failure_ = "ended before naming its display (" + Describe(status) + ")";
    } else {
        KillAndReap(pid_, &status);
        if (named || number.size() > 16)
            failure_ = "named no display number (\"" + number.substr(0, 16) + "\")";
        else if (ended)
            failure_ = "closed its display pipe without a number";
        else
            failure_ = "named no display within " + std::to_string(wait.count()) + " ms";
    }
    pid_ = -1;
    return false;
}

void XvfbServer::Stop() {
    // The guard matters beyond a second call: kill with -1 would signal every process the user may
    // signal.
    if (pid_ <= 0) return;
    int status = 0;
    kill(pid_, SIGTERM);
    if (!Reap(pid_, std::chrono::seconds(5), &status)) KillAndReap(pid_, &status);
    pid_ = -1;
    display_.clear();
}

} // namespace wq5::test

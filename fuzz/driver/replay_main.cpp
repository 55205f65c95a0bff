// Replays every file of the folders (or files) given on the command line through the fuzz target,
// under the limits libFuzzer applies to one input: -timeout=N seconds (an input that runs longer
// ends the run, naming it) and -rss_limit_mb=N (an input that takes the peak resident memory past
// it fails the run). Other options in libFuzzer's form (-name=value) are accepted and ignored.
// The timeout counts the CPU time of the process (all its threads), where libFuzzer counts the
// time that passes: a replay among many tests on a busy machine fails for a slow input only, not
// for the load.
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// What the timeout handler says: set before each input, so that it only writes.
char g_slowMessage[4096];
size_t g_slowLength = 0;

void OnTimeout(int) {
    [[maybe_unused]] const ssize_t written = ::write(2, g_slowMessage, g_slowLength);
    ::_exit(70);
}

struct Limits {
    unsigned timeoutSeconds = 0; // 0: none
    long rssLimitMb = 0;         // 0: none
};

double CpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

long PeakRssMb() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024; // kilobytes on Linux
}

struct Slowest {
    std::string name = "(none)";
    double seconds = 0;
};

// Runs one input; false when it broke a limit.
bool Run(const std::string& name, const std::vector<char>& bytes, const Limits& limits, Slowest* slowest) {
    if (limits.timeoutSeconds) {
        const int n = std::snprintf(g_slowMessage, sizeof g_slowMessage,
                                    "replay: %s ran longer than %u s of CPU time (-timeout=%u)\n",
                                    name.c_str(), limits.timeoutSeconds, limits.timeoutSeconds);
        g_slowLength = n < 0 ? 0 : std::min(sizeof g_slowMessage - 1, static_cast<size_t>(n));
        const itimerval timer{{0, 0}, {static_cast<time_t>(limits.timeoutSeconds), 0}};
        ::setitimer(ITIMER_PROF, &timer, nullptr);
    }
    const double before = CpuSeconds();
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    const double seconds = CpuSeconds() - before;
    const itimerval off{};
    ::setitimer(ITIMER_PROF, &off, nullptr);
    if (seconds > slowest->seconds) *slowest = {name, seconds};
    if (limits.rssLimitMb && PeakRssMb() > limits.rssLimitMb) {
        std::fprintf(stderr, "replay: %s took the peak resident memory to %ld MB (-rss_limit_mb=%ld)\n",
                     name.c_str(), PeakRssMb(), limits.rssLimitMb);
        return false;
    }
    return true;
}

std::vector<char> ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool Option(const char* arg, const char* name, long* value) {
    const size_t length = std::strlen(name);
    if (std::strncmp(arg, name, length) != 0 || arg[length] != '=') return false;
    char* end = nullptr;
    *value = std::strtol(arg + length + 1, &end, 10);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Limits limits;
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        long value = 0;
        if (Option(argv[i], "-timeout", &value))
            limits.timeoutSeconds = value > 0 ? static_cast<unsigned>(value) : 0;
        else if (Option(argv[i], "-rss_limit_mb", &value))
            limits.rssLimitMb = value > 0 ? value : 0;
        else if (argv[i][0] != '-')
            inputs.emplace_back(argv[i]);
    }
    std::signal(SIGPROF, OnTimeout);
    Slowest slowest;
    int count = 0;
    // The empty input is always part of the corpus.
    if (!Run("the empty input", {}, limits, &slowest)) return 1;
    for (const std::filesystem::path& p : inputs) {
        std::vector<std::filesystem::path> files;
        if (std::filesystem::is_directory(p)) {
            for (const auto& e : std::filesystem::recursive_directory_iterator(p))
                if (e.is_regular_file()) files.push_back(e.path());
            std::sort(files.begin(), files.end());
        } else if (std::filesystem::exists(p)) {
            files.push_back(p);
        }
        for (const auto& f : files) {
            if (!Run(f.string(), ReadBytes(f), limits, &slowest)) return 1;
            ++count;
        }
    }
    std::printf("replayed %d inputs; the slowest: %s (%.2f s of CPU time)\n", count, slowest.name.c_str(),
                slowest.seconds);
    return 0;
}

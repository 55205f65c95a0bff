// pdmserver --store DIR --socket PATH [--max-connections N] [--max-buffered BYTES]: serves one
// data-management store on a Unix-domain socket until SIGTERM or SIGINT.
#include "platform/nxopen/pdm/server.h"
#include "platform/usage/usage.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr wq5usage::Usage
    kUsage("pdmserver",
           "usage: pdmserver --store DIR --socket PATH [--max-connections N] [--max-buffered BYTES]\n"
           "Serves the data-management store in DIR on the Unix-domain socket PATH until\n"
           "SIGTERM or SIGINT.\n"
           "  --max-connections N   connections served at once (default 64); one more is told so\n"
           "                        and closed\n"
           "  --max-buffered BYTES  bytes held for one connection, a request or a reply (64 or\n"
           "                        more; the default holds the largest message)\n");

// A whole positive decimal number.
bool Count(const char* text, size_t* out) {
    char* end = nullptr;
    errno = 0;
    const unsigned long long n = std::strtoull(text, &end, 10);
    if (!*text || *text == '-' || *end || errno || n == 0) return false;
    *out = static_cast<size_t>(n);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (kUsage.Asked(argc, argv)) return kUsage.Help();
    std::string storeDir;
    std::string socketPath;
    nxopen::pdm::ServerLimits limits;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option != "--store" && option != "--socket" && option != "--max-connections" &&
            option != "--max-buffered")
            return kUsage.Unknown(option);
        if (i + 1 >= argc) return kUsage.NeedsValue(option);
        const char* value = argv[++i];
        if (option == "--store") {
            storeDir = value;
        } else if (option == "--socket") {
            socketPath = value;
        } else if (option == "--max-connections") {
            if (!Count(value, &limits.maxConnections))
                return kUsage.Wrong(std::string("--max-connections wants a positive number, not ") + value);
        } else if (!Count(value, &limits.maxBufferedBytes) || limits.maxBufferedBytes < 64) {
            return kUsage.Wrong(std::string("--max-buffered wants a number of bytes of 64 or more, not ") +
                                value);
        }
    }
    if (storeDir.empty() || socketPath.empty())
        return kUsage.Wrong("--store DIR and --socket PATH are needed");
    std::unique_ptr<nxopen::pdm::Store> store;
    std::string error;
    if (nxopen::pdm::Store::Open(storeDir, &store, &error) != nxopen::pdm::Status::kOk) {
        std::fprintf(stderr, "pdmserver: %s\n", error.c_str());
        return 1;
    }
    if (!nxopen::pdm::RunServer(*store, socketPath, &error, limits)) {
        std::fprintf(stderr, "pdmserver: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

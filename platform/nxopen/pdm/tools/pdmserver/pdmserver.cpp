// pdmserver --store DIR --socket PATH [--max-connections N] [--max-buffered BYTES]: serves one
// data-management store on a Unix-domain socket until SIGTERM or SIGINT.
#include "platform/nxopen/pdm/server.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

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
    std::string storeDir;
    std::string socketPath;
    nxopen::pdm::ServerLimits limits;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--store") == 0 && i + 1 < argc) {
            storeDir = argv[++i];
        } else if (std::strcmp(argv[i], "--socket") == 0 && i + 1 < argc) {
            socketPath = argv[++i];
        } else if (std::strcmp(argv[i], "--max-connections") == 0 && i + 1 < argc) {
            if (!Count(argv[++i], &limits.maxConnections)) {
                std::fprintf(stderr, "pdmserver: --max-connections wants a positive number, not %s\n",
                             argv[i]);
                return 2;
            }
        } else if (std::strcmp(argv[i], "--max-buffered") == 0 && i + 1 < argc) {
            if (!Count(argv[++i], &limits.maxBufferedBytes) || limits.maxBufferedBytes < 64) {
                std::fprintf(stderr,
                             "pdmserver: --max-buffered wants a number of bytes of 64 or more, not %s\n",
                             argv[i]);
                return 2;
            }
        } else {
            std::fprintf(stderr, "pdmserver: unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    if (storeDir.empty() || socketPath.empty()) {
        std::fprintf(stderr, "usage: pdmserver --store DIR --socket PATH [--max-connections N] "
                             "[--max-buffered BYTES]\n");
        return 2;
    }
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

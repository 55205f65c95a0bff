// pdmserver --store DIR --socket PATH: serves one data-management store on a Unix-domain socket
// until SIGTERM or SIGINT.
#include "platform/nxopen/pdm/server.h"
#include "tools/usage/usage.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {
constexpr wq5usage::Usage
    kUsage("pdmserver", "usage: pdmserver --store DIR --socket PATH\n"
                        "Serves the data-management store in DIR on the Unix-domain socket PATH until\n"
                        "SIGTERM or SIGINT.\n");
} // namespace

int main(int argc, char** argv) {
    if (kUsage.Asked(argc, argv)) return kUsage.Help();
    std::string storeDir;
    std::string socketPath;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--store") == 0 || std::strcmp(argv[i], "--socket") == 0) {
            if (i + 1 >= argc) return kUsage.NeedsValue(argv[i]);
            (std::strcmp(argv[i], "--store") == 0 ? storeDir : socketPath) = argv[i + 1];
            ++i;
        } else {
            return kUsage.Unknown(argv[i]);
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
    if (!nxopen::pdm::RunServer(*store, socketPath, &error)) {
        std::fprintf(stderr, "pdmserver: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

// pdmserver --store DIR --socket PATH: serves one data-management store on a Unix-domain socket
// until SIGTERM or SIGINT.
#include "platform/nxopen/pdm/server.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    std::string storeDir;
    std::string socketPath;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--store") == 0 && i + 1 < argc) {
            storeDir = argv[++i];
        } else if (std::strcmp(argv[i], "--socket") == 0 && i + 1 < argc) {
            socketPath = argv[++i];
        } else {
            std::fprintf(stderr, "pdmserver: unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    if (storeDir.empty() || socketPath.empty()) {
        std::fprintf(stderr, "usage: pdmserver --store DIR --socket PATH\n");
        return 2;
    }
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

// nxdump: parts as text: the history, bodies with volume and mass, faces by type, attributes,
// layers, reference sets and components.
//
//   nxdump [--no-bodies] PART...
#include "platform/nxopen/model/partfile.h"
#include "platform/nxopen/testing.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    bool bodies = true;
    int status = 0, parts = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--no-bodies") {
            bodies = false;
            continue;
        }
        const nxopen::model::ReadResult r = nxopen::model::OpenPartFile(arg);
        if (r.part == nxopen::model::kNullTag) {
            std::fprintf(stderr, "nxdump: %s: %s\n", arg.c_str(), r.error.c_str());
            status = 1;
            continue;
        }
        for (const std::string& m : r.missing)
            std::fprintf(stderr, "nxdump: %s: component not loaded: %s\n", arg.c_str(), m.c_str());
        std::fputs(nxopen::test::Dump(r.part, bodies).c_str(), stdout);
        ++parts;
    }
    nxopen::test::Reset();
    if (parts == 0 && status == 0) {
        std::fprintf(stderr, "usage: nxdump [--no-bodies] PART...\n");
        return 2;
    }
    return status;
}

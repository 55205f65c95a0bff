// nxdump: parts as text: the history, bodies with volume and mass, faces by type, attributes,
// layers, reference sets and components.
//
//   nxdump [--no-bodies] PART...
#include "platform/nxopen/model/partfile.h"
#include "platform/nxopen/testing.h"
#include "platform/usage/usage.h"

#include <cstdio>
#include <string>

namespace {
constexpr wq5usage::Usage
    kUsage("nxdump", "usage: nxdump [--no-bodies] PART...\n"
                     "Lists part files: the history, bodies with volume and mass (not with\n"
                     "--no-bodies), faces by type, attributes, layers, reference sets and components.\n");
} // namespace

int main(int argc, char** argv) {
    if (kUsage.Asked(argc, argv)) return kUsage.Help();
    bool bodies = true;
    int given = 0;
    // The arguments are gone through twice. This first pass settles the options and opens nothing,
    // so --no-bodies applies to all parts wherever it stands: "a.prt --no-bodies b.prt" counts two
    // parts and lists both without bodies. An unknown option ends the run before any output.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--no-bodies")
            bodies = false;
        else if (wq5usage::IsOptionLike(arg))
            return kUsage.Unknown(arg);
        else
            ++given;
    }
    if (given == 0) return kUsage.Wrong("a part file is needed");
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--no-bodies") continue;
        const nxopen::model::ReadResult r = nxopen::model::OpenPartFile(arg);
        if (r.part == nxopen::model::kNullTag) {
            std::fprintf(stderr, "nxdump: %s: %s\n", arg.c_str(), r.error.c_str());
            // A part that cannot be opened makes the exit status 1, but the remaining parts are
            // still listed.
            status = 1;
            continue;
        }
        // Missing components are only reported on stderr: the part is still dumped and the status
        // is left as it was.
        for (const std::string& m : r.missing)
            std::fprintf(stderr, "nxdump: %s: component not loaded: %s\n", arg.c_str(), m.c_str());
        std::fputs(nxopen::test::Dump(r.part, bodies).c_str(), stdout);
    }
    nxopen::test::Reset();
    return status;
}

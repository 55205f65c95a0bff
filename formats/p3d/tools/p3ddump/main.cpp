// p3ddump FILE: lists a P3D object file (header, chunks with their CRC state, records, digest).
// Exit status: 0 for a whole file, 1 for a refused or damaged one or wrong arguments, 2 when it
// cannot be read.
#include "formats/p3d/p3d_dump.h"
#include "tools/usage/usage.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace {
constexpr wq5usage::Usage
    kUsage("p3ddump", "usage: p3ddump FILE\n"
                      "Lists a P3D object file (.z3q): header, chunks with their CRC state, records and\n"
                      "digest. Exit status: 0 for a whole file, 1 for a refused or damaged one, 2 when\n"
                      "it cannot be read.\n");
} // namespace

int main(int argc, char** argv) {
    if (kUsage.Asked(argc, argv)) return kUsage.Help();
    if (argc < 2) return kUsage.Wrong("an object file is needed");
    if (wq5usage::IsOptionLike(argv[1])) return kUsage.Unknown(argv[1]);
    if (argc > 2) return kUsage.Unknown(argv[2]);
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "p3ddump: cannot open %s\n", argv[1]);
        return 2;
    }
    const std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        std::fprintf(stderr, "p3ddump: cannot read %s\n", argv[1]);
        return 2;
    }
    // The listing streams out, and chunks unpack within a smaller whole-file budget than the
    // converter's, so that the tool stays small whatever the file holds.
    P3DReadLimits limits;
    limits.unpackFloor = kP3DDumpUnpackFloor;
    const P3DDumpResult dump = DumpP3DFile(
        bytes.data(), bytes.size(),
        [](std::string_view piece) { std::fwrite(piece.data(), 1, piece.size(), stdout); }, limits);
    return dump.whole ? 0 : 1;
}

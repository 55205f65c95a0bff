// wq5dump FILE: lists a "wq5!" object container (header, block, object data, every part's stream,
// instances, records and the texture table). Exit status: 0 for a whole file, 1 for one that stops
// early or wrong arguments, 2 when it cannot be read.
#include "formats/wq5/wq5_dump.h"
#include "platform/usage/usage.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace {
constexpr wq5usage::Usage
    kUsage("wq5dump", "usage: wq5dump FILE\n"
                      "Lists a \"wq5!\" object container: header, block, object data, every part's\n"
                      "stream, instances, records and the texture table. Exit status: 0 for a whole\n"
                      "file, 1 for one that stops early, 2 when it cannot be read.\n");
} // namespace

int main(int argc, char** argv) {
    if (kUsage.Asked(argc, argv)) return kUsage.Help();
    if (argc < 2) return kUsage.Wrong("a container file is needed");
    if (wq5usage::IsOptionLike(argv[1])) return kUsage.Unknown(argv[1]);
    if (argc > 2) return kUsage.Unknown(argv[2]);
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "wq5dump: cannot open %s\n", argv[1]);
        return 2;
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        std::fprintf(stderr, "wq5dump: cannot read %s\n", argv[1]);
        return 2;
    }
    const Wq5Listing listing = ReadWq5Listing(platform::base::ByteView(bytes.data(), bytes.size()));
    const std::string text = FormatWq5Listing(listing);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return listing.whole ? 0 : 1;
}

// wq5dump FILE: lists a "wq5!" object container (header, block, object data, every part's stream,
// instances, records and the texture table). Exit status: 0 for a whole file, 1 for one that stops
// early, 2 when it cannot be read.
#include "formats/wq5/wq5_dump.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: wq5dump FILE\n");
        return 2;
    }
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

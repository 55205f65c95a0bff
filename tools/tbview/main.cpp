// tbview <bundle> <toolbar id> <mode> <png> [<width>x<height>] [wrap]: renders the QFTOOLBAR
// resource of a bundle as a bar shows it in the mode (a mask), at its own extent or at the size
// given, breaking it into rows with "wrap".
#include "tools/tbview/render.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool Number(const char* text, uint32_t* out) {
    const char* end = text + std::strlen(text);
    int base = 10;
    if (end - text > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text += 2, base = 16;
    const auto r = std::from_chars(text, end, *out, base);
    return r.ec == std::errc() && r.ptr == end && text != end;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5 || argc > 7) {
        std::fprintf(stderr, "usage: tbview <bundle> <toolbar id> <mode> <png> [<width>x<height>] [wrap]\n");
        return 2;
    }
    uint32_t id = 0;
    tbview::Options options;
    if (!Number(argv[2], &id) || id == 0 || id > 0xFFFF) {
        std::fprintf(stderr, "tbview: the toolbar id %s is not a number from 1 to 65535\n", argv[2]);
        return 2;
    }
    if (!Number(argv[3], &options.mode)) {
        std::fprintf(stderr, "tbview: the mode %s is not a number\n", argv[3]);
        return 2;
    }
    for (int i = 5; i < argc; ++i) {
        if (std::strcmp(argv[i], "wrap") == 0) {
            options.wrap = true;
            continue;
        }
        unsigned w = 0, h = 0;
        char extra = 0;
        if (std::sscanf(argv[i], "%ux%u%c", &w, &h, &extra) != 2 || w == 0 || h == 0 || w > 4000 ||
            h > 4000) {
            std::fprintf(stderr, "tbview: %s is neither a size like 300x40 nor \"wrap\"\n", argv[i]);
            return 2;
        }
        options.width = static_cast<int>(w);
        options.height = static_cast<int>(h);
    }
    const tbview::Result r = tbview::RenderToolbar(argv[1], id, options, argv[4]);
    if (!r.ok) {
        std::fprintf(stderr, "tbview: %s\n", r.error.c_str());
        return 1;
    }
    std::printf("%s: %d x %d, %d row%s%s\n", argv[4], r.width, r.height, r.rows, r.rows == 1 ? "" : "s",
                r.arrows ? ", scroll arrows" : "");
    return 0;
}

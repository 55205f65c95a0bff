// tbview <bundle> <toolbar id> <mode> <png> [<width>x<height>] [wrap]: renders the QFTOOLBAR
// resource of a bundle as a bar shows it in the mode (a mask), at its own extent or at the size
// given, breaking it into rows with "wrap".
#include "platform/usage/usage.h"
#include "tools/tbview/render.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr wq5usage::Usage
    kUsage("tbview",
           "usage: tbview BUNDLE TOOLBAR-ID MODE PNG [WIDTHxHEIGHT] [wrap]\n"
           "Renders the QFTOOLBAR resource of a bundle as a bar shows it in the mode (a mask), at its own\n"
           "extent or at the size given, breaking it into rows with \"wrap\".\n");

// Reads an unsigned 32-bit number, decimal or hexadecimal after 0x, and accepts it only if the
// whole text is used up: "12a" stops at the "a" and is refused, as are a minus sign, an empty text
// and a value over 32 bits.
bool Number(const char* text, uint32_t* out) {
    const char* end = text + std::strlen(text);
    int base = 10;
    // from_chars does not know the prefix, so it is skipped here: "0x1F" is read as "1F" in base
    // 16 and gives 31. A bare "0x" keeps base 10, stops at the "x" and fails.
    if (end - text > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text += 2, base = 16;
    const auto r = std::from_chars(text, end, *out, base);
    return r.ec == std::errc() && r.ptr == end && text != end;
}

} // namespace

int main(int argc, char** argv) {
    if (kUsage.Asked(argc, argv)) return kUsage.Help();
    // Options are refused wherever they stand, before the count is judged, so a mistyped one is
    // named in the message.
    for (int i = 1; i < argc; ++i)
        if (wq5usage::IsOptionLike(argv[i])) return kUsage.Unknown(argv[i]);
    if (argc < 5) return kUsage.Wrong("a bundle, a toolbar id, a mode and the PNG to write are needed");
    // The program name, four required arguments, a size and "wrap" make seven entries, so argv[7]
    // is the first one too many.
    if (argc > 7) return kUsage.Unknown(argv[7]);
    uint32_t id = 0;
    tbview::Options options;
    if (!Number(argv[2], &id) || id == 0 || id > 0xFFFF)
        return kUsage.Wrong(std::string("the toolbar id ") + argv[2] + " is not a number from 1 to 65535");
    if (!Number(argv[3], &options.mode))
        return kUsage.Wrong(std::string("the mode ") + argv[3] + " is not a number");
    // The size and "wrap" may come in either order; of two sizes the later one counts.
    for (int i = 5; i < argc; ++i) {
        if (std::strcmp(argv[i], "wrap") == 0) {
            options.wrap = true;
            continue;
        }
        unsigned w = 0, h = 0;
        char extra = 0;
        // The %c catches anything after the size: "300x40" converts two fields and passes,
        // "300x40px" converts three and fails. A negative number wraps to a huge unsigned one and
        // fails the upper limit.
        if (std::sscanf(argv[i], "%ux%u%c", &w, &h, &extra) != 2 || w == 0 || h == 0 || w > 4000 ||
            h > 4000) {
            return kUsage.Wrong(std::string(argv[i]) + " is neither a size like 300x40 nor \"wrap\"");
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

// dialogview <bundle> <template id> <png> [script]: renders a dialog template of a resource
// bundle to PNG, after the script's clicks and keys when one is given (a file, or the script
// itself when no such file exists; see script.h).
#include "platform/usage/usage.h"
#include "tools/dialogview/render.h"
#include "tools/dialogview/script.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>

namespace {
constexpr wq5usage::Usage
    kUsage("dialogview",
           "usage: dialogview BUNDLE TEMPLATE-ID PNG [SCRIPT]\n"
           "Renders a dialog template of a resource bundle to PNG, after the clicks and keys of the script\n"
           "when one is given (a file, or the script itself when no such file exists).\n");
} // namespace

// The script is parsed in full before anything is rendered, so a script with an error in it never
// produces a picture.
int main(int argc, char** argv) {
    if (kUsage.Asked(argc, argv)) return kUsage.Help();
    // Runs before the count check, so a mistyped option is named even when arguments are missing.
    // The fourth argument is not tested, as it may be script text.
    for (int i = 1; i < 4 && i < argc; ++i)
        if (wq5usage::IsOptionLike(argv[i])) return kUsage.Unknown(argv[i]);
    if (argc < 4) return kUsage.Wrong("a bundle, a template id and the PNG to write are needed");
    if (argc > 5) return kUsage.Unknown(argv[5]);
    std::string script;
    if (argc == 5) {
        std::error_code ec;
        const std::filesystem::path path = argv[4];
        // With the error code given, text that makes no valid path yields false instead of
        // throwing, and is then taken as the script, as in "click #1; key tab".
        if (std::filesystem::is_regular_file(path, ec)) {
            // The size is checked before the file is read into memory. A failed size query returns
            // the largest possible value and so stops here too.
            if (std::filesystem::file_size(path, ec) > dialogview::kMaxScriptBytes) {
                std::fprintf(stderr, "dialogview: the script %s is too long\n", argv[4]);
                return 1;
            }
            std::ifstream in(path, std::ios::binary);
            script.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        } else {
            script = argv[4];
        }
    }
    // Without a script the text is empty, which parses to no steps, and the dialog is pictured
    // just as it opened.
    std::vector<dialogview::Step> steps;
    std::string error;
    if (!dialogview::ParseScript(script, &steps, &error)) {
        std::fprintf(stderr, "dialogview: %s\n", error.c_str());
        return 1;
    }
    const auto result = dialogview::RenderDialog(argv[1], argv[2], argv[3], steps);
    if (!result.ok) {
        std::fprintf(stderr, "dialogview: %s\n", result.error.c_str());
        return 1;
    }
    // 1 and 2 are the values of IDOK and IDCANCEL.
    std::printf("%s: %d x %d%s\n", argv[3], result.width, result.height,
                result.endedWith == 1   ? " (the script pressed OK)"
                : result.endedWith == 2 ? " (the script pressed Cancel)"
                                        : "");
    return 0;
}

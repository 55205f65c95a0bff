// WQ5Converter [file]: the converter's program. Without a file it starts with an empty main
// window; a file given opens as a model document.
#include "converter/app/conv_app.h"

#include "platform/d3d9/gl/opengl.h"
#include "platform/mfc/winapp.h"
#include "platform/usage/usage.h"
#include "platform/win32/modules.h"

#include <string>

namespace {
CWQ5ConverterApp converterApp;

constexpr wq5usage::Usage
    kUsage("WQ5Converter",
           "usage: WQ5Converter [FILE]\n"
           "The converter application: opens FILE (a COLLADA, Bramo, DirectX, 3D Studio or object file) as\n"
           "a model document, or starts with an empty main window.\n");
} // namespace

int main(int argc, char** argv) {
    if (kUsage.Asked(argc, argv)) return kUsage.Help();
    // The command line as the system would hand it over: every argument, quoted when it holds a
    // blank. The shell's switches ("/dde", "/p") pass; a dash option and a second file are wrong.
    std::string line;
    int files = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (wq5usage::IsOptionLike(arg)) return kUsage.Unknown(arg);
        const bool shellSwitch = arg.size() > 1 && arg[0] == '/' &&
                                 arg.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ",
                                                       1) == std::string::npos;
        if (!shellSwitch && ++files > 1) return kUsage.Unknown(arg);
        if (!line.empty()) line += ' ';
        line += arg.find_first_of(" \t") == std::string::npos ? arg : "\"" + arg + "\"";
    }
    // The viewer control it hosts draws through this program's Direct3D: without a real back end
    // its devices draw nothing and the views show only their background.
    platform::d3d9::gl::UseOpenGlBackend();
    return AfxWinMain(GetModuleHandleA(nullptr), line.data(), SW_SHOWNORMAL);
}

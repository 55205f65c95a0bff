// WQ5Converter [file]: the converter's program. Without a file it starts with an empty main
// window; a file given opens as a model document.
#include "converter/app/conv_app.h"

#include "platform/d3d9/gl/opengl.h"
#include "platform/mfc/winapp.h"
#include "platform/win32/modules.h"

#include <string>

namespace {
CWQ5ConverterApp converterApp;
} // namespace

int main(int argc, char** argv) {
    // The command line as the system would hand it over: every argument, quoted when it holds a
    // blank.
    std::string line;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!line.empty()) line += ' ';
        line += arg.find_first_of(" \t") == std::string::npos ? arg : "\"" + arg + "\"";
    }
    // The viewer control it hosts draws through this program's Direct3D: without a real back end
    // its devices draw nothing and the views show only their background.
    platform::d3d9::gl::UseOpenGlBackend();
    return AfxWinMain(GetModuleHandleA(nullptr), line.data(), SW_SHOWNORMAL);
}

// rundll32 MODULE,ENTRY [TEXT...]: loads MODULE and calls its export ENTRY as
// ENTRY(window, instance, commandLine, show) with the rest of the command line as one text (the
// arguments joined by single blanks, as the shell split them). The entries of this system's
// modules answer an int, 0 for success (DisplayObject, DllRegisterServer): the program ends with
// 0 when the entry answers 0, with the answer when it is 1 to 255, else with 1; and with 1 when
// the module or the entry cannot be found.
#include "platform/d3d9/gl/opengl.h"
#include "platform/usage/usage.h"
#include "platform/user32/user32.h"
#include "platform/win32/modules.h"

#include <cstdio>
#include <string>

namespace {

using Entry = int (*)(HWND window, HINSTANCE instance, LPSTR commandLine, int show);

constexpr wq5usage::Usage
    kUsage("rundll32",
           "usage: rundll32 MODULE,ENTRY [ARGUMENTS...]\n"
           "Loads MODULE and calls its export ENTRY with the arguments joined by blanks as its command\n"
           "line, for instance rundll32 wq5Player.ocx,DllRegisterServer or\n"
           "rundll32 wq5Player.ocx,DisplayObject house.z3q.\n");

} // namespace

int main(int argc, char** argv) {
    // What follows MODULE,ENTRY is the entry's.
    if (argc >= 2 && wq5usage::IsHelp(argv[1])) return kUsage.Help();
    if (argc < 2) return kUsage.Wrong("MODULE,ENTRY is needed");
    const std::string target = argv[1];
    if (wq5usage::IsOptionLike(target)) return kUsage.Unknown(target);
    // Entry names hold no comma; a module path may.
    const size_t comma = target.find_last_of(',');
    if (comma == std::string::npos || comma == 0 || comma + 1 == target.size())
        return kUsage.Wrong("the first argument is MODULE,ENTRY, not " + target);
    std::string module = target.substr(0, comma);
    const std::string entryName = target.substr(comma + 1);
    // The registered command quotes the module; a caller that did not go through a shell keeps them.
    if (module.size() >= 2 && module.front() == '"' && module.back() == '"')
        module = module.substr(1, module.size() - 2);
    std::string commandLine;
    for (int i = 2; i < argc; ++i) {
        if (i > 2) commandLine += ' ';
        commandLine += argv[i];
    }
    // The module it runs draws (the viewer): without this its devices get the null back end and
    // the window shows only its background.
    platform::d3d9::gl::UseOpenGlBackend();
    HMODULE library = LoadLibraryA(module.c_str());
    if (!library) {
        std::fprintf(stderr, "rundll32: error loading %s\n", module.c_str());
        return 1;
    }
    auto entry = reinterpret_cast<Entry>(GetProcAddress(library, entryName.c_str()));
    if (!entry) {
        std::fprintf(stderr, "rundll32: missing entry %s in %s\n", entryName.c_str(), module.c_str());
        FreeLibrary(library);
        return 1;
    }
    const int answer = entry(nullptr, library, commandLine.data(), SW_SHOWDEFAULT);
    FreeLibrary(library);
    return answer == 0 ? 0 : answer > 0 && answer < 256 ? answer : 1;
}

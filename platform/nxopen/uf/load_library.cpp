// Shared libraries found at run time. NX's own user-interface library is the only one the session
// knows; its macro playback records what it was given to play.
#include "platform/nxopen/core/host.h"
#include "platform/nxopen/testing.h"
#include "platform/nxopen/uf.h"
#include "platform/nxopen/uf_part.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr char kUiLibrary[] = "libugui.dll";
constexpr char kPlaybackEntry[] = "?MACRO_playback_from_usertool@@YAXPEBD@Z";

struct Playback {
    std::vector<nxopen::test::MacroPlayback> runs;
    std::function<void()> hook;
};
Playback& P() {
    static auto* playback = new Playback;
    return *playback;
}
const bool g_hooked = [] {
    nxopen::core::AddResetHook([] { P() = Playback(); });
    return true;
}();

std::string FileName(const std::string& path) {
    const size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

void PlayMacro(const char* path) {
    nxopen::test::MacroPlayback run;
    run.path = path ? path : "";
    std::ifstream in(run.path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    run.text = text.str();
    P().runs.push_back(std::move(run));
    if (P().hook) P().hook();
}

} // namespace

int UF_load_library(const char* library_name, const char* symbol_name, UF_load_f_p_t* function_pointer) {
    NX_ENTER("UF_load_library", library_name, symbol_name);
    if (!library_name || !symbol_name || !function_pointer) return nxopen::core::kErrBadArgument;
    *function_pointer = nullptr;
    std::error_code error;
    if (!std::filesystem::is_regular_file(library_name, error)) return nxopen::core::kErrNotFound;
    if (FileName(library_name) != kUiLibrary || std::strcmp(symbol_name, kPlaybackEntry) != 0)
        return nxopen::core::kErrNotFound;
    *function_pointer = reinterpret_cast<UF_load_f_p_t>(&PlayMacro);
    return 0;
}

int UF_PART_cleanup(int option) {
    NX_ENTER("UF_PART_cleanup", option);
    return 0;
}

namespace nxopen::test {

const std::vector<MacroPlayback>& MacroPlaybacks() {
    return P().runs;
}
void SetMacroPlaybackHook(std::function<void()> hook) {
    P().hook = std::move(hook);
}

} // namespace nxopen::test

#include "player/control/strings.h"

#include "platform/win32/modules.h"
#include "platform/win32/resources.h"

namespace player {
namespace {

const char kMarker = 0;

const char* English(unsigned id) {
    switch (id) {
    case kStringMenuForPreview:
        return "Switch to 2D/preview display";
    case kStringMenuFor3D:
        return "Switch to 3D/object display";
    case kStringLanguageLength:
        return "Language abreviations must consist of two characters, i.e. EN for English. Special values XX "
               "for \"universal\", XY for \"Database\".";
    default:
        return "";
    }
}

} // namespace

std::string ControlString(unsigned id) {
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       &kMarker, &module);
    char text[1024];
    const int length = module ? LoadStringA(module, id, text, sizeof text) : 0;
    if (length > 0) return std::string(text, static_cast<size_t>(length));
    return English(id);
}

} // namespace player

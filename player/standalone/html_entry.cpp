// The frame's entry of the control's context menu: the HTML code of the display on the
// clipboard, offered while the control keeps the bytes of its object.
#include "platform/com/objbase.h"
#include "platform/user32/menus.h"
#include "platform/win32/modules.h"
#include "platform/win32/resources.h"
#include "player/control/interfaces.h"
#include "player/control/services.h"
#include "player/standalone/frame.h"

namespace player::standalone {
namespace {

const char kMarker = 0;

std::string EntryText() {
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       &kMarker, &module);
    char text[256];
    const int length = module ? LoadStringA(module, kHtmlEntryString, text, sizeof text) : 0;
    return length > 0 ? std::string(text, static_cast<size_t>(length)) : "HTML source text copied...";
}

} // namespace

void FillFrameMenu(void* control, HMENU menu) {
    auto* player = static_cast<IWQ5Player2*>(control);
    if (!player || !menu) return;
    player::IWQ5ContextCallbacks* callbacks = nullptr;
    if (FAILED(
            player->QueryInterface(player::IID_IWQ5ContextCallbacks, reinterpret_cast<void**>(&callbacks))) ||
        !callbacks)
        return;
    BOOL keeps = FALSE;
    callbacks->HasControlState(&keeps);
    callbacks->Release();
    if (!keeps) return;
    InsertMenuA(menu, 0, MF_BYPOSITION | MF_STRING, kHtmlCodeCommand, EntryText().c_str());
    InsertMenuA(menu, 1, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
}

void FrameMenuCommand(void* control, WORD, WORD command, HWND, BOOL*) {
    auto* player = static_cast<IWQ5Player2*>(control);
    if (!player) return;
    // The address dialog of the code runs a message loop, in which the frame may be closed and
    // let the control go: it stays until the command is done.
    player->AddRef();
    // The code describes a flat control without border, whatever the frame shows.
    player->put_Appearance(wq5AppearanceFlat);
    player->put_BorderStyle(wq5BorderStyleNone);
    if (command == kHtmlCodeCommand || command == kHtmlCodeOutlookCommand)
        player->CopyHtmlCode(command == kHtmlCodeCommand ? wq5HtmlPlain : wq5HtmlOutlook, nullptr);
    player->put_Appearance(wq5Appearance3D);
    player->put_BorderStyle(wq5BorderStyleSingle);
    player->Release();
}

} // namespace player::standalone

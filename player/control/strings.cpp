/*
 * Loads the control's texts, cursors, bitmaps, icons and raw images from the resources of the
 * module this code is linked into. Every loader first asks ControlModule for that module, which is
 * found by the address of a constant in it, so a library and a program work alike. A text that
 * can't be loaded falls back to the built-in English one, while the other loaders return null or
 * an empty span. Who must release a result differs from loader to loader.
 */
#include "player/control/strings.h"

#include "platform/win32/modules.h"
#include "platform/win32/resources.h"

namespace player {
namespace {

// Only its address is used: it lies inside the module to be found.
const char kMarker = 0;

HMODULE ControlModule() {
    HMODULE module = nullptr;
    // The flags make the second argument an address instead of a module name and leave the
    // reference count alone, so nobody has to call FreeLibrary. On failure the handle is null,
    // which each loader checks.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       &kMarker, &module);
    return module;
}

// The resource numbers of the module cursors, by cursor type from 16.
constexpr WORD kCursorResources[kModuleCursorCount] = {214, 204, 218, 219, 226, 232, 233, 234, 235, 236, 237,
                                                       238, 239, 240, 241, 242, 251, 252, 255, 253, 254};

// Placeholders are returned unfilled: "(%d%%)" formatted with 40 gives "(40%)". A changed text
// must keep the number and types of its placeholders. An unknown id gives an empty text, not null,
// so ControlString can build a string from it.
const char* English(unsigned id) {
    switch (id) {
    case kStringSelectTexturePath:
        return "Select texture path";
    case kStringErrorCaption:
        return "wq5 player";
    case kStringCannotPrint:
        return "The 3D graphics can not be printed on this device.";
    case kStringPanelInformation:
        return "This 3D object is shown by the wq5 player. Find out more at:";
    case kStringMakerAddress:
        return "www.wq5.invalid";
    case kStringCancel:
        return "Cancel";
    case kStringLoadingGeometry:
        return "Loading 3D geometry";
    case kStringLoadingTextures:
        return "Loading textures";
    case kStringByteOfByte:
        return "%lu Byte of %lu Byte";
    case kStringLoadingBackground:
        return "Loading background picture";
    case kStringShadowsTitle:
        return "Calculating shadows";
    case kStringShadowsFormat:
        return "(%d%%)";
    case kStringSmoothingNotice:
        return "The smoothed display unfortunately can only be activated after a restart of the wq5 player.";
    case kStringNoticeCaption:
        return "wq5 player notice";
    case kStringPrintingImage:
        return "Printing image";
    case kStringPrintingFormat:
        return "(%d%%)";
    case kStringProcessAborted:
        return "Process aborted...";
    case kStringMenuForPreview:
        return "Switch to 2D/preview display";
    case kStringMenuFor3D:
        return "Switch to 3D/object display";
    case kStringVersionCheckCaption:
        return "Versioncheck";
    case kStringNoDirect3D:
        return "There is no Direct3D Version 9 available on this machine!";
    case kStringSaveBitmapTitle:
        return "Save bitmap";
    case kStringMaximumWidth:
        return "The maximum width of the saved bitmap may be %d  pixels!";
    case kStringCouldNotCreate:
        return "Could not create '%s' file!";
    case kStringInvalidSize:
        return "Invalid file size!";
    case kStringBitmapCreated:
        return "Bitmap created";
    case kStringBitmapPercent:
        return "(%d%%)";
    case kStringImageNotSaved:
        return "The image could not be saved!";
    case kStringLanguageLength:
        return "Language abreviations must consist of two characters, i.e. EN for English. Special values XX "
               "for \"universal\", XY for \"Database\".";
    default:
        return "";
    }
}

} // namespace

HMODULE ControlResourceModule() {
    return ControlModule();
}

std::string ControlString(unsigned id) {
    HMODULE module = ControlModule();
    char text[1024];
    // The length excludes the terminator and is 0 when the module has no such string, which leads
    // to the English text. A string too long for the buffer is cut to 1023 bytes.
    const int length = module ? LoadStringA(module, id, text, sizeof text) : 0;
    if (length > 0) return std::string(text, static_cast<size_t>(length));
    return English(id);
}

} // namespace player

namespace player {

HCURSOR LoadModuleCursor(int cursorType) {
    // The types start at 16, the table at 0: type 16 takes resource 214 and type 36, the last,
    // takes 254. The table isn't in numeric order (type 34 takes 255), so the number can't be
    // computed from the type.
    const int index = cursorType - kFirstModuleCursor;
    if (index < 0 || index >= kModuleCursorCount) return nullptr;
    HMODULE module = ControlModule();
    return module ? LoadCursorA(module, MAKEINTRESOURCEA(kCursorResources[index])) : nullptr;
}

// The caller owns the bitmap and frees it with DeleteObject.
HBITMAP LoadModuleBitmap(WORD id) {
    HMODULE module = ControlModule();
    return module ? LoadBitmapA(module, MakeIntResource(id)) : nullptr;
}

// The icon is loaded without LR_SHARED, so each call makes a new one that the caller must destroy.
HICON LoadModuleIcon(WORD id, int width, int height) {
    HMODULE module = ControlModule();
    return module ? static_cast<HICON>(LoadImageA(module, MakeIntResource(id), IMAGE_ICON, width, height, 0))
                  : nullptr;
}

// The span points straight into the module's resource data. Nothing is copied or to be freed, the
// bytes are read-only, and they stay valid only while the module is loaded.
std::span<const BYTE> LoadModuleImage(WORD id) {
    HMODULE module = ControlModule();
    HRSRC found = module ? FindResourceA(module, MakeIntResource(id), "IMAGE") : nullptr;
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) return {};
    return {static_cast<const BYTE*>(bytes), SizeofResource(module, found)};
}

} // namespace player

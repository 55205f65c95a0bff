// wq5Player.ocx: the module of the viewer control's server, its five exports and what loading and
// unloading the library does.
#include "engine/render/engine_api.h"
#include "formats/collada/collada_loader.h"
#include "platform/atl/module.h"
#include "platform/comctl32/commctrl.h"
#include "platform/gdi/font.h"
#include "platform/gdi/gdi.h"
#include "platform/gdiplus/flat.h"
#include "platform/win32/modules.h"
#include "player/control/control.h"
#include "player/control/property_pages.h"
#include "player/standalone/frame.h"
#include "player/wq5Player/ids.h"
#include "player/wq5Player/registration.h"

#include <cstring>

namespace {

// The classes of the object map, in map order.
const platform::atl::ObjectEntry kObjects[] = {
    {&CLSID_WQ5Player, &platform::atl::CreateInstance<player::CPreviewCtrl>, kRegistryControl},
    {&CLSID_WQ5PlayerOptions, &platform::atl::CreateInstance<player::CPreviewOptions>, kRegistryOptions},
    {&CLSID_WQ5PlayerPaths, &platform::atl::CreateInstance<player::CPreviewPaths>, kRegistryPaths},
};

// What the library holds for its lifetime: the ATL module, the font of the control's own texts and
// the common controls, set up when the library is loaded and let go when it is unloaded.
struct Library {
    platform::atl::Module module{kObjects, &player::kWQ5PlayerLibrary};
    HFONT font = nullptr;

    Library() {
        LOGFONTA description{};
        description.lfHeight = -12;
        description.lfWidth = 10;
        description.lfWeight = FW_NORMAL;
        description.lfCharSet = ANSI_CHARSET;
        description.lfQuality = ANTIALIASED_QUALITY;
        description.lfPitchAndFamily = FF_SWISS | VARIABLE_PITCH;
        std::strcpy(description.lfFaceName, "MS Sans Serif");
        font = CreateFontIndirectA(&description);
        // A missing Comctl32.dll is no failure: the control draws without the common controls.
        if (HMODULE comctl = LoadLibraryA("Comctl32.dll")) {
            using InitEx = BOOL (*)(const INITCOMMONCONTROLSEX*);
            using Init = void (*)();
            if (auto initEx = reinterpret_cast<InitEx>(GetProcAddress(comctl, "InitCommonControlsEx"))) {
                const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES |
                                                                                     ICC_PROGRESS_CLASS |
                                                                                     ICC_BAR_CLASSES};
                initEx(&classes);
            } else if (auto init = reinterpret_cast<Init>(GetProcAddress(comctl, "InitCommonControls"))) {
                init();
            }
        }
    }
    ~Library() {
        if (font) DeleteObject(font);
    }
};

Library g_library;

} // namespace

#define WQ5_EXPORT extern "C" __attribute__((visibility("default")))

WQ5_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, LPVOID* ppv) {
    return g_library.module.GetClassObject(clsid, riid, ppv);
}

WQ5_EXPORT HRESULT DllCanUnloadNow() {
    if (g_library.module.CanUnloadNow() != S_OK) return S_FALSE;
    // GDI+ was started by the first control and goes with the last one.
    ULONG_PTR& token = player::Globals().gdiplusToken;
    if (token == 0) return S_OK;
    player::ReleaseModuleEngine();
    Gdiplus::GdiplusShutdown(token);
    token = 0;
    return S_OK;
}

WQ5_EXPORT HRESULT DllRegisterServer() {
    const HRESULT hr = g_library.module.RegisterServer();
    if (FAILED(hr)) return hr;
    player::RegisterSafeCategories();
    char className[256];
    if (player::ReadFileTypeClass(className)) player::RegisterImporterFileTypes(className);
    return S_OK;
}

WQ5_EXPORT HRESULT DllUnregisterServer() {
    // The class of .wq5 is read before the scripts delete .wq5; the importers' types go last.
    char className[256];
    const bool haveClass = player::ReadFileTypeClass(className);
    HRESULT hr = player::UnregisterSafeCategories();
    if (FAILED(hr)) return hr;
    hr = g_library.module.UnregisterServer();
    if (haveClass) player::UnregisterImporterFileTypes(className);
    return hr;
}

// The stand-alone viewer run by the file types' open command ("rundll32 <module>,DisplayObject
// <file>"): the whole command line is the file's path. 0 once the file was shown and its frame
// closed, else why it was not shown (rundll32 exits with it).
WQ5_EXPORT int DisplayObject(HWND, HINSTANCE, LPSTR commandLine, int) {
    return player::standalone::DisplayObject(commandLine);
}

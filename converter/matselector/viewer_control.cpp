// Hosting the viewer control: its server is loaded from the program's own folder only, its class
// object registered for the process, and the control created through the dialog's container.
#include "converter/matselector/viewer_control.h"

#include "engine/render/all_globals.h"
#include "platform/com/activation.h"
#include "platform/mfc/occ.h"
#include "platform/mfc/wnd.h"
#include "platform/win32/modules.h"
#include "player/control/interfaces.h"
#include "player/control/private.h"

#include <string>

namespace {

constexpr char kServerFile[] = "wq5Player.ocx";
constexpr UINT kControlId = 19198;

using GetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, void**);

std::string ProgramFolder() {
    char path[4096] = {};
    const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string text(path, n);
    const size_t slash = text.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : text.substr(0, slash + 1);
}

// Registers the control's class object once; false when the server is not beside the program.
bool EnsureClassRegistered() {
    static int state = 0; // 0 not tried, 1 registered, 2 failed
    if (state) return state == 1;
    state = 2;
    const std::string folder = ProgramFolder();
    if (folder.empty()) return false;
    HMODULE library = LoadLibraryA((folder + kServerFile).c_str());
    if (!library) return false;
    auto get = reinterpret_cast<GetClassObjectFn>(GetProcAddress(library, "DllGetClassObject"));
    IUnknown* factory = nullptr;
    if (!get || FAILED(get(CLSID_WQ5Player, IID_IClassFactory, reinterpret_cast<void**>(&factory))) ||
        !factory)
        return false;
    DWORD cookie = 0;
    const HRESULT hr =
        CoRegisterClassObject(CLSID_WQ5Player, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie);
    factory->Release();
    if (FAILED(hr)) return false;
    state = 1;
    return true;
}

} // namespace

bool CreateViewerControlFromProgramFolder(CWnd* host, CWnd* dialog, COleControlContainer* container) {
    if (!host || !dialog || !container || !EnsureClassRegistered()) return false;
    return CreateRegisteredViewerControl(host, dialog, container);
}

bool CreateRegisteredViewerControl(CWnd* host, CWnd* dialog, COleControlContainer* container) {
    if (!host || !dialog || !container) return false;
    COleControlSite* site = nullptr;
    if (!container->CreateControl(host, CLSID_WQ5Player, WS_CHILD | WS_VISIBLE, RECT{0, 0, 1, 200},
                                  kControlId, nullptr, &site) ||
        !site)
        return false;
    // The preview shows this program's objects: the control draws them with the host's engine.
    player::IWQ5PlayerPrivate4* hostInterface = nullptr;
    if (IUnknown* control = site->GetControlUnknown())
        control->QueryInterface(player::IID_IWQ5PlayerPrivate4, reinterpret_cast<void**>(&hostInterface));
    if (hostInterface) {
        hostInterface->AttachHostEngine(CurrentEngine(), player::kHostLayoutGlobalsSize,
                                        player::kHostLayoutSecondSize, player::kHostLayoutThirdSize,
                                        player::kHostLayoutVersion, player::kHostLayoutFifth);
        hostInterface->Release();
    }
    return true;
}

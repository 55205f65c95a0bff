#include "player/control/control.h"
#include "player/control/picture_export.h"

#include "platform/win32/message_box.h"

#include "engine/scene/light.h"
#include "engine/scene/loader_api.h"
#include "formats/collada/collada_loader.h"
#include "platform/gdi/gdi.h"
#include "platform/gdiplus/flat.h"
#include "platform/win32/files.h"
#include "platform/win32/locale.h"
#include "platform/win32/message_box.h"
#include "player/control/settings.h"
#include "player/control/strings.h"

#include <algorithm>
#include <cctype>

namespace player {
namespace {

const platform::atl::ControlDescription kDescription{&CLSID_WQ5Player,     &DIID__WQ5PlayerEvents,
                                                     kPersistedProperties, SIZEL{5080, 5080},
                                                     &kWQ5Player2Table,    &kWQ5PlayerEventsTable};

// The ambient locale of the container (DISPID_AMBIENT_LOCALEID).

} // namespace

ControlGlobals& Globals() {
    static ControlGlobals globals;
    return globals;
}

CPreviewCtrl::CPreviewCtrl() : Delegating(kDescription) {
    antialiasing_ = GetSettingDoAntialiasing() != 0;
    saveFilesWithDocument_ = GetSettingSaveFilesWithDocument() != 0;
    saveFilesDefault_ = saveFilesWithDocument_;
    ControlGlobals& globals = Globals();
    if (globals.gdiplusToken == 0) {
        const Gdiplus::GdiplusStartupInput input;
        if (Gdiplus::GdiplusStartup(&globals.gdiplusToken, &input, nullptr) != Gdiplus::Ok)
            globals.gdiplusToken = 0;
    }
    __atomic_add_fetch(&globals.instances, 1, __ATOMIC_SEQ_CST);
    ReadLanguage();
    defaultLanguage_ = language_;
    objectFolder_ = GetSettingObjectPath();
    for (int i = 0; i < kModuleCursorCount; ++i)
        cursors_[i] = LoadModuleCursor(kFirstModuleCursor + i);
    menuNameFor3D_ = ControlString(kStringMenuFor3D);
    menuNameForPreview_ = ControlString(kStringMenuForPreview);
    ResetBackground();
}

CPreviewCtrl::~CPreviewCtrl() {
    EndThumbnail(); // the reader thread ends before the control goes
    if (!currentObjectCopy_.empty()) DeleteFileA(currentObjectCopy_.c_str());
    RevokeDropTarget();
    dragIn_.reset();
    UnloadAll(); // the engine objects go while the engine still runs
    ReleaseCachedPicture();
    ResetBackground();
    if (attachedToHost_) host_.AttachHostEngine(nullptr, 0, 0, 0, 0, 0);
    ReleaseWindowResources();
    ReleaseCommandTarget();
    ReleaseHostObjects();
    ReleaseLights();
    for (auto& set : lightSets_)
        for (Light_*& light : set)
            QVReleaseLight(&light);
    for (Light_*& light : hostLights_)
        QVReleaseLight(&light);
    if (degradedMark_) DeleteObject(degradedMark_);
    ControlGlobals& globals = Globals();
    __atomic_sub_fetch(&globals.instances, 1, __ATOMIC_SEQ_CST);
    // The last engine user keeps the engine until the library unloads (DllCanUnloadNow).
    if (engineUser_ && !noDirect3D_ && __atomic_load_n(&globals.engineUsers, __ATOMIC_SEQ_CST) > 1) {
        __atomic_sub_fetch(&globals.engineUsers, 1, __ATOMIC_SEQ_CST);
        ExitEngine();
    }
}

void ReleaseModuleEngine() {
    ControlGlobals& globals = Globals();
    // The caches hold engine objects, textures and materials: they go before the engine.
    ReleaseCaches();
    // The engine's COLLADA loader is released only when a control holds a reference of its own.
    if (globals.holdsColladaLoader) {
        IQVColladaLoader* loader = nullptr;
        if (SUCCEEDED(GetColladaLoader(&loader)) && loader) loader->Release();
        globals.holdsColladaLoader = false;
    }
    if (globals.engineUsers > 0) {
        ExitEngine();
        globals.engineUsers = 0;
    }
}

EngineStartParams EngineStartParamsFor(LONG multiSampleRequest, bool antialiasing) {
    EngineStartParams params;
    InitEngineParams(&params);
    params.preserveFpu = 1;
    params.multiSampleType = EffectiveSampleCount(multiSampleRequest, antialiasing);
    return params;
}

bool CPreviewCtrl::EnsureEngineStarted(bool quiet) {
    if (engineUser_) return !noDirect3D_;
    ControlGlobals& globals = Globals();
    engineUser_ = true;
    __atomic_add_fetch(&globals.engineUsers, 1, __ATOMIC_SEQ_CST);
    const EngineStartParams params = EngineStartParamsFor(globals.multiSampleRequest, antialiasing_);
    if (FAILED(InitEngine(&params))) {
        // Drawing shows the notice instead of a scene; the host reads the text.
        // A start that failed is no use of the engine: counting it would let this control's
        // destruction undo another control's start.
        noDirect3D_ = true;
        __atomic_sub_fetch(&globals.engineUsers, 1, __ATOMIC_SEQ_CST);
        globals.engineError = ControlString(kStringNoDirect3D);
        // A host that watches the input reads the text instead (GetEngineStartError).
        if (!quiet && !inputHook_)
            ShowMessageBox(globals.engineError, ControlString(kStringErrorCaption), MB_OK | MB_ICONERROR);
        return false;
    }
    globals.engineError.clear();
    SetMaterialSearchPaths("", FALSE);
    SetLoaderSearchFolder(nullptr, FALSE);
    SetEngineOption(1, 1);
    if (!quiet) {
        IQVColladaLoader* loader = nullptr;
        if (FAILED(GetColladaLoader(&loader)) || !loader) {
            new CColladaLoader; // registers itself; its one reference is the module's
            globals.holdsColladaLoader = true;
        }
    }
    return true;
}

void* CPreviewCtrl::FindInterfacePointer(REFIID riid) {
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IWQ5Player2)
        return static_cast<IWQ5Player2*>(this);
    if (riid == IID_IWQ5Player) return static_cast<IWQ5Player*>(this);
    if (riid == IID_IWQ5PlayerPrivate4) return static_cast<IWQ5PlayerPrivate4*>(&host_);
    if (riid == IID_IWQ5ContextCallbacks) return static_cast<IWQ5ContextCallbacks*>(&contextCallbacks_);
    return FindCoreInterface(riid);
}

// The container's locale when it tells one, else the thread's; its two-letter language name
// upper-cased, "XX" when the name cannot be read.
void CPreviewCtrl::ReadLanguage() {
    LCID locale = GetThreadLocale();
    VARIANT ambient;
    VariantInit(&ambient);
    if (SUCCEEDED(GetAmbientProperty(kAmbientLocale, &ambient)) &&
        SUCCEEDED(VariantChangeType(&ambient, &ambient, 0, VT_I4)))
        locale = static_cast<LCID>(ambient.lVal);
    VariantClear(&ambient);
    char name[16] = {};
    const int length = GetLocaleInfoA(locale, LOCALE_SISO639LANGNAME, name, sizeof name);
    if (length >= 3 && std::isalpha(static_cast<unsigned char>(name[0])) &&
        std::isalpha(static_cast<unsigned char>(name[1]))) {
        language_ = {static_cast<char>(std::toupper(static_cast<unsigned char>(name[0]))),
                     static_cast<char>(std::toupper(static_cast<unsigned char>(name[1])))};
    } else {
        language_ = "XX";
    }
}

HRESULT CPreviewCtrl::CreateLabel(IWQ5Label** result) {
    if (!result) return E_POINTER;
    *result = nullptr;
    return S_OK;
}

} // namespace player

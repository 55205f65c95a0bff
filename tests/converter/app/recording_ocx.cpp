/*
 * Puts a recording layer around the controls of a real library. DllGetClassObject fetches the real
 * factory and wraps it in a RecordingFactory; that makes a RecordingControl, has the real control
 * aggregated into it, and each private method then notes its slot in the test's Recording before
 * passing the call on. Control and factory start with one reference held by their maker and delete
 * themselves at zero. ConvtestRecordControls has to set the Recording before the class object is
 * asked for, or the caller gets the real factory.
 */
#include "tests/converter/app/recording_control.h"

#include "platform/com/activation.h"
#include "platform/com/unknown.h"
#include "platform/win32/modules.h"

#include <string>

namespace convtest {
namespace {

using GetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, void**);
using player::HostBackground;
using player::HostImageTarget;
using player::HostOverlay;
using player::HostOverlayRect;
using player::HostViewing;
using player::HostViewVectors;
using player::IWQ5PlayerInputHook;
using player::IWQ5PlayerMouseHook;
using player::IWQ5PlayerPrivate4Events;
using player::IWQ5PlayerRenderHook;
using player::PickResult;

// Stays null until Real has found the export in the real library.
GetClassObjectFn gReal = nullptr;
// Belongs to the test. It is read when a class object is asked for and again when a control is
// made, so clearing it in between makes CreateInstance fail with E_UNEXPECTED.
Recording* gRecording = nullptr;

// The outer object of a COM aggregate. It refers to the Recording and does not copy it, so the
// Recording must outlive the control, whose destructor still writes to it.
class RecordingControl final : public player::IWQ5PlayerPrivate4 {
public:
    explicit RecordingControl(Recording& recording) : recording_(recording), calls(recording.calls) {
        ++recording_.alive;
    }
    ~RecordingControl() { --recording_.alive; }

    // Null while the real control is being made, or if that failed. The last Release gives this
    // reference back.
    IUnknown* inner = nullptr; // the aggregated control's own IUnknown
    // Copied from the Recording at creation, so a later change there does not reach this control.
    bool refuseLayout = false;

    // Answering the private interface here puts the recording in the host's path. A request made
    // through another interface of the real control arrives here too, because an aggregated object
    // passes QueryInterface to its outer one.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        if (riid == IID_IUnknown || riid == player::IID_IWQ5PlayerPrivate4) {
            *ppv = static_cast<player::IWQ5PlayerPrivate4*>(this);
            AddRef();
            return S_OK;
        }
        return inner ? inner->QueryInterface(riid, ppv) : E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) {
            // From 0, an AddRef and Release pair by the inner control would go 0, 1, 0 and enter
            // this branch again; from 1 it goes 1, 2, 1.
            references_ = 1; // the inner control's last calls may come back here
            if (inner) inner->Release();
            delete this;
        }
        return left;
    }

    // The inner control's private interface for one call.
    struct Held {
        // COM counts a reference to an aggregated interface on the outer object, so this one is
        // part of references_. Kept as a member it would hold the control alive through itself.
        player::IWQ5PlayerPrivate4* p = nullptr;
        ~Held() {
            if (p) p->Release();
        }
        player::IWQ5PlayerPrivate4* operator->() const { return p; }
    };
    // The temporary lasts until the forwarding statement ends, so a host that lets go during a
    // call does not destroy the control under it: the count goes 1, 2, back to 1 at the host's
    // Release, and 0 after the call.
    Held Inner() {
        Held held;
        inner->QueryInterface(player::IID_IWQ5PlayerPrivate4, reinterpret_cast<void**>(&held.p));
        return held;
    }

    HRESULT STDMETHODCALLTYPE AttachHostEngine(AllGlobals_* globals, LONG layout1, LONG layout2, LONG layout3,
                                               LONG layout4, LONG layout5) override {
        // Slots 0 to 2 are the IUnknown methods, so the interface's own start at 3. Noting the
        // slot before forwarding records failed calls too, and puts calls made meanwhile after
        // this one.
        calls.push_back(3);
        // A null engine leaves the numbers alone. With refuseLayout set and an engine given, a
        // layout1 of 5 reaches the real control as 6.
        if (globals && refuseLayout) ++layout1; // numbers the control does not know
        recording_.lastEngine = globals;
        return Inner()->AttachHostEngine(globals, layout1, layout2, layout3, layout4, layout5);
    }
    HRESULT STDMETHODCALLTYPE ReleaseScene() override {
        calls.push_back(4);
        return Inner()->ReleaseScene();
    }
    // From here on the methods differ only in slot and arguments. The slots rise by one in the
    // order of declaration, up to 48, so a method inserted in the interface shifts all the numbers
    // after it.
    HRESULT STDMETHODCALLTYPE SetObjects(Object_* const* objects, LONG count, BOOL* done) override {
        calls.push_back(5);
        return Inner()->SetObjects(objects, count, done);
    }
    HRESULT STDMETHODCALLTYPE Reserved6(LONG a, LONG b, LONG c, void* out) override {
        calls.push_back(6);
        return Inner()->Reserved6(a, b, c, out);
    }
    HRESULT STDMETHODCALLTYPE Reserved7(void* pointer) override {
        calls.push_back(7);
        return Inner()->Reserved7(pointer);
    }
    HRESULT STDMETHODCALLTYPE Invalidate() override {
        calls.push_back(8);
        return Inner()->Invalidate();
    }
    HRESULT STDMETHODCALLTYPE SetEventSink(IWQ5PlayerPrivate4Events* sink) override {
        calls.push_back(9);
        return Inner()->SetEventSink(sink);
    }
    HRESULT STDMETHODCALLTYPE SetMouseHook(IWQ5PlayerMouseHook* hook) override {
        calls.push_back(10);
        return Inner()->SetMouseHook(hook);
    }
    HRESULT STDMETHODCALLTYPE SetMouseCapture(BOOL capture) override {
        calls.push_back(11);
        return Inner()->SetMouseCapture(capture);
    }
    HRESULT STDMETHODCALLTYPE GetViewProjection(D3DXMATRIX* matrix) override {
        calls.push_back(12);
        return Inner()->GetViewProjection(matrix);
    }
    HRESULT STDMETHODCALLTYPE ScreenToViewport(LONG x, LONG y, float* viewport) override {
        calls.push_back(13);
        return Inner()->ScreenToViewport(x, y, viewport);
    }
    HRESULT STDMETHODCALLTYPE SetLightSets(const std::vector<std::vector<Light_*>>* sets) override {
        calls.push_back(14);
        return Inner()->SetLightSets(sets);
    }
    HRESULT STDMETHODCALLTYPE SetHostLights(const std::vector<Light_*>* lights) override {
        calls.push_back(15);
        return Inner()->SetHostLights(lights);
    }
    HRESULT STDMETHODCALLTYPE PickAt(const POINT* point, DWORD flags, PickResult* result) override {
        calls.push_back(16);
        return Inner()->PickAt(point, flags, result);
    }
    HRESULT STDMETHODCALLTYPE SetEngineSwitch(LONG index, BOOL on) override {
        calls.push_back(17);
        return Inner()->SetEngineSwitch(index, on);
    }
    HRESULT STDMETHODCALLTYPE SetShadowPlane(const D3DXVECTOR4* plane) override {
        calls.push_back(18);
        return Inner()->SetShadowPlane(plane);
    }
    HRESULT STDMETHODCALLTYPE RefreshScene() override {
        calls.push_back(19);
        return Inner()->RefreshScene();
    }
    HRESULT STDMETHODCALLTYPE GetVersion(LONG* major, LONG* minor, LONG* revision, LONG* build) override {
        calls.push_back(20);
        return Inner()->GetVersion(major, minor, revision, build);
    }
    HRESULT STDMETHODCALLTYPE ObjectChanged(Object_* object) override {
        calls.push_back(21);
        return Inner()->ObjectChanged(object);
    }
    HRESULT STDMETHODCALLTYPE RemoveObjectRecord(Object_* object, LONG recordId) override {
        calls.push_back(22);
        return Inner()->RemoveObjectRecord(object, recordId);
    }
    HRESULT STDMETHODCALLTYPE SetObjectsEx(Object_* const* objects, LONG count, BYTE keep,
                                           BOOL* done) override {
        calls.push_back(23);
        return Inner()->SetObjectsEx(objects, count, keep, done);
    }
    HRESULT STDMETHODCALLTYPE SetBackground(const HostBackground* background) override {
        calls.push_back(24);
        return Inner()->SetBackground(background);
    }
    HRESULT STDMETHODCALLTYPE GetBackground(HostBackground* background) override {
        calls.push_back(25);
        return Inner()->GetBackground(background);
    }
    HRESULT STDMETHODCALLTYPE SetRenderHook(IWQ5PlayerRenderHook* hook) override {
        calls.push_back(26);
        return Inner()->SetRenderHook(hook);
    }
    // Output pointers go straight to the real control; nothing is read or copied on the way.
    HRESULT STDMETHODCALLTYPE GetRenderRequest(RenderRequest** request) override {
        calls.push_back(27);
        return Inner()->GetRenderRequest(request);
    }
    HRESULT STDMETHODCALLTYPE SyncViewFromEngine() override {
        calls.push_back(28);
        return Inner()->SyncViewFromEngine();
    }
    HRESULT STDMETHODCALLTYPE RenderIntoImage(HostImageTarget* target) override {
        calls.push_back(29);
        return Inner()->RenderIntoImage(target);
    }
    HRESULT STDMETHODCALLTYPE ActivateControl() override {
        calls.push_back(30);
        return Inner()->ActivateControl();
    }
    HRESULT STDMETHODCALLTYPE GetViewVectors(HostViewVectors* vectors) override {
        calls.push_back(31);
        return Inner()->GetViewVectors(vectors);
    }
    HRESULT STDMETHODCALLTYPE SetViewVectors(const HostViewVectors* vectors) override {
        calls.push_back(32);
        return Inner()->SetViewVectors(vectors);
    }
    HRESULT STDMETHODCALLTYPE GetPredefinedViewings(const HostViewing** first, LONG* count) override {
        calls.push_back(33);
        return Inner()->GetPredefinedViewings(first, count);
    }
    HRESULT STDMETHODCALLTYPE SetPredefinedViewings(const std::vector<HostViewing>* viewings) override {
        calls.push_back(34);
        return Inner()->SetPredefinedViewings(viewings);
    }
    HRESULT STDMETHODCALLTYPE SetOverlays(const std::vector<HostOverlay>* overlays) override {
        calls.push_back(35);
        return Inner()->SetOverlays(overlays);
    }
    HRESULT STDMETHODCALLTYPE GetOverlayRect(LONG index, HostOverlayRect* rect) override {
        calls.push_back(36);
        return Inner()->GetOverlayRect(index, rect);
    }
    HRESULT STDMETHODCALLTYPE SetShadowUpdateFlags(BYTE automatic, BYTE second) override {
        calls.push_back(37);
        return Inner()->SetShadowUpdateFlags(automatic, second);
    }
    HRESULT STDMETHODCALLTYPE HasLightSets(BYTE* has) override {
        calls.push_back(38);
        return Inner()->HasLightSets(has);
    }
    HRESULT STDMETHODCALLTYPE GetEngineStartError(const char** text) override {
        calls.push_back(39);
        return Inner()->GetEngineStartError(text);
    }
    HRESULT STDMETHODCALLTYPE SetInputHook(IWQ5PlayerInputHook* hook) override {
        calls.push_back(40);
        return Inner()->SetInputHook(hook);
    }
    HRESULT STDMETHODCALLTYPE RenderToBitmap(Gdiplus::Bitmap** bitmap) override {
        calls.push_back(41);
        return Inner()->RenderToBitmap(bitmap);
    }
    HRESULT STDMETHODCALLTYPE ReleaseTexture(Texture_* texture) override {
        calls.push_back(42);
        return Inner()->ReleaseTexture(texture);
    }
    HRESULT STDMETHODCALLTYPE TextureToBitmap(Texture_* texture, Gdiplus::Bitmap** bitmap) override {
        calls.push_back(43);
        return Inner()->TextureToBitmap(texture, bitmap);
    }
    HRESULT STDMETHODCALLTYPE ShowToolTip() override {
        calls.push_back(44);
        return Inner()->ShowToolTip();
    }
    HRESULT STDMETHODCALLTYPE SetHostValue(LONG value) override {
        calls.push_back(45);
        return Inner()->SetHostValue(value);
    }
    HRESULT STDMETHODCALLTYPE GetEngineValues(LONG* first, LONG* second) override {
        calls.push_back(46);
        return Inner()->GetEngineValues(first, second);
    }
    HRESULT STDMETHODCALLTYPE ForwardMouseWheel(UINT message, WPARAM wParam, LPARAM lParam) override {
        calls.push_back(47);
        return Inner()->ForwardMouseWheel(message, wParam, lParam);
    }
    HRESULT STDMETHODCALLTYPE SetTextureFallbackBase(const char* base) override {
        calls.push_back(48);
        return Inner()->SetTextureFallbackBase(base);
    }

private:
    Recording& recording_;
    std::vector<int>& calls;
    ULONG references_ = 1;
};

// Takes over the reference to the real factory without an AddRef and gives it back in its last
// Release.
class RecordingFactory final : public IClassFactory {
public:
    explicit RecordingFactory(IClassFactory* real) : real_(real) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        // Other interfaces are refused and not passed to the real factory, since a caller could
        // use them to make controls that go unrecorded.
        if (riid != IID_IUnknown && riid != IID_IClassFactory) return E_NOINTERFACE;
        *ppv = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) {
            real_->Release();
            delete this;
        }
        return left;
    }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
        if (outer || !gRecording) return E_UNEXPECTED;
        auto* control = new RecordingControl(*gRecording);
        control->refuseLayout = gRecording->refuseLayout;
        // COM requires IID_IUnknown when an outer object is passed; the result is the one IUnknown
        // of the real control that does not delegate to the outer object.
        HRESULT hr = real_->CreateInstance(control, IID_IUnknown, reinterpret_cast<void**>(&control->inner));
        if (SUCCEEDED(hr)) hr = control->QueryInterface(riid, ppv);
        // Drops the creation reference. After success the count goes 1, 2 in QueryInterface and 1
        // here, which is the caller's; after a failure it reaches 0 and the control deletes
        // itself.
        control->Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

private:
    IClassFactory* real_;
    ULONG references_ = 1;
};

// The real library in the folder "real" beside the program; loaded once, never freed.
GetClassObjectFn Real() {
    if (!gReal) {
        char module[MAX_PATH] = {};
        // A null module handle gives the path of the running program, not of this library.
        const std::string program(module, GetModuleFileNameA(nullptr, module, sizeof module));
        // A program at /work/bin/test gives /work/bin/real/wq5Player.ocx. The folder matters
        // because this library goes by the same file name.
        const std::string path = program.substr(0, program.find_last_of('/')) + "/real/wq5Player.ocx";
        HMODULE library = LoadLibraryA(path.c_str());
        // If the library or its export is missing, gReal stays null and the next call tries again.
        gReal = library ? reinterpret_cast<GetClassObjectFn>(GetProcAddress(library, "DllGetClassObject"))
                        : nullptr;
    }
    return gReal;
}

} // namespace
} // namespace convtest

// extern "C" keeps the names unmangled, so GetProcAddress finds them as written; the attribute
// exports them even where symbols are hidden by default.
#define CONVTEST_EXPORT extern "C" __attribute__((visibility("default")))

CONVTEST_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
    using namespace convtest;
    if (!Real()) return CLASS_E_CLASSNOTAVAILABLE;
    if (!gRecording) return gReal(clsid, riid, ppv);
    IClassFactory* real = nullptr;
    // Asks for IClassFactory whatever riid is, because the wrapper needs its CreateInstance; the
    // wrapper itself answers riid.
    HRESULT hr = gReal(clsid, IID_IClassFactory, reinterpret_cast<void**>(&real));
    if (FAILED(hr)) return hr;
    auto* factory = new RecordingFactory(real);
    hr = factory->QueryInterface(riid, ppv);
    // Leaves the caller's reference, or, if riid was refused, deletes the wrapper and releases the
    // real factory with it.
    factory->Release();
    return hr;
}

// Controls made earlier go on writing to the Recording they were made with, so it has to stay
// until its alive count is back to 0.
CONVTEST_EXPORT void ConvtestRecordControls(convtest::Recording* recording) {
    convtest::gRecording = recording;
}

/*
 * Puts the COM controls of a page into one window, gives them their params, connects their events
 * to script functions and runs the page's scripts. Run builds everything in order: window, script
 * engine, PageRun, the objects, and the scripts last. Close takes it down with the sinks first,
 * because they hold a plain pointer to the engine. MakeSafe decides separately whether a control
 * gets its params and whether scripts may see it. The engine is given the PageHost itself, whose
 * remaining methods print, pump messages, take pictures and send input.
 */
#include "tools/pagehost/host.h"

#include "platform/axhost/axhost.h"
#include "platform/base/utf.h"
#include "platform/com/activation.h"
#include "platform/com/bstr.h"
#include "platform/com/com_ptr.h"
#include "platform/com/connpt.h"
#include "platform/com/control.h"
#include "platform/com/dispatch_sink.h"
#include "platform/com/object.h"
#include "platform/com/propbag.h"
#include "platform/testing/driver/driver.h"

#include <algorithm>
#include <map>

namespace pagehost {
namespace {

using platform::com::ComPtr;

constexpr int kGap = 8;                   // between objects, and around them
constexpr INT kDefaultSource = 0x1 | 0x2; // IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE

std::string Utf8(const std::u16string& text) {
    return platform::base::Utf16ToUtf8(text);
}

// The event interface from the type library of the object's dispatch interface, for objects that
// give no class information.
ComPtr<ITypeInfo> EventTypeInfoFromLibrary(IUnknown* object, const IID& source) {
    // Each step needs the one before: dispatch interface, its type information, the library
    // containing that, and in the library the interface with the source's GUID. If any step fails
    // the result is empty, and an EventSink without type information ignores its events.
    ComPtr<IDispatch> dispatch;
    ComPtr<ITypeInfo> type;
    ComPtr<ITypeLib> library;
    ComPtr<ITypeInfo> events;
    UINT index = 0;
    if (SUCCEEDED(object->QueryInterface(IID_IDispatch,
                                         reinterpret_cast<void**>(dispatch.ReleaseAndGetAddressOf()))) &&
        SUCCEEDED(dispatch->GetTypeInfo(0, 0, type.ReleaseAndGetAddressOf())) && type &&
        SUCCEEDED(type->GetContainingTypeLib(library.ReleaseAndGetAddressOf(), &index)) && library &&
        SUCCEEDED(library->GetTypeInfoOfGuid(source, events.ReleaseAndGetAddressOf())))
        return events;
    return {};
}

// The type information of the object's default event interface: from its class information, else
// from its type library.
ComPtr<ITypeInfo> EventTypeInfo(IUnknown* object, const IID& source) {
    ComPtr<IProvideClassInfo> info;
    ComPtr<ITypeInfo> type;
    if (FAILED(object->QueryInterface(IID_IProvideClassInfo,
                                      reinterpret_cast<void**>(info.ReleaseAndGetAddressOf()))) ||
        FAILED(info->GetClassInfo(type.ReleaseAndGetAddressOf())) || !type)
        return EventTypeInfoFromLibrary(object, source);
    // The attributes are on loan from the type information and must be given back, so the two
    // values needed are copied out before ReleaseTypeAttr.
    TYPEATTR* attr = nullptr;
    if (FAILED(type->GetTypeAttr(&attr)) || !attr) return {};
    const bool coclass = attr->typekind == TKIND_COCLASS;
    const UINT count = attr->cImplTypes;
    type->ReleaseTypeAttr(attr);
    if (!coclass) return type; // the event interface itself
    // Looks for the interface of the class that is both default and source. Both bits must be set:
    // flags of 1 mark the default interface the class implements itself and 2 a further event
    // interface; only a value containing 3 is taken.
    for (UINT i = 0; i < count; ++i) {
        INT flags = 0;
        HREFTYPE ref = 0;
        ComPtr<ITypeInfo> source;
        if (SUCCEEDED(type->GetImplTypeFlags(i, &flags)) && (flags & kDefaultSource) == kDefaultSource &&
            SUCCEEDED(type->GetRefTypeOfImplType(i, &ref)) &&
            SUCCEEDED(type->GetRefTypeInfo(ref, source.ReleaseAndGetAddressOf())))
            return source;
    }
    return {};
}

// The events of one scripted object: each reaches the page's handler for it, when there is one.
class EventSink final : public platform::com::DispatchSink {
public:
    // Engine, error stream and failed flag are borrowed and must stay alive until Detach; the type
    // information and the handler map belong to the sink.
    EventSink(ScriptEngine* engine, std::string object, const IID& source, ComPtr<ITypeInfo> events,
              std::map<std::string, std::string> handlers, std::ostream* errors, bool* failed)
        : DispatchSink(source), engine_(engine), object_(std::move(object)), events_(std::move(events)),
          handlers_(std::move(handlers)), errors_(errors), failed_(failed) {}

    // A control may keep its reference to the sink after the page is gone. With the engine
    // cleared, a late event returns at once and touches neither the engine, the stream nor the
    // flag.
    void Detach() { engine_ = nullptr; }

    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        // Every path returns S_OK: a failing handler is reported on the error stream and in the
        // flag, and the control firing the event does not learn of it.
        if (!engine_ || !events_) return S_OK;
        BSTR name = nullptr;
        UINT got = 0;
        // The event comes as a number, while the page names its handlers, so the type information
        // translates it. Room for one name is enough, as the first is the member's own and
        // parameter names follow it.
        if (FAILED(events_->GetNames(id, &name, 1, &got)) || got == 0) return S_OK;
        const std::string event = Utf8(std::u16string(name, SysStringLen(name)));
        // The string from GetNames belongs to the caller, so it is freed here, before the early
        // return below.
        SysFreeString(name);
        auto handler = handlers_.find(event);
        if (handler == handlers_.end()) return S_OK; // the page does not handle it
        // The variants are copied as plain structures without VariantCopy. Their strings and
        // objects still belong to the caller of Invoke and must not be cleared here.
        std::vector<VARIANT> arguments;
        if (params && params->rgvarg)
            for (UINT i = params->cArgs; i > 0; --i) // they arrive last first
                arguments.push_back(params->rgvarg[i - 1]);
        bool called = false;
        std::string error;
        if (!engine_->Call(handler->second, arguments, &called, &error)) {
            *errors_ << "pagehost: " << object_ << "::" << event << ": " << error << "\n";
            *failed_ = true;
        }
        return S_OK;
    }

private:
    // Not owned; null once detached.
    ScriptEngine* engine_;
    std::string object_;
    ComPtr<ITypeInfo> events_;
    // From event name to the name of the script function.
    std::map<std::string, std::string> handlers_;
    std::ostream* errors_;
    // Points to the failed member of the PageRun that holds this sink.
    bool* failed_;
};

// Asks for one safety option of one interface as a browser does: the control must support it and
// accept having it set.
bool MakeSafe(IObjectSafety* safety, REFIID iid, DWORD option) {
    // The option is checked against the supported set first, so a control that does not claim it
    // is never asked to switch it on. A failed query counts as a refusal.
    DWORD supported = 0, enabled = 0;
    if (FAILED(safety->GetInterfaceSafetyOptions(iid, &supported, &enabled))) return false;
    if (!(supported & option)) return false;
    // The option is passed twice: as the mask of bits to change and as their new value. Other
    // options of the interface are left as they were.
    return SUCCEEDED(safety->SetInterfaceSafetyOptions(iid, option, option));
}

} // namespace

// What one run of a page has connected. It must be destroyed before the engine, since its
// destructor detaches the sinks that point there.
class PageRun {
public:
    struct Hosted {
        std::string id;
        // Not deleted here: it goes when the page's window is destroyed.
        platform::axhost::HostWindow* host = nullptr;
        // Set only while a connection stands; the cookie means nothing without it.
        ComPtr<IConnectionPoint> point;
        DWORD cookie = 0;
        // Holds one reference, which only the destructor of PageRun releases.
        EventSink* sink = nullptr;
    };
    std::vector<Hosted> objects;
    // The sinks keep its address, so the PageRun must stay in one place while they are attached.
    bool failed = false;

    ~PageRun() {
        for (Hosted& o : objects) {
            // Unadvise comes first so that the control stops sending; Detach then covers a control
            // that still holds the sink, and Release gives up our own reference.
            if (o.point) o.point->Unadvise(o.cookie);
            if (o.sink) {
                o.sink->Detach();
                o.sink->Release();
            }
        }
    }
};

PageHost::PageHost(HostSettings settings, std::ostream& out, std::ostream& errors)
    : settings_(std::move(settings)), out_(out), errors_(errors) {}

PageHost::~PageHost() {
    Close();
}

void PageHost::Close() {
    run_.reset(); // the sinks first
    engine_.reset();
    if (window_) DestroyWindow(window_); // the hosts close their controls
    // Cleared so that closing twice is harmless: Run closes before it starts, and the destructor
    // closes again.
    window_ = nullptr;
}

bool PageHost::Run(const Page& page) {
    Close();
    // The page's window: the objects one below the other.
    int width = 2 * kGap, height = kGap;
    // The widest object sets the width and the heights add up. Objects of 100 x 50 and 200 x 30
    // give 200 + 16 = 216 by 8 + 58 + 38 = 104.
    for (const PageObject& o : page.objects) {
        width = std::max(width, o.width + 2 * kGap);
        height += o.height + kGap;
    }
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "WQ5PageHost";
    // The result is not checked, because a class that is still registered makes the call fail
    // without harm; a real failure shows in CreateWindowExA.
    RegisterClassA(&wc); // each run: the window system may have forgotten it
    window_ = CreateWindowExA(0, "WQ5PageHost", "pagehost", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                              std::max(width, 64), std::max(height, 32), nullptr, nullptr, nullptr, nullptr);
    if (!window_) {
        errors_ << "pagehost: cannot create the page's window\n";
        return false;
    }
    // Both must exist before the loop: the sinks take the engine's address, and failures are noted
    // in run_.
    engine_ = std::make_unique<ScriptEngine>(this);
    run_ = std::make_unique<PageRun>();

    platform::axhost::HostOptions options;
    options.safeFolders = settings_.safeFolders;
    options.documentAddress = settings_.address;
    options.document = platform::axhost::DocumentMode::kRecord;
    int y = kGap;
    for (const PageObject& o : page.objects) {
        PageRun::Hosted hosted;
        hosted.id = o.id;
        const RECT rect{kGap, y, kGap + o.width, y + o.height};
        // Moved on before anything can fail, so an object that cannot be created leaves its place
        // empty and those after it keep theirs.
        y += o.height + kGap;
        ComPtr<IUnknown> control;
        HRESULT hr = CoCreateInstance(o.clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                      reinterpret_cast<void**>(control.ReleaseAndGetAddressOf()));
        if (FAILED(hr)) {
            errors_ << "pagehost: " << o.id << ": the class cannot be created (" << std::hex
                    << static_cast<unsigned>(hr) << std::dec << ")\n";
            run_->failed = true;
            continue;
        }
        // A control without IObjectSafety leaves this pointer null, and both questions below are
        // then answered with no.
        ComPtr<IObjectSafety> safety;
        control->QueryInterface(IID_IObjectSafety, reinterpret_cast<void**>(safety.ReleaseAndGetAddressOf()));
        const bool scriptable =
            safety && MakeSafe(safety.Get(), IID_IDispatch, INTERFACESAFE_FOR_UNTRUSTED_CALLER);
        const bool initialisable =
            safety && MakeSafe(safety.Get(), IID_IPersistPropertyBag, INTERFACESAFE_FOR_UNTRUSTED_DATA);
        // Stays null when there are no params or the control may not have them; AttachControl is
        // then given no bag.
        ComPtr<IPropertyBag> bag;
        if (initialisable && !o.params.empty()) {
            platform::com::CreateMemoryPropertyBag(bag.ReleaseAndGetAddressOf());
            for (const auto& [name, value] : o.params) {
                const std::u16string wideName = platform::base::Utf8ToUtf16(name);
                const std::u16string wideValue = platform::base::Utf8ToUtf16(value);
                VARIANT v;
                v.vt = VT_BSTR;
                v.bstrVal = SysAllocStringLen(wideValue.data(), static_cast<UINT>(wideValue.size()));
                bag->Write(wideName.c_str(), &v);
                // Write leaves the caller's variant with the caller, so its string is freed here.
                VariantClear(&v);
            }
        } else if (!initialisable && !o.params.empty()) {
            errors_ << "pagehost: " << o.id
                    << " is not safe for initialising: its params are not given to it\n";
        }
        hosted.host = platform::axhost::CreateHostWindow(window_, rect, options);
        // A host that could not be made is turned into an error code, so that one branch reports
        // both failures.
        hr = hosted.host ? hosted.host->AttachControl(control.Get(), bag.Get(), true) : E_OUTOFMEMORY;
        if (FAILED(hr)) {
            errors_ << "pagehost: " << o.id << ": the control does not activate (" << std::hex
                    << static_cast<unsigned>(hr) << std::dec << ")\n";
            run_->failed = true;
            continue;
        }
        // Such a control is shown and kept, but gets neither a name in the engine nor a sink. This
        // does not count as a failure of the run.
        if (!scriptable) {
            errors_ << "pagehost: " << o.id << " is not safe for scripting: the scripts do not see it\n";
            run_->objects.push_back(std::move(hosted));
            continue;
        }
        ComPtr<IDispatch> dispatch;
        if (SUCCEEDED(control->QueryInterface(IID_IDispatch,
                                              reinterpret_cast<void**>(dispatch.ReleaseAndGetAddressOf()))))
            engine_->AddObject(o.id, dispatch.Get());
        // Its events, when the page handles any.
        std::map<std::string, std::string> handlers;
        // Keeps the handlers of this object only. If the page names two functions for one event,
        // the later one replaces the earlier.
        for (const EventHandler& h : page.handlers)
            if (h.object == o.id) handlers[h.event] = h.function;
        ComPtr<IProvideClassInfo2> classInfo;
        ComPtr<IConnectionPointContainer> points;
        IID source{};
        // The control's class information names the default event interface, and the connection
        // point is looked up by that. An object that fails a step gets no sink.
        if (!handlers.empty() &&
            SUCCEEDED(control->QueryInterface(
                IID_IProvideClassInfo2, reinterpret_cast<void**>(classInfo.ReleaseAndGetAddressOf()))) &&
            SUCCEEDED(classInfo->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &source)) &&
            SUCCEEDED(control->QueryInterface(IID_IConnectionPointContainer,
                                              reinterpret_cast<void**>(points.ReleaseAndGetAddressOf()))) &&
            SUCCEEDED(points->FindConnectionPoint(source, hosted.point.ReleaseAndGetAddressOf()))) {
            // From here on no path may skip the push_back below, since only the destructor of
            // PageRun releases the sink.
            hosted.sink = new EventSink(engine_.get(), o.id, source, EventTypeInfo(control.Get(), source),
                                        std::move(handlers), &errors_, &run_->failed);
            // Without a connection there is no cookie to give back, so the point is dropped and
            // Unadvise is not called; the sink is still released with the others.
            if (FAILED(hosted.point->Advise(hosted.sink, &hosted.cookie))) hosted.point.Reset();
        }
        run_->objects.push_back(std::move(hosted));
    }
    // Lets messages left from activating the controls be handled before the first script runs.
    platform::testing::PumpUntilIdle();
    // Scripts start after all objects are in place, so the first one can already use the last
    // object. A failing script does not stop those after it.
    for (size_t i = 0; i < page.scripts.size(); ++i) {
        std::string error;
        if (!engine_->Run(page.scripts[i], "script " + std::to_string(i + 1), &error)) {
            errors_ << "pagehost: " << error << "\n";
            run_->failed = true;
        }
    }
    return !run_->failed;
}

bool PageHost::RunScript(const std::string& source, std::string* error) {
    // There is no engine before the first Run, after Close, or when the window could not be made.
    if (!engine_) {
        *error = "no page";
        return false;
    }
    // The error goes back to the caller only; the run's failed flag is not set by it.
    return engine_->Run(source, "script", error);
}

void PageHost::Print(const std::string& line) {
    out_ << line << "\n";
}

void PageHost::Pump() {
    platform::testing::PumpUntilIdle();
}

bool PageHost::Snapshot(const std::string& name, std::string* error) {
    // The page names the file, never the folder: a plain name of letters, digits, '-', '_' and '.'.
    const bool plain = !name.empty() && name.size() <= 64 && name.find("..") == std::string::npos &&
                       std::all_of(name.begin(), name.end(), [](char c) {
                           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                  (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
                       });
    if (!plain) {
        *error = "host.snapshot takes a plain file name";
        return false;
    }
    if (settings_.snapshotFolder.empty()) {
        *error = "host.snapshot: no snapshot folder was given (--snapshots)";
        return false;
    }
    std::string file = settings_.snapshotFolder + "/" + name;
    // "view" becomes "view.png" and "view.png" stays. The comparison is case-sensitive, so
    // "view.PNG" becomes "view.PNG.png". The length test comes first because size() - 4 would wrap
    // round for a shorter path.
    if (file.size() < 4 || file.compare(file.size() - 4, 4, ".png") != 0) file += ".png";
    if (!platform::testing::WritePng(platform::testing::Snapshot(window_), file)) {
        *error = "host.snapshot: cannot write " + file;
        return false;
    }
    return true;
}

bool PageHost::Mouse(int x, int y, const std::string& action, std::string* error) {
    const POINT at{x, y};
    // Action names must match exactly; an unknown one sends no input and returns the error.
    if (action == "click") {
        platform::testing::Click(window_, at);
    } else if (action == "dblclick") {
        platform::testing::DoubleClick(window_, at);
    } else if (action == "rclick") {
        platform::testing::Click(window_, at, platform::testing::Button::Right);
    } else if (action == "move") {
        platform::testing::MoveMouse(window_, at);
    } else {
        *error = "host.mouse: unknown action \"" + action + "\"";
        return false;
    }
    return true;
}

bool PageHost::Key(int vk, const std::string& action, std::string* error) {
    // "press" sends the key alone and "ctrl" sends it with Ctrl held. Anything else is refused
    // before a key is sent.
    if (action != "press" && action != "ctrl") {
        *error = "host.key: unknown action \"" + action + "\"";
        return false;
    }
    platform::testing::Modifiers modifiers;
    modifiers.control = action == "ctrl";
    // No window is passed here, unlike in Mouse, so the key is not addressed to the page's window.
    platform::testing::PressKey(vk, modifiers);
    return true;
}

} // namespace pagehost

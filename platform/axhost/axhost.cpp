/*
 * Hosts an ActiveX control in a window and plays the container around it. A HostWindowImpl owns
 * the shared HostState and a HostSite, which in turn creates the document, container, bind host
 * and folder list; these reach the state through a raw pointer that Detach clears. Attaching a
 * control sets its site, initialises it, sizes it and activates it in place, and what it then asks
 * of the host is appended to lists in the state. Destroying the window releases the control and
 * deletes the host. OleCreatePropertyFrame runs property pages on its own, with a callback
 * deciding whether changes are applied.
 */
#include "platform/axhost/axhost.h"

#include "platform/base/entry_guard.h"
#include "platform/base/utf.h"
#include "platform/com/activation.h"
#include "platform/com/bstr.h"
#include "platform/com/class_store.h"
#include "platform/com/com_ptr.h"
#include "platform/com/dispatch_sink.h"
#include "platform/com/errorinfo.h"
#include "platform/com/objbase.h"
#include "platform/com/object.h"
#include "platform/com/persist.h"
#include "platform/testing/seams.h"
#include "platform/urlmon/urlmon.h"
#include "platform/win32/crt.h"
#include "platform/win32/text.h"

#include <cstring>
#include <filesystem>
#include <mutex>

namespace platform::axhost {
namespace {

using platform::com::ComPtr;

// The window property that maps a host window back to its HostWindowImpl.
constexpr char kHostProperty[] = "WQ5AxHost";

// Converts any variant that Automation can turn into text; a null pointer or a failed conversion
// gives an empty string. The length comes from SysStringLen, so embedded zero characters survive.
std::u16string VariantText(const VARIANT* v) {
    if (!v) return u"";
    VARIANT text;
    VariantInit(&text);
    std::u16string result;
    if (SUCCEEDED(VariantChangeType(&text, v, 0, VT_BSTR)) && text.bstrVal)
        result.assign(text.bstrVal, SysStringLen(text.bstrVal));
    VariantClear(&text);
    return result;
}

// The parts of a host that its COM objects reach; they hold it by pointer, cleared when the host
// window goes, so that a control keeping a site past its host is answered but changes nothing.
struct HostState {
    HWND window = nullptr;
    HostOptions options;
    // Refreshed after each successful verb and cleared when the control deactivates in place or is
    // released.
    HWND controlWindow = nullptr;
    // The four lists below only grow: releasing or replacing a control does not empty them, so
    // they cover the whole life of the host.
    std::vector<BOOL> modeless;
    std::vector<Command> commands;
    std::vector<std::u16string> navigations;
    std::vector<std::u16string> statusTexts;
};

// -------------------------------------------------------------------------------------------------
// The document of the container: `parentWindow` and `top` answer the same window object, whose
// `navigate(url)` is recorded or fails. Members are reached by name through IDispatch.
class Document final : public platform::com::DispatchSink {
public:
    explicit Document(HostState* host) : host_(host) {}
    void Detach() { host_ = nullptr; }

    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        if (!names || !ids) return E_INVALIDARG;
        HRESULT hr = S_OK;
        // Only the first name is a member; further ones would be names of arguments, which are not
        // known here. They get DISPID_UNKNOWN and turn the whole answer into DISP_E_UNKNOWNNAME,
        // although ids[0] may still be valid.
        for (UINT i = 0; i < count; ++i) {
            ids[i] = DISPID_UNKNOWN;
            if (i == 0 && names[0]) {
                if (u16icmp(names[0], u"parentWindow") == 0) ids[0] = kParentWindow;
                if (u16icmp(names[0], u"top") == 0) ids[0] = kTop;
                if (u16icmp(names[0], u"navigate") == 0) ids[0] = kNavigate;
            }
            if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
        }
        return hr;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO* info, UINT*) override {
        // Both properties return this same object, so a chain such as parentWindow.top.navigate
        // ends where it started. They need no host and keep working after Detach.
        if (id == kParentWindow || id == kTop) {
            if (!(flags & DISPATCH_PROPERTYGET)) return DISP_E_MEMBERNOTFOUND;
            if (!result) return S_OK;
            // The reference belongs to the caller, who gives it up by clearing the variant.
            AddRef();
            result->vt = VT_DISPATCH;
            result->pdispVal = this;
            return S_OK;
        }
        if (id != kNavigate) return DISP_E_MEMBERNOTFOUND;
        if (!(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
        // With navigate("a", "b") cArgs is 2 and rgvarg[1] holds "a"; without this check an empty
        // call would index before the array.
        if (!params || params->cArgs < 1) return DISP_E_BADPARAMCOUNT;
        // navigate(url[, ...]): the address is the first argument, the last in the array.
        const std::u16string url = VariantText(&params->rgvarg[params->cArgs - 1]);
        if (!host_) return E_UNEXPECTED;
        // A refusal is reported the Automation way: DISP_E_EXCEPTION as the result, with the real
        // code and a description in EXCEPINFO. The caller frees the description. Nothing is
        // recorded in this mode.
        if (host_->options.document == DocumentMode::kFail) {
            if (info) {
                *info = EXCEPINFO{};
                info->scode = E_FAIL;
                info->bstrDescription = SysAllocString(u"The document refuses to navigate.");
            }
            return DISP_E_EXCEPTION;
        }
        return platform::GuardEntry([&] {
            host_->navigations.push_back(url);
            return S_OK;
        });
    }

private:
    static constexpr DISPID kParentWindow = 1, kTop = 2, kNavigate = 3;
    HostState* host_;
};

// The progress commands a browser offers its controls (the text, the range and the position),
// answered on the site and on the container alike.
class ProgressCommands : public IOleCommandTarget {
public:
    using ComInterface = IOleCommandTarget;

    HRESULT STDMETHODCALLTYPE QueryStatus(const GUID* group, ULONG count, OLECMD commands[],
                                          OLECMDTEXT*) override {
        // A null group means the standard OLE commands, the only ones known here.
        if (group) return OLECMDERR_E_UNKNOWNGROUP;
        if (!commands) return E_POINTER;
        // Unknown commands in the array get zero flags, but the call as a whole still succeeds.
        for (ULONG i = 0; i < count; ++i)
            commands[i].cmdf = IsProgress(commands[i].cmdID) ? OLECMDF_SUPPORTED | OLECMDF_ENABLED : 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Exec(const GUID* group, DWORD id, DWORD option, VARIANT* in,
                                   VARIANT*) override {
        if (group) return OLECMDERR_E_UNKNOWNGROUP;
        if (!IsProgress(id)) return OLECMDERR_E_NOTSUPPORTED;
        if (!commandHost_) return E_UNEXPECTED;
        return platform::GuardEntry([&] {
            // The argument is stored as text whatever its type: a position passed as the integer
            // 50 is recorded as "50", and a null argument as an empty string.
            commandHost_->commands.push_back({id, option, VariantText(in)});
            return S_OK;
        });
    }

protected:
    ProgressCommands() = default;
    // Protected and not virtual: this base is destroyed only as part of the COM object that
    // derives from it, not through a pointer to it.
    ~ProgressCommands() = default;
    HostState* commandHost_ = nullptr; // set by the object, cleared when its host goes

private:
    static bool IsProgress(ULONG id) {
        return id == OLECMDID_SETPROGRESSMAX || id == OLECMDID_SETPROGRESSPOS ||
               id == OLECMDID_SETPROGRESSTEXT;
    }
};

// Names resolved against the document's address: an absolute address ("scheme:...") as it is, a
// relative one after the address's last '/'.
class BindHost final : public platform::com::Object<IBindHost> {
public:
    explicit BindHost(HostState* host) : host_(host) {}
    void Detach() { host_ = nullptr; }
    HRESULT STDMETHODCALLTYPE CreateMoniker(LPOLESTR name, IBindCtx*, IMoniker** out, DWORD) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (!name) return E_INVALIDARG;
        return platform::GuardEntry([&] {
            std::u16string text = name;
            // A colon marks a scheme only if it comes before the first slash. "res:/a" has its
            // colon at 3 and its slash at 4, so it is absolute; "img/a:b" has its slash at 3 and
            // its colon at 5, so it is relative.
            const size_t colon = text.find(u':'), slash = text.find(u'/');
            const bool absolute =
                colon != std::u16string::npos && (slash == std::u16string::npos || colon < slash);
            if (!absolute && host_ && !host_->options.documentAddress.empty()) {
                const std::u16string& base = host_->options.documentAddress;
                // The base is kept up to and including its last slash: "res:/dir/page" and the
                // name "pic" give "res:/dir/pic". Without a document address, or after Detach, the
                // name is used as it came.
                const size_t last = base.rfind(u'/');
                text = (last == std::u16string::npos ? std::u16string() : base.substr(0, last + 1)) + text;
            }
            return CreateItemMoniker(u"", text.c_str(), out);
        });
    }
    // Binds as the moniker does, with `callback` (when given) registered in the bind context for
    // this binding.
    HRESULT STDMETHODCALLTYPE MonikerBindToStorage(IMoniker* moniker, IBindCtx* bc,
                                                   IBindStatusCallback* callback, REFIID riid,
                                                   void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (!moniker) return E_INVALIDARG;
        return platform::GuardEntry([&] {
            // Uses the caller's bind context when there is one; otherwise a new one that lasts for
            // this call.
            ComPtr<IBindCtx> context(bc);
            if (!context) {
                const HRESULT hr = CreateBindCtx(0, context.ReleaseAndGetAddressOf());
                if (FAILED(hr)) return hr;
            }
            // Registering displaces a callback the context already carries. It is kept here so
            // that the caller's context can be given back as it was.
            ComPtr<IBindStatusCallback> previous;
            if (callback) {
                const HRESULT hr =
                    RegisterBindStatusCallback(context.Get(), callback, previous.ReleaseAndGetAddressOf(), 0);
                if (FAILED(hr)) return hr;
            }
            // The result is not tested before the clean-up below, so the callback is also taken
            // out again when the binding fails.
            const HRESULT hr = moniker->BindToStorage(context.Get(), nullptr, riid, out);
            if (callback) { // the binding took its callback when it started
                RevokeBindStatusCallback(context.Get(), callback);
                if (previous) RegisterBindStatusCallback(context.Get(), previous.Get(), nullptr, 0);
            }
            return hr;
        });
    }
    HRESULT STDMETHODCALLTYPE MonikerBindToObject(IMoniker*, IBindCtx*, IBindStatusCallback*, REFIID,
                                                  void** out) override {
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }

private:
    HostState* host_;
};

// A path made absolute with "." and ".." resolved and the links of its existing part followed, so
// that a link inside a safe folder cannot lead out of it.
std::filesystem::path Normal(const std::u16string& path) {
    std::filesystem::path p(platform::base::Utf16ToUtf8(path));
    if (p.is_relative()) p = std::filesystem::current_path() / p;
    std::error_code ec;
    // weakly_canonical accepts a path whose last parts do not exist yet, so a file about to be
    // created can be asked about as well.
    std::filesystem::path resolved = std::filesystem::weakly_canonical(p, ec);
    return ec ? p.lexically_normal() : resolved.lexically_normal();
}

// Tells a control which folders it may use, from the list in the options. After Detach the list
// counts as empty: the count is 0, GetFolder fails and no path is allowed.
class SafeFolders final : public platform::com::Object<ISafeFolders> {
public:
    explicit SafeFolders(HostState* host) : host_(host) {}
    void Detach() { host_ = nullptr; }
    HRESULT STDMETHODCALLTYPE GetFolderCount(ULONG* count) override {
        if (!count) return E_POINTER;
        *count = host_ ? static_cast<ULONG>(host_->options.safeFolders.size()) : 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetFolder(ULONG index, BSTR* path) override {
        if (!path) return E_POINTER;
        *path = nullptr;
        // The index runs from 0 to count - 1. The returned string is a new BSTR that the caller
        // frees.
        if (!host_ || index >= host_->options.safeFolders.size()) return E_INVALIDARG;
        *path = SysAllocString(host_->options.safeFolders[index].c_str());
        return *path ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE IsPathAllowed(LPCOLESTR path) override {
        if (!path || !path[0]) return E_INVALIDARG;
        // S_FALSE is a success code, so a caller has to compare with S_OK; SUCCEEDED is true for a
        // refused path too.
        if (!host_) return S_FALSE;
        return platform::GuardEntry([&] {
            const std::filesystem::path asked = Normal(path);
            for (const std::u16string& folder : host_->options.safeFolders) {
                const std::filesystem::path root = Normal(folder);
                // Paths are compared part by part, not as text: the folder /data/a does not match
                // /data/ab, although its text is a prefix. The folder itself counts as allowed.
                auto a = asked.begin();
                auto r = root.begin();
                // A folder written with a trailing separator ends in an empty part, at which the
                // comparison stops. For /data/ the parts are "/", "data" and "", so /data/x
                // matches once "data" has been compared. If the asked path runs out first, `r`
                // still points at a real part and the folder does not match.
                for (; r != root.end() && !r->empty() && a != asked.end(); ++r, ++a)
                    if (*r != *a) break;
                if (r == root.end() || r->empty()) return S_OK; // every part of the folder matched
            }
            return S_FALSE;
        });
    }

private:
    HostState* host_;
};

// The services of a host, asked of the site or of its container: the bind host and the safe
// folders.
class HostServices : public IServiceProvider {
public:
    using ComInterface = IServiceProvider;

    HRESULT STDMETHODCALLTYPE QueryService(REFGUID service, REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        // `riid` is asked of the service object, whose QueryInterface supplies the caller's
        // reference. A known service without the wanted interface therefore fails with that
        // object's own error.
        if (service == SID_SBindHost && bindHost_) return bindHost_->QueryInterface(riid, ppv);
        if (service == SID_SSafeFolders && folders_) return folders_->QueryInterface(riid, ppv);
        return E_NOINTERFACE;
    }

protected:
    HostServices() = default;
    ~HostServices() = default;
    ComPtr<BindHost> bindHost_;
    ComPtr<SafeFolders> folders_;
};

// The container handed to the control. It shares the site's bind host and folder list, so a
// control gets the same service objects by either route. It holds no reference to the site, so the
// site's reference to it does not form a cycle.
class Container final : public platform::com::Object<IOleContainer, HostServices, ProgressCommands> {
public:
    Container(HostState* host, Document* document, const ComPtr<BindHost>& bindHost,
              const ComPtr<SafeFolders>& folders)
        : host_(host), document_(document) {
        commandHost_ = host;
        bindHost_ = bindHost;
        folders_ = folders;
    }
    // The document, bind host and folder list are not detached here; the site does that for the
    // objects they share.
    void Detach() {
        host_ = nullptr;
        commandHost_ = nullptr;
    }

    // The document is this container's IDispatch, when the host has one.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        // IDispatch is answered by a separate object with its own reference count, which is why
        // the reference is added to the document and not to the container. In DocumentMode::kNone,
        // and after Detach, the container has no IDispatch.
        if (ppv && riid == IID_IDispatch) {
            *ppv = nullptr;
            if (!host_ || host_->options.document == DocumentMode::kNone) return E_NOINTERFACE;
            document_->AddRef();
            *ppv = static_cast<IDispatch*>(document_.Get());
            return S_OK;
        }
        return Object::QueryInterface(riid, ppv);
    }
    HRESULT STDMETHODCALLTYPE ParseDisplayName(IBindCtx*, LPOLESTR, ULONG* eaten, IMoniker** out) override {
        if (eaten) *eaten = 0;
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE EnumObjects(DWORD, IEnumUnknown** out) override {
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }
    // Locks are not counted: the host lives as long as its window, whatever the control asks for.
    HRESULT STDMETHODCALLTYPE LockContainer(BOOL) override { return S_OK; }

private:
    HostState* host_;
    ComPtr<Document> document_;
};

// The site: client site, in-place site and frame, control site, ambient properties, services and
// the command target, one identity.
class HostSite final
    : public platform::com::Object<IOleClientSite, IOleInPlaceSite, IOleInPlaceFrame, IOleControlSite,
                                   platform::com::NamelessDispatch, HostServices, ProgressCommands> {
public:
    // A new object starts with one reference, which the site owns: the bind host and folder list
    // are adopted by smart pointers, while the document and container stay raw and are released in
    // the destructor. The container is made last because it takes the other three.
    explicit HostSite(HostState* host) : host_(host), document_(new Document(host)) {
        commandHost_ = host;
        bindHost_ = ComPtr<BindHost>::Adopt(new BindHost(host));
        folders_ = ComPtr<SafeFolders>::Adopt(new SafeFolders(host));
        container_ = new Container(host, document_, bindHost_, folders_);
    }

    // Must run before the HostState is destroyed, since every object here points into it. A
    // control may hold these objects longer; their methods then find a null host.
    void Detach() {
        host_ = nullptr;
        commandHost_ = nullptr;
        document_->Detach();
        container_->Detach();
        bindHost_->Detach();
        folders_->Detach();
    }

    // IOleClientSite
    HRESULT STDMETHODCALLTYPE SaveObject() override { return S_OK; }
    // Only the container's own moniker is available, made from the document address; the other
    // kinds answer E_NOTIMPL.
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD which, IMoniker** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (which != OLEWHICHMK_CONTAINER) return E_NOTIMPL;
        if (!host_ || host_->options.documentAddress.empty()) return E_FAIL;
        return CreateItemMoniker(u"", host_->options.documentAddress.c_str(), out);
    }
    HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** out) override {
        if (!out) return E_POINTER;
        // The reference is the caller's to release. This works after Detach too, as the container
        // lives as long as the site.
        container_->AddRef();
        *out = container_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }

    // IOleWindow
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override {
        if (!window) return E_POINTER;
        *window = host_ ? host_->window : nullptr;
        return *window ? S_OK : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // IOleInPlaceSite
    HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override { return host_ ? S_OK : S_FALSE; }
    HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnUIActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** doc,
                                               LPRECT pos, LPRECT clip, LPOLEINPLACEFRAMEINFO info) override {
        if (!frame || !doc || !pos || !clip || !info) return E_POINTER;
        // The site is its own frame, so the caller receives a counted reference to this same
        // object.
        AddRef();
        *frame = this;
        *doc = nullptr; // the frame is the document window too
        // After Detach both rectangles stay empty and the frame window is null, but the call still
        // succeeds.
        RECT client{};
        if (host_) GetClientRect(host_->window, &client);
        *pos = client;
        *clip = client;
        info->fMDIApp = FALSE;
        info->hwndFrame = host_ ? host_->window : nullptr;
        info->haccel = nullptr;
        info->cAccelEntries = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override {
        // The control may destroy its window after this call, so the stored handle is dropped
        // here.
        if (host_) host_->controlWindow = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT) override { return S_OK; }

    // IOleInPlaceUIWindow and IOleInPlaceFrame: no tool space, no menus; EnableModeless recorded.
    HRESULT STDMETHODCALLTYPE GetBorder(LPRECT rect) override {
        if (!rect) return E_POINTER;
        *rect = RECT{};
        return INPLACE_E_NOTOOLSPACE;
    }
    HRESULT STDMETHODCALLTYPE RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
    HRESULT STDMETHODCALLTYPE SetBorderSpace(LPCBORDERWIDTHS) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RemoveMenus(HMENU) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetStatusText(LPCOLESTR text) override {
        if (!host_) return S_OK;
        return platform::GuardEntry([&] {
            // A null text is recorded as an empty string, so clearing the status line leaves an
            // entry as well.
            host_->statusTexts.emplace_back(text ? text : u"");
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE EnableModeless(BOOL enable) override {
        if (!host_) return S_OK;
        return platform::GuardEntry([&] {
            host_->modeless.push_back(enable);
            return S_OK;
        });
    }
    // S_FALSE means the frame did not use the key, so the control goes on handling it.
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

    // IOleControlSite
    HRESULT STDMETHODCALLTYPE OnControlInfoChanged() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE LockInPlaceActive(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetExtendedControl(IDispatch** out) override {
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }
    // The flag picks the direction: one structure is read and the other overwritten. Only a scale
    // is applied, so positions and sizes convert alike.
    HRESULT STDMETHODCALLTYPE TransformCoords(POINTL* himetric, POINTF* container, DWORD flags) override {
        if (!himetric || !container) return E_POINTER;
        // 2540 HIMETRIC units to the inch, 96 pixels to the inch.
        if (flags & XFORMCOORDS_HIMETRICTOCONTAINER) {
            // 1270 HIMETRIC units are half an inch and give 48 pixels.
            container->x = static_cast<float>(himetric->x) * 96.0f / 2540.0f;
            container->y = static_cast<float>(himetric->y) * 96.0f / 2540.0f;
        } else if (flags & XFORMCOORDS_CONTAINERTOHIMETRIC) {
            // The added half rounds a positive value to the nearest unit, because the cast cuts
            // off the fraction: 10 pixels are 264.58 units, plus 0.5 is 265.08, stored as 265.
            himetric->x = static_cast<LONG>(container->x * 2540.0f / 96.0f + 0.5f);
            himetric->y = static_cast<LONG>(container->y * 2540.0f / 96.0f + 0.5f);
        } else {
            return E_INVALIDARG;
        }
        return S_OK;
    }
    // This overload belongs to the control site; the one above, with LPMSG and WORD, belongs to
    // the frame. Both must be overridden.
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG*, DWORD) override { return S_FALSE; }
    HRESULT STDMETHODCALLTYPE OnFocus(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ShowPropertyFrame() override { return E_NOTIMPL; }

    // IDispatch: the ambient properties, by dispatch id only.
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result,
                                     EXCEPINFO*, UINT*) override {
        // Ambient properties can only be read here; a method call or a property put is refused.
        if (!(flags & DISPATCH_PROPERTYGET)) return DISP_E_MEMBERNOTFOUND;
        if (!result) return E_POINTER;
        if (!host_) return DISP_E_MEMBERNOTFOUND;
        // `result` is treated as uninitialised output: it is set to empty, not cleared, so a value
        // already in it would not be freed.
        VariantInit(result);
        switch (id) {
        case DISPID_AMBIENT_LOCALEID:
            result->vt = VT_I4;
            result->lVal = static_cast<LONG>(host_->options.locale);
            return S_OK;
        case DISPID_AMBIENT_USERMODE:
            result->vt = VT_BOOL;
            // VARIANT_TRUE is -1, not 1, so the C++ bool is mapped rather than assigned.
            result->boolVal = host_->options.userMode ? VARIANT_TRUE : VARIANT_FALSE;
            return S_OK;
        case DISPID_AMBIENT_UIDEAD:
            result->vt = VT_BOOL;
            result->boolVal = host_->options.uiDead ? VARIANT_TRUE : VARIANT_FALSE;
            return S_OK;
        default:
            // Tells the control that this container does not supply the property, which leaves it
            // to use its own default.
            return DISP_E_MEMBERNOTFOUND;
        }
    }

private:
    // Private, because the site ends with its last Release. That can be long after the host window
    // if a control kept a reference; HostWindowImpl has called Detach by then.
    ~HostSite() override {
        document_->Release();
        container_->Release();
    }
    HostState* host_;
    Document* document_;
    Container* container_ = nullptr;
};

// One host: its state, its site and at most one control. The window owns this object and deletes
// it at WM_NCDESTROY, so the pointer from CreateHostWindow is good only as long as the window
// exists.
class HostWindowImpl final : public HostWindow {
public:
    HostWindowImpl(const HostOptions& options) {
        state_.options = options;
        // The site keeps the address of `state_`, so this object must stay where it was created.
        site_ = new HostSite(&state_);
    }
    ~HostWindowImpl() override {
        // The order matters: the control is closed while the site still answers it, then the site
        // is cut off from `state_`, and only then is the host's reference dropped.
        ReleaseControl();
        site_->Detach();
        site_->Release();
    }

    void Bind(HWND window) { state_.window = window; }
    HWND Window() const override { return state_.window; }

    HRESULT CreateControl(LPCOLESTR name, IPropertyBag* params) override {
        if (!name || !name[0]) return E_INVALIDARG;
        CLSID clsid{};
        // A name that starts with a brace is read as a class id, anything else as a ProgID.
        const HRESULT hr = name[0] == u'{' ? CLSIDFromString(name, &clsid) : CLSIDFromProgID(name, &clsid);
        if (FAILED(hr)) return hr;
        return CreateControl(clsid, params);
    }
    HRESULT CreateControl(REFCLSID clsid, IPropertyBag* params) override {
        ComPtr<IUnknown> control;
        const HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                            reinterpret_cast<void**>(control.ReleaseAndGetAddressOf()));
        if (FAILED(hr)) return hr;
        // The host takes its own reference; the local one ends with this function.
        return AttachControl(control.Get(), params, true);
    }
    // Takes the control over and brings it to life: site, initial state, size, activation.
    // `initialise` is false for a control that already has its state. If loading or activation
    // fails, the control is released again and the host is left empty.
    HRESULT AttachControl(IUnknown* control, IPropertyBag* params, bool initialise) override {
        HRESULT hr = Adopt(control);
        if (FAILED(hr)) return hr;
        DWORD misc = 0;
        // The result is ignored: if the control gives no status, `misc` stays 0 and the site is
        // set after initialising.
        object_->GetMiscStatus(DVASPECT_CONTENT, &misc);
        // Controls with this flag want to read ambient properties while they load, so they need
        // their site beforehand.
        const bool siteFirst = (misc & OLEMISC_SETCLIENTSITEFIRST) != 0;
        if (siteFirst) object_->SetClientSite(site_);
        if (initialise) {
            ComPtr<IPersistPropertyBag> bag;
            ComPtr<IPersistStreamInit> stream;
            // Exactly one way of initialising is used. Parameters go to a property bag if the
            // control has one; otherwise they are dropped and InitNew is called, on the stream
            // interface first and on the property bag second. A control with neither interface
            // passes, since `hr` is still S_OK from Adopt.
            if (params &&
                SUCCEEDED(control->QueryInterface(IID_IPersistPropertyBag,
                                                  reinterpret_cast<void**>(bag.ReleaseAndGetAddressOf())))) {
                hr = bag->Load(params, nullptr);
            } else if (SUCCEEDED(control->QueryInterface(
                           IID_IPersistStreamInit,
                           reinterpret_cast<void**>(stream.ReleaseAndGetAddressOf())))) {
                hr = stream->InitNew();
            } else if (SUCCEEDED(
                           control->QueryInterface(IID_IPersistPropertyBag,
                                                   reinterpret_cast<void**>(bag.ReleaseAndGetAddressOf())))) {
                hr = bag->InitNew();
            }
            if (FAILED(hr)) {
                ReleaseControl();
                return hr;
            }
        }
        if (!siteFirst) object_->SetClientSite(site_);
        RECT client{};
        GetClientRect(state_.window, &client);
        // SetExtent takes HIMETRIC units, converted here at 96 pixels to the inch: a client area
        // of 96 by 192 becomes 2540 by 5080.
        SIZEL extent{MulDiv(client.right - client.left, 2540, 96),
                     MulDiv(client.bottom - client.top, 2540, 96)};
        object_->SetExtent(DVASPECT_CONTENT, &extent);
        hr = DoVerb(OLEIVERB_INPLACEACTIVATE);
        if (FAILED(hr)) ReleaseControl();
        return hr;
    }
    HRESULT Adopt(IUnknown* control) override {
        if (!control) return E_INVALIDARG;
        // The old control goes before the new one is examined, so a control without IOleObject
        // leaves the host empty, while a null pointer leaves the old one in place. The caller must
        // hold a reference to `control`, which may be the very one released here.
        ReleaseControl();
        ComPtr<IOleObject> object;
        const HRESULT hr = control->QueryInterface(IID_IOleObject,
                                                   reinterpret_cast<void**>(object.ReleaseAndGetAddressOf()));
        if (FAILED(hr)) return hr;
        control_ = ComPtr<IUnknown>(control);
        object_ = object;
        return S_OK;
    }
    HRESULT DoVerb(LONG verb) override {
        if (!object_) return E_UNEXPECTED;
        RECT client{};
        GetClientRect(state_.window, &client);
        // The verb gets the whole client area as its position and the site as the active site.
        const HRESULT hr = object_->DoVerb(verb, nullptr, site_, 0, state_.window, &client);
        if (FAILED(hr)) return hr;
        ComPtr<IOleInPlaceObject> inPlace;
        // Asked after the verb, because a control may create its window only when it is activated.
        // The interface is kept for Resize and for the deactivation in ReleaseControl.
        if (SUCCEEDED(control_->QueryInterface(IID_IOleInPlaceObject,
                                               reinterpret_cast<void**>(inPlace.ReleaseAndGetAddressOf())))) {
            HWND window = nullptr;
            if (SUCCEEDED(inPlace->GetWindow(&window))) state_.controlWindow = window;
            inPlace_ = inPlace;
        }
        return hr;
    }
    HRESULT QueryControl(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        return control_ ? control_->QueryInterface(riid, ppv) : E_NOINTERFACE;
    }
    HWND ControlWindow() const override { return state_.controlWindow; }
    void ReleaseControl() override {
        // Deactivates, closes without saving, and takes the site away before dropping the
        // references; the control may call the site during these steps. With no control it does
        // nothing, which matters because it runs at WM_DESTROY and again from the destructor.
        if (inPlace_) inPlace_->InPlaceDeactivate();
        if (object_) {
            object_->Close(OLECLOSE_NOSAVE);
            object_->SetClientSite(nullptr);
        }
        inPlace_.Reset();
        object_.Reset();
        control_.Reset();
        state_.controlWindow = nullptr;
    }
    void SetUserMode(bool userMode) override {
        // The option changes before the control is told, because a control usually reads the
        // property back from the site during the notification.
        state_.options.userMode = userMode;
        Tell(DISPID_AMBIENT_USERMODE);
    }
    void SetUIDead(bool uiDead) override {
        state_.options.uiDead = uiDead;
        Tell(DISPID_AMBIENT_UIDEAD);
    }
    const std::vector<BOOL>& ModelessCalls() const override { return state_.modeless; }
    const std::vector<Command>& Commands() const override { return state_.commands; }
    const std::vector<std::u16string>& Navigations() const override { return state_.navigations; }
    const std::vector<std::u16string>& StatusTexts() const override { return state_.statusTexts; }
    // Returned without an added reference; a caller that keeps it must add its own.
    IOleClientSite* Site() override { return site_; }

    // Does nothing until a verb has succeeded and supplied the in-place interface. Position and
    // clipping rectangle are both the full client area.
    void Resize() {
        if (!inPlace_) return;
        RECT client{};
        GetClientRect(state_.window, &client);
        inPlace_->SetObjectRects(&client, &client);
    }

private:
    // Notifies the control that an ambient property changed; one without IOleControl is passed
    // over.
    void Tell(DISPID id) {
        ComPtr<IOleControl> control;
        if (control_ && SUCCEEDED(control_->QueryInterface(
                            IID_IOleControl, reinterpret_cast<void**>(control.ReleaseAndGetAddressOf()))))
            control->OnAmbientPropertyChange(id);
    }

    HostState state_;
    HostSite* site_;
    // `object_` and `inPlace_` are further interfaces of this same control. `inPlace_` stays empty
    // until a verb has succeeded.
    ComPtr<IUnknown> control_;
    ComPtr<IOleObject> object_;
    ComPtr<IOleInPlaceObject> inPlace_;
};

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null during CreateWindowExA, since the property is set only afterwards; the messages of
    // creation therefore skip the host.
    auto* host = static_cast<HostWindowImpl*>(GetPropA(window, kHostProperty));
    switch (message) {
    case WM_SIZE:
        if (host) host->Resize();
        break;
    case WM_ERASEBKGND: {
        RECT client{};
        GetClientRect(window, &client);
        // A system colour index plus one can stand for a brush handle, so nothing has to be
        // created or deleted. Returning 1 tells Windows the background is done.
        FillRect(reinterpret_cast<HDC>(wParam), &client, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
        return 1;
    }
    case WM_DESTROY: // the control's window still exists here; it goes with the control
        // Only the control goes now. The host object itself must last until WM_NCDESTROY, as more
        // messages follow.
        if (host) host->ReleaseControl();
        break;
    case WM_NCDESTROY:
        if (host) {
            // Removed before the delete, so that FromWindow finds nothing while the host is being
            // taken down.
            RemovePropA(window, kHostProperty);
            delete host; // the control is closed and let go first
        }
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void RegisterHostClass() {
    // Each time: the window system forgets classes between tests. A second registration fails
    // and changes nothing.
    WNDCLASSA wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = HostProc;
    wc.lpszClassName = kHostWindowClass;
    RegisterClassA(&wc);
}

// Holds the callback that stands in for the user of a property frame. The static flag makes the
// reset, which empties the callback, register once, on first use.
std::function<bool(const PropertyFrame&)>& FrameScript() {
    static std::function<bool(const PropertyFrame&)> script;
    static const bool registered = [] {
        platform::testing::RegisterReset([] { FrameScript() = nullptr; });
        return true;
    }();
    (void)registered;
    return script;
}

// What a page is told of its frame: the frame's locale, no accelerators of its own.
class PageSite final : public platform::com::Object<IPropertyPageSite> {
public:
    // The locale is the one passed to OleCreatePropertyFrame, handed on to each page that asks.
    explicit PageSite(LCID lcid) : lcid_(lcid) {}
    HRESULT STDMETHODCALLTYPE OnStatusChange(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetLocaleID(LCID* lcid) override {
        if (!lcid) return E_POINTER;
        *lcid = lcid_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPageContainer(IUnknown** out) override {
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG*) override { return S_FALSE; }

private:
    LCID lcid_;
};

} // namespace

HostWindow* CreateHostWindow(HWND parent, const RECT& rect, const HostOptions& options) {
    RegisterHostClass();
    auto* host = new HostWindowImpl(options);
    // Without a parent the host is a popup. WS_CLIPCHILDREN keeps the background erase from
    // painting over the control's window.
    const DWORD style = (parent ? WS_CHILD : WS_POPUP) | WS_VISIBLE | WS_CLIPCHILDREN;
    HWND window = CreateWindowExA(0, kHostWindowClass, "", style, rect.left, rect.top, rect.right - rect.left,
                                  rect.bottom - rect.top, parent, nullptr, nullptr, nullptr);
    // No window carries the property yet, so WM_NCDESTROY cannot have deleted the host; it is
    // deleted here.
    if (!window) {
        delete host;
        return nullptr;
    }
    // The handle is stored before the property is set, so the host knows its window by the time
    // messages reach it.
    host->Bind(window);
    SetPropA(window, kHostProperty, host);
    return host;
}

HostWindow* FromWindow(HWND window) {
    if (!window || !IsWindow(window)) return nullptr;
    char name[64] = {};
    // The class is checked first, so a property of the same name on some other window is not taken
    // for a host.
    if (!GetClassNameA(window, name, sizeof name) || std::strcmp(name, kHostWindowClass) != 0) return nullptr;
    // The property holds a HostWindowImpl pointer, so it must be cast back to that type before it
    // becomes a HostWindow.
    return static_cast<HostWindowImpl*>(GetPropA(window, kHostProperty));
}

void OnPropertyFrame(std::function<bool(const PropertyFrame&)> script) {
    // Replaces an earlier callback; with an empty function, no page is applied.
    FrameScript() = std::move(script);
}

} // namespace platform::axhost

// Drives property pages through their whole life without showing a frame. Pages are created and
// activated in turn, the callback gets the chance to work with them, and its answer of true plays
// the part of OK. The position and the two reserved arguments are ignored.
HRESULT OleCreatePropertyFrame(HWND hwndOwner, UINT, UINT, LPCOLESTR lpszCaption, ULONG cObjects,
                               IUnknown** ppUnk, ULONG cPages, LPCLSID pPageClsID, LCID lcid, DWORD, LPVOID) {
    using platform::com::ComPtr;
    // A null array is accepted only when its count is zero.
    if ((cObjects && !ppUnk) || (cPages && !pPageClsID)) return E_POINTER;
    platform::axhost::PropertyFrame frame;
    frame.caption = lpszCaption ? lpszCaption : u"";
    auto* site = new platform::axhost::PageSite(lcid);
    HRESULT hr = S_OK;
    RECT pageRect{0, 0, 0, 0};
    for (ULONG i = 0; i < cPages && SUCCEEDED(hr); ++i) {
        IPropertyPage* page = nullptr;
        hr = CoCreateInstance(pPageClsID[i], nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage,
                              reinterpret_cast<void**>(&page));
        if (FAILED(hr)) break;
        // Stored before anything else can fail, so the loop below also takes down a page that got
        // only halfway. The pointers are owned by this function; a callback that wants to keep one
        // must add a reference.
        frame.pages.push_back(page);
        PROPPAGEINFO info{};
        info.cb = sizeof info;
        page->SetPageSite(site);
        hr = page->GetPageInfo(&info);
        // Stored even when GetPageInfo failed, so info[i] always belongs to pages[i]. The
        // structure was zeroed, and freeing a null string does nothing.
        frame.info.push_back(info);
        if (SUCCEEDED(hr)) hr = page->SetObjects(cObjects, ppUnk);
        if (SUCCEEDED(hr)) {
            // The area grows to the largest page so far: after pages of 200 by 100 and 150 by 180,
            // the second is activated at 200 by 180, while the first keeps 200 by 100.
            pageRect.right = std::max<LONG>(pageRect.right, info.size.cx);
            pageRect.bottom = std::max<LONG>(pageRect.bottom, info.size.cy);
            hr = page->Activate(hwndOwner, &pageRect, TRUE);
        }
    }
    bool applied = false;
    // Skipped when a page failed; `applied` then stays false and the pages are taken down without
    // applying.
    if (SUCCEEDED(hr) && platform::axhost::FrameScript()) applied = platform::axhost::FrameScript()(frame);
    for (IPropertyPage* page : frame.pages) {
        // Applying comes first, because the page loses its objects two calls later. IsPageDirty
        // answers S_FALSE for an unchanged page, so the test is against S_OK.
        if (applied && page->IsPageDirty() == S_OK) page->Apply();
        page->Deactivate();
        page->SetObjects(0, nullptr);
        page->SetPageSite(nullptr);
        page->Release();
    }
    // The page allocated these strings for its caller. They are freed only now because the
    // callback may read them through `frame`.
    for (PROPPAGEINFO& info : frame.info) {
        CoTaskMemFree(info.pszTitle);
        CoTaskMemFree(info.pszDocString);
        CoTaskMemFree(info.pszHelpFile);
    }
    // Gives up the reference from `new`; a page that kept its own would keep the site alive.
    site->Release();
    return hr;
}

// Hosting controls: a host window that creates a control by ProgID or class id and is its client
// site, in-place site and frame, with the ambient properties, the container's moniker, a command
// target that records the browser's progress commands, a bind-host service, a document whose
// navigation is recorded or fails, and the safe-folder service; and a headless property frame.
#pragma once

#include "platform/com/moniker.h"
#include "platform/com/oleembed.h"
#include "platform/user32/user32.h"

#include <functional>
#include <string>
#include <vector>

struct IBindStatusCallback;

// {FC4801A1-2BA9-11CF-A229-00AA003D7352}
inline constexpr IID IID_IBindHost{
    0xFC4801A1, 0x2BA9, 0x11CF, {0xA2, 0x29, 0x00, 0xAA, 0x00, 0x3D, 0x73, 0x52}};
inline constexpr GUID SID_SBindHost = IID_IBindHost;

// Slot order: IUnknown (3), CreateMoniker, MonikerBindToStorage, MonikerBindToObject.
struct IBindHost : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CreateMoniker(LPOLESTR szName, IBindCtx* pBC, IMoniker** ppmk,
                                                    DWORD dwReserved) = 0;
    virtual HRESULT STDMETHODCALLTYPE MonikerBindToStorage(IMoniker* pMk, IBindCtx* pBC,
                                                           IBindStatusCallback* pBSC, REFIID riid,
                                                           void** ppvObj) = 0;
    virtual HRESULT STDMETHODCALLTYPE MonikerBindToObject(IMoniker* pMk, IBindCtx* pBC,
                                                          IBindStatusCallback* pBSC, REFIID riid,
                                                          void** ppvObj) = 0;

protected:
    ~IBindHost() = default;
};
WQ5_COM_INTERFACE(IBindHost, IUnknown, IID_IBindHost);

// The folders a control that its host declared safe may read and write; asked of the site with
// IServiceProvider::QueryService(SID_SSafeFolders, IID_ISafeFolders). A host offers none unless it
// was told of some.
// {3B8C2E51-7A4D-4F06-9C1B-5E2D8A7F6031}
inline constexpr IID IID_ISafeFolders{
    0x3B8C2E51, 0x7A4D, 0x4F06, {0x9C, 0x1B, 0x5E, 0x2D, 0x8A, 0x7F, 0x60, 0x31}};
inline constexpr GUID SID_SSafeFolders = IID_ISafeFolders;

// Slot order: IUnknown (3), GetFolderCount, GetFolder, IsPathAllowed.
struct ISafeFolders : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetFolderCount(ULONG* count) = 0;
    // The folder's full path (the caller frees it); E_INVALIDARG past the end.
    virtual HRESULT STDMETHODCALLTYPE GetFolder(ULONG index, BSTR* path) = 0;
    // S_OK when the path, made absolute and with "." and ".." resolved, lies inside one of the
    // folders; S_FALSE otherwise.
    virtual HRESULT STDMETHODCALLTYPE IsPathAllowed(LPCOLESTR path) = 0;

protected:
    ~ISafeFolders() = default;
};
WQ5_COM_INTERFACE(ISafeFolders, IUnknown, IID_ISafeFolders);

namespace platform::axhost {

// What the host's document does when a control navigates it.
enum class DocumentMode {
    kNone,   // the container offers no document
    kRecord, // navigations are recorded and succeed
    kFail,   // navigations fail with E_FAIL
};

struct HostOptions {
    LCID locale = 0x0409;
    bool userMode = true;
    bool uiDead = false;
    // The container moniker's display name (the page's address); none when empty.
    std::u16string documentAddress;
    DocumentMode document = DocumentMode::kNone;
    std::vector<std::u16string> safeFolders; // absolute paths
};

struct Command {
    DWORD id;             // OLECMDID_*
    DWORD option;         // OLECMDEXECOPT_*
    std::u16string value; // the argument as text ("" without one)
};

class HostWindow;

// The window class of host windows, registered on first use.
inline constexpr char kHostWindowClass[] = "WQ5AxHostWindow";

// Creates a host window, a child of parent (or a top-level popup without one).
HostWindow* CreateHostWindow(HWND parent, const RECT& rect, const HostOptions& options);
// The host window of a window handle, or null.
HostWindow* FromWindow(HWND window);

class HostWindow {
public:
    virtual ~HostWindow() = default;
    virtual HWND Window() const = 0;
    // Creates the control ("{...}" is a class id, anything else a ProgID), initialises it (from the
    // bag when one is given, else as new), makes the site its client site and activates it in place.
    virtual HRESULT CreateControl(LPCOLESTR name, IPropertyBag* params = nullptr) = 0;
    virtual HRESULT CreateControl(REFCLSID clsid, IPropertyBag* params = nullptr) = 0;
    // Hosts a control made elsewhere: makes the site its client site (first when its misc status
    // asks so), initialises it when asked (from the bag, else as new) and activates it in place.
    virtual HRESULT AttachControl(IUnknown* control, IPropertyBag* params, bool initialise) = 0;
    // Takes the control as the hosted one without calling it: for containers that wire the control
    // to the site by hand and then activate it with DoVerb.
    virtual HRESULT Adopt(IUnknown* control) = 0;
    virtual HRESULT DoVerb(LONG verb) = 0;
    virtual HRESULT QueryControl(REFIID riid, void** ppv) = 0;
    // The control's own window once it is active in place, else null.
    virtual HWND ControlWindow() const = 0;
    // Deactivates and closes the control and lets go of it (also when the window is destroyed).
    virtual void ReleaseControl() = 0;
    // Changes an ambient property and tells the control (OnAmbientPropertyChange).
    virtual void SetUserMode(bool userMode) = 0;
    virtual void SetUIDead(bool uiDead) = 0;
    // What the control did to its host.
    virtual const std::vector<BOOL>& ModelessCalls() const = 0; // EnableModeless arguments
    virtual const std::vector<Command>& Commands() const = 0;   // progress commands
    virtual const std::vector<std::u16string>& Navigations() const = 0;
    virtual const std::vector<std::u16string>& StatusTexts() const = 0;
    // The site as the control sees it (one identity for all its interfaces).
    virtual IOleClientSite* Site() = 0;
};

// The property frame, without a window: the pages of the classes are made, given the objects and
// activated; the frame script (tests) then answers whether the user applied (the default closes
// as Cancel does), and the dirty pages are applied before they are let go.
struct PropertyFrame {
    std::u16string caption;
    std::vector<IPropertyPage*> pages; // activated, in the order of the class ids
    std::vector<PROPPAGEINFO> info;    // of each page (texts owned by the frame)
};
void OnPropertyFrame(std::function<bool(const PropertyFrame&)> script);

} // namespace platform::axhost

HRESULT OleCreatePropertyFrame(HWND hwndOwner, UINT x, UINT y, LPCOLESTR lpszCaption, ULONG cObjects,
                               IUnknown** ppUnk, ULONG cPages, LPCLSID pPageClsID, LCID lcid,
                               DWORD dwReserved, LPVOID pvReserved);

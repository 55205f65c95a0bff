/*
 * Turns child windows into hosts for OLE controls. A window handled by SiteProc gets a
 * COleControlSite, which has the axhost host window create the control, takes its interfaces and
 * passes its events through an EventSink to the container and on to the parent window's object.
 * There are two ways in: WM_CREATE of a dialog item named by class id, and
 * COleControlContainer::CreateControl; both end in AddSite, which makes the site findable by
 * window. WM_DESTROY undoes this through RemoveSite, which also deletes a container left without
 * sites. One mutex guards the shared maps and the factory list.
 */
#include "platform/mfc/occ.h"

#include "platform/base/utf.h"
#include "platform/com/com_ptr.h"
#include "platform/com/connpt.h"
#include "platform/com/control.h"
#include "platform/com/dispatch_sink.h"
#include "platform/com/objbase.h"
#include "platform/com/object.h"
#include "platform/user32/seams.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

using platform::com::ComPtr;

// The class of the windows CreateControl makes for its sites.
constexpr char kSiteClass[] = "WQ5OleControlSite";

// Guards the three registries below. It is not recursive, so no code holding it may call a
// factory, a site's destructor or anything else that locks it again.
std::mutex g_mutex;
std::vector<IControlSiteFactory*>& Factories() {
    static std::vector<IControlSiteFactory*> factories;
    return factories;
}
std::map<HWND, COleControlContainer*>& Containers() {
    static std::map<HWND, COleControlContainer*> containers;
    return containers;
}
std::map<HWND, COleControlSite*>& SitesByWindow() {
    static std::map<HWND, COleControlSite*> sites;
    return sites;
}

class DefaultSiteFactory final : public IControlSiteFactory {
public:
    COleControlSite* CreateSite(COleControlContainer* pCtrlCont, REFCLSID) override {
        return new COleControlSite(pCtrlCont);
    }
};

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" as a class id.
bool ClassIdName(const char* name, CLSID* clsid) {
    // The length is 32 hex digits, 4 hyphens and 2 braces, 38 in all; the cheap test turns
    // ordinary class names away before CLSIDFromString parses the rest.
    if (!name || std::strlen(name) != 38 || name[0] != '{' || name[37] != '}') return false;
    const std::u16string wide = platform::base::Utf8ToUtf16(name);
    return SUCCEEDED(CLSIDFromString(wide.c_str(), clsid));
}

// The events of one site, handed to its container.
class EventSink final : public platform::com::DispatchSink {
public:
    EventSink(COleControlSite* site, const IID& source) : DispatchSink(source), site_(site) {}
    // The control may keep its reference to the sink after the site is gone; with the pointer
    // cleared, a late Invoke does nothing and still answers S_OK.
    void Detach() { site_ = nullptr; }

    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        if (site_ && site_->m_pCtrlCont) site_->m_pCtrlCont->OnEvent(site_, id, params);
        return S_OK;
    }

private:
    COleControlSite* site_;
};

LRESULT CALLBACK SiteProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

void RegisterSiteClass(const char* name) {
    WNDCLASSA wc{}; // each time: the window system forgets classes between tests
    wc.lpfnWndProc = SiteProc;
    wc.lpszClassName = name;
    RegisterClassA(&wc);
}

void OnMissingClass(const char* name) {
    CLSID clsid{};
    // Registers the class under the class-id name itself, so that the item's window can be created
    // with SiteProc; any other unknown name stays unknown.
    if (ClassIdName(name, &clsid)) RegisterSiteClass(name);
}

// A dialog item named by class id: its window becomes the site of a control of that class.
LRESULT CreateItemSite(HWND hWnd, const CREATESTRUCTA* cs) {
    CLSID clsid{};
    char name[64] = {};
    GetClassNameA(hWnd, name, sizeof name);
    // Windows of kSiteClass end here with success: COleControlSite::CreateControl made them and
    // sets up the control itself once CreateWindowExA returns.
    if (!ClassIdName(name, &clsid)) return 0;
    COleControlContainer* container = COleControlContainer::Of(cs->hwndParent, TRUE);
    if (!container) return -1;
    COleControlSite* site = container->CreateSite(clsid);
    if (!site) return -1;
    site->m_hWnd = hWnd;
    site->m_clsid = clsid;
    site->m_nID = static_cast<UINT>(reinterpret_cast<uintptr_t>(cs->hMenu));
    site->m_dwStyle = static_cast<DWORD>(cs->style);
    container->m_pSiteCurrent = site;
    platform::axhost::HostWindow* host =
        platform::axhost::CreateHostWindow(hWnd, RECT{0, 0, cs->cx, cs->cy}, {});
    site->m_pHost = host;
    if (!host || FAILED(host->CreateControl(clsid))) {
        delete site;
        return -1;
    }
    host->QueryControl(IID_IOleObject, reinterpret_cast<void**>(&site->m_pObject));
    host->QueryControl(IID_IOleInPlaceObject, reinterpret_cast<void**>(&site->m_pInPlaceObject));
    if (SUCCEEDED(host->QueryControl(IID_IOleControl, reinterpret_cast<void**>(&site->m_pControl)))) {
        site->m_ctlInfo.cb = sizeof site->m_ctlInfo;
        site->m_pControl->GetControlInfo(&site->m_ctlInfo);
    }
    if (site->m_pObject) site->m_pObject->GetMiscStatus(DVASPECT_CONTENT, &site->m_dwMiscStatus);
    site->ConnectEvents();
    container->AddSite(site);
    return 0;
}

LRESULT CALLBACK SiteProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        return CreateItemSite(hWnd, reinterpret_cast<const CREATESTRUCTA*>(lParam));
    case WM_SIZE:
        // A WM_SIZE sent while CreateControl is still creating the window comes before AddSite, so
        // no site is found and nothing is moved. Later the host window follows the client size,
        // width in the low word and height in the high word.
        if (COleControlSite* site = COleControlSite::FromWindow(hWnd); site && site->m_pHost)
            MoveWindow(site->m_pHost->Window(), 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    case WM_DESTROY:
        // RemoveSite may delete the container too, so neither pointer may be used after this call.
        // A window whose creation failed has no entry and is passed over.
        if (COleControlSite* site = COleControlSite::FromWindow(hWnd)) site->m_pCtrlCont->RemoveSite(hWnd);
        return 0;
    default:
        return DefWindowProcA(hWnd, message, wParam, lParam);
    }
}

template <class T> void ReleaseInto(T*& p) {
    if (p) p->Release();
    p = nullptr;
}

} // namespace

void AfxEnableControlContainer() {
    platform::user32::SetMissingClassHandler(&OnMissingClass);
}

void AfxRegisterSiteFactory(IControlSiteFactory* pFactory) {
    std::lock_guard lock(g_mutex);
    // The list keeps the bare pointer: the factory must live until AfxUnregisterSiteFactory. One
    // registered twice is listed twice, and a single unregister removes both entries.
    if (pFactory) Factories().push_back(pFactory);
}

void AfxUnregisterSiteFactory(IControlSiteFactory* pFactory) {
    std::lock_guard lock(g_mutex);
    auto& list = Factories();
    list.erase(std::remove(list.begin(), list.end(), pFactory), list.end());
}

IControlSiteFactory* AfxGetDefaultSiteFactory() {
    static DefaultSiteFactory factory;
    return &factory;
}

// -------------------------------------------------------------------------------------------------
// COleControlSite

COleControlSite::COleControlSite(COleControlContainer* pCtrlCont) : m_pCtrlCont(pCtrlCont) {
    m_ctlInfo.cb = sizeof m_ctlInfo;
}

COleControlSite::~COleControlSite() {
    Disconnect();
    ReleaseInto(m_pControl);
    ReleaseInto(m_pInPlaceObject);
    ReleaseInto(m_pObject);
    // Locked only after the releases, because a control being released may run code that calls
    // FromWindow, which takes the same mutex. The scan is by value, so every window entered for
    // this site goes, even if m_hWnd has changed since AttachWindow.
    std::lock_guard lock(g_mutex);
    auto& sites = SitesByWindow();
    for (auto it = sites.begin(); it != sites.end();)
        it = it->second == this ? sites.erase(it) : std::next(it);
}

IOleClientSite* COleControlSite::GetClientSite() {
    if (!m_pHost) {
        // The host sits in the site's window; before the site has one, in the container's.
        HWND parent = m_hWnd ? m_hWnd : (m_pCtrlCont ? m_pCtrlCont->m_hWnd : nullptr);
        RECT rect{};
        if (parent) GetClientRect(parent, &rect);
        m_pHost = platform::axhost::CreateHostWindow(parent, rect, {});
    }
    return m_pHost ? m_pHost->Site() : nullptr;
}

HRESULT COleControlSite::DoVerb(LONG nVerb, LPMSG) {
    if (!m_pObject) return E_UNEXPECTED;
    if (!GetClientSite()) return E_OUTOFMEMORY;
    // GetClientSite may have made the host in the container's window before the site had its own;
    // it is moved under the site's window now.
    if (m_hWnd && GetParent(m_pHost->Window()) != m_hWnd) SetParent(m_pHost->Window(), m_hWnd);
    if (m_hWnd) {
        RECT rect{};
        GetClientRect(m_hWnd, &rect);
        MoveWindow(m_pHost->Window(), 0, 0, rect.right, rect.bottom, TRUE);
    }
    // Asking for IUnknown tells whether the host already has a control. For one made elsewhere and
    // stored in m_pObject it has none, and adopts that object before the verb runs.
    IUnknown* held = nullptr;
    if (FAILED(m_pHost->QueryControl(IID_IUnknown, reinterpret_cast<void**>(&held))))
        m_pHost->Adopt(m_pObject);
    ReleaseInto(held);
    return m_pHost->DoVerb(nVerb);
}

void COleControlSite::AttachWindow() {
    std::lock_guard lock(g_mutex);
    if (m_hWnd) SitesByWindow()[m_hWnd] = this;
}

COleControlSite* COleControlSite::FromWindow(HWND hWnd) {
    std::lock_guard lock(g_mutex);
    auto& sites = SitesByWindow();
    auto it = sites.find(hWnd);
    return it == sites.end() ? nullptr : it->second;
}

HRESULT COleControlSite::ConnectEvents() {
    if (!m_pObject || m_pEvents) return m_pEvents ? S_OK : E_UNEXPECTED;
    ComPtr<IProvideClassInfo2> info;
    ComPtr<IConnectionPointContainer> points;
    IID source{};
    HRESULT hr = m_pObject->QueryInterface(IID_IProvideClassInfo2,
                                           reinterpret_cast<void**>(info.ReleaseAndGetAddressOf()));
    if (SUCCEEDED(hr)) hr = info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &source);
    if (SUCCEEDED(hr))
        hr = m_pObject->QueryInterface(IID_IConnectionPointContainer,
                                       reinterpret_cast<void**>(points.ReleaseAndGetAddressOf()));
    if (SUCCEEDED(hr)) hr = points->FindConnectionPoint(source, &m_pEvents);
    if (FAILED(hr)) return hr;
    // No AddRef follows, so m_pEventSink holds the reference the sink starts with, and Disconnect
    // gives it up.
    auto* sink = new EventSink(this, source);
    m_pEventSink = sink;
    hr = m_pEvents->Advise(sink, &m_dwEventCookie);
    // Disconnect clears m_pEvents too, otherwise a later call would take the failed connection for
    // a working one.
    if (FAILED(hr)) Disconnect();
    return hr;
}

// Can be called again without effect, since the pointers and the cookie are cleared; a cookie of 0
// means nothing is advised. Unadvise must come before m_pEvents is released, and the sink is
// detached while the site still holds its reference.
void COleControlSite::Disconnect() {
    if (m_pEvents && m_dwEventCookie) m_pEvents->Unadvise(m_dwEventCookie);
    m_dwEventCookie = 0;
    ReleaseInto(m_pEvents);
    if (m_pEventSink) static_cast<EventSink*>(m_pEventSink)->Detach();
    ReleaseInto(m_pEventSink);
}

HRESULT COleControlSite::CreateControl(CWnd* pWndCtrl, REFCLSID clsid, DWORD dwStyle, const RECT& rect,
                                       UINT nID, IPropertyBag* pParams) {
    if (!m_pCtrlCont || !m_pCtrlCont->m_hWnd) return E_UNEXPECTED;
    RegisterSiteClass(kSiteClass);
    m_clsid = clsid;
    m_nID = nID;
    m_dwStyle = dwStyle;
    m_pWndCtrl = pWndCtrl;
    m_pCtrlCont->m_pSiteCurrent = this;
    // A window cannot be both child and popup, so WS_POPUP | WS_VISIBLE comes out as WS_CHILD |
    // WS_VISIBLE.
    m_hWnd = CreateWindowExA(0, kSiteClass, "", (dwStyle | WS_CHILD) & ~WS_POPUP, rect.left, rect.top,
                             rect.right - rect.left, rect.bottom - rect.top, m_pCtrlCont->m_hWnd,
                             reinterpret_cast<HMENU>(static_cast<uintptr_t>(nID)), nullptr, nullptr);
    if (!m_hWnd) return E_FAIL;
    m_pHost = platform::axhost::CreateHostWindow(
        m_hWnd, RECT{0, 0, rect.right - rect.left, rect.bottom - rect.top}, {});
    HRESULT hr = m_pHost ? m_pHost->CreateControl(clsid, pParams) : E_OUTOFMEMORY;
    // m_hWnd stays set on failure; COleControlContainer::CreateControl reads it to destroy the
    // window.
    if (FAILED(hr)) return hr;
    m_pHost->QueryControl(IID_IOleObject, reinterpret_cast<void**>(&m_pObject));
    m_pHost->QueryControl(IID_IOleInPlaceObject, reinterpret_cast<void**>(&m_pInPlaceObject));
    if (SUCCEEDED(m_pHost->QueryControl(IID_IOleControl, reinterpret_cast<void**>(&m_pControl))))
        m_pControl->GetControlInfo(&m_ctlInfo);
    if (m_pObject) m_pObject->GetMiscStatus(DVASPECT_CONTENT, &m_dwMiscStatus);
    if (pWndCtrl && !pWndCtrl->m_hWnd) pWndCtrl->Attach(m_hWnd);
    ConnectEvents();
    return S_OK;
}

// -------------------------------------------------------------------------------------------------
// COleControlContainer

COleControlContainer::COleControlContainer(CWnd* pWnd)
    : m_pWnd(pWnd), m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) {}

COleControlContainer::~COleControlContainer() {
    std::vector<COleControlSiteOrWnd*> entries(m_listSitesOrWnds.begin(), m_listSitesOrWnds.end());
    m_listSitesOrWnds.clear();
    m_siteMap.clear();
    for (COleControlSiteOrWnd* entry : entries) {
        delete entry->m_pSite;
        delete entry;
    }
    std::lock_guard lock(g_mutex);
    auto& all = Containers();
    for (auto it = all.begin(); it != all.end();)
        it = it->second == this ? all.erase(it) : std::next(it);
}

COleControlContainer* COleControlContainer::Of(HWND hWnd, BOOL bMake) {
    if (!hWnd) return nullptr;
    {
        std::lock_guard lock(g_mutex);
        auto it = Containers().find(hWnd);
        if (it != Containers().end()) return it->second;
    }
    if (!bMake) return nullptr;
    auto* container = new COleControlContainer(CWnd::FromHandlePermanent(hWnd));
    // The constructor takes the handle from the window object, and a window without one would
    // leave it null.
    container->m_hWnd = hWnd;
    std::lock_guard lock(g_mutex);
    Containers()[hWnd] = container;
    return container;
}

COleControlSite* COleControlContainer::CreateSite(REFCLSID clsid) {
    // Looked up anew because a window object may have been attached to the handle after the
    // container was made.
    CWnd* owner = CWnd::FromHandlePermanent(m_hWnd);
    if (!owner) owner = m_pWnd;
    if (auto* own = dynamic_cast<IControlSiteFactory*>(owner))
        if (COleControlSite* site = own->CreateSite(this, clsid)) return site;
    // A copy lets the factories run without the lock; one that registers a factory or calls Of
    // would otherwise block on the mutex.
    std::vector<IControlSiteFactory*> factories;
    {
        std::lock_guard lock(g_mutex);
        factories = Factories();
    }
    for (auto it = factories.rbegin(); it != factories.rend(); ++it)
        if (COleControlSite* site = (*it)->CreateSite(this, clsid)) return site;
    return AfxGetDefaultSiteFactory()->CreateSite(this, clsid);
}

BOOL COleControlContainer::CreateControl(CWnd* pWndCtrl, REFCLSID clsid, DWORD dwStyle, const RECT& rect,
                                         UINT nID, IPropertyBag* pParams, COleControlSite** ppNewSite) {
    if (ppNewSite) *ppNewSite = nullptr;
    COleControlSite* site = CreateSite(clsid);
    if (!site) return FALSE;
    if (FAILED(site->CreateControl(pWndCtrl, clsid, dwStyle, rect, nID, pParams))) {
        // Saved because the site is deleted first. AddSite has not run, so the WM_DESTROY that
        // follows finds no site and does not delete it again.
        HWND window = site->m_hWnd;
        delete site;
        if (window) DestroyWindow(window);
        return FALSE;
    }
    AddSite(site);
    if (ppNewSite) *ppNewSite = site;
    return TRUE;
}

void COleControlContainer::AddSite(COleControlSite* pSite) {
    if (!pSite) return;
    auto* entry = new COleControlSiteOrWnd;
    entry->m_pSite = pSite;
    entry->m_hWnd = pSite->m_hWnd;
    m_listSitesOrWnds.push_back(entry);
    if (pSite->m_hWnd) {
        m_siteMap[pSite->m_hWnd] = pSite;
        pSite->AttachWindow();
    }
}

void COleControlContainer::RemoveSite(HWND hWnd) {
    COleControlSite* site = nullptr;
    for (auto it = m_listSitesOrWnds.begin(); it != m_listSitesOrWnds.end(); ++it) {
        if ((*it)->m_hWnd == hWnd) {
            site = (*it)->m_pSite;
            delete *it;
            m_listSitesOrWnds.erase(it);
            break;
        }
    }
    m_siteMap.erase(hWnd);
    if (m_pSiteCurrent == site) m_pSiteCurrent = nullptr;
    // The window is being destroyed, so the window object must let go of the handle rather than
    // outlive it still attached.
    if (site && site->m_pWndCtrl && site->m_pWndCtrl->m_hWnd == hWnd) site->m_pWndCtrl->Detach();
    delete site;
    // Only a container made with new may get here, and callers must not touch it afterwards.
    if (m_listSitesOrWnds.empty()) delete this; // a container lives as long as it has sites
}

COleControlSite* COleControlContainer::FindItem(UINT nID) const {
    // With duplicate ids the site added first wins; plain window entries have no site and are
    // skipped.
    for (const COleControlSiteOrWnd* entry : m_listSitesOrWnds)
        if (entry->m_pSite && entry->m_pSite->m_nID == nID) return entry->m_pSite;
    return nullptr;
}

void COleControlContainer::OnEvent(COleControlSite* pSite, DISPID dispid, DISPPARAMS* pParams) {
    CWnd* owner = CWnd::FromHandlePermanent(m_hWnd);
    if (!owner) owner = m_pWnd;
    // The cast also fails for a null owner, so events of a window without an object are dropped,
    // as is the target's answer.
    if (auto* target = dynamic_cast<CControlEventTarget*>(owner))
        target->OnControlEvent(pSite->m_nID, dispid, pParams);
}

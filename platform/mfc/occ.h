// The OLE control container of windows and dialogs, over the host windows of platform/axhost.
//
// After AfxEnableControlContainer, a dialog template item whose class is a class id
// ("{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}") becomes a control: the item's window is the site's
// window, the control is created by that class id and activated in place inside it, and the
// dialog's container (made on first use, one per parent window) keeps its site. A container can
// also create a control in any window (CreateControl), and a container wires a control it created
// itself by hand through the site's members, as the container does for a registered control.
//
// Events: the site connects to the control's default event interface; each event goes to the
// parent window's object when it is a CControlEventTarget.
#pragma once

#include "platform/axhost/axhost.h"
#include "platform/mfc/wnd.h"

#include <list>
#include <map>

class COleControlContainer;
class COleControlSite;

// Makes dialogs and windows control containers (for the process).
void AfxEnableControlContainer();

// Where a container's control events go: a window class that wants them derives from this too.
class CControlEventTarget {
public:
    // TRUE when the event was handled. The arguments come last first, as Invoke has them.
    virtual BOOL OnControlEvent(UINT nCtrlID, DISPID dispid, DISPPARAMS* pParams) = 0;

protected:
    ~CControlEventTarget() = default;
};

// Makes the sites of a container. A window whose class derives from this is asked first for the
// sites of its own container; then the factories registered with AfxRegisterSiteFactory, newest
// first; then the default factory, which makes a plain COleControlSite.
class IControlSiteFactory {
public:
    virtual ~IControlSiteFactory() = default;
    // A new site for a control of the class, or null to leave it to the next factory.
    virtual COleControlSite* CreateSite(COleControlContainer* pCtrlCont, REFCLSID clsid) = 0;
};
void AfxRegisterSiteFactory(IControlSiteFactory* pFactory);
void AfxUnregisterSiteFactory(IControlSiteFactory* pFactory);
IControlSiteFactory* AfxGetDefaultSiteFactory();

// The entries of a container's list: a site, or a plain child window.
struct COleControlSiteOrWnd {
    COleControlSite* m_pSite = nullptr;
    HWND m_hWnd = nullptr;
};

class COleControlSite {
public:
    explicit COleControlSite(COleControlContainer* pCtrlCont);
    virtual ~COleControlSite();
    COleControlSite(const COleControlSite&) = delete;
    COleControlSite& operator=(const COleControlSite&) = delete;

    // Creates the control of the class in pWndCtrl's place (a child window of the container's
    // window at rect), activates it in place and connects its events.
    virtual HRESULT CreateControl(CWnd* pWndCtrl, REFCLSID clsid, DWORD dwStyle, const RECT& rect, UINT nID,
                                  IPropertyBag* pParams = nullptr);
    // The client site to give the control (IOleObject::SetClientSite).
    IOleClientSite* GetClientSite();
    // IOleObject::DoVerb with this site and its window.
    HRESULT DoVerb(LONG nVerb, LPMSG lpMsg = nullptr);
    // The control's window, once it is active in place, is the site's window.
    void AttachWindow();
    // The control's IUnknown (no reference added), or null.
    IUnknown* GetControlUnknown() const { return m_pObject; }
    // Connects the site to the control's default events (done by CreateControl).
    HRESULT ConnectEvents();
    // The site whose window (the item's) is hWnd.
    static COleControlSite* FromWindow(HWND hWnd);

    COleControlContainer* m_pCtrlCont;
    HWND m_hWnd = nullptr;                         // the site's window: where the control sits
    CWnd* m_pWndCtrl = nullptr;                    // the window object the control was created for
    IOleObject* m_pObject = nullptr;               // one reference
    IOleInPlaceObject* m_pInPlaceObject = nullptr; // one reference
    IOleControl* m_pControl = nullptr;             // one reference, when the control has it
    UINT m_nID = 0;
    DWORD m_dwStyle = 0;
    DWORD m_dwMiscStatus = 0;
    CONTROLINFO m_ctlInfo{};
    CLSID m_clsid{};
    platform::axhost::HostWindow* m_pHost = nullptr; // the site's host window, a child of m_hWnd

private:
    friend class COleControlContainer;
    void Disconnect();
    IConnectionPoint* m_pEvents = nullptr;
    DWORD m_dwEventCookie = 0;
    IDispatch* m_pEventSink = nullptr;
};

class COleControlContainer {
public:
    explicit COleControlContainer(CWnd* pWnd);
    virtual ~COleControlContainer();
    COleControlContainer(const COleControlContainer&) = delete;
    COleControlContainer& operator=(const COleControlContainer&) = delete;

    // A new site from the factories (the window's own first).
    COleControlSite* CreateSite(REFCLSID clsid);
    // Creates a control in a new child window of the container's window; FALSE on failure (no site
    // is kept then).
    BOOL CreateControl(CWnd* pWndCtrl, REFCLSID clsid, DWORD dwStyle, const RECT& rect, UINT nID,
                       IPropertyBag* pParams = nullptr, COleControlSite** ppNewSite = nullptr);
    // Keeps the site: appended to the list, and entered in the map when it has a window.
    void AddSite(COleControlSite* pSite);
    // Forgets and deletes the site of the window.
    void RemoveSite(HWND hWnd);
    COleControlSite* FindItem(UINT nID) const;
    // Delivers a control's event to the window when it takes events.
    void OnEvent(COleControlSite* pSite, DISPID dispid, DISPPARAMS* pParams);

    // The container of a window, made on first use when make is TRUE.
    static COleControlContainer* Of(HWND hWnd, BOOL bMake);

    CWnd* m_pWnd; // the window the container belongs to
    HWND m_hWnd;
    std::list<COleControlSiteOrWnd*> m_listSitesOrWnds;
    std::map<HWND, COleControlSite*> m_siteMap; // by the site's window
    COleControlSite* m_pSiteCurrent = nullptr;  // the site being set up or last set up
};

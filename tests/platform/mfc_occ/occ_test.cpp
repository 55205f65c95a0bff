// The OLE control container: a dialog whose template names a control by class id creates it in
// the item's place and gets its events; sites come from the window's own factory, the registered
// ones, then the default; and a control created outside the container is wired to a site by hand,
// as a view does for a control it loads from its own file.
#include "platform/mfc/dialog.h"
#include "platform/mfc/occ.h"

#include "platform/com/activation.h"
#include "platform/com/com_ptr.h"
#include "platform/com/objbase.h"
#include "platform/testing/driver/driver.h"
#include "tests/support/ax_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Hosts a test control in two ways: a dialog creates it from its template, and a test builds a
// site step by step around a control it made itself. CallClick calls the control by name through
// IDispatch, and the event comes back to HostingDialog, which stores it as text for comparison.
// The fixture starts COM before registering the control's class and undoes the two in reverse
// order. Site factories are tried in turn, the window's own before the registered one, and a null
// answer passes the request on.
constexpr UINT IDD_HOSTING = 300;
constexpr UINT IDC_VIEWER = 302;

class HostingDialog final : public CDialog, public CControlEventTarget {
public:
    HostingDialog() : CDialog(IDD_HOSTING) {}
    std::vector<std::string> events;
    // Turns an event into one line of text: for control 302, event 1 and arguments 5 and 6 it
    // stores "302:1 5 6". Null params give just the two ids, and an argument that is not VT_I4
    // shows as "?".
    BOOL OnControlEvent(UINT id, DISPID dispid, DISPPARAMS* params) override {
        std::string text = std::to_string(id) + ":" + std::to_string(dispid);
        // Automation stores arguments last first, so walking down from cArgs restores the written
        // order. Indexing with i - 1 lets the unsigned counter stop at 0 without wrapping.
        for (UINT i = params ? params->cArgs : 0; i > 0; --i) {
            const VARIANT& v = params->rgvarg[i - 1];
            text += " ";
            text += v.vt == VT_I4 ? std::to_string(v.lVal) : std::string("?");
        }
        events.push_back(text);
        return TRUE;
    }
};

// Calls Click as a script would: it asks for the dispatch interface, looks up the id by name, then
// invokes it. A control without IDispatch returns the query's error.
HRESULT CallClick(IUnknown* control, LONG x, LONG y) {
    platform::com::ComPtr<IDispatch> d;
    HRESULT hr = control->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(d.ReleaseAndGetAddressOf()));
    if (FAILED(hr)) return hr;
    LPOLESTR name = const_cast<LPOLESTR>(u"Click");
    DISPID id = 0;
    d->GetIDsOfNames(IID_NULL, &name, 1, 0, &id);
    VARIANT args[2];
    // Arguments are stored in reverse, so y comes first and x second.
    args[0].vt = VT_I4;
    args[0].lVal = y;
    args[1].vt = VT_I4;
    args[1].lVal = x;
    DISPPARAMS params{args, nullptr, 2, 0};
    return d->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
}

class ControlContainer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        // Needs COM running, and must come before any test creates the control by its class id.
        cookie_ = axtest::Register();
        AfxEnableControlContainer();
    }
    void TearDown() override {
        // Withdraws the class while COM is still up; the cookie from Register names the
        // registration.
        axtest::Revoke(cookie_);
        CoUninitialize();
    }
    DWORD cookie_ = 0;
};

TEST_F(ControlContainer, ADialogCreatesTheControlFromItsTemplateAndGetsItsEvents) {
    HostingDialog dialog;
    ASSERT_TRUE(dialog.Create(IDD_HOSTING));
    HWND item = GetDlgItem(dialog.m_hWnd, IDC_VIEWER);
    ASSERT_NE(item, nullptr);
    COleControlContainer* container = COleControlContainer::Of(dialog.m_hWnd, FALSE);
    ASSERT_NE(container, nullptr);
    COleControlSite* site = container->FindItem(IDC_VIEWER);
    ASSERT_NE(site, nullptr);
    // The site, the window lookup and the map must all agree on the item's window handle, because
    // later calls find the site through it.
    EXPECT_EQ(site->m_hWnd, item);
    EXPECT_EQ(COleControlSite::FromWindow(item), site);
    EXPECT_EQ(container->m_siteMap.at(item), site);
    EXPECT_EQ(container->m_listSitesOrWnds.size(), 1u);
    ASSERT_NE(site->m_pObject, nullptr);
    ASSERT_NE(site->m_pInPlaceObject, nullptr);
    EXPECT_TRUE(site->m_dwMiscStatus & OLEMISC_SETCLIENTSITEFIRST);
    // The control's window lies inside the item's place, in the dialog.
    HWND control = nullptr;
    ASSERT_EQ(site->m_pInPlaceObject->GetWindow(&control), S_OK);
    EXPECT_TRUE(IsChild(item, control));
    EXPECT_TRUE(IsChild(dialog.m_hWnd, control));
    // Both rectangles are in screen coordinates, so their edges can be compared directly although
    // the windows have different parents.
    RECT itemRect{}, controlRect{};
    GetWindowRect(item, &itemRect);
    GetWindowRect(control, &controlRect);
    EXPECT_EQ(controlRect.left, itemRect.left);
    EXPECT_EQ(controlRect.right, itemRect.right);

    // No message is pumped between this call and the check, so the event has to arrive before
    // Invoke returns.
    EXPECT_EQ(CallClick(site->GetControlUnknown(), 5, 6), S_OK);
    EXPECT_EQ(dialog.events, (std::vector<std::string>{std::to_string(IDC_VIEWER) + ":1 5 6"}));
    platform::testing::SaveSnapshot(dialog.m_hWnd, "mfc_occ_dialog");
    const platform::testing::Image shot = platform::testing::Snapshot(dialog.m_hWnd);
    // Given in the control's client coordinates and mapped to the dialog's. The snapshot starts at
    // the window's corner, so the offset of the client area is added below: with a client origin 4
    // right and 24 below that corner, (x, y) is read at (x + 4, y + 24).
    POINT inside{5, 70}; // left of the disc, below the caption text
    MapWindowPoints(control, dialog.m_hWnd, &inside, 1);
    RECT window{};
    GetWindowRect(dialog.m_hWnd, &window);
    POINT client{0, 0};
    ClientToScreen(dialog.m_hWnd, &client);
    EXPECT_EQ(shot.ColorAt(inside.x + client.x - window.left, inside.y + client.y - window.top),
              axtest::kBlue);

    dialog.DestroyWindow();
    // Only the value of item is used here, as the window is gone. Both lookups must have dropped
    // it, or a reused handle would lead to a deleted site.
    EXPECT_EQ(COleControlContainer::Of(item, FALSE), nullptr);
    EXPECT_EQ(COleControlSite::FromWindow(item), nullptr);
}

// Adds no behaviour; its separate type lets dynamic_cast show which factory made a site.
class CountingSite final : public COleControlSite {
public:
    using COleControlSite::COleControlSite;
};

class OwnFactoryWindow final : public CWnd, public IControlSiteFactory {
public:
    int asked = 0;
    bool give = true;
    // Returning null declines the request, and the container then turns to the registered factory.
    COleControlSite* CreateSite(COleControlContainer* container, REFCLSID) override {
        ++asked;
        return give ? new CountingSite(container) : nullptr;
    }
};

class ModuleFactory final : public IControlSiteFactory {
public:
    int asked = 0;
    COleControlSite* CreateSite(COleControlContainer* container, REFCLSID) override {
        ++asked;
        return new COleControlSite(container);
    }
};

TEST_F(ControlContainer, SitesComeFromTheWindowsFactoryThenTheModulesAndAreWiredByHand) {
    OwnFactoryWindow view;
    ASSERT_TRUE(view.CreateEx(0, "STATIC", "view", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    ModuleFactory module;
    AfxRegisterSiteFactory(&module);
    // On the heap because the test deletes it before the windows it refers to are destroyed.
    auto* container = new COleControlContainer(&view);
    COleControlSite* own = container->CreateSite(axtest::kClsid);
    EXPECT_NE(dynamic_cast<CountingSite*>(own), nullptr);
    // This site was never passed to AddSite, so the test has to delete it itself.
    delete own;
    view.give = false;
    COleControlSite* site = container->CreateSite(axtest::kClsid);
    // The window is asked both times, giving 2. The module is asked only the second time, when the
    // window declined, giving 1.
    EXPECT_EQ(view.asked, 2);
    EXPECT_EQ(module.asked, 1);
    // The registration holds the address of a local object, so it must end before that object
    // does.
    AfxUnregisterSiteFactory(&module);

    // Wired by hand: the control made from its class object, not by the container.
    platform::com::ComPtr<IUnknown> control;
    ASSERT_EQ(CoCreateInstance(axtest::kClsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(control.ReleaseAndGetAddressOf())),
              S_OK);
    ASSERT_EQ(control->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&site->m_pObject)), S_OK);
    // The control learns its host here, before activation, because it reaches the container
    // through its client site.
    ASSERT_EQ(site->m_pObject->SetClientSite(site->GetClientSite()), S_OK);
    CWnd player;
    ASSERT_TRUE(
        player.CreateEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 10, 10, 200, 120, view.m_hWnd, nullptr));
    // Set before DoVerb, since a control being activated in place asks its site for the parent
    // window.
    site->m_hWnd = player.m_hWnd;
    ASSERT_EQ(
        control->QueryInterface(IID_IOleInPlaceObject, reinterpret_cast<void**>(&site->m_pInPlaceObject)),
        S_OK);
    ASSERT_EQ(site->DoVerb(OLEIVERB_INPLACEACTIVATE), S_OK);
    ASSERT_EQ(control->QueryInterface(IID_IOleControl, reinterpret_cast<void**>(&site->m_pControl)), S_OK);
    EXPECT_EQ(site->m_pControl->GetControlInfo(&site->m_ctlInfo), S_OK);
    container->m_pSiteCurrent = site;
    site->m_pWndCtrl = &player;
    // Follows the setting of m_hWnd and m_pWndCtrl, the window it has to work with.
    site->AttachWindow();
    container->AddSite(site);
    EXPECT_EQ(site->ConnectEvents(), S_OK);
    HWND controlWindow = nullptr;
    ASSERT_EQ(site->m_pInPlaceObject->GetWindow(&controlWindow), S_OK);
    EXPECT_TRUE(IsChild(player.m_hWnd, controlWindow));
    EXPECT_EQ(COleControlSite::FromWindow(player.m_hWnd), site);
    EXPECT_EQ(container->m_siteMap.at(player.m_hWnd), site);
    delete container; // deletes its sites; the host window closes the control
    player.DestroyWindow();
    view.DestroyWindow();
}

} // namespace

// The framework's test control in the hosts: created by ProgID in a host window and active inside
// it (painted to PNG), and run from a test page that calls its members by name, with and without
// the optional argument, handles both its events and catches its failure; and a dialog that
// creates it from its template and gets its events.
#include "platform/axhost/axhost.h"

#include "platform/com/activation.h"
#include "platform/com/class_store.h"
#include "platform/com/objbase.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/occ.h"
#include "platform/testing/driver/driver.h"
#include "platform/win32/modules.h"
#include "tests/platform/atl/testctl/testctl.h"
#include "tests/support/com_server.h"
#include "tools/pagehost/host.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Registers the control's server before each test, so that the tests can find it by ProgID and by
// CLSID. The base SetUp runs first, ahead of the call into the server.
class TestCtlHosting : public wq5test::ApartmentTest {
protected:
    void SetUp() override {
        ApartmentTest::SetUp();
        ASSERT_EQ(wq5test::RunServerExport(WQ5_TESTCTL, "DllRegisterServer"), S_OK);
    }
};

TEST_F(TestCtlHosting, TheHostWindowActivatesItInPlaceAndShowsItsDrawing) {
    // A RECT holds edges, not a size: this one is 240 wide and 120 high.
    platform::axhost::HostWindow* host =
        platform::axhost::CreateHostWindow(nullptr, RECT{20, 20, 260, 140}, {});
    ASSERT_NE(host, nullptr);
    ASSERT_EQ(host->CreateControl(u"WQ5Test.TestCtl"), S_OK);
    ASSERT_NE(host->ControlWindow(), nullptr);
    EXPECT_EQ(GetParent(host->ControlWindow()), host->Window());
    const platform::testing::Image shot = platform::testing::Snapshot(host->Window());
    platform::testing::SaveImage(shot, "axhost_testctl");
    // The control drew over the host's white background.
    int drawn = 0;
    // Looks at every fourth pixel both ways, about one in sixteen. The limit below, a
    // thirty-second of the area, is therefore half the samples: an image of 240 by 120 has 60 * 30
    // = 1800 samples and needs more than 900 that are not white.
    for (int y = 0; y < shot.height; y += 4)
        for (int x = 0; x < shot.width; x += 4)
            drawn += shot.ColorAt(x, y) != 0x00FFFFFF;
    EXPECT_GT(drawn, shot.width * shot.height / 32);
    DestroyWindow(host->Window());
}

TEST_F(TestCtlHosting, ATestPageCallsItsMembersAndHandlesItsEvents) {
    // A GUID in text is 38 characters with its braces, plus the closing zero. Taking 1 up to 37
    // drops both braces and leaves the 36 characters that a classid attribute wants.
    OLECHAR text[40];
    StringFromGUID2(CLSID_TestCtl, text, 40);
    const std::string clsid(text + 1, text + 37);
    const std::string page = "<object id=\"ctl\" classid=\"clsid:" + clsid + R"(" width="200" height="100">
  <param name="Caption" value="From the page">
  <param name="Count" value="7">
</object>
<script>
function ctl::Clicked(x, y) { print("clicked " + x + "," + y); }
function ctl::Changed(text) { print("changed " + text); }
print(ctl.Caption + " " + ctl.Count);
print(ctl.Sum(1) + " " + ctl.Sum(1, 2));
ctl.Click(3, 4);
ctl.Notify("hello");
try { ctl.Fail("it broke"); } catch (e) { print("error: " + e.message); }
</script>)";
    pagehost::Page parsed;
    std::string error;
    ASSERT_TRUE(pagehost::ParsePage(page, &parsed, &error)) << error;
    std::ostringstream out, errors;
    pagehost::PageHost host({}, out, errors);
    EXPECT_TRUE(host.Run(parsed)) << errors.str();
    // The order matters as much as the text. Each event line stands between the calls around it,
    // so the handlers ran before the script went on. Sum(1) prints 11 and Sum(1, 2) prints 3, so
    // the omitted argument counts as 10.
    EXPECT_EQ(out.str(), "From the page 7\n11 3\nclicked 3,4\nchanged hello\nerror: it broke\n");
    EXPECT_EQ(errors.str(), "");
    host.Close();
}

// Writes each event as "id:dispid" followed by its arguments, so that one comparison checks
// sender, event, values and order.
class TestCtlDialog final : public CDialog, public CControlEventTarget {
public:
    TestCtlDialog() : CDialog(400) {}
    std::vector<std::string> events;
    BOOL OnControlEvent(UINT id, DISPID dispid, DISPPARAMS* params) override {
        std::string text = std::to_string(id) + ":" + std::to_string(dispid);
        // DISPPARAMS stores arguments last to first, so the loop runs down to get them in call
        // order. For Click(3, 4) rgvarg[1] is 3 and rgvarg[0] is 4, giving "401:1 3 4". Null
        // params count as no arguments.
        for (UINT i = params ? params->cArgs : 0; i > 0; --i) {
            const VARIANT& v = params->rgvarg[i - 1];
            if (v.vt == VT_I4) text += " " + std::to_string(v.lVal);
            // The length comes from the BSTR itself, not from a search for a zero. Each UTF-16
            // unit is narrowed to one char, which keeps the text only while it is ASCII, as it is
            // here.
            if (v.vt == VT_BSTR) text += " " + std::string(v.bstrVal, v.bstrVal + SysStringLen(v.bstrVal));
        }
        events.push_back(text);
        return TRUE;
    }
};

TEST_F(TestCtlHosting, AnMfcDialogCreatesItFromTheTemplateAndGetsItsEvents) {
    // Has to come before Create: the dialog can make the controls in its template only once
    // container support is on.
    AfxEnableControlContainer();
    TestCtlDialog dialog;
    ASSERT_TRUE(dialog.Create(400));
    COleControlContainer* container = COleControlContainer::Of(dialog.m_hWnd, FALSE);
    ASSERT_NE(container, nullptr);
    COleControlSite* site = container->FindItem(401);
    ASSERT_NE(site, nullptr);
    HWND control = nullptr;
    ASSERT_NE(site->m_pInPlaceObject, nullptr);
    ASSERT_EQ(site->m_pInPlaceObject->GetWindow(&control), S_OK);
    // IsChild accepts any depth, so the control's window may lie anywhere below the window of item
    // 401.
    EXPECT_TRUE(IsChild(GetDlgItem(dialog.m_hWnd, 401), control));
    ITestCtl* testctl = nullptr;
    ASSERT_EQ(site->GetControlUnknown()->QueryInterface(IID_ITestCtl, reinterpret_cast<void**>(&testctl)),
              S_OK);
    EXPECT_EQ(testctl->Click(3, 4), S_OK);
    // An in-parameter BSTR stays the caller's, so it is freed here once Notify has returned.
    BSTR hello = SysAllocString(u"hello");
    EXPECT_EQ(testctl->Notify(hello), S_OK);
    SysFreeString(hello);
    testctl->Release();
    // Compared without pumping messages in between: the events must have arrived during Click and
    // Notify themselves.
    EXPECT_EQ(dialog.events, (std::vector<std::string>{"401:1 3 4", "401:2 hello"}));
    platform::testing::SaveSnapshot(dialog.m_hWnd, "mfc_occ_testctl");
    dialog.DestroyWindow();
}

} // namespace

// The OLE members the viewer control changes, on a control activated in the test host's window:
// safety for scripting, view status, hit tests, keys from the container's loop and in-place
// deactivation of a control with unsaved changes.
#include "engine/render/all_globals.h"
#include "engine/render/engine_api.h"
#include "engine/scene/object.h"
#include "platform/d3d9/gl/opengl.h"
#include "tests/player/control/support.h"
#include "tests/player/support/fixture.h"
#include "tests/player/support/host.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using playertest::TestHost;

// The tests share nothing but the query helper. Each one builds its own TestHost and reaches the
// control through the OLE interfaces a container would use, so an option, style or dirty flag set
// in one test does not reach the next.
class ControlOleTest : public playertest::HostTest {
protected:
    // The interface pointer goes straight into the ComPtr, which then owns the reference. A
    // refusal is only an EXPECT failure here and the caller gets an empty pointer back, so callers
    // follow with ASSERT_TRUE before they use it.
    template <class Interface> static platform::com::ComPtr<Interface> Ask(IUnknown* from, REFIID iid) {
        platform::com::ComPtr<Interface> result;
        EXPECT_EQ(from->QueryInterface(iid, reinterpret_cast<void**>(result.GetAddressOf())), S_OK);
        return result;
    }
};

// Counts the data-change notifications a container's data sink receives.
class DataSink final : public platform::com::Object<IAdviseSink> {
public:
    void STDMETHODCALLTYPE OnDataChange(FORMATETC*, STGMEDIUM*) override { ++changes; }
    void STDMETHODCALLTYPE OnViewChange(DWORD, LONG) override {}
    void STDMETHODCALLTYPE OnRename(IMoniker*) override {}
    void STDMETHODCALLTYPE OnSave() override {}
    void STDMETHODCALLTYPE OnClose() override {}
    // Raised by OnDataChange alone; the other callbacks are empty, so a view change or a save
    // notice cannot disturb the count.
    int changes = 0;
};

// {6D1C0F52-0000-4000-8000-00000000AB01}: an interface the control does not have.
constexpr IID kForeign{0x6D1C0F52, 0x0000, 0x4000, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0xAB, 0x01}};

TEST_F(ControlOleTest, ThePrivateInterfaceIsNeverSafeAndOnlyTheTwoStandardOptionsExist) {
    TestHost host(200, 150);
    auto safety = Ask<IObjectSafety>(host.Player(), IID_IObjectSafety);
    ASSERT_TRUE(safety);
    // The rows run in order on one control, and optionsAfter builds on the row before. Clearing
    // with mask 1 and enabled 0 turns 3 into 2; the refused rows leave that 2 alone; the last row
    // sets bit 1 again and keeps bit 2, giving 3. Moving a row changes what the later ones must
    // expect.
    struct Case {
        const char* what;
        const IID* iid;
        DWORD mask, enabled;
        HRESULT expected;
        DWORD optionsAfter;
    };
    const Case cases[] = {
        {"dual interface, both options", &IID_IWQ5Player2, 3, 3, S_OK, 3},
        {"private, caller safe", &player::IID_IWQ5PlayerPrivate4, 1, 1, E_FAIL, 3},
        {"private, data safe among a clearing", &player::IID_IWQ5PlayerPrivate4, 3, 2, E_FAIL, 3},
        {"private, clearing only", &player::IID_IWQ5PlayerPrivate4, 1, 0, S_OK, 2},
        {"mask 4, dual interface", &IID_IWQ5Player2, 4, 0, E_FAIL, 2},
        {"mask 4, private", &player::IID_IWQ5PlayerPrivate4, 4, 0, E_FAIL, 2},
        {"mask 5 with a known bit", &IID_IDispatch, 5, 1, E_FAIL, 2},
        {"an interface it does not have", &kForeign, 1, 1, E_NOINTERFACE, 2},
        {"the old options outside the mask stay", &IID_IWQ5Player, 1, 1, S_OK, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(safety->SetInterfaceSafetyOptions(*c.iid, c.mask, c.enabled), c.expected);
        // 9 is none of the expected values, so a getter that leaves an output untouched is
        // noticed.
        DWORD supported = 9, enabled = 9;
        // Read back through the dual interface whichever interface the row set: the options belong
        // to the control as a whole, not to one interface.
        ASSERT_EQ(safety->GetInterfaceSafetyOptions(IID_IWQ5Player2, &supported, &enabled), S_OK);
        EXPECT_EQ(supported, 3u);
        EXPECT_EQ(enabled, c.optionsAfter);
    }
    DWORD supported = 9, enabled = 9;
    EXPECT_EQ(safety->GetInterfaceSafetyOptions(kForeign, &supported, &enabled), E_NOINTERFACE);
    // The failing call still has to overwrite the 9s with zeros, so a caller that ignores the
    // result finds no option set.
    EXPECT_EQ(supported, 0u);
    EXPECT_EQ(enabled, 0u);
    EXPECT_EQ(safety->GetInterfaceSafetyOptions(IID_IWQ5Player2, nullptr, &enabled), E_POINTER);
    EXPECT_EQ(safety->GetInterfaceSafetyOptions(IID_IWQ5Player2, &supported, nullptr), E_POINTER);
}

TEST_F(ControlOleTest, ViewStatusFollowsTheBackStyleAndHitsAreTheBounds) {
    TestHost host(200, 150);
    auto view = Ask<IViewObjectEx>(host.Player(), IID_IViewObjectEx);
    ASSERT_TRUE(view);
    DWORD status = 99;
    ASSERT_EQ(view->GetViewStatus(&status), S_OK);
    EXPECT_EQ(status, 3u);
    ASSERT_EQ(host.Player()->put_BackStyle(wq5BackStyleTransparent), S_OK);
    ASSERT_EQ(view->GetViewStatus(&status), S_OK);
    EXPECT_EQ(status, 0u);
    ASSERT_EQ(host.Player()->put_BackStyle(wq5BackStyleOpaque), S_OK);
    ASSERT_EQ(view->GetViewStatus(&status), S_OK);
    EXPECT_EQ(status, 3u);

    // The right and bottom edges are outside, as usual for a RECT: x = 109 hits and x = 110 does
    // not, while the left and top edges at 10 and 20 do count.
    const RECT bounds{10, 20, 110, 70};
    struct Point {
        POINT at;
        DWORD expected;
    };
    for (const Point& p : {Point{{10, 20}, HITRESULT_HIT}, Point{{109, 69}, HITRESULT_HIT},
                           Point{{110, 40}, HITRESULT_OUTSIDE}, Point{{50, 19}, HITRESULT_OUTSIDE}}) {
        DWORD hit = 99;
        ASSERT_EQ(view->QueryHitPoint(DVASPECT_CONTENT, &bounds, p.at, 0, &hit), S_OK);
        EXPECT_EQ(hit, p.expected) << p.at.x << "," << p.at.y;
    }
    DWORD hit = 99;
    // The first rectangle shares x 100 to 109 and y 60 to 69 with the bounds. The second starts at
    // x = 110, the excluded right edge, so the two touch without a common pixel.
    const RECT crossing{100, 60, 200, 200}, beside{110, 20, 200, 70};
    ASSERT_EQ(view->QueryHitRect(DVASPECT_CONTENT, &bounds, &crossing, 0, &hit), S_OK);
    EXPECT_EQ(hit, static_cast<DWORD>(HITRESULT_HIT));
    ASSERT_EQ(view->QueryHitRect(DVASPECT_CONTENT, &bounds, &beside, 0, &hit), S_OK);
    EXPECT_EQ(hit, static_cast<DWORD>(HITRESULT_OUTSIDE));
    // The point lies inside the bounds, so the failure can come only from the aspect: hits are
    // answered for the content and for neither of these two.
    EXPECT_EQ(view->QueryHitPoint(DVASPECT_ICON, &bounds, POINT{50, 40}, 0, &hit), E_FAIL);
    EXPECT_EQ(view->QueryHitRect(DVASPECT_THUMBNAIL, &bounds, &crossing, 0, &hit), E_FAIL);
}

TEST_F(ControlOleTest, ArrowKeysFromTheContainersLoopTurnTheViewOnlyWithTheFocus) {
    TestHost host(200, 150);
    ShowHouse(host);
    auto active = Ask<IOleInPlaceActiveObject>(host.Player(), IID_IOleInPlaceActiveObject);
    ASSERT_TRUE(active);
    float phi0 = 0;
    ASSERT_EQ(host.Player()->get_Phi(&phi0), S_OK);
    MSG key{host.Window(), WM_KEYDOWN, VK_RIGHT, 0, 0, {}};

    // The message still names the control's window, but the focus is on the parent. The control
    // must look at the real focus, answer S_FALSE to leave the key to the container, and not turn
    // the view.
    SetFocus(GetParent(host.Window()));
    ASSERT_NE(GetFocus(), host.Window());
    EXPECT_EQ(active->TranslateAccelerator(&key), S_FALSE);
    float phi = 0;
    host.Player()->get_Phi(&phi);
    EXPECT_FLOAT_EQ(phi, phi0);

    SetFocus(host.Window());
    ASSERT_EQ(GetFocus(), host.Window());
    EXPECT_EQ(active->TranslateAccelerator(&key), S_OK);
    host.Player()->get_Phi(&phi);
    // One key press turns by 180 / 32 = 5.625 degrees. The remainder folds the difference into
    // -180 to 180, so a step across zero compares too: from 2 to 356.375 the plain difference is
    // -354.375, which folds to 5.625.
    EXPECT_NEAR(std::remainder(phi0 - phi, 360.0f), 180.0f / 32.0f, 1e-3f);
    // The release of an arrow key is taken as well, while a character, or no message at all, goes
    // back to the container with S_FALSE.
    MSG up{host.Window(), WM_KEYUP, VK_RIGHT, 0, 0, {}};
    EXPECT_EQ(active->TranslateAccelerator(&up), S_OK);
    MSG character{host.Window(), WM_CHAR, 'a', 0, 0, {}};
    EXPECT_EQ(active->TranslateAccelerator(&character), S_FALSE);
    EXPECT_EQ(active->TranslateAccelerator(nullptr), S_FALSE);
}

TEST_F(ControlOleTest, DeactivatingWithUnsavedChangesTellsTheDataSinksOnce) {
    for (const bool dirty : {false, true}) {
        SCOPED_TRACE(dirty ? "dirty" : "saved");
        TestHost host(200, 150);
        auto data = Ask<IDataObject>(host.Player(), IID_IDataObject);
        auto inPlace = Ask<IOleInPlaceObject>(host.Player(), IID_IOleInPlaceObject);
        ASSERT_TRUE(data);
        ASSERT_TRUE(inPlace);
        platform::com::ComPtr<DataSink> sink;
        // Attach takes over the reference the new object starts with, so the ComPtr releases it
        // without a second count.
        sink.Attach(new DataSink);
        FORMATETC format{static_cast<CLIPFORMAT>(CF_ENHMETAFILE), nullptr, DVASPECT_CONTENT, -1, TYMED_ENHMF};
        DWORD cookie = 0;
        ASSERT_EQ(data->DAdvise(&format, 0, sink.Get(), &cookie), S_OK);
        // Set after the sink is connected and checked at once below: becoming dirty sends nothing
        // by itself, the notification belongs to the deactivation.
        host.Control()->SetDirty(dirty);
        ASSERT_NE(host.Window(), nullptr);
        EXPECT_EQ(sink->changes, 0);
        EXPECT_EQ(inPlace->InPlaceDeactivate(), S_OK);
        EXPECT_EQ(sink->changes, dirty ? 1 : 0);
        EXPECT_EQ(host.Control()->m_hWnd, nullptr);
        // Already inactive: nothing more is sent.
        EXPECT_EQ(inPlace->InPlaceDeactivate(), S_OK);
        EXPECT_EQ(sink->changes, dirty ? 1 : 0);
        data->DUnadvise(cookie);
    }
}

} // namespace

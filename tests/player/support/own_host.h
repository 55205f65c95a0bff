// A control hosted in a window of its own, drawing through its own engine (no host engine).
#pragma once

#include "platform/atl/module.h"
#include "platform/axhost/axhost.h"
#include "platform/com/com_ptr.h"
#include "platform/testing/driver/driver.h"
#include "player/control/caches.h"
#include "player/control/control.h"
#include "tests/player/support/fixture.h"
#include "tests/support/bstr.h"

#include <gtest/gtest.h>

#include <string>

namespace playertest {

// A control hosted in a window of the given size, drawing through its own engine.
class OwnHost {
public:
    OwnHost(int width, int height) {
        host_ = platform::axhost::CreateHostWindow(nullptr, RECT{0, 0, width, height}, {});
        if (!host_) return;
        IUnknown* control = nullptr;
        EXPECT_EQ(platform::atl::CreateInstance<player::CPreviewCtrl>(nullptr, IID_IUnknown,
                                                                      reinterpret_cast<void**>(&control)),
                  S_OK);
        if (!control) return;
        // Loading from a stream or storage happens before activation, as a container does it.
        control->QueryInterface(IID_IWQ5Player2, reinterpret_cast<void**>(control_.GetAddressOf()));
        unknown_ = control;
    }
    // Activates the control in the window (initialised from params when given).
    void Activate(bool initialise, IPropertyBag* params = nullptr) {
        EXPECT_EQ(host_->AttachControl(unknown_, params, initialise), S_OK);
    }
    ~OwnHost() {
        control_ = nullptr;
        if (host_) {
            host_->ReleaseControl();
            DestroyWindow(host_->Window());
        }
        if (unknown_) unknown_->Release();
    }
    IWQ5Player2* Player() const { return control_.Get(); }
    player::CPreviewCtrl* Control() const { return static_cast<player::CPreviewCtrl*>(control_.Get()); }
    HWND Window() const { return host_ ? host_->ControlWindow() : nullptr; }
    platform::testing::Image Paint() const {
        InvalidateRect(Window(), nullptr, FALSE);
        UpdateWindow(Window());
        return platform::testing::Snapshot(Window());
    }

private:
    platform::axhost::HostWindow* host_ = nullptr;
    IUnknown* unknown_ = nullptr;
    platform::com::ComPtr<IWQ5Player2> control_;
};

// The fixture of the tests whose control draws in a window of its own: the OpenGL back end, the
// module's engine started, the sample house written as an object file (house_); the control's
// caches and engine given back afterwards.
class OwnHouseTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        if (IsSkipped()) return;
        platform::d3d9::gl::UseOpenGlBackend();
        ASSERT_EQ(InitEngine(nullptr), S_OK);
        house_ = WriteHouseObjectFile(WQ5_SAMPLES_DIR, dir_.path()).string();
        ASSERT_FALSE(house_.empty());
    }
    void TearDown() override {
        if (IsSkipped()) return;
        player::ReleaseCaches();
        player::ReleaseModuleEngine();
        HostTest::TearDown();
    }
    // Loads the house into the hosted control and paints it once.
    void ShowHouse(OwnHost& host) {
        BSTR file = wq5test::NewBstr(house_);
        VARIANT_BOOL ok = VARIANT_FALSE;
        ASSERT_EQ(host.Player()->LoadObject(file, &ok), S_OK);
        SysFreeString(file);
        ASSERT_TRUE(ok);
        host.Paint();
    }
    std::string house_;
};

} // namespace playertest

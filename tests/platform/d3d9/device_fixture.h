// A windowed device on the default adapter, and a small owning pointer for COM objects.
#pragma once

#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/policy.h"

#include <gtest/gtest.h>

#include <utility>

template <class T> class Com {
public:
    Com() = default;
    explicit Com(T* p) : p_(p) {}
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    ~Com() { reset(); }
    void reset() {
        if (p_) std::exchange(p_, nullptr)->Release();
    }
    T** out() {
        reset();
        return &p_;
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

inline D3DPRESENT_PARAMETERS WindowedParams(UINT width = 0, UINT height = 0) {
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = width;
    pp.BackBufferHeight = height;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    return pp;
}

// Creates the device in SetUp; TearDown checks that the test released everything it took, since
// the device must be destroyed by the last Release.
class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override { CreateWith(WindowedParams(640, 480), D3DCREATE_HARDWARE_VERTEXPROCESSING); }

    void CreateWith(D3DPRESENT_PARAMETERS pp, DWORD flags) {
        d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(d3d_, nullptr);
        ASSERT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, flags, &pp, &device_), D3D_OK);
    }

    void TearDown() override {
        if (device_) {
            EXPECT_EQ(device_->Release(), 0u) << "a test kept references to device objects";
        }
        if (d3d_) d3d_->Release();
        EXPECT_TRUE(platform::d3d9::LiveDevices().empty());
    }

    IDirect3D9* d3d_ = nullptr;
    IDirect3DDevice9* device_ = nullptr;
};

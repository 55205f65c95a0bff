/*
 * Builds toolbar descriptions in memory and sets up the application, frame, manager and bars a
 * toolbar test works on. The constructor makes its own manager the current one and the destructor
 * withdraws it after the windows and bars are gone, so a test keeps one Fixture alive at a time.
 * Attach makes the frame through Frame if needed and returns a borrowed pointer; bars owns the
 * window object.
 */
#include "tests/framework/toolbars/manager_fixture.h"

#include "platform/mfc/winapp.h"
#include "platform/testing/driver/driver.h"
#include "platform/testing/seams.h"
#include "platform/win32/modules.h"

#include <gtest/gtest.h>

namespace tmtest {

QFToolbarResource::Item Button(uint32_t command, uint32_t x, uint32_t flags, uint32_t feature, uint8_t bit) {
    QFToolbarResource::Item item;
    item.command = command;
    item.x = x;
    item.y = 2;
    item.states[4].image = 3910;
    item.hit = {0, 0, 24, 24};
    item.modeMask = 0xFFFFFFFF;
    item.flags = flags;
    item.featureKey = feature;
    item.featureIndex = bit;
    return item;
}

QFToolbarResource Description(const std::vector<QFToolbarResource::Item>& items, uint32_t modes) {
    QFToolbarResource r;
    r.value = modes;
    r.orientation = 2;
    r.fontWeight[0] = 400;
    r.fontWeight[1] = 700;
    r.backgrounds.push_back({3900, 0, 0, 0xFFFFFFFF});
    r.items = items;
    return r;
}

Fixture::Fixture(bool withLanguage) {
    platform::testing::SetTicks(100000);
    app.dataFolder = dir.path().string();
    if (withLanguage) {
        language = LoadLibraryA(WQ5_LANGUAGE_1033);
        AfxSetResourceHandle(reinterpret_cast<HINSTANCE>(language));
    }
    SetToolBarManager(&manager);
}

Fixture::~Fixture() {
    // Waiting messages are handled while the frame, the bars and the manager still exist.
    platform::testing::PumpUntilIdle();
    if (frame && ::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
    app.m_pMainWnd = nullptr;
    // The bars are children of the frame, so they go after its window but before the manager is
    // withdrawn.
    bars.clear();
    SetToolBarManager(nullptr);
    AfxSetResourceHandle(nullptr);
    if (language) FreeLibrary(language);
}

CMDIFrameWnd* Fixture::Frame() {
    if (!frame) {
        frame = new CMDIFrameWnd;
        EXPECT_TRUE(frame->LoadFrame(7000, WS_OVERLAPPEDWINDOW | WS_VISIBLE));
        frame->SetWindowPos(nullptr, 40, 30, 720, 480, SWP_NOZORDER);
        app.m_pMainWnd = frame;
    }
    return frame;
}

CQFToolbar* Fixture::Attach(uint32_t id, uint32_t docking) {
    auto bar = std::make_unique<CQFToolbar>();
    const RECT borders{0, 0, 0, 0};
    if (!bar->CreateBar(Frame(), WS_CHILD | WS_VISIBLE, CBRS_TOP, borders, id)) return nullptr;
    // On failure the unique_ptr destroys the new bar, and bars keeps no trace of it.
    if (!manager.AttachToolbar(bar.get(), id, id + 1, id + 2, docking)) return nullptr;
    bars.push_back(std::move(bar));
    return bars.back().get();
}

std::vector<uint32_t> Fixture::Commands(const CQFToolbar* bar) {
    std::vector<uint32_t> out;
    for (int i = 0; i < bar->GetItemCount(); ++i)
        out.push_back(bar->Item(i).command);
    return out;
}

} // namespace tmtest

/*
 * Sets up the window, resource library and manager that the toolbar tests run against, and builds
 * their bars and input records. The constructor freezes the clock, installs the library and the
 * manager, and only then creates the parent; Make adds bars to it, and the destructor takes these
 * down in reverse. Commands posted to the parent collect in its list, which TakeCommands empties
 * after pumping the queue.
 */
#include "tests/framework/controls/toolbar/toolbar_fixture.h"

#include "platform/mfc/winapp.h"
#include "platform/testing/driver/driver.h"
#include "platform/testing/seams.h"
#include "platform/win32/modules.h"

namespace tbtest {

LRESULT CCommandParent::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // A zero lParam means no control window sent the command; notifications from child controls
    // carry their handle there and go on to CWnd.
    if (message == WM_COMMAND && lParam == 0) {
        commands.push_back(LOWORD(wParam));
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

ToolbarWindow::ToolbarWindow() {
    // The test clock, frozen so that timers fall due only when a test moves it.
    platform::testing::SetTicks(100000);
    language = LoadLibraryA(WQ5_LANGUAGE_1033);
    AfxSetResourceHandle(reinterpret_cast<HINSTANCE>(language));
    SetToolBarManager(&manager);
    parent.CreateEx(0, nullptr, "Toolbars", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 100, 100, 640, 400,
                    nullptr, nullptr);
}

ToolbarWindow::~ToolbarWindow() {
    for (auto& bar : bars)
        if (bar->m_hWnd) bar->DestroyWindow();
    bars.clear();
    parent.DestroyWindow();
    SetToolBarManager(nullptr);
    AfxSetResourceHandle(nullptr);
    FreeLibrary(language);
}

CQFToolbar* ToolbarWindow::Make(uint32_t resourceId, DWORD controlStyle, int x, int y, int w, int h,
                                bool load) {
    auto bar = std::make_unique<CQFToolbar>();
    const RECT borders{0, 0, 0, 0};
    if (!bar->CreateBar(&parent, WS_CHILD | WS_VISIBLE | controlStyle, 0, borders,
                        7000 + static_cast<UINT>(bars.size())))
        return nullptr;
    bar->MoveWindow(x, y, w, h);
    bar->SetMode(manager.mode);
    // A bar that fails to load is dropped without being stored, so the next one gets the same id.
    if (load && !bar->LoadResource(resourceId)) return nullptr;
    platform::testing::PumpUntilIdle();
    bars.push_back(std::move(bar));
    return bars.back().get();
}

std::vector<UINT> ToolbarWindow::TakeCommands() {
    platform::testing::PumpUntilIdle();
    std::vector<UINT> out;
    out.swap(parent.commands);
    return out;
}

QFToolbarItemRecord Item(uint32_t command, int x, uint32_t normal, uint32_t down, uint32_t flags) {
    QFToolbarItemRecord r;
    r.command = command;
    r.x = x;
    r.y = 2;
    r.states[4].image = normal;
    r.states[0].image = down;
    r.flags = flags;
    return r;
}

std::vector<uint16_t> Head(uint32_t flags) {
    std::vector<uint16_t> w(16, 0);
    // High word first: 0x00010002 gives w[0] = 1 and w[1] = 2.
    w[0] = static_cast<uint16_t>(flags >> 16);
    w[1] = static_cast<uint16_t>(flags);
    return w;
}

} // namespace tbtest

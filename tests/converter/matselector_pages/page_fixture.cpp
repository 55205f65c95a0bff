/*
 * Builds the surroundings a page needs: a visible host window, a record with fixed values, and
 * page data that points to that record and to the logging dialog. The helpers drive a page through
 * window messages and pump until idle, so a test can check the outcome right after the call.
 */
#include "tests/converter/matselector_pages/page_fixture.h"

#include "framework/messages/registered_messages.h"
#include "platform/testing/driver/driver.h"

namespace pt = platform::testing;

namespace mstest {

PageTest::PageTest(const char* language, const char* libraryName)
    : RunningApp(language, libraryName, WQ5_SKIN) {
    host.CreateEx(0, nullptr, "Host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 400, nullptr, nullptr);
    record.diffuse = {0.0f, 0.0f, 1.0f, 1.0f};
    record.ambient.a = 1.0f;
    record.specular = {1.0f, 1.0f, 1.0f, 1.0f};
    record.emissive.a = 1.0f;
    record.power = 14.0f;
    for (int i = 0; i < 3; ++i) {
        record.layers[i] = IdentityTextureLayer(1);
        record.layers[i].borderColor = 0xFF00008C;
    }
    data.record = &record;
    data.dialog = &dialog;
}

PageTest::~PageTest() {
    for (CWnd* page : owned_) {
        // A test may already have destroyed the window; the object is deleted here either way,
        // before the host goes.
        if (page->m_hWnd) page->DestroyWindow();
        delete page;
    }
    host.DestroyWindow();
    // Comes last, once no page is left that could still use the record.
    ClearMaterialRecord(&record);
}

std::string PageTest::Text(HWND window) {
    char text[512] = {};
    ::GetWindowTextA(window, text, sizeof text);
    return text;
}

void PageTest::Enter(CWnd* page, UINT id, const char* text) {
    static const UINT update = framework::messages::Register(framework::messages::kUpdateDisplay);
    HWND field = Item(page, id);
    ::SetWindowTextA(field, text);
    ::SendMessageA(page->m_hWnd, update, reinterpret_cast<WPARAM>(field), 0);
    Pump();
}

void PageTest::ClickItem(CWnd* page, UINT id) {
    HWND item = Item(page, id);
    RECT r;
    ::GetClientRect(item, &r);
    pt::Click(item, POINT{(r.right - r.left) / 2, (r.bottom - r.top) / 2});
    Pump();
}

void PageTest::Pump() {
    pt::PumpUntilIdle();
}

} // namespace mstest

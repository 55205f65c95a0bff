/*
 * Sets up the window, locale, clock and resources that the field tests share, and offers helpers
 * that drive a control by messages. The parent records each display update it receives, so tests
 * can count them. Fields are created on that parent and then loaded with the expression scope,
 * which must exist first.
 */
#include "tests/framework/controls/field_fixture.h"

#include "framework/expr/evaluator.h"
#include "framework/messages/registered_messages.h"
#include "platform/comctl32/commctrl.h"
#include "platform/testing/seams.h"
#include "platform/win32/modules.h"

namespace fm = framework::messages;
namespace drv = platform::testing;

namespace fieldtest {

namespace {
const UINT kUpdateDisplay = fm::Register(fm::kUpdateDisplay);
const UINT kUpdateData = fm::Register(fm::kUpdateData);
const UINT kSpinUpDown = fm::Register(fm::kSpinButtonUpDown);
} // namespace

LRESULT CRecordingParent::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kUpdateDisplay) {
        // Handled here and not passed on; the tick shows when the update arrived.
        displays.push_back({reinterpret_cast<HWND>(wParam), lParam, ::GetTickCount()});
        return 0;
    }
    if (message == WM_ERASEBKGND) {
        // A dialog's face behind the fields.
        RECT client;
        ::GetClientRect(m_hWnd, &client);
        ::FillRect(reinterpret_cast<HDC>(wParam), &client, ::GetSysColorBrush(COLOR_BTNFACE));
        // Nonzero tells Windows that the background is already painted.
        return 1;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void FieldTest::SetUp() {
    drv::SetTicks(100000);
    drv::SetUserLocale(drv::LocaleFromName("en_US"));
    // Must follow the locale change, so that number formats match it; TearDown repeats the pair
    // for the next test.
    ReloadNumberFormat();
    InitCommonControls();
    language_ = LoadLibraryA(WQ5_LANGUAGE_1033);
    AfxSetResourceHandle(reinterpret_cast<HINSTANCE>(language_));
    scope_ = CreateExpressionScope();
    ASSERT_TRUE(
        parent_.CreateEx(0, nullptr, "Fields", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
}

void FieldTest::TearDown() {
    // The parent goes first and takes its child windows along, while the scope and language
    // library are still loaded.
    parent_.DestroyWindow();
    if (scope_) scope_->Release();
    AfxSetResourceHandle(nullptr);
    FreeLibrary(language_);
    drv::SetUserLocale(drv::LocaleFromName("en_US"));
    ReloadNumberFormat();
}

void FieldTest::Place(CQFEdit& field, UINT id, int x, int y, DWORD style) {
    ASSERT_TRUE(field.Create(WS_CHILD | WS_VISIBLE | style, CRect(x, y, x + 100, y + 22), &parent_, id));
    // Tests keep fields as local objects, so a field must not delete itself with its window.
    field.SetAutoDelete(false);
    Load(field);
}

void FieldTest::Load(CWnd& field) {
    ::SendMessageA(field.m_hWnd, kUpdateData, 0, reinterpret_cast<LPARAM>(scope_));
}

LRESULT FieldTest::Exchange(CWnd& field, WPARAM mode) {
    return ::SendMessageA(field.m_hWnd, kUpdateData, mode, 0);
}

void FieldTest::Spin(CWnd& field, int delta) {
    NMUPDOWN step{};
    step.iDelta = delta;
    ::SendMessageA(field.m_hWnd, kSpinUpDown, 0, reinterpret_cast<LPARAM>(&step));
}

CString FieldTest::Text(CWnd& field) {
    CString text;
    field.GetWindowText(text);
    return text;
}

// Selects the whole text and replaces it, so earlier content never mixes with the new text.
void FieldTest::Type(CWnd& field, const char* text) {
    field.SetFocus();
    ::SendMessageA(field.m_hWnd, EM_SETSEL, 0, -1);
    ::SendMessageA(field.m_hWnd, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
}

} // namespace fieldtest

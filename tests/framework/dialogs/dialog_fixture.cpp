/*
 * Starts and ends the application for dialog tests, measures control texts for truncation, and
 * gives test controls the two registered messages by which dialogs exchange data. With the update
 * message a control loads from its bound value when the save bit is clear. With the bit set it
 * checks and, unless told only to check, stores. A return of 0 refuses and 1 accepts. The bound
 * pointers are not owned, so the test's variables must outlive the controls.
 */
#include "tests/framework/dialogs/dialog_fixture.h"

#include "framework/messages/registered_messages.h"
#include "framework/resources/resource_ids.h"
#include "platform/mfc/exceptions.h"
#include "platform/testing/driver/driver.h"

#include <cctype>
#include <cstring>

namespace fm = framework::messages;

namespace {
const UINT kUpdateData = fm::Register(fm::kUpdateData);
const UINT kSaveOrLoad = fm::Register(fm::kSaveOrLoad);
} // namespace

namespace dlgtest {

namespace {

bool EqualNoCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    // The loop stops at the end of the shorter string, so they are equal only if both ended there:
    // "Static" does not match "Static2".
    return *a == *b;
}

void CollectTextsCutOff(HWND parent, std::vector<std::string>* cut) {
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (!::IsWindowVisible(child)) continue;
        // Done before the text is looked at, because a container without a text can still hold
        // labels that have one.
        CollectTextsCutOff(child, cut); // pages inside pages and containers
        char cls[32] = {}, text[256] = {};
        ::GetClassNameA(child, cls, sizeof cls);
        ::GetWindowTextA(child, text, sizeof text);
        if (!*text) continue;
        const DWORD style = static_cast<DWORD>(::GetWindowLongA(child, GWL_STYLE));
        const bool check =
            EqualNoCase(cls, "Button") && ((style & 0xF) == BS_AUTOCHECKBOX || (style & 0xF) == BS_CHECKBOX);
        const bool label = EqualNoCase(cls, "Static") && (style & 0x1F) == SS_LEFT;
        if (!check && !label) continue;
        RECT r{};
        ::GetClientRect(child, &r);
        HDC dc = ::GetDC(child);
        HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageA(child, WM_GETFONT, 0, 0)));
        SIZE extent{};
        ::GetTextExtentPoint32A(dc, text, static_cast<int>(std::strlen(text)), &extent);
        ::SelectObject(dc, old);
        ::ReleaseDC(child, dc);
        // A label of one line only; a check box's text starts right of its box.
        if (label && r.bottom >= 2 * extent.cy) continue;
        // Sixteen pixels are allowed for the box. In a control 80 wide, a text of 70 fits as a
        // label, but as a check box it needs 86 and is reported.
        if (extent.cx + (check ? 16 : 0) > r.right) cut->push_back(text);
    }
}

} // namespace

std::vector<std::string> TextsCutOff(HWND parent) {
    std::vector<std::string> cut;
    CollectTextsCutOff(parent, &cut);
    return cut;
}

RunningApp::RunningApp(const char* skin) : RunningApp(WQ5_LANGUAGE_1033, "WQ5Converter1033.dll", skin) {}

RunningApp::RunningApp(const char* language, const char* libraryName, const char* skin) {
    Place(language, libraryName);
    Place(skin, "WQ5ConverterRes.dll");
    started_ = app_.InitInstance() != FALSE;
    EXPECT_TRUE(started_);
}

RunningApp::~RunningApp() {
    if (started_) app_.ExitInstance();
}

BEGIN_MESSAGE_MAP(TextControl, CWnd)
ON_REGISTERED_MESSAGE(kUpdateData, OnUpdateData)
ON_REGISTERED_MESSAGE(kSaveOrLoad, OnSaveOrLoad)
END_MESSAGE_MAP()

LRESULT TextControl::OnUpdateData(WPARAM mode, LPARAM) {
    // Logged before any decision, so refused and check-only calls are recorded too.
    modes.push_back(mode);
    if (!(mode & qfexchange::kSave)) {
        SetWindowText(bound_->c_str());
        return 1;
    }
    if (refuse) {
        // A quiet refusal still returns 0 but shows no message and leaves the focus where it is.
        if (!(mode & qfexchange::kQuiet)) {
            AfxMessageBox(IDS_SELECTION_REQUIRED, MB_ICONERROR | MB_HELP, IDS_SELECTION_REQUIRED);
            SetFocus();
        }
        return 0;
    }
    // A check-only call passes without touching the bound string.
    if (!(mode & qfexchange::kCheckOnly)) {
        CString text;
        GetWindowText(text);
        *bound_ = static_cast<const char*>(text);
    }
    return 1;
}

LRESULT TextControl::OnSaveOrLoad(WPARAM save, LPARAM text) {
    // The second parameter carries a pointer to the caller's CString, which is filled on saving
    // and read on loading. The bound string plays no part here.
    auto* value = reinterpret_cast<CString*>(text);
    if (save)
        GetWindowText(*value);
    else
        SetWindowText(*value);
    return 0;
}

BEGIN_MESSAGE_MAP(CheckControl, CWnd)
ON_REGISTERED_MESSAGE(kUpdateData, OnUpdateData)
END_MESSAGE_MAP()

LRESULT CheckControl::OnUpdateData(WPARAM mode, LPARAM) {
    if (!(mode & qfexchange::kSave))
        SendMessage(BM_SETCHECK, *bound_ ? BST_CHECKED : BST_UNCHECKED);
    else if (!(mode & qfexchange::kCheckOnly))
        *bound_ = SendMessage(BM_GETCHECK) == BST_CHECKED ? 1 : 0;
    return 1;
}

void Pump() {
    platform::testing::PumpUntilIdle();
}

} // namespace dlgtest

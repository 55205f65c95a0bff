// What the dialog tests share: a control over both interfaces, settings forgotten around each
// test, a modal script that answers the dialog by its title, and the check that every text of a
// dialog fits its control.
#pragma once

#include "platform/atl/module.h"
#include "platform/com/com_ptr.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/driver/driver.h"
#include "platform/user32/dialogs.h"
#include "player/control/control.h"
#include "player/control/settings.h"
#include "player/control/text_outputs.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace dialogtest {

namespace drv = platform::testing;
using platform::com::ComPtr;

inline std::string WindowText(HWND window) {
    char text[1024] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

inline std::string ItemText(HWND dialog, int id) {
    char text[1024] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

inline bool Checked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

inline bool Enabled(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    return item && IsWindowEnabled(item);
}

inline void ClickItem(HWND dialog, int id) {
    SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

// OK or Cancel as the user gives them: the button, or Escape's command where there is none.
inline void Press(HWND dialog, int id) {
    if (GetDlgItem(dialog, id))
        ClickItem(dialog, id);
    else
        PostMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(id), 0);
}

inline BSTR Bstr(const std::string& text) {
    BSTR value = nullptr;
    player::ToBstr(text, &value);
    return value;
}

inline std::string Text(BSTR value) {
    std::string text = value ? player::FromBstr(value) : std::string();
    SysFreeString(value);
    return text;
}

// The texts of a dialog's labels, buttons, check boxes and radio buttons that do not fit their
// controls: one line where the control shows one, wrapped at words where it wraps (labels, and
// buttons with BS_MULTILINE). The "&" of a mnemonic takes no room.
inline std::vector<std::string> TextsCutOff(HWND dialog) {
    std::vector<std::string> cut;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char kind[32] = {};
        GetClassNameA(child, kind, sizeof kind);
        const std::string text = WindowText(child);
        std::string shown;
        for (const char c : text)
            if (c != '&') shown += c;
        if (shown.empty()) continue;
        const DWORD style = static_cast<DWORD>(GetWindowLongA(child, GWL_STYLE));
        const bool button = std::string(kind) == "Button";
        const DWORD type = style & 0xF;
        const bool mark = button && (type == BS_AUTORADIOBUTTON || type == BS_AUTOCHECKBOX);
        const bool group = button && type == BS_GROUPBOX;
        const bool label = std::string(kind) == "Static" && (style & 0x1F) == SS_LEFT;
        if (!button && !label) continue;
        RECT r{};
        GetClientRect(child, &r);
        // A mark's text starts right of it, a group's title inside the frame.
        r.right -= mark ? 16 : group ? 16 : button ? 4 : 0;
        const bool wraps = label || (button && (style & BS_MULTILINE));
        HDC dc = GetDC(child);
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(child, WM_GETFONT, 0, 0)));
        RECT needed{0, 0, r.right, 0};
        DrawTextA(dc, shown.c_str(), -1, &needed,
                  DT_CALCRECT | DT_NOPREFIX | (wraps ? DT_WORDBREAK : DT_SINGLELINE));
        SelectObject(dc, old);
        ReleaseDC(child, dc);
        if (needed.right > r.right || needed.bottom > r.bottom) cut.push_back(text);
    }
    return cut;
}

// The texts of a dialog's controls whose mnemonic ("&" and a character, "&&" being a plain "&") an
// earlier control of the dialog already has, letters compared without case.
inline std::vector<std::string> MnemonicsUsedTwice(HWND dialog) {
    std::vector<std::string> twice;
    std::string used;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const std::string text = WindowText(child);
        for (size_t i = 0; i + 1 < text.size(); ++i) {
            if (text[i] != '&') continue;
            if (text[i + 1] == '&') {
                ++i;
                continue;
            }
            const char key = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
            if (used.find(key) != std::string::npos)
                twice.push_back(text);
            else
                used += key;
            break;
        }
    }
    return twice;
}

// The 13 languages of the user interface.
inline constexpr LANGID kLanguages[] = {0x0409, 0x0407, 0x0804, 0x040C, 0x0410, 0x040A, 0x0413,
                                        0x041D, 0x0406, 0x040B, 0x0415, 0x0405, 0x040E};

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        player::ForgetSettings();
        ASSERT_EQ(platform::atl::CreateInstance<player::CPreviewCtrl>(
                      nullptr, IID_IWQ5Player2, reinterpret_cast<void**>(control_.GetAddressOf())),
                  S_OK);
        ASSERT_EQ(control_->QueryInterface(IID_IWQ5Player, reinterpret_cast<void**>(v1_.GetAddressOf())),
                  S_OK);
    }
    void TearDown() override {
        drv::OnModalLoop(nullptr);
        v1_.Reset();
        control_.Reset();
        player::ForgetSettings();
    }

    // Runs script for each modal loop that starts, by the loop window's title; a loop whose
    // title has no script is noted and cancelled.
    void Answer(std::map<std::string, std::function<void(HWND)>> scripts) {
        scripts_ = std::move(scripts);
        drv::OnModalLoop([this](const platform::user32::ModalLoop& loop) {
            const std::string title = WindowText(loop.window);
            shown_.push_back(title);
            auto it = scripts_.find(title);
            if (it == scripts_.end()) {
                PostMessageA(loop.window, WM_COMMAND, IDCANCEL, 0);
                return;
            }
            it->second(loop.window);
        });
    }

    ComPtr<IWQ5Player2> control_;
    ComPtr<IWQ5Player> v1_;
    std::vector<std::string> shown_; // the titles of the modal loops, in order
    std::map<std::string, std::function<void(HWND)>> scripts_;
};

} // namespace dialogtest

// What the file dialog tests share: the English language library (the dialogs' strings and the
// preview template), a profile in a temporary folder, a main frame, and a modal script that
// answers the system dialog as a user would.
#pragma once

#include "framework/app/qf_winapp.h"
#include "framework/dialogs/files/file_dialogs.h"
#include "platform/mfc/frame.h"
#include "platform/testing/driver/driver.h"
#include "platform/win32/modules.h"
#include "platform/win32/profile.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace wq5test {

class CFileDialogTestApp : public CQFWinAppImpl {
public:
    const char* GetCompanyName() override { return "Halvik"; }
    bool IsFeatureEnabled(const int32_t* id) override { return id && features.count(*id); }
    bool HasBehaviour(const int32_t* id) override { return id && behaviours.count(*id); }
    const GUID* const* GetObjectFileTypes() override { return objectFileTypes; }
    std::set<int32_t> features, behaviours;
    const GUID* const* objectFileTypes = nullptr;
};

// Base is the test class to build on (::testing::Test, or an engine test for drawn previews).
template <class Base> class FileDialogFixture : public Base {
protected:
    FileDialogFixture() {
        language_ = LoadLibraryExA(WQ5_LANGUAGE_1033, nullptr, LOAD_LIBRARY_AS_DATAFILE);
        AfxSetResourceHandle(reinterpret_cast<HINSTANCE>(language_));
        profile_ = (dir_.path() / "WQ5Converter.ini").string();
        CWinApp::SetText(&app_.m_pszProfileName, profile_.c_str()); // the application frees it
        frame_->Create(nullptr, "Converter", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600));
        app_.m_pMainWnd = frame_;
    }
    ~FileDialogFixture() override {
        platform::testing::OnModalLoop(nullptr);
        frame_->DestroyWindow();
        AfxSetResourceHandle(nullptr);
        if (language_) FreeLibrary(language_);
    }
    std::string Path(const std::string& name) const { return (dir_.path() / name).string(); }
    std::string Stored(const char* key) const {
        char value[512] = {};
        GetPrivateProfileStringA("FileCategory", key, "", value, sizeof value, profile_.c_str());
        return value;
    }
    // The script runs once the file dialog's loop starts.
    static void Answer(std::function<void(HWND dialog)> script) {
        platform::testing::OnModalLoop([script](const platform::user32::ModalLoop& loop) {
            if (loop.kind == MSGF_DIALOGBOX) script(loop.window);
        });
    }
    // Selects a file of the listing with the keyboard, as a user would.
    static void Select(HWND dialog, const char* name) {
        HWND list = GetDlgItem(dialog, lst1);
        const auto index =
            SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
        ASSERT_GE(index, 0) << name;
        SetFocus(list);
        platform::testing::PressKey(VK_HOME);
        for (LRESULT i = 0; i < index; ++i)
            platform::testing::PressKey(VK_DOWN);
    }

    TempDir dir_;
    CFileDialogTestApp app_;
    CFrameWnd* frame_ = new CFrameWnd;
    HMODULE language_ = nullptr;
    std::string profile_;
};

} // namespace wq5test

// A parent window for edit fields: it records the changes fields hand on ("QFWmUpdateDisplay")
// with the test clock's time, and holds the English language library for the fields' messages.
#pragma once

#include "framework/app/qf_winapp.h"
#include "framework/controls/qf_edit.h"
#include "framework/expr/scope.h"
#include "platform/testing/driver/driver.h"
#include "platform/win32/time.h"

#include <gtest/gtest.h>

#include <vector>

namespace fieldtest {

class CRecordingParent : public CWnd {
public:
    struct Display {
        HWND field;
        LPARAM stepped;
        DWORD time;
    };
    std::vector<Display> displays;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// A field with nothing to exchange: plain fields are always ready to commit.
class CPlainEdit : public CQFEdit {
public:
    LRESULT OnExchange(bool, bool) override { return 1; }
};

class CFieldApp : public CQFWinAppImpl {
public:
    const char* GetCompanyName() override { return "Halvik"; }
};

class FieldTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Creates the field in the parent with the id and exchanges it once (load), which hands it
    // the scope.
    void Place(CQFEdit& field, UINT id, int x = 10, int y = 10, DWORD style = WS_BORDER);
    // A load that hands the field the scope (and with it its spin).
    void Load(CWnd& field);
    static LRESULT Exchange(CWnd& field, WPARAM mode);
    // A spin step of delta straight to the field, as the spin control sends it.
    static void Spin(CWnd& field, int delta);
    static CString Text(CWnd& field);
    // Puts text into the field as the user would (a replace of the whole text).
    static void Type(CWnd& field, const char* text);

    CFieldApp app_;
    HMODULE language_ = nullptr;
    CRecordingParent parent_;
    CQBScope* scope_ = nullptr;
};

} // namespace fieldtest

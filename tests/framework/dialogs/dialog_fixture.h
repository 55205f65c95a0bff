// The running framework application for dialog tests (language and skin libraries beside the
// program, the profile in the program's folder), and bound test controls that speak the data
// exchange the way the framework's controls do.
#pragma once

#include "framework/dialogs/qf_dialog.h"
#include "tests/framework/app/app_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dlgtest {

// The texts of the shown check boxes and one-line labels among the window's children that are
// wider than their control (as the control's font draws them).
std::vector<std::string> TextsCutOff(HWND parent);

class RunningApp : public apptest::ProgramFolder {
protected:
    explicit RunningApp(const char* skin = WQ5_SKIN);
    // With another language library, placed under its program-folder name (WQ5Converter1031.dll).
    RunningApp(const char* language, const char* libraryName, const char* skin);
    ~RunningApp() override;

    apptest::CWq5ConverterApp app_;
    bool started_ = false;
};

// Over an edit item: the text is the bound string. While refusing, saves and checks fail with the
// message of string 2191 (unless quiet) and the focus. Every mode it gets is logged.
class TextControl : public CWnd {
public:
    TextControl(std::string* bound, bool* deleted = nullptr) : bound_(bound), deleted_(deleted) {}
    bool refuse = false;
    std::vector<WPARAM> modes;

protected:
    LRESULT OnUpdateData(WPARAM mode, LPARAM scope);
    LRESULT OnSaveOrLoad(WPARAM save, LPARAM text);
    void PostNcDestroy() override { delete this; }
    DECLARE_MESSAGE_MAP()

public:
    ~TextControl() override {
        if (deleted_) *deleted_ = true;
    }

private:
    std::string* bound_;
    bool* deleted_;
};

// Over a check box item: the check state is the bound value.
class CheckControl : public CWnd {
public:
    explicit CheckControl(int* bound) : bound_(bound) {}

protected:
    LRESULT OnUpdateData(WPARAM mode, LPARAM scope);
    void PostNcDestroy() override { delete this; }
    DECLARE_MESSAGE_MAP()

private:
    int* bound_;
};

// Pumps until the queue is empty.
void Pump();

} // namespace dlgtest

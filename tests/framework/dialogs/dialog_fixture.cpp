#include "tests/framework/dialogs/dialog_fixture.h"

#include "framework/messages/registered_messages.h"
#include "framework/resources/resource_ids.h"
#include "platform/mfc/exceptions.h"
#include "platform/testing/driver/driver.h"

namespace fm = framework::messages;

namespace {
const UINT kUpdateData = fm::Register(fm::kUpdateData);
const UINT kSaveOrLoad = fm::Register(fm::kSaveOrLoad);
} // namespace

namespace dlgtest {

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
    modes.push_back(mode);
    if (!(mode & qfexchange::kSave)) {
        SetWindowText(bound_->c_str());
        return 1;
    }
    if (refuse) {
        if (!(mode & qfexchange::kQuiet)) {
            AfxMessageBox(IDS_SELECTION_REQUIRED, MB_ICONERROR | MB_HELP, IDS_SELECTION_REQUIRED);
            SetFocus();
        }
        return 0;
    }
    if (!(mode & qfexchange::kCheckOnly)) {
        CString text;
        GetWindowText(text);
        *bound_ = static_cast<const char*>(text);
    }
    return 1;
}

LRESULT TextControl::OnSaveOrLoad(WPARAM save, LPARAM text) {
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

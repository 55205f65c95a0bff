// The running application, a host window, a working record with the runner's defaults and a
// stand-in for the selector's dialog that logs what the pages ask of it.
#pragma once

#include "converter/matselector/material_page_data.h"
#include "engine/scene/records/material_record.h"
#include "tests/framework/dialogs/dialog_fixture.h"

#include <string>
#include <vector>

namespace mstest {

class FakeSelectorDialog : public CMatSelectorDialogIF {
public:
    void UpdatePageAvailability(CQFDialogImpl*) override { calls.push_back("availability"); }
    void ApplyMaterialToPreview() override { calls.push_back("preview"); }
    void RemovePagesFromContainer() override { calls.push_back("remove"); }
    void AddPagesToContainer() override { calls.push_back("add"); }
    uint32_t GetPageFlags() override { return flags; }
    int32_t GetDialogMode() override { return mode; }

    std::vector<std::string> calls;
    uint32_t flags = MaterialPageFlags::kDefault;
    int32_t mode = kMaterialModeFree;
};

class PageTest : public dlgtest::RunningApp {
protected:
    explicit PageTest(const char* language = WQ5_LANGUAGE_1033,
                      const char* libraryName = "WQ5Converter1033.dll");
    ~PageTest() override;

    // Creates a page on its template inside the host and shows it.
    template <typename Page> Page* Show(Page* page, UINT templateId) {
        owned_.push_back(page);
        EXPECT_TRUE(page->Create(templateId, &host));
        page->SetWindowPos(nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
        Pump();
        return page;
    }
    static HWND Item(CWnd* page, UINT id) { return ::GetDlgItem(page->m_hWnd, static_cast<int>(id)); }
    static std::string Text(HWND window);
    // Types a text into a field and lets the page react as to the field's own change.
    void Enter(CWnd* page, UINT id, const char* text);
    // Clicks a check box or button as the user does.
    void ClickItem(CWnd* page, UINT id);
    void Pump();

    CWnd host;
    MaterialRecord record{};
    MaterialPageData data;
    FakeSelectorDialog dialog;

private:
    std::vector<CWnd*> owned_;
};

} // namespace mstest

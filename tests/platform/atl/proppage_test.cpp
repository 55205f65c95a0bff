// The property page base: a child dialog in the frame's window, the site told when the page gets
// dirty, the edits applied to the objects and the page clean again.
#include "platform/atl/proppage.h"

#include "platform/com/com_ptr.h"
#include "platform/com/objbase.h"
#include "platform/com/persist.h"
#include "platform/com/utf16.h"
#include "platform/testing/driver/driver.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using platform::com::ComPtr;

// A bare object for the page to edit; its text is public so that the test can see what Apply
// stored.
class Edited final : public platform::com::Object<IPersist> {
public:
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* id) override {
        *id = GUID_NULL;
        return S_OK;
    }
    std::string text;
};

class Page final : public platform::atl::CPropertyPageImpl {
public:
    // The size comes back through GetPageInfo, and the rectangle used for activation matches it:
    // 230 - 5 = 225 and 135 - 5 = 130.
    Page() : CPropertyPageImpl(201, u"Options", SIZE{225, 130}) {}
    // Returning true means the message was handled and result holds the answer; false leaves it to
    // the caller.
    bool ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT& result) override {
        if (message == WM_INITDIALOG) {
            // TRUE lets the dialog manager set the initial focus.
            result = TRUE;
            return true;
        }
        // The low word names the control and the high word the event, so other controls and other
        // events of control 100 do not make the page dirty.
        if (message == WM_COMMAND && LOWORD(wParam) == 100 && HIWORD(wParam) == EN_CHANGE) {
            SetDirty(true);
            return true;
        }
        return false;
    }
    // Reads the control once and gives every object the same text. The buffer takes 63 characters
    // and the terminator; longer text is cut.
    HRESULT OnApply() override {
        char text[64] = {};
        GetDlgItemTextA(m_hWnd, 100, text, sizeof text);
        // These casts make no check at run time, so whatever is passed to SetObjects must be an
        // Edited.
        for (IUnknown* object : Objects())
            static_cast<Edited*>(static_cast<IPersist*>(object))->text = text;
        return S_OK;
    }
};

class PageSite final : public platform::com::Object<IPropertyPageSite> {
public:
    // Keeps the notifications in order, so the test can check both how many arrived and which came
    // last.
    HRESULT STDMETHODCALLTYPE OnStatusChange(DWORD flags) override {
        changes.push_back(flags);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetLocaleID(LCID* id) override {
        *id = 0x0409;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPageContainer(IUnknown** out) override {
        *out = nullptr;
        return E_NOTIMPL;
    }
    // S_FALSE tells the page that the site did not use the key.
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG*) override { return S_FALSE; }
    std::vector<DWORD> changes;
};

TEST(PropertyPage, EditsReachTheObjectsOnApply) {
    // The frame must be visible itself, since IsWindowVisible is false for a child of a hidden
    // window.
    HWND frame = CreateWindowExA(0, "STATIC", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200,
                                 nullptr, nullptr, nullptr, nullptr);
    IPropertyPage* made = nullptr;
    ASSERT_EQ(
        platform::atl::CreateInstance<Page>(nullptr, IID_IPropertyPage, reinterpret_cast<void**>(&made)),
        S_OK);
    ComPtr<IPropertyPage> held = ComPtr<IPropertyPage>::Adopt(made);
    // Holds no reference of its own and stays valid only as long as held does.
    Page* page = static_cast<Page*>(made);
    ComPtr<PageSite> site = ComPtr<PageSite>::Adopt(new PageSite);
    ASSERT_EQ(held->SetPageSite(site.Get()), S_OK);

    PROPPAGEINFO info{};
    ASSERT_EQ(held->GetPageInfo(&info), S_OK);
    EXPECT_EQ(platform::com::Utf16ToUtf8(info.pszTitle), "Options");
    EXPECT_EQ(info.size.cx, 225);
    // The page allocated the title for the caller, who has to free it.
    CoTaskMemFree(info.pszTitle);

    // Two objects show that Apply reaches the whole set and not just the first.
    ComPtr<Edited> a = ComPtr<Edited>::Adopt(new Edited), b = ComPtr<Edited>::Adopt(new Edited);
    IUnknown* objects[] = {a.Get(), b.Get()};
    ASSERT_EQ(held->SetObjects(2, objects), S_OK);
    const RECT where{5, 5, 230, 135};
    ASSERT_EQ(held->Activate(frame, &where, FALSE), S_OK);
    HWND dialog = page->m_hWnd;
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(GetParent(dialog), frame);
    // Creating and initializing the dialog must not count as an edit.
    EXPECT_EQ(held->IsPageDirty(), S_FALSE);

    ASSERT_EQ(held->Show(SW_SHOW), S_OK); // the frame shows the page it activated
    EXPECT_TRUE(IsWindowVisible(dialog));
    // Setting the text of an edit control sends EN_CHANGE to its parent before the call returns,
    // so the page is already dirty when it is checked.
    SetDlgItemTextA(dialog, 100, "edited");
    ASSERT_TRUE(platform::testing::WritePng(platform::testing::Snapshot(frame),
                                            (wq5test::ScratchFolder() / "atl_property_page.png").string()));
    EXPECT_EQ(held->IsPageDirty(), S_OK);
    // Comparing the whole vector proves that one edit told the site exactly once.
    EXPECT_EQ(site->changes, std::vector<DWORD>{PROPPAGESTATUS_DIRTY});
    ASSERT_EQ(held->Apply(), S_OK);
    EXPECT_EQ(a->text, "edited");
    EXPECT_EQ(b->text, "edited");
    EXPECT_EQ(held->IsPageDirty(), S_FALSE);
    EXPECT_EQ(site->changes.back(), PROPPAGESTATUS_CLEAN);

    ASSERT_EQ(held->Deactivate(), S_OK);
    EXPECT_FALSE(IsWindow(dialog));
    // The page lets go of the objects and the site here, while they and the frame still exist.
    held->SetObjects(0, nullptr);
    held->SetPageSite(nullptr);
    DestroyWindow(frame);
}

} // namespace

// The two property pages as a property sheet uses them: made through their factories' create
// function, given objects, activated in a frame, edited and applied.
#include "tests/player/dialogs/dialog_fixture.h"

#include "platform/com/objbase.h"
#include "platform/win32/locale.h"
#include "player/control/property_pages.h"
#include "player/control/small_dialogs.h"

namespace {

using namespace dialogtest;
using namespace player;

// A site that counts the status changes it is told.
class Site final : public platform::com::Object<IPropertyPageSite> {
public:
    HRESULT STDMETHODCALLTYPE OnStatusChange(DWORD flags) override {
        // Notifications are kept in the order they arrive, so a test can check both how many there
        // were and which came first.
        changes.push_back(flags);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetLocaleID(LCID* locale) override {
        if (locale) *locale = 0x0409;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPageContainer(IUnknown** container) override {
        // The out pointer is cleared before the call fails, so the caller does not go on with a
        // stale pointer.
        if (container) *container = nullptr;
        return E_NOTIMPL;
    }
    // S_FALSE is the answer for a key the site did not handle, which leaves the key to the page.
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG*) override { return S_FALSE; }
    std::vector<DWORD> changes;
};

// Holds a page, its site and the frame it is placed in. The selection is made of control_ from the
// base fixture, which tests pass first, and second_. Tests that make a page of their own leave
// page_ empty and use just the frame and the controls.
class PageTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        ASSERT_EQ(platform::atl::CreateInstance<CPreviewCtrl>(
                      nullptr, IID_IWQ5Player2, reinterpret_cast<void**>(second_.GetAddressOf())),
                  S_OK);
        // The frame has to be visible: IsWindowVisible is false for a child of a hidden window, so
        // a check that an item is hidden would otherwise pass whatever the page does.
        frame_ = CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 620, 280, nullptr, nullptr,
                                 nullptr, nullptr);
        ASSERT_NE(frame_, nullptr);
    }
    void TearDown() override {
        // The page is taken apart in reverse order of Make: window, objects, site. It must let go
        // of site_ here, because site_ is a plain member and goes away with the fixture. page_ is
        // null when a test has already released its page.
        if (page_) {
            page_->Deactivate();
            page_->SetObjects(0, nullptr);
            page_->SetPageSite(nullptr);
        }
        page_.Reset();
        second_.Reset();
        // Destroying a window destroys its children too, so this comes after the page has been
        // deactivated and has removed its own window.
        DestroyWindow(frame_);
        DialogTest::TearDown();
    }

    // Takes a page through the calls of a sheet: site, objects, size, activation, show. The first
    // object given is the one whose values the page displays. page_ must be empty on entry, so a
    // test that makes two pages resets it in between. An ASSERT in here leaves just this function,
    // not the test that called it.
    template <class Page> void Make(std::vector<IUnknown*> objects) {
        ASSERT_EQ(platform::atl::CreateInstance<Page>(nullptr, IID_IPropertyPage,
                                                      reinterpret_cast<void**>(page_.GetAddressOf())),
                  S_OK);
        ASSERT_EQ(page_->SetPageSite(&site_), S_OK);
        ASSERT_EQ(page_->SetObjects(static_cast<ULONG>(objects.size()), objects.data()), S_OK);
        // As a sheet places it: at the size it tells.
        PROPPAGEINFO info{};
        ASSERT_EQ(page_->GetPageInfo(&info), S_OK);
        // The strings of PROPPAGEINFO are allocated for the caller, who frees them with
        // CoTaskMemFree.
        CoTaskMemFree(info.pszTitle);
        CoTaskMemFree(info.pszDocString);
        // A RECT holds edges, not a size, so the offset is added on both sides: a page 400 wide
        // goes from 10 to 410.
        const RECT place{10, 10, 10 + info.size.cx, 10 + info.size.cy};
        ASSERT_EQ(page_->Activate(frame_, &place, FALSE), S_OK);
        ASSERT_EQ(page_->Show(SW_SHOW), S_OK);
    }
    // Finds the page as the frame's first child. This works as long as one page at a time is
    // active in the frame; after Deactivate there is no child to find.
    HWND PageWindow() const { return GetWindow(frame_, GW_CHILD); }

    ComPtr<IWQ5Player2> second_;
    ComPtr<IPropertyPage> page_;
    Site site_;
    HWND frame_ = nullptr;
};

// Gives each entry as "text=item data", for example "Flat shaded=1", so one comparison covers the
// order, the texts and the values behind them.
std::vector<std::string> ComboTexts(HWND combo) {
    std::vector<std::string> texts;
    for (LRESULT i = 0, n = SendMessageA(combo, CB_GETCOUNT, 0, 0); i < n; ++i) {
        // CB_GETLBTEXT is not told the buffer's size, so entries must stay below 128 characters.
        char text[128] = {};
        SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        texts.push_back(text + std::string("=") +
                        std::to_string(SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)));
    }
    return texts;
}

TEST_F(PageTest, TheOptionsPageShowsTheFirstControlsModeAndAppliesToEverySelectedControl) {
    // The two controls start with different modes, 3 and 1, so finding 3 on the page shows that it
    // came from the first. The mode applied later, 5, differs from both, so each control must
    // really have been written.
    ASSERT_EQ(control_->put_DisplayMode(wq5DisplayMode(3)), S_OK);
    ASSERT_EQ(control_->put_ButtonVREnabled(VARIANT_TRUE), S_OK);
    ASSERT_EQ(second_->put_DisplayMode(wq5DisplayMode(1)), S_OK);
    Make<CPreviewOptions>({control_.Get(), second_.Get()});
    HWND page = PageWindow();
    ASSERT_NE(page, nullptr);
    HWND modes = GetDlgItem(page, kOptionsDisplayMode);
    EXPECT_EQ(
        ComboTexts(modes),
        (std::vector<std::string>{"Wireframe=0", "Flat shaded=1", "Flat shaded and textured=2",
                                  "Gouraud shaded and textured=3", "Wire frame with hidden line surfaces=4",
                                  "Wireframe with hidden line surfaces and no transparency=5"}));
    EXPECT_EQ(SendMessageA(modes, CB_GETCURSEL, 0, 0), 3);
    EXPECT_TRUE(Checked(page, kOptionsVirtualReality));
    EXPECT_EQ(page_->IsPageDirty(), S_FALSE);
    drv::SaveSnapshot(frame_, "player_page_options");

    // CB_SETCURSEL does not notify the parent, unlike a choice made by the user, so the
    // CBN_SELCHANGE message is sent by hand. Without it the page would not learn of the change.
    SendMessageA(modes, CB_SETCURSEL, 5, 0);
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(kOptionsDisplayMode, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(modes));
    ClickItem(page, kOptionsVirtualReality);
    EXPECT_EQ(page_->IsPageDirty(), S_OK);
    ASSERT_EQ(page_->Apply(), S_OK);
    EXPECT_EQ(page_->IsPageDirty(), S_FALSE);
    for (IWQ5Player2* player : {control_.Get(), second_.Get()}) {
        wq5DisplayMode mode{};
        // Starts at the opposite of the expected value, so a getter that writes nothing fails the
        // check.
        VARIANT_BOOL vr = VARIANT_TRUE;
        player->get_DisplayMode(&mode);
        player->get_ButtonVREnabled(&vr);
        EXPECT_EQ(mode, 5);
        EXPECT_EQ(vr, VARIANT_FALSE);
    }
    // Two edits were made but a single DIRTY is expected: the site is told when the state changes,
    // not at each edit. Making and showing the page must report nothing either.
    EXPECT_EQ(site_.changes, (std::vector<DWORD>{PROPPAGESTATUS_DIRTY, PROPPAGESTATUS_CLEAN}));
}

// Display mode 6 is not on the page: nothing is selected, and applying keeps every control's mode.
TEST_F(PageTest, TheOptionsPageSelectsNothingForDisplayModeSix) {
    ASSERT_EQ(control_->put_DisplayMode(wq5DisplayMode(6)), S_OK);
    ASSERT_EQ(second_->put_DisplayMode(wq5DisplayMode(2)), S_OK);
    Make<CPreviewOptions>({control_.Get(), second_.Get()});
    HWND page = PageWindow();
    // CB_GETCURSEL returns CB_ERR when no entry is selected.
    EXPECT_EQ(SendMessageA(GetDlgItem(page, kOptionsDisplayMode), CB_GETCURSEL, 0, 0), CB_ERR);
    drv::SaveSnapshot(frame_, "player_page_options_mode_6");
    // A second, unrelated edit gives Apply something to write. That it reaches second_ proves that
    // Apply ran, so the modes still being 6 and 2 means the empty selection was skipped.
    ClickItem(page, kOptionsVirtualReality);
    ASSERT_EQ(page_->Apply(), S_OK);
    wq5DisplayMode first{}, second{};
    VARIANT_BOOL vr = VARIANT_FALSE;
    control_->get_DisplayMode(&first);
    second_->get_DisplayMode(&second);
    second_->get_ButtonVREnabled(&vr);
    EXPECT_EQ(first, 6);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(vr, VARIANT_TRUE);
}

TEST_F(PageTest, ThePathsPageShowsTheFirstControlsPathsAndAppliesThemToAll) {
    BSTR path = Bstr("/textures/first");
    ASSERT_EQ(control_->put_TexturePath(path), S_OK);
    // The caller keeps ownership of a BSTR passed as an input, so it is freed here after the call.
    SysFreeString(path);
    Make<CPreviewPaths>({control_.Get(), second_.Get()});
    HWND page = PageWindow();
    EXPECT_EQ(ItemText(page, kPathsTexturePath), "/textures/first");
    // The control renders with its own library: its VisuDLL is always empty.
    EXPECT_EQ(ItemText(page, kPathsVisuDll), "");
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(page, kPathsVisuDll)));
    EXPECT_EQ(page_->IsPageDirty(), S_FALSE);
    drv::SaveSnapshot(frame_, "player_page_paths");
    // Setting an edit control's text sends EN_CHANGE to its parent, so no message has to be sent
    // by hand as with the combo box.
    SetDlgItemTextA(page, kPathsTexturePath, "/textures/shared");
    EXPECT_EQ(page_->IsPageDirty(), S_OK);
    ASSERT_EQ(page_->Apply(), S_OK);
    for (IWQ5Player2* player : {control_.Get(), second_.Get()}) {
        BSTR texture = nullptr;
        player->get_TexturePath(&texture);
        EXPECT_EQ(Text(texture), "/textures/shared");
    }
}

// A sheet may deactivate a dirty page (the user went to another tab) and apply it at OK: the
// edits made on the page are what it applies, not the blanks of a window that is gone.
TEST_F(PageTest, APageAppliedAfterDeactivationWritesItsEdits) {
    BSTR path = Bstr("/textures/first");
    ASSERT_EQ(control_->put_TexturePath(path), S_OK);
    SysFreeString(path);
    ASSERT_EQ(control_->put_DisplayMode(wq5DisplayMode(3)), S_OK);
    ASSERT_EQ(control_->put_ButtonVREnabled(VARIANT_FALSE), S_OK);
    // Both pages edit the same control one after the other, and the results are read after the
    // loop. The second page must therefore also leave alone what the first one wrote.
    for (const bool options : {true, false}) {
        SCOPED_TRACE(options ? "options" : "paths");
        if (options) {
            Make<CPreviewOptions>({control_.Get()});
            ClickItem(PageWindow(), kOptionsVirtualReality);
        } else {
            Make<CPreviewPaths>({control_.Get()});
            SetDlgItemTextA(PageWindow(), kPathsTexturePath, "/textures/edited");
        }
        ASSERT_EQ(page_->IsPageDirty(), S_OK);
        // Deactivate removes the page's window, so the Apply that follows can succeed only with
        // values the page kept from before.
        ASSERT_EQ(page_->Deactivate(), S_OK);
        ASSERT_EQ(page_->Apply(), S_OK);
        page_->SetObjects(0, nullptr);
        page_->SetPageSite(nullptr);
        page_.Reset();
    }
    wq5DisplayMode mode{};
    control_->get_DisplayMode(&mode);
    // The mode was not edited. It would be lost if Apply took the selection of a combo box that no
    // longer exists.
    EXPECT_EQ(mode, 3);
    VARIANT_BOOL vr = VARIANT_FALSE;
    control_->get_ButtonVREnabled(&vr);
    EXPECT_EQ(vr, VARIANT_TRUE);
    BSTR texture = nullptr;
    control_->get_TexturePath(&texture);
    EXPECT_EQ(Text(texture), "/textures/edited");
}

// Without selected objects the pages show empty controls and apply nothing; their information
// is the template's size with the title and description strings.
TEST_F(PageTest, PagesWithoutObjectsAreEmptyAndTellTheirInformation) {
    const RECT place{0, 0, 100, 100};
    struct Case {
        // Points to the creating function, so both page classes go through the same loop.
        HRESULT (*create)(IUnknown*, REFIID, void**);
        int edit;
        const char16_t* title;
        const char16_t* description;
    } cases[] = {
        {&platform::atl::CreateInstance<CPreviewOptions>, kOptionsDisplayMode, u"Options",
         u"Path settings for the wq5 player"},
        {&platform::atl::CreateInstance<CPreviewPaths>, kPathsTexturePath, u"Path", u"WQ5-Player options"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(reinterpret_cast<const char*>(c.title));
        ComPtr<IPropertyPage> page;
        ASSERT_EQ(c.create(nullptr, IID_IPropertyPage, reinterpret_cast<void**>(page.GetAddressOf())), S_OK);
        // A missing rectangle is refused, and the page must still be usable: the next call
        // activates it normally.
        EXPECT_EQ(page->Activate(frame_, nullptr, FALSE), E_POINTER);
        ASSERT_EQ(page->Activate(frame_, &place, FALSE), S_OK);
        HWND window = GetWindow(frame_, GW_CHILD);
        // Both checks run on both pages. On a page without the combo box SendDlgItemMessageA
        // returns 0, so the count check holds there as well.
        EXPECT_EQ(SendDlgItemMessageA(window, kOptionsDisplayMode, CB_GETCOUNT, 0, 0) > 0, false);
        EXPECT_EQ(ItemText(window, kPathsTexturePath), "");
        EXPECT_EQ(page->Apply(), S_OK);
        PROPPAGEINFO info{};
        ASSERT_EQ(page->GetPageInfo(&info), S_OK);
        EXPECT_EQ(std::u16string(info.pszTitle), c.title);
        EXPECT_EQ(std::u16string(info.pszDocString), c.description);
        // 271 x 105 dialog units of the 8-point font.
        RECT units{0, 0, 271, 105};
        // Needs the live window, because the conversion uses the dialog's font: with base units of
        // 6 x 13 pixels, 271 x 105 units become about 407 x 171 pixels. It must therefore come
        // before Deactivate.
        MapDialogRect(window, &units);
        EXPECT_EQ(info.size.cx, units.right);
        EXPECT_EQ(info.size.cy, units.bottom);
        CoTaskMemFree(info.pszTitle);
        CoTaskMemFree(info.pszDocString);
        page->Deactivate();
    }
}

// Both pages' texts fit in each of the 13 languages.
TEST_F(PageTest, ThePagesTextsFitAndTheirMnemonicsDifferInEveryLanguage) {
    // The UI language belongs to the thread and outlives the test, so it is kept here and put back
    // after the loop.
    const LANGID before = GetThreadUILanguage();
    for (const LANGID language : kLanguages) {
        // Comes before the page is made, so that the page's texts are loaded in this language.
        SetThreadUILanguage(language);
        for (const bool options : {true, false}) {
            SCOPED_TRACE(std::to_string(language) + (options ? " options" : " paths"));
            ComPtr<IPropertyPage> page;
            ASSERT_EQ((options ? &platform::atl::CreateInstance<CPreviewOptions>
                               : &platform::atl::CreateInstance<CPreviewPaths>)(nullptr, IID_IPropertyPage,
                                                                                reinterpret_cast<void**>(
                                                                                    page.GetAddressOf())),
                      S_OK);
            IUnknown* objects[] = {control_.Get()};
            page->SetObjects(1, objects);
            const RECT place{10, 10, 600, 270};
            ASSERT_EQ(page->Activate(frame_, &place, FALSE), S_OK);
            page->Show(SW_SHOW);
            HWND window = GetWindow(frame_, GW_CHILD);
            // Comparing with an empty list instead of testing a flag makes a failure print the
            // offending texts.
            EXPECT_EQ(TextsCutOff(window), std::vector<std::string>{});
            EXPECT_EQ(MnemonicsUsedTwice(window), std::vector<std::string>{});
            // Just the German pages are saved as pictures. The name carries the language in
            // decimal, so 0x0407 gives "player_page_options_1031".
            if (language == 0x0407)
                drv::SaveSnapshot(frame_, std::string("player_page_") + (options ? "options_" : "paths_") +
                                              std::to_string(language));
            // These pages are local, so TearDown does not take them apart. Each one must also
            // leave the frame before the next pass looks for the first child.
            page->Deactivate();
            page->SetObjects(0, nullptr);
        }
    }
    SetThreadUILanguage(before);
}

} // namespace

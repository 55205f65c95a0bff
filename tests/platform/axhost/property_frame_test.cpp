// The property frame without a window: pages made, given the objects and activated; applied only
// when the frame script says the user applied, and only when dirty; a page class that cannot be
// made fails the frame.
#include "platform/axhost/axhost.h"

#include "platform/com/activation.h"
#include "platform/com/objbase.h"
#include "platform/com/object.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// {5C0A7E20-1B2D-4A3F-8E6D-7F1A2B3C4D5E}
constexpr CLSID kPageClass{0x5C0A7E20, 0x1B2D, 0x4A3F, {0x8E, 0x6D, 0x7F, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}};
// {5C0A7E21-1B2D-4A3F-8E6D-7F1A2B3C4D5E}: registered by nobody.
constexpr CLSID kMissingPage{0x5C0A7E21, 0x1B2D, 0x4A3F, {0x8E, 0x6D, 0x7F, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}};

// Both pages log into this one list, so a comparison checks the order of calls across pages as
// well as within one. SetUp empties it, and the test empties it again before a run whose calls it
// compares from the start.
std::vector<std::string> g_calls;
bool g_dirty = false;

// Copies the text with its closing zero into COM task memory, because whoever asks for a
// PROPPAGEINFO owns its strings and frees them with CoTaskMemFree. "General" is 7 characters, so
// (7 + 1) * 2 = 16 bytes.
LPOLESTR TaskText(const char16_t* text) {
    const size_t bytes = (std::char_traits<char16_t>::length(text) + 1) * sizeof(char16_t);
    auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
    std::memcpy(copy, text, bytes);
    return copy;
}

class Page final : public platform::com::Object<IPropertyPage> {
public:
    HRESULT STDMETHODCALLTYPE SetPageSite(IPropertyPageSite* site) override {
        // Stays 0 unless the site fills it in, so the logged number shows that the locale given to
        // the frame came through the site. A null site means the page is being let go, and must
        // not be called.
        LCID lcid = 0;
        if (site) site->GetLocaleID(&lcid);
        g_calls.push_back(site ? "site " + std::to_string(lcid) : "no site");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Activate(HWND, LPCRECT rect, BOOL modal) override {
        // The right and bottom edges read as a size because the expected rectangle starts at 0,0;
        // they should match the 250 by 110 that GetPageInfo reports.
        g_calls.push_back("activate " + std::to_string(rect->right) + "x" + std::to_string(rect->bottom) +
                          (modal ? " modal" : ""));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Deactivate() override {
        g_calls.push_back("deactivate");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPageInfo(PROPPAGEINFO* info) override {
        info->pszTitle = TaskText(u"General");
        info->size = SIZE{250, 110};
        info->pszDocString = nullptr;
        info->pszHelpFile = TaskText(u"control.hlp");
        info->dwHelpContext = 7;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetObjects(ULONG count, IUnknown**) override {
        g_calls.push_back("objects " + std::to_string(count));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Show(UINT) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Move(LPCRECT) override { return S_OK; }
    // S_FALSE also passes SUCCEEDED, so a caller has to compare with S_OK to tell a dirty page
    // from a clean one.
    HRESULT STDMETHODCALLTYPE IsPageDirty() override { return g_dirty ? S_OK : S_FALSE; }
    HRESULT STDMETHODCALLTYPE Apply() override {
        g_calls.push_back("apply");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Help(LPCOLESTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG*) override { return S_FALSE; }
};

class PageFactory final : public platform::com::StaticObject<IClassFactory> {
public:
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown*, REFIID riid, void** ppv) override {
        auto* page = new Page;
        const HRESULT hr = page->QueryInterface(riid, ppv);
        // Gives up the reference that came with new. After a successful QueryInterface the
        // caller's reference keeps the page alive; after a failed one this Release destroys it.
        page->Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

class Thing final : public platform::com::Object<IPersist> {
public:
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override {
        *clsid = kPageClass;
        return S_OK;
    }
};

class PropertyFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        // The registration refers to this factory beyond the end of SetUp, so it is static rather
        // than a local on the stack.
        static PageFactory factory;
        ASSERT_EQ(
            CoRegisterClassObject(kPageClass, &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie_),
            S_OK);
        g_calls.clear();
        g_dirty = false;
    }
    void TearDown() override {
        // The class object is revoked while the apartment still exists, hence before
        // CoUninitialize.
        CoRevokeClassObject(cookie_);
        CoUninitialize();
    }
    DWORD cookie_ = 0;
};

TEST_F(PropertyFrameTest, PagesAreActivatedAndAppliedOnlyWhenTheUserApplies) {
    auto* thing = new Thing;
    IUnknown* objects[] = {thing};
    CLSID pages[] = {kPageClass, kPageClass};
    // Each page goes through site, objects and activate before the next page starts. 1031 is
    // 0x0407, the locale passed to the frame, in decimal.
    const std::vector<std::string> shown = {"site 1031", "objects 1", "activate 250x110 modal",
                                            "site 1031", "objects 1", "activate 250x110 modal"};
    // Closing mirrors the opening: deactivate first, then drop the objects with a count of 0, then
    // the site.
    const std::vector<std::string> closed = {"deactivate", "objects 0", "no site",
                                             "deactivate", "objects 0", "no site"};

    // Without a script the frame closes as Cancel does.
    EXPECT_EQ(OleCreatePropertyFrame(nullptr, 0, 0, u"Control", 1, objects, 2, pages, 0x0407, 0, nullptr),
              S_OK);
    std::vector<std::string> expected = shown;
    expected.insert(expected.end(), closed.begin(), closed.end());
    EXPECT_EQ(g_calls, expected);

    // Applied: only dirty pages hear Apply.
    std::u16string caption;
    // Grows across both runs below, two pages each time, which is why four titles are expected at
    // the end. The strings are copies, so they do not depend on the page info after the callback
    // returns.
    std::vector<std::u16string> titles;
    platform::axhost::OnPropertyFrame([&](const platform::axhost::PropertyFrame& frame) {
        caption = frame.caption;
        for (const PROPPAGEINFO& info : frame.info)
            titles.emplace_back(info.pszTitle);
        return true;
    });
    // The user applies in both runs; only the pages' answer to IsPageDirty differs, so the clean
    // run must log no apply at all.
    for (bool dirty : {false, true}) {
        g_calls.clear();
        g_dirty = dirty;
        EXPECT_EQ(OleCreatePropertyFrame(nullptr, 0, 0, u"Control", 1, objects, 2, pages, 0x0407, 0, nullptr),
                  S_OK);
        expected = shown;
        // A page's apply comes directly before its own deactivate, not in a separate pass over all
        // pages. The first three entries of closed are one page's share.
        for (int i = 0; i < 2; ++i) {
            if (dirty) expected.push_back("apply");
            expected.insert(expected.end(), closed.begin(), closed.begin() + 3);
        }
        EXPECT_EQ(g_calls, expected) << dirty;
    }
    EXPECT_EQ(caption, u"Control");
    EXPECT_EQ(titles, (std::vector<std::u16string>{u"General", u"General", u"General", u"General"}));

    // A page that cannot be made fails the frame; the pages made so far are let go.
    g_calls.clear();
    // The good page comes first, so one page already exists when the second cannot be made.
    CLSID broken[] = {kPageClass, kMissingPage};
    EXPECT_TRUE(
        FAILED(OleCreatePropertyFrame(nullptr, 0, 0, u"Control", 1, objects, 2, broken, 0x0409, 0, nullptr)));
    EXPECT_EQ(g_calls.back(), "no site");
    // Release returns the remaining count, so this pair reads it without changing it: 1 means that
    // only the test's own reference is left and that the frame kept none, even after failing. The
    // last Release then destroys the object.
    thing->AddRef();
    EXPECT_EQ(thing->Release(), 1u);
    thing->Release();
}

} // namespace

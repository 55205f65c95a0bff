// The template container: its five pages on one tab group, the combo boxes filled from the offer
// table, the bump-map and reflection-map pages rebuilt for the alternative mode, switches stored
// without a preview update, and the container as a picture.
#include "converter/matselector/template_pages.h"
#include "platform/testing/driver/driver.h"
#include "tests/converter/matselector_pages/page_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ms = matselector;
namespace pt = platform::testing;
using ms::TemplatePage;

namespace {

// Holds one container at a time and frees it at the end of the test. This destructor runs before
// the base one, so the container goes while the host window, the record and the page data still
// exist.
class TemplateContainer : public mstest::PageTest {
protected:
    explicit TemplateContainer(const char* language = WQ5_LANGUAGE_1033,
                               const char* libraryName = "WQ5Converter1033.dll")
        : PageTest(language, libraryName) {}
    ~TemplateContainer() override {
        if (container) container->DestroyWindow();
        delete container;
    }
    // A failed assertion in here only leaves this function, not the calling test. The container
    // pointer is simply overwritten, so a test that attaches twice must destroy and delete the
    // first container itself.
    void Attach(bool widen = true) {
        container = new CQMTemplate(&data);
        ASSERT_TRUE(container->Attach(&host, 59396, 0x56000000));
        // The parent stretches the width.
        if (widen) container->SetWindowPos(nullptr, 0, 0, 300, 260, SWP_NOZORDER);
        Pump();
    }
    // Fetch the page again after a mode change, since the bump-map and reflection-map pages are
    // rebuilt then and an older pointer no longer counts.
    CQMTemplatePage* Page(TemplatePage page) { return container->GetTemplatePage(page); }
    // The items of a box as (text, value).
    static std::vector<std::pair<std::string, int>> Items(HWND box) {
        std::vector<std::pair<std::string, int>> out;
        const int count = static_cast<int>(::SendMessageA(box, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            // CB_GETLBTEXT is given no buffer size, so an item's text has to fit into these 256
            // bytes with its terminator.
            char text[256] = {};
            ::SendMessageA(box, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            out.emplace_back(
                text, static_cast<int>(::SendMessageA(box, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)));
        }
        return out;
    }
    // Picks the item of a value as the user does.
    void Choose(CWnd* page, UINT id, int value) {
        HWND box = Item(page, id);
        const int count = static_cast<int>(::SendMessageA(box, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i)
            if (::SendMessageA(box, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == value) {
                ::SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
                ::SendMessageA(page->m_hWnd, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                               reinterpret_cast<LPARAM>(box));
            }
        Pump();
    }

    CQMTemplate* container = nullptr;
};

// Checks text and stored value together, because the stored value is what ends up in the switch:
// picking "Darker" must mean 3 whatever the language of the text.
TEST_F(TemplateContainer, BoxesOfferTheValuesOfTheirRows) {
    Attach();
    // Row 2 (two strings) offers exactly 0 and 1; row 1 four values; row 8 six.
    const auto opacity = Items(Item(Page(TemplatePage::kColor), 19108));
    ASSERT_EQ(opacity.size(), 2u);
    EXPECT_EQ(opacity[0], std::make_pair(std::string("Own value"), 0));
    EXPECT_EQ(opacity[1], std::make_pair(std::string("Template value"), 1));
    const auto diffuse = Items(Item(Page(TemplatePage::kColor), 19103));
    ASSERT_EQ(diffuse.size(), 4u);
    EXPECT_EQ(diffuse[3], std::make_pair(std::string("Darker"), 3));
    const auto reflection = Items(Item(Page(TemplatePage::kReflectionmap), 19120));
    ASSERT_EQ(reflection.size(), 6u);
    EXPECT_EQ(reflection[5], std::make_pair(std::string("Template map, own placement"), 5));
}

// Covers both directions: switches set before Attach appear in the boxes, and a choice in a box
// goes back into its switch.
TEST_F(TemplateContainer, PagesShowAndStoreTheSwitchesWithoutAPreviewUpdate) {
    data.templateSwitches[2] = 3;
    data.templateSwitches[16] = 1;
    Attach();
    EXPECT_EQ(Text(Item(Page(TemplatePage::kColor), 19103)), "Darker");
    EXPECT_EQ(Text(Item(Page(TemplatePage::kGeneral), 19132)), "Template value");
    Choose(Page(TemplatePage::kTexture), 19116, 2);
    EXPECT_EQ(data.templateSwitches[6], 2);
    // The log has not been cleared since the start, so this also shows that building the container
    // and its pages asks nothing of the dialog.
    EXPECT_TRUE(dialog.calls.empty());
    data.templateSwitches[6] = 0;
    // The boxes do not follow the data on their own. After the switch has been reset behind the
    // page's back, this call makes the box show value 0 again.
    container->UpdateTemplateControls();
    EXPECT_EQ(Text(Item(Page(TemplatePage::kTexture), 19116)), "Own value");
}

// Goes from the normal mode to the alternative one and back, checking controls, identifiers and
// stored switches at each stage.
TEST_F(TemplateContainer, TheAlternativeModeRebuildsTheBumpAndReflectionPages) {
    // Switches 12 and 20 start with different values, so the later check can tell that editing 20
    // leaves 12 alone.
    data.templateSwitches[12] = 1;
    data.templateSwitches[20] = 0;
    Attach();
    CQMTemplatePage* reflection = Page(TemplatePage::kReflectionmap);
    EXPECT_NE(Item(reflection, 19135), nullptr);
    EXPECT_EQ(Item(reflection, 19236), nullptr);
    EXPECT_EQ(Item(Page(TemplatePage::kBumpmap), 19241), nullptr);
    EXPECT_EQ(Item(Page(TemplatePage::kBumpmap), 19240), nullptr);
    EXPECT_GE(container->IndexOfId(CQMTemplate::PageIdentifier(TemplatePage::kReflectionmap, false)), 0);

    // Unchanged mode: nothing is rebuilt.
    container->UpdateAlternativeMode();
    // The same pointer proves that the call compares the record with the remembered mode and
    // returns without rebuilding.
    EXPECT_EQ(Page(TemplatePage::kReflectionmap), reflection);

    record.layered = 1;
    container->UpdateAlternativeMode();
    EXPECT_TRUE(container->RememberedAlternativeMode());
    // The page was rebuilt, so the pointer from before the change must not be used any more.
    reflection = Page(TemplatePage::kReflectionmap);
    ASSERT_TRUE(reflection->AlternativeMode());
    EXPECT_EQ(Item(reflection, 19135), nullptr);
    EXPECT_EQ(Item(reflection, 19233), nullptr);
    ASSERT_NE(Item(reflection, 19236), nullptr);
    // The removed row is closed up: the rows stay evenly spaced.
    const auto top = [&](UINT id) {
        RECT r;
        ::GetWindowRect(Item(reflection, id), &r);
        return r.top;
    };
    // Equal steps between three neighbouring rows: with tops at 10, 40 and 70 both differences are
    // 30, while a gap left by the removed row would make one of them larger.
    EXPECT_EQ(top(19236) - top(19126), top(19126) - top(19120));
    EXPECT_EQ(Text(Item(reflection, 19232)), "Layer 2");
    EXPECT_EQ(Text(Item(Page(TemplatePage::kBumpmap), 19237)), "Layer 2");
    ASSERT_NE(Item(Page(TemplatePage::kBumpmap), 19241), nullptr);
    // The pages are registered under the alternative identifiers, on the colour page's tabs.
    EXPECT_GE(container->IndexOfId(CQMTemplate::PageIdentifier(TemplatePage::kColor, true)), 0);
    // A negative index means not found: the old identifier must be gone, not merely joined by the
    // new one.
    EXPECT_LT(container->IndexOfId(CQMTemplate::PageIdentifier(TemplatePage::kReflectionmap, false)), 0);
    EXPECT_EQ(container->GetIdOfWnd(reflection),
              CQMTemplate::PageIdentifier(TemplatePage::kReflectionmap, true));
    // Still one group: the rebuilt pages joined the existing tabs instead of opening a second set.
    EXPECT_EQ(container->GetPageCount(), 1);

    // Control 19236 edits switch 20 (row 18: two values), 19241 switch 19.
    EXPECT_EQ(Items(Item(reflection, 19236)).size(), 2u);
    Choose(reflection, 19236, 1);
    EXPECT_EQ(data.templateSwitches[20], 1);
    // Switch 12 has no control in this mode, yet its value must survive for the return to the
    // normal one.
    EXPECT_EQ(data.templateSwitches[12], 1);
    Choose(Page(TemplatePage::kBumpmap), 19241, 1);
    EXPECT_EQ(data.templateSwitches[19], 1);
    // Only the page in front is visible, so its tab is opened before the visibility check and the
    // picture.
    container->OpenDialogByWnd(reflection);
    Pump();
    EXPECT_TRUE(::IsWindowVisible(reflection->m_hWnd));
    pt::SaveSnapshot(container->m_hWnd, "matsel_page_template_alternative");
    EXPECT_EQ(dlgtest::TextsCutOff(container->m_hWnd), std::vector<std::string>());

    record.layered = 0;
    container->UpdateAlternativeMode();
    EXPECT_NE(Item(Page(TemplatePage::kReflectionmap), 19135), nullptr);
    EXPECT_EQ(container->GetIdOfWnd(Page(TemplatePage::kReflectionmap)),
              CQMTemplate::PageIdentifier(TemplatePage::kReflectionmap, false));
}

// Attached without widening, because the test measures the size the container gives itself.
TEST_F(TemplateContainer, TheContainerIsOneWideAndAsTallAsItsTallestPageBelowTheTabs) {
    Attach(false);
    int tallest = 0;
    for (TemplatePage page : {TemplatePage::kColor, TemplatePage::kTexture, TemplatePage::kBumpmap,
                              TemplatePage::kReflectionmap, TemplatePage::kGeneral}) {
        RECT r;
        Page(page)->GetWindowRect(&r);
        tallest = std::max(tallest, static_cast<int>(r.bottom - r.top));
    }
    RECT window, client;
    container->GetWindowRect(&window);
    container->GetClientRect(&client);
    EXPECT_EQ(window.right - window.left, 1);
    // The tab strip comes on top of the tallest page.
    EXPECT_EQ(client.bottom - client.top, tallest + container->CaptionHeight());
    EXPECT_GT(tallest, 0);
    EXPECT_GT(container->CaptionHeight(), 0);
    // Widened only after measuring; at a width of one pixel the picture would show nothing.
    container->SetWindowPos(nullptr, 0, 0, 300, 260, SWP_NOZORDER);
    Pump();
    pt::SaveSnapshot(container->m_hWnd, "matsel_page_template");
    EXPECT_EQ(dlgtest::TextsCutOff(container->m_hWnd), std::vector<std::string>());
}

TEST_F(TemplateContainer, DeletedWhileItsWindowLivesItTakesItsPagesAlong) {
    Attach();
    // The handles are copied first, because the page objects cannot be asked once the container is
    // deleted.
    HWND colour = Page(TemplatePage::kColor)->m_hWnd;
    HWND general = Page(TemplatePage::kGeneral)->m_hWnd;
    delete container;
    // Keeps the fixture's destructor from deleting the container a second time.
    container = nullptr;
    EXPECT_FALSE(::IsWindow(colour));
    EXPECT_FALSE(::IsWindow(general));
}

} // namespace

namespace {

class GermanTemplateContainer : public TemplateContainer {
protected:
    GermanTemplateContainer() : TemplateContainer(WQ5_LANGUAGE_1031, "WQ5Converter1031.dll") {}
};

// Every template page, in both modes, shows its German texts whole.
TEST_F(GermanTemplateContainer, EveryPageShowsItsTextsWhole) {
    // Without this, a fallback to other texts could pass unnoticed.
    ASSERT_EQ(app_.GetLanguageId(), 1031);
    for (BYTE alternative : {0, 1}) {
        record.layered = alternative;
        Attach();
        if (alternative) container->UpdateAlternativeMode();
        for (TemplatePage which : {TemplatePage::kColor, TemplatePage::kTexture, TemplatePage::kBumpmap,
                                   TemplatePage::kReflectionmap, TemplatePage::kGeneral}) {
            CQMTemplatePage* page = Page(which);
            // A page without a window has no texts to measure, so it is passed over.
            if (!page || !page->m_hWnd) continue;
            container->OpenDialogByWnd(page);
            Pump();
            EXPECT_EQ(dlgtest::TextsCutOff(page->m_hWnd), std::vector<std::string>())
                << static_cast<int>(which) << " " << static_cast<int>(alternative);
        }
        // Each mode gets a fresh container, so the old one is freed before Attach replaces the
        // pointer. The null keeps the destructor from touching it after the last pass.
        container->DestroyWindow();
        delete container;
        container = nullptr;
    }
}

} // namespace

// The general, colours and mirror pages: which switches the flags and options offer, the chained
// switches of the alternative mode, the colour switches with their spare copies, the power range,
// the opacity of a masked material, and the pages as pictures.
#include "converter/matselector/general_pages.h"
#include "converter/matselector/transform_pages.h"
#include "platform/testing/driver/driver.h"
#include "platform/win32/message_box.h"
#include "tests/converter/matselector_pages/page_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace pt = platform::testing;

namespace {

// The tests set options, flags and record fields before they build a page, since the page settles
// its rows and texts from them while it is created. Ids are looked up per page, so the same number
// can name different controls on two pages.
class GeneralPages : public mstest::PageTest {
protected:
    // Reads the check mark from the window itself, so a test can compare it with the matching flag
    // in the page data; the two could drift apart if a chained change updated only one of them.
    bool Checked(CWnd* page, UINT id) {
        return ::SendMessageA(Item(page, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
    }
    // Outer height in pixels. It needs a live window, so call it before DestroyWindow.
    int Height(CWnd* page) {
        RECT r;
        page->GetWindowRect(&r);
        return r.bottom - r.top;
    }
};

TEST_F(GeneralPages, FlagsAndOptionsDecideWhichSwitchesStay) {
    struct Case {
        const char* what;
        uint32_t flags;
        std::vector<int32_t> options;
        int32_t mode;
        bool nameEditable;
        // An id that stands in neither list is not checked for that row, so a new control does not
        // break the table until somebody adds it here.
        std::vector<UINT> present, absent;
    };
    // The rows vary several inputs at once, so read them against each other. For example, 19202 is
    // expected only in the row with an editable name, and 19038 only in the two rows whose options
    // hold 134.
    const Case cases[] = {
        {"defaults, plain mode",
         MaterialPageFlags::kDefault,
         {},
         kMaterialModePlain,
         false,
         {19057, 19059, 19090, 19091, 19034, 19260},
         {19038, 19092, 19245, 19202, 19209}},
        {"mirror with option 134",
         MaterialPageFlags::kDefault,
         {134},
         kMaterialModeFree,
         true,
         {19038, 19202, 19209},
         {19092, 19245}},
        {"every page with options 274 and 364",
         0x3FF,
         {134, 274, 364},
         kMaterialModeFree,
         false,
         {19038, 19092, 19245},
         {19202}},
        {"no bump or reflection pages",
         0x100,
         {},
         kMaterialModeFree,
         false,
         {19057, 19034},
         {19059, 19090, 19038}},
    };
    // All inputs are rewritten on every pass, because app_, dialog and data belong to the fixture
    // and would otherwise carry over from the previous row.
    for (const Case& c : cases) {
        app_.appOptions = c.options;
        dialog.flags = c.flags;
        dialog.mode = c.mode;
        data.nameEditable = c.nameEditable;
        auto* page = Show(new CQMGeneral(&data, &host), CQMGeneral::kTemplateId);
        for (UINT id : c.present)
            EXPECT_NE(Item(page, id), nullptr) << c.what << ": " << id;
        for (UINT id : c.absent)
            EXPECT_EQ(Item(page, id), nullptr) << c.what << ": " << id;
        // Light emission is there but only usable with flag 0x100.
        EXPECT_EQ(::IsWindowEnabled(Item(page, 19034)) != FALSE, (c.flags & 0x100) != 0) << c.what;
        // Only the window goes here. The page object stays in the fixture's list and is deleted by
        // the fixture's destructor, which skips windows that are already gone.
        page->DestroyWindow();
    }
}

// Builds the page with its rows kept and again with four of them removed, then compares the two
// layouts. Removing a control without moving the rest up would leave a gap and fail here.
TEST_F(GeneralPages, RemovedRowsAreClosedUp) {
    app_.appOptions = {134, 274, 364};
    dialog.flags = 0x3FF;
    data.nameEditable = true;
    auto* full = Show(new CQMGeneral(&data, &host), CQMGeneral::kTemplateId);
    RECT shadowFull;
    ::GetWindowRect(Item(full, 19260), &shadowFull);
    // Height and combo position have to be taken while the first page still has its window;
    // afterwards only these copies remain.
    const int fullHeight = Height(full);
    full->DestroyWindow();

    app_.appOptions = {};
    dialog.flags = MaterialPageFlags::kDefault;
    data.nameEditable = false;
    auto* plain = Show(new CQMGeneral(&data, &host), CQMGeneral::kTemplateId);
    RECT shadowPlain;
    ::GetWindowRect(Item(plain, 19260), &shadowPlain);
    // Four rows went (name, object texture, mirror, alternative mode): the page and the combo moved
    // up by the same amount.
    const int closed = fullHeight - Height(plain);
    EXPECT_GT(closed, 0);
    // Both rectangles are in screen coordinates, yet they can be subtracted because Show puts each
    // page at the same 10, 10 in the same host. If the page becomes 60 pixels shorter, the combo
    // must sit exactly 60 pixels higher.
    EXPECT_EQ(shadowFull.top - shadowPlain.top, closed);
}

// Visibility and enabling are separate rules: plain mode hides the switch but leaves it enabled,
// free mode shows it enabled, and template mode shows it disabled.
TEST_F(GeneralPages, TheTemplateSwitchFollowsTheDialogMode) {
    for (int32_t mode : {kMaterialModePlain, kMaterialModeFree, kMaterialModeTemplate}) {
        dialog.mode = mode;
        auto* page = Show(new CQMGeneral(&data, &host), CQMGeneral::kTemplateId);
        HWND item = Item(page, 19091);
        ASSERT_NE(item, nullptr);
        // IsWindowVisible also needs every parent to be visible, so this check relies on the shown
        // host and on Show having made the page visible.
        EXPECT_EQ(::IsWindowVisible(item) != FALSE, mode != kMaterialModePlain) << mode;
        EXPECT_EQ(::IsWindowEnabled(item) != FALSE, mode != kMaterialModeTemplate) << mode;
        page->DestroyWindow();
    }
}

// With the mode on, a layer needs the ones below it: switching one on brings in the lower layers,
// and switching one off drops the higher ones. The clicks build on each other, so their order
// matters.
TEST_F(GeneralPages, AlternativeModeChainsTheLayerSwitches) {
    app_.appOptions = {274};
    dialog.flags = 0x10F;
    // Set before the page is built, so that it comes up with the layer texts and the chained
    // behaviour already in place.
    record.layered = 1;
    auto* page = Show(new CQMGeneral(&data, &host), CQMGeneral::kTemplateId);
    EXPECT_EQ(Text(Item(page, 19057)), "Layer 1");
    EXPECT_EQ(Text(Item(page, 19090)), "Layer 3");

    // All three switches start off, so a single click on the top layer must turn on the other two
    // in the data and also tick their boxes.
    ClickItem(page, 19090);
    EXPECT_TRUE(data.reflectionOn);
    EXPECT_TRUE(data.bumpOn);
    EXPECT_TRUE(data.textureOn);
    EXPECT_TRUE(Checked(page, 19057));
    EXPECT_TRUE(Checked(page, 19059));

    ClickItem(page, 19059); // bump off takes the reflection map with it
    EXPECT_FALSE(data.bumpOn);
    EXPECT_FALSE(data.reflectionOn);
    EXPECT_TRUE(data.textureOn);

    // Texture is still on from before, so this click brings back bump and reflection, and the next
    // one has all three to switch off.
    ClickItem(page, 19090);
    ClickItem(page, 19057); // texture off takes both
    EXPECT_FALSE(data.textureOn || data.bumpOn || data.reflectionOn);

    // Leaving the mode gives the texts back and has the dialog register its pages again.
    dialog.calls.clear();
    // The mode is on at this point, so the click turns it off. The log was emptied just before,
    // which makes index 0 the first request caused by this click.
    ClickItem(page, 19092);
    EXPECT_EQ(record.layered, 0);
    EXPECT_EQ(Text(Item(page, 19057)), "Texture");
    // An assertion rather than an expectation, because the lines below index the log and must not
    // run past its end. Further calls after the fourth are allowed.
    ASSERT_GE(dialog.calls.size(), 4u);
    EXPECT_EQ(dialog.calls[0], "remove");
    EXPECT_EQ(dialog.calls[1], "add");
    EXPECT_EQ(dialog.calls[2], "availability");
    EXPECT_EQ(dialog.calls[3], "preview");
    // Without the mode the switches are free.
    ClickItem(page, 19090);
    // Bump was off when the mode ended, and here it stays off: reflection no longer pulls it in.
    EXPECT_TRUE(data.reflectionOn);
    EXPECT_FALSE(data.bumpOn);
}

// The data keeps the file names all the time, while the record carries a name only as long as its
// switch is on. Switching off clears the record's name to null.
TEST_F(GeneralPages, SwitchesSetTheRecordFilesAndTheMirrorAsksForTheScene) {
    app_.appOptions = {134};
    dialog.flags = 0x107;
    data.textureFile = "stone.png";
    data.bumpFile = "";
    // Tells the bump map to come from the texture. It reaches the record as bumpFromColor 1 when
    // bump is switched on, and goes back to 0 when it is switched off.
    data.bumpFromTexture = true;
    data.reflectionFile = "sky.png";
    // The opacity is held twice, in the record's alpha and in the page data. Both start at 0.4 so
    // that the mirror click at the end can be seen to raise both to 1.
    record.diffuse.a = 0.4f;
    data.opacity = 0.4f;
    auto* page = Show(new CQMGeneral(&data, &host), CQMGeneral::kTemplateId);

    ClickItem(page, 19057);
    ASSERT_NE(record.colorTextureName, nullptr);
    EXPECT_STREQ(record.colorTextureName, "stone.png");
    ClickItem(page, 19059);
    EXPECT_EQ(record.bumpTextureName, nullptr); // an empty file gives no name
    EXPECT_EQ(record.bumpFromColor, 1);
    ClickItem(page, 19090);
    EXPECT_STREQ(record.reflectionTextureName, "sky.png");
    ClickItem(page, 19059);
    EXPECT_EQ(record.bumpFromColor, 0);
    ClickItem(page, 19057);
    EXPECT_EQ(record.colorTextureName, nullptr);

    // Switching the mirror on makes the material opaque (without option 290).
    ClickItem(page, 19038);
    EXPECT_EQ(record.transparencyOn, 1);
    EXPECT_EQ(record.diffuse.a, 1.0f);
    EXPECT_EQ(data.opacity, 1.0f);
}

// A framework dialog around the page that counts the scene rebuilds it is asked for.
class RebuildSink : public CQFDialogImpl {
public:
    // The mirror template only supplies a window to sit in. The class derives from the plain
    // dialog base, so no mirror page code runs.
    RebuildSink() : CQFDialogImpl(CQMMirror::kTemplateId, nullptr) {}
    int rebuilds = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Counts and then still passes the message on, so the dialog behaves as it would without
        // the counter.
        if (message == CQMGeneral::kRebuildSceneMessage) ++rebuilds;
        return CQFDialogImpl::WindowProc(message, wParam, lParam);
    }
};

// Both directions of the mirror switch ask for a rebuild, while the texture switch asks for none:
// the counter goes 1, 1, 2.
TEST_F(GeneralPages, ChangingTheMirrorAsksTheEnclosingDialogToRebuildItsScene) {
    app_.appOptions = {134};
    RebuildSink* sink = Show(new RebuildSink, CQMMirror::kTemplateId);
    // Created by hand because Show would make the fixture's host the parent, and the rebuild
    // request would then never reach the counter. Showing and pumping, which Show normally does,
    // follow by hand too.
    auto* page = new CQMGeneral(&data, sink);
    ASSERT_TRUE(page->Create(CQMGeneral::kTemplateId, sink));
    page->ShowWindow(SW_SHOW);
    Pump();
    ClickItem(page, 19038);
    EXPECT_EQ(sink->rebuilds, 1);
    ClickItem(page, 19057);
    EXPECT_EQ(sink->rebuilds, 1);
    ClickItem(page, 19038);
    EXPECT_EQ(sink->rebuilds, 2);
    EXPECT_EQ(record.transparencyOn, 0);
    // This page is not in the fixture's list, so the test destroys and deletes it itself, while
    // its parent dialog, which the fixture owns, is still alive.
    page->DestroyWindow();
    delete page;
}

class ColorsPage : public mstest::PageTest {};

// The limit is applied by the constructor and written straight into the record, so no window is
// needed: 0 and 0.5 rise to 1, 250 drops to 100, and 14 passes through.
TEST_F(ColorsPage, PowerIsKeptBetweenOneAndHundred) {
    const std::pair<float, float> cases[] = {{0.0f, 1.0f}, {250.0f, 100.0f}, {14.0f, 14.0f}, {0.5f, 1.0f}};
    for (auto [power, expected] : cases) {
        record.power = power;
        CQMColors page(&data, &host);
        EXPECT_EQ(record.power, expected) << power;
    }
}

TEST_F(ColorsPage, TheDiffuseColourIsPackedAndItsAlphaIsTheOpacity) {
    record.diffuse = {1.0f, 0.5f, 0.999f, 0.25f};
    CQMColors page(&data, &host);
    // Each channel is multiplied by 255 and cut off, not rounded, then packed as alpha, red,
    // green, blue: 0.25 gives 63.75, so 3F; 1.0 gives FF; 0.5 gives 127.5, so 7F; 0.999 gives
    // 254.7, so FE.
    EXPECT_EQ(data.diffuse, 0x3FFF7FFEu);
    // The opacity is taken from the packed byte, so it is 63/255, about 0.247, and not the 0.25 of
    // the record.
    EXPECT_FLOAT_EQ(data.opacity, 63.0f / 255.0f);
}

TEST_F(ColorsPage, OpacityOfAMaskedMaterialAsksFirst) {
    // Cancel has to come first and OK last: the OK pass leaves alphaTest at 0, which the part
    // after the loop depends on.
    for (int answer : {IDCANCEL, IDOK}) {
        record.alphaTest = 1;
        record.diffuse.a = 1.0f;
        pt::SetMessageBoxAnswer(answer);
        // The driver keeps collecting boxes across passes, so the test compares against a count
        // taken beforehand instead of expecting exactly one.
        const size_t boxesBefore = pt::MessageBoxCalls().size();
        auto* page = Show(new CQMColors(&data, &host), CQMColors::kTemplateId);
        Enter(page, 19085, "50");
        const auto boxes = pt::MessageBoxCalls();
        ASSERT_EQ(boxes.size(), boxesBefore + 1);
        EXPECT_EQ(boxes.back().helpId, 19222u);
        // The mask leaves only the button set, so an icon or default button in the type does not
        // matter.
        EXPECT_EQ(boxes.back().type & MB_TYPEMASK, static_cast<UINT>(MB_OKCANCEL));
        if (answer == IDCANCEL) {
            EXPECT_EQ(data.opacity, 1.0f);
            EXPECT_EQ(record.diffuse.a, 1.0f);
            EXPECT_EQ(record.alphaTest, 1);
            // Cancelling also has to put the old value back into the field, otherwise it would go
            // on showing 50 while the material stays opaque.
            EXPECT_EQ(Text(Item(page, 19085)), "100.00");
        } else {
            EXPECT_FLOAT_EQ(data.opacity, 0.5f);
            EXPECT_FLOAT_EQ(record.diffuse.a, 0.5f);
            EXPECT_EQ(record.alphaTest, 0);
        }
        page->DestroyWindow();
    }
    // The answer is held by the testing driver and not by the fixture, so it is reset here by
    // hand.
    pt::SetMessageBoxAnswer(0);
    // Without a mask texture nobody asks.
    const size_t boxesBefore = pt::MessageBoxCalls().size();
    auto* page = Show(new CQMColors(&data, &host), CQMColors::kTemplateId);
    Enter(page, 19085, "30");
    EXPECT_EQ(pt::MessageBoxCalls().size(), boxesBefore);
    EXPECT_FLOAT_EQ(record.diffuse.a, 0.3f);
}

// Switching a colour off zeroes all four channels in the record, so the page must hold a spare
// copy to restore from. Each colour needs its own copy, or switching specular off would disturb
// the stored ambient.
TEST_F(ColorsPage, AColourSwitchedOffAndOnAgainComesBack) {
    record.ambient = {0.2f, 0.3f, 0.4f, 1.0f};
    data.ambientOn = true;
    data.specularOn = true;
    auto* page = Show(new CQMColors(&data, &host), CQMColors::kTemplateId);
    // Another colour is edited meanwhile; the ambient colour edited after the page was built is
    // the one that comes back.
    record.ambient = {0.6f, 0.1f, 0.1f, 1.0f};
    // Lets the page take in the changed record. Without a fresh copy, the 0.2 red from
    // construction would return instead of 0.6.
    page->UpdateControls(false, true);
    ClickItem(page, 19072);
    EXPECT_FALSE(data.ambientOn);
    EXPECT_EQ(record.ambient.r, 0.0f);
    EXPECT_EQ(record.ambient.a, 0.0f);
    EXPECT_FALSE(::IsWindowEnabled(Item(page, 19069)));
    ClickItem(page, 19049); // specular off meanwhile: ambient stays off
    EXPECT_EQ(record.ambient.r, 0.0f);
    ClickItem(page, 19072);
    EXPECT_TRUE(data.ambientOn);
    EXPECT_FLOAT_EQ(record.ambient.r, 0.6f);
    EXPECT_FLOAT_EQ(record.ambient.a, 1.0f);
    EXPECT_TRUE(::IsWindowEnabled(Item(page, 19069)));
    EXPECT_EQ(record.specular.r, 0.0f);
}

TEST_F(ColorsPage, AMirrorDisablesTheOpacityUnlessOption290) {
    record.transparencyOn = 1;
    for (bool option : {false, true}) {
        app_.appOptions = option ? std::vector<int32_t>{290} : std::vector<int32_t>{};
        auto* page = Show(new CQMColors(&data, &host), CQMColors::kTemplateId);
        for (UINT id : {19200u, 19085u, 19092u, 19084u})
            EXPECT_EQ(::IsWindowEnabled(Item(page, id)) != FALSE, option) << id;
        // On this page 19092 is a percent sign; on the general page the same id is the alternative
        // mode switch.
        EXPECT_EQ(Text(Item(page, 19092)), "%");
        page->DestroyWindow();
    }
}

class PagePictures : public mstest::PageTest {};

TEST_F(PagePictures, GeneralColoursAndMirror) {
    app_.appOptions = {134, 274, 364};
    dialog.flags = 0x3FF;
    data.nameEditable = true;
    data.name = "Blue glass";
    data.textureOn = true;
    record.transparencyOn = 1;
    record.transparency = 0.35f;
    data.specularOn = true;
    data.ambientOn = true;
    record.ambient = {0.2f, 0.2f, 0.2f, 1.0f};
    auto* general = Show(new CQMGeneral(&data, &host), CQMGeneral::kTemplateId);
    pt::SaveSnapshot(general->m_hWnd, "matsel_page_general");
    // The helper returns the texts that do not fit their controls, so comparing with an empty list
    // makes a failure print the offending ones.
    EXPECT_EQ(dlgtest::TextsCutOff(general->m_hWnd), std::vector<std::string>());
    const pt::Image shot = pt::Snapshot(general->m_hWnd);
    EXPECT_GT(shot.width, 0);
    general->DestroyWindow();
    app_.appOptions = {134, 290};
    auto* colours = Show(new CQMColors(&data, &host), CQMColors::kTemplateId);
    pt::SaveSnapshot(colours->m_hWnd, "matsel_page_colours");
    EXPECT_EQ(dlgtest::TextsCutOff(colours->m_hWnd), std::vector<std::string>());
    colours->DestroyWindow();
    auto* mirror = Show(new CQMMirror(&data, &host), CQMMirror::kTemplateId);
    // The field shows whole percent: 0.35 in the record reads 35, and typing 80 stores 0.8.
    EXPECT_EQ(Text(Item(mirror, 19205)), "35");
    EXPECT_EQ(Item(mirror, 19228), nullptr);
    EXPECT_EQ(Text(Item(mirror, 19227)), "Labels around the object show what the mirror reflects.");
    Enter(mirror, 19205, "80");
    EXPECT_FLOAT_EQ(record.transparency, 0.8f);
    // The earlier pages log to the same dialog, so only the last entry is tied to this input.
    EXPECT_EQ(dialog.calls.back(), "preview");
    pt::SaveSnapshot(mirror->m_hWnd, "matsel_page_mirror");
    EXPECT_EQ(dlgtest::TextsCutOff(mirror->m_hWnd), std::vector<std::string>());
}

} // namespace

namespace {

// The German texts are longer; the pages still show each of them whole.
class GermanPages : public mstest::PageTest {
protected:
    GermanPages() : PageTest(WQ5_LANGUAGE_1031, "WQ5Converter1031.dll") {}
};

TEST_F(GermanPages, GeneralColoursMirrorAndTransformsShowTheirTextsWhole) {
    // Stops the test if the German texts did not load; shorter texts could fit and let it pass
    // without checking anything.
    ASSERT_EQ(app_.GetLanguageId(), 1031);
    app_.appOptions = {134, 274, 290, 364};
    dialog.flags = 0x3FF;
    data.nameEditable = true;
    for (BYTE alternative : {0, 1}) {
        record.layered = alternative;
        // All five pages exist at once, stacked at the same place in the host. They are built anew
        // for each mode because layered has to be set before.
        CWnd* pages[] = {Show(new CQMGeneral(&data, &host), CQMGeneral::kTemplateId),
                         Show(new CQMColors(&data, &host), CQMColors::kTemplateId),
                         Show(new CQMMirror(&data, &host), CQMMirror::kTemplateId),
                         Show(new CQMTransform(&data, 1, &host), CQMTransform::kTemplateId),
                         Show(new CQMObjTransform(&data, &host), CQMObjTransform::kTemplateId)};
        for (CWnd* page : pages) {
            EXPECT_EQ(dlgtest::TextsCutOff(page->m_hWnd), std::vector<std::string>());
            page->DestroyWindow();
        }
    }
}

} // namespace

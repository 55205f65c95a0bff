// The texture layer and effects pages on their templates: address modes and the border colour,
// the layer-on flag, typed files, the mask question, the two modes of the bump-map and
// reflection-map pages, the effect controls of an effect type, and the pages as pictures.
#include "converter/matselector/enum_combos.h"
#include "converter/matselector/layer_pages.h"
#include "converter/matselector/transform_pages.h"
#include "engine/render/engine_api.h"
#include "framework/messages/registered_messages.h"
#include "platform/testing/driver/driver.h"
#include "platform/win32/message_box.h"
#include "tests/framework/dialogs/dialog_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pt = platform::testing;
namespace ms = matselector;

namespace {

const char* const kPng = "/usr/share/assimp/models/glTF/BoxTextured-glTF/CesiumLogoFlat.png";
const UINT kUpdateDisplay = framework::messages::Register(framework::messages::kUpdateDisplay);

// Counts what the pages ask of the dialog.
class FakeDialog : public CMatSelectorDialogIF {
public:
    // Keeps the sender so that a test can tell which page asked. The pointer is only compared and
    // not owned.
    void UpdatePageAvailability(CQFDialogImpl* sender) override {
        ++availability;
        lastSender = sender;
    }
    void ApplyMaterialToPreview() override { ++previews; }
    void RemovePagesFromContainer() override {}
    void AddPagesToContainer() override {}
    uint32_t GetPageFlags() override { return 0x3FF; }
    int32_t GetDialogMode() override { return 1; }
    int availability = 0;
    int previews = 0;
    CQFDialogImpl* lastSender = nullptr;
};

char* Copy(const char* text) {
    char* copy = new char[std::strlen(text) + 1];
    std::strcpy(copy, text);
    return copy;
}

// Holds one page at a time on a host window. The page works on the record through data, so a test
// prepares the record first, then calls Open, and afterwards reads the page's edits straight from
// the record. It may also change the record behind the page and use Changed to make the page look
// again.
class LayerPages : public dlgtest::RunningApp {
protected:
    explicit LayerPages(const char* language = WQ5_LANGUAGE_1033,
                        const char* libraryName = "WQ5Converter1033.dll")
        : RunningApp(language, libraryName, WQ5_SKIN) {
        // An EXPECT, since the ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_EQ(InitEngine(nullptr), S_OK);
        // The host has to be visible itself: IsWindowVisible reports false for a child whose
        // parent is hidden, and the visibility checks would then fail for every control.
        host.CreateEx(0, nullptr, "Host", WS_POPUP | WS_VISIBLE, 0, 0, 420, 640, nullptr, nullptr);
        record = new MaterialRecord{};
        record->diffuse = {0, 0, 1, 1};
        record->specular = {1, 1, 1, 1};
        record->power = 14;
        for (TextureLayer& layer : record->layers) {
            // An identity layer with wrap addressing counts as off, so a test can see a single
            // edit switch it on.
            layer = IdentityTextureLayer(D3DTADDRESS_WRAP);
            layer.borderColor = 0xFF00008C;
        }
        // The page data only points to the record and the fake dialog. Both have to live until the
        // page is gone.
        data.record = record;
        data.dialog = &dialog;
    }
    // The page goes first, because it is a child of the host and works on the record. The engine
    // stops last. The page is null when a test opened none or has already deleted its own.
    ~LayerPages() override {
        if (page && page->m_hWnd) page->DestroyWindow();
        delete page;
        host.DestroyWindow();
        FreeMaterialRecord(&record);
        ExitEngine();
    }
    // Keeps the page as a base pointer for the helpers below and returns it with its own type. The
    // result is null when creation fails. Before a second Open the first page must be destroyed
    // and deleted, since the pointer to it is overwritten here.
    template <class Page> Page* Open() {
        auto* created = Page::CreatePage(&data, &host);
        page = created;
        if (page) {
            page->SetWindowPos(nullptr, 0, 0, 300, 600, SWP_NOZORDER | SWP_SHOWWINDOW);
            pt::PumpUntilIdle();
        }
        return created;
    }
    // Needs an open page. An id the page does not have gives a null handle, which counts as
    // neither enabled nor visible.
    HWND Item(UINT id) const { return ::GetDlgItem(page->m_hWnd, static_cast<int>(id)); }
    bool Enabled(UINT id) const { return ::IsWindowEnabled(Item(id)) != FALSE; }
    bool Visible(UINT id) const { return ::IsWindowVisible(Item(id)) != FALSE; }
    std::string Text(UINT id) const {
        // Takes up to 255 characters and the terminating null; a longer text arrives shortened.
        char text[256] = {};
        ::GetWindowTextA(Item(id), text, sizeof text);
        return text;
    }
    std::vector<std::string> TextsCutOff() const { return dlgtest::TextsCutOff(page->m_hWnd); }
    // The user's change of a control: its new state, then the control's report to the page.
    void Changed(UINT id) {
        // The message goes straight to the page and names the control as the sender. The control
        // need not have changed, so tests also use this to make the page follow a record they
        // edited themselves.
        page->SendMessage(kUpdateDisplay, reinterpret_cast<WPARAM>(Item(id)), 0);
        pt::PumpUntilIdle();
    }
    // A choice in a list, as the user's: the box hears of its selection change and reports.
    void Select(UINT combo, int index) {
        ::SendMessageA(Item(combo), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        ::SendMessageA(page->m_hWnd, WM_COMMAND, MAKEWPARAM(combo, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(Item(combo)));
        // The WM_COMMAND above is sent by hand because CB_SETCURSEL does not notify the parent.
        // Pumping lets the box's report reach the page before the test looks at the result.
        pt::PumpUntilIdle();
    }
    // A click, as the user's: the box switches its dependants and reports to the page itself.
    void Check(UINT box, bool checked) {
        // BM_CLICK toggles the box, so it is sent only when the state differs from the wanted one.
        // Asking for the present state does nothing and causes no report.
        const bool now = ::SendMessageA(Item(box), BM_GETCHECK, 0, 0) == BST_CHECKED;
        if (now != checked) ::SendMessageA(Item(box), BM_CLICK, 0, 0);
        pt::PumpUntilIdle();
    }
    // Typing into a field: it hands the text on once it settled.
    void Type(UINT edit, const std::string& text) {
        // The count is taken first because the field reports late: the first pump lets it notice
        // the new text, the clock then moves past its delay, and the second pump delivers the
        // report. The report is expected for a refused file too, since it says that the text
        // changed and not that it was taken.
        const int before = dialog.availability;
        ::SetWindowTextA(Item(edit), text.c_str());
        pt::PumpUntilIdle();
        pt::AdvanceClock(1000);
        pt::PumpUntilIdle();
        EXPECT_GT(dialog.availability, before) << "the field reported the change";
    }
    std::vector<pt::MessageBoxCall> BoxesSince(size_t before) const {
        std::vector<pt::MessageBoxCall> calls = pt::MessageBoxCalls();
        // The list holds every call so far, so the ones counted earlier are cut from its front:
        // with 2 before and 3 now, the last one stays. The min keeps the range inside the list.
        calls.erase(calls.begin(),
                    calls.begin() + static_cast<std::ptrdiff_t>(std::min(before, calls.size())));
        return calls;
    }

    CWnd host;
    MaterialRecord* record = nullptr;
    MaterialPageData data;
    FakeDialog dialog;
    CQFDialogImpl* page = nullptr;
    wq5test::TempDir files;
};

TEST_F(LayerPages, AddressModeBorderEnablesTheBorderColour) {
    CQMTexture* texture = Open<CQMTexture>();
    ASSERT_NE(texture, nullptr);
    EXPECT_FALSE(Enabled(CQMLayerFilePage::kBorderColour));
    EXPECT_FALSE(Enabled(CQMLayerFilePage::kBorderLabel));
    // The items are wrap, mirror, clamp and border in this order, so index 0 is wrap and index 3
    // is border. The selections below rely on that.
    ASSERT_EQ(::SendMessageA(Item(CQMLayerFilePage::kAddressU), CB_GETCOUNT, 0, 0), 4);

    Select(CQMLayerFilePage::kAddressU, 3);
    EXPECT_EQ(record->layers[kColorLayer].addressU, D3DTADDRESS_BORDER);
    EXPECT_TRUE(Enabled(CQMLayerFilePage::kBorderColour));
    EXPECT_TRUE(Enabled(CQMLayerFilePage::kBorderLabel));
    EXPECT_EQ(record->hasLayer[kColorLayer], 1) << "border addressing needs the layer";
    EXPECT_EQ(dialog.lastSender, texture);
    // At least one preview is asked for; how many updates one edit causes is left open.
    EXPECT_GE(dialog.previews, 1);

    // V goes to border while U is still there, and then U leaves. Border addressing on V alone now
    // has to keep the colour enabled.
    Select(CQMLayerFilePage::kAddressV, 3);
    Select(CQMLayerFilePage::kAddressU, 0);
    EXPECT_TRUE(Enabled(CQMLayerFilePage::kBorderColour)) << "V still on border";
    Select(CQMLayerFilePage::kAddressV, 0);
    EXPECT_FALSE(Enabled(CQMLayerFilePage::kBorderColour));
    EXPECT_EQ(record->hasLayer[kColorLayer], 0) << "effect off, identity, wrap and option 0: off";

    // Values loaded from elsewhere (a material taken from a database) set the controls too.
    record->layers[kColorLayer].addressV = D3DTADDRESS_BORDER;
    // The record was written without any message to the page, so UpdateControls has to bring the
    // controls in line with it.
    texture->UpdateControls(false, true);
    EXPECT_TRUE(Enabled(CQMLayerFilePage::kBorderColour));
    record->layers[kColorLayer].addressV = D3DTADDRESS_WRAP;
    texture->UpdateControls(false, true);
    EXPECT_FALSE(Enabled(CQMLayerFilePage::kBorderColour));

    // Both address modes are back on wrap here, so the option alone must switch the layer on.
    Check(CQMLayerFilePage::kLayerOption, true);
    EXPECT_EQ(record->layers[kColorLayer].pointFilter, 1);
    EXPECT_EQ(record->hasLayer[kColorLayer], 1) << "the option byte switches the texture layer on";
    pt::SaveSnapshot(page->m_hWnd, "matsel_texture_page");
    EXPECT_EQ(TextsCutOff(), std::vector<std::string>());
}

TEST_F(LayerPages, TypedFilesAreTakenOnlyWhenTheyLoad) {
    // Set before Open, because the page fills its name field from the record when it is created.
    record->colorTextureName = Copy("old.png");
    Open<CQMTexture>();
    EXPECT_EQ(Text(CQMLayerFilePage::kDisplayedName), "old.png") << "starts with the record's file";
    EXPECT_EQ(Text(CQMLayerFilePage::kReference), "");

    // The path lies in the test's own directory and no file is written there, so it cannot exist
    // by chance.
    const std::string missing = (files.path() / "missing.png").string();
    Type(CQMLayerFilePage::kDisplayedName, missing);
    EXPECT_STREQ(record->colorTextureName, "old.png") << "an unreadable path leaves the record alone";
    EXPECT_EQ(std::string(data.textureFile), "");

    // This file can be opened but holds no picture, so it gets past the check for a readable file
    // and has to be refused at loading.
    const std::string broken = files.write("broken.png", "not a picture").string();
    Type(CQMLayerFilePage::kDisplayedName, broken);
    EXPECT_STREQ(record->colorTextureName, "old.png") << "a readable file that does not load neither";

    Type(CQMLayerFilePage::kDisplayedName, kPng);
    EXPECT_STREQ(record->colorTextureName, kPng);
    // An accepted file goes to two places, the record and the page data. The refused path above
    // left the page data empty.
    EXPECT_EQ(std::string(data.textureFile), kPng);
}

TEST_F(LayerPages, ABrowsedChoiceThatDoesNotLoadChangesNothing) {
    record->reflectionTextureName = Copy("old.png");
    auto* reflection = Open<CQMReflectionmap>();
    const std::string broken = files.write("broken.png", "not a picture").string();
    const size_t before = pt::MessageBoxCalls().size();
    // Stands for a choice made in a browse dialog. Unlike a typed name, a choice that does not
    // load is reported in a message box that names the file.
    EXPECT_FALSE(reflection->TakeChosen(broken.c_str(), "Broken"));
    const std::vector<pt::MessageBoxCall> boxes = BoxesSince(before);
    // An ASSERT, since the next lines read the first entry.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].helpId, CQMLayerFilePage::kNotLoadableMessage);
    EXPECT_NE(boxes[0].text.find(broken), std::string::npos) << boxes[0].text;
    EXPECT_EQ(Text(CQMLayerFilePage::kReference), "");
    EXPECT_EQ(Text(CQMLayerFilePage::kDisplayedName), "old.png");
    EXPECT_STREQ(record->reflectionTextureName, "old.png");

    // Without a database the reference itself is shown.
    EXPECT_TRUE(reflection->TakeChosen(kPng, "Logo"));
    EXPECT_EQ(Text(CQMLayerFilePage::kReference), kPng);
    EXPECT_EQ(Text(CQMLayerFilePage::kDisplayedName), kPng);
    // The name "Logo" that came with the choice is shown nowhere: both fields, the record and the
    // page data carry the path.
    EXPECT_STREQ(record->reflectionTextureName, kPng);
    EXPECT_EQ(std::string(data.reflectionFile), kPng);
}

TEST_F(LayerPages, TheDisplayNameOfADatabaseItemIsShown) {
    // The record holds a reference here, not a file path. The page shows the display name from the
    // page data in its place.
    record->bumpTextureName = Copy("*0;1;4;{00000000-0000-0000-0000-000000000004};");
    data.bumpDisplayName = "Brick wall";
    Open<CQMBumpmap>();
    EXPECT_EQ(Text(CQMLayerFilePage::kDisplayedName), "Brick wall");
}

TEST_F(LayerPages, MaskTextureAsksAboutTheOpacity) {
    // The opacity is kept twice, in the page data and as the alpha of the diffuse colour. The test
    // starts both at the same value and expects both to change together.
    data.opacity = 0.5f;
    record->diffuse.a = 0.5f;
    Open<CQMTexture>();
    EXPECT_TRUE(Visible(CQMLayerFilePage::kLayerOption));

    size_t before = pt::MessageBoxCalls().size();
    // The answer has to be set before the click, because the message box opens while Check runs.
    pt::SetMessageBoxAnswer(IDCANCEL);
    Check(CQMTexture::kMaskTexture, true);
    std::vector<pt::MessageBoxCall> boxes = BoxesSince(before);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].helpId, CQMTexture::kMaskOpacityQuestion);
    EXPECT_EQ(record->alphaTest, 0) << "Cancel puts the mask flag back";
    EXPECT_EQ(data.opacity, 0.5f);
    EXPECT_EQ(::SendMessageA(Item(CQMTexture::kMaskTexture), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_TRUE(Visible(CQMLayerFilePage::kLayerOption)) << "and with it the option";

    before = pt::MessageBoxCalls().size();
    pt::SetMessageBoxAnswer(IDOK);
    // Cancel left the box unchecked, so this is a real click again and asks a second time. OK
    // makes the material opaque, 0.5 to 1 in both places.
    Check(CQMTexture::kMaskTexture, true);
    EXPECT_EQ(BoxesSince(before).size(), 1u);
    EXPECT_EQ(record->alphaTest, 1);
    EXPECT_EQ(data.opacity, 1.0f);
    EXPECT_EQ(record->diffuse.a, 1.0f);
    EXPECT_FALSE(Visible(CQMLayerFilePage::kLayerOption)) << "the option is only offered without a mask";

    before = pt::MessageBoxCalls().size();
    // Taking the mask off first makes the next Check a real click. The opacity is still 1 from the
    // answer above, so there is nothing to ask.
    Check(CQMTexture::kMaskTexture, false);
    Check(CQMTexture::kMaskTexture, true);
    EXPECT_TRUE(BoxesSince(before).empty()) << "an opaque material is not asked";
    pt::SetMessageBoxAnswer(0);
}

TEST_F(LayerPages, BumpPageFollowsTheAlternativeMode) {
    // A strength of 3 is kept in the normal mode but lies outside the range of the alternative
    // one, so the switch below must change it.
    record->bumpStrength = 3.0f;
    Open<CQMBumpmap>();
    // Read before the first switch, to compare with the label after the page has come back to this
    // mode.
    const std::string normalLabel = Text(CQMBumpmap::kModeLabel);
    EXPECT_TRUE(Visible(CQMBumpmap::kFromTexture));
    EXPECT_FALSE(Visible(CQMBumpmap::kAlternativeOption));
    EXPECT_EQ(record->bumpStrength, 3.0f);
    pt::SaveSnapshot(page->m_hWnd, "matsel_bump_page");
    EXPECT_EQ(TextsCutOff(), std::vector<std::string>());

    record->layered = 1;
    // Writing the layered flag does not reach the page by itself. The report makes the page read
    // it again; the effect box only serves as the sender.
    Changed(CQMLayerFilePage::kEffectOn);
    EXPECT_FALSE(Visible(CQMBumpmap::kFromTexture));
    EXPECT_TRUE(Visible(CQMBumpmap::kAlternativeOption));
    EXPECT_EQ(Text(CQMBumpmap::kModeLabel), std::string(ms::SelectorText(CQMBumpmap::kAlternativeLabel)));
    // A value out of range becomes 0 and not the nearest limit, which would be 1.
    EXPECT_EQ(record->bumpStrength, 0.0f) << "3 is outside the share of 0 to 1";
    pt::SaveSnapshot(page->m_hWnd, "matsel_bump_page_alternative");
    EXPECT_EQ(TextsCutOff(), std::vector<std::string>());

    record->layered = 0;
    Changed(CQMLayerFilePage::kEffectOn);
    EXPECT_TRUE(Visible(CQMBumpmap::kFromTexture));
    EXPECT_EQ(Text(CQMBumpmap::kModeLabel), normalLabel) << "the kept label comes back";

    Check(CQMBumpmap::kFromTexture, true);
    EXPECT_EQ(record->bumpFromColor, 1);
    EXPECT_FALSE(Enabled(CQMLayerFilePage::kDisplayedName))
        << "no file of its own while taken from the texture";
}

TEST_F(LayerPages, ReflectionPageFollowsTheAlternativeMode) {
    // Set before Open, so the page has to come up in the alternative mode. The bump map test
    // starts in the normal mode and switches.
    record->layered = 1;
    Open<CQMReflectionmap>();
    // All items of a braced list in a range loop must have one type, hence the unsigned suffix on
    // the plain number.
    for (UINT id :
         {CQMReflectionmap::kOption, 19219u, CQMReflectionmap::kStrengthLabel, CQMReflectionmap::kStrength})
        EXPECT_FALSE(Visible(id)) << id;
    for (UINT id : {CQMReflectionmap::kAlternativeOption, 19224u})
        EXPECT_TRUE(Visible(id)) << id;
    pt::SaveSnapshot(page->m_hWnd, "matsel_reflection_page_alternative");
    EXPECT_EQ(TextsCutOff(), std::vector<std::string>());
    record->layered = 0;
    Changed(CQMLayerFilePage::kEffectOn);
    EXPECT_TRUE(Visible(CQMReflectionmap::kStrength));
    EXPECT_FALSE(Visible(CQMReflectionmap::kAlternativeOption));
    EXPECT_EQ(TextsCutOff(), std::vector<std::string>());
    pt::SaveSnapshot(page->m_hWnd, "matsel_reflection_page");
}

TEST_F(LayerPages, EffectTypeTwoToZero) {
    data.textureEffectOn = true;
    // A reference into the record, so the checks below see what the page writes.
    TextureLayer& layer = record->layers[kColorLayer];
    layer.effectOn = 1;
    layer.effectIndex = 2;
    // Only this value is out of range for type 2. The other two have to come through unchanged,
    // which shows that each parameter is judged on its own.
    layer.effectParams[0] = 5000;
    layer.effectParams[1] = 2;
    layer.effectParams[2] = 3;
    record->hasLayer[kColorLayer] = 1;
    Open<CQMTextureEffects>();
    EXPECT_EQ(data.effectType[0], 2) << "construction takes the record's type";
    // The list offers the types 0, 1 and 2.
    EXPECT_EQ(::SendMessageA(Item(CQMLayerEffectsPage::kEffectType), CB_GETCOUNT, 0, 0), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Enabled(CQMLayerEffectsPage::kFloatParams[i])) << i;
    EXPECT_EQ(Text(CQMLayerEffectsPage::kFloatLabels[2]), std::string(ms::SelectorText(19161)));
    // An invalid value falls back to the default of 1, not to the limit of 100.
    EXPECT_EQ(layer.effectParams[0], 1.0f) << "5000 is outside 0 to 100: the default";
    EXPECT_EQ(layer.effectParams[1], 2.0f);
    pt::SaveSnapshot(page->m_hWnd, "matsel_effects_page_spiral");
    EXPECT_EQ(TextsCutOff(), std::vector<std::string>());

    // The layer is on, so the choice goes into the record at once. The test for a layer that is
    // off shows the other case.
    Select(CQMLayerEffectsPage::kEffectType, 0);
    EXPECT_EQ(layer.effectIndex, 0);
    EXPECT_EQ(data.shownEffectType[0], 0);
    EXPECT_TRUE(Enabled(CQMLayerEffectsPage::kFloatParams[0]));
    EXPECT_TRUE(Enabled(CQMLayerEffectsPage::kFloatParams[1]));
    EXPECT_FALSE(Enabled(CQMLayerEffectsPage::kFloatParams[2])) << "the floating texture has two values";
    EXPECT_FALSE(Enabled(CQMLayerEffectsPage::kFloatLabels[2]));
    EXPECT_FALSE(Enabled(CQMLayerEffectsPage::kRangeLabels[2]));
    // The 2 is inside type 0's range of 0 to 1000 as well, so changing the type keeps it.
    EXPECT_EQ(layer.effectParams[1], 2.0f);
    EXPECT_EQ(Text(CQMLayerEffectsPage::kFloatLabels[0]), std::string(ms::SelectorText(19151)));
    // Type 0 has no third parameter, so the label changes from type 2's own text to the general
    // one.
    EXPECT_EQ(Text(CQMLayerEffectsPage::kFloatLabels[2]), std::string(ms::SelectorText(19147)));
    EXPECT_EQ(Text(CQMLayerEffectsPage::kFloatParams[0]), "1.00");
    for (UINT id : CQMLayerEffectsPage::kBoolParams)
        EXPECT_FALSE(Enabled(id)) << "no effect has options";
    pt::SaveSnapshot(page->m_hWnd, "matsel_effects_page_floating");
    EXPECT_EQ(TextsCutOff(), std::vector<std::string>());

    // A value the shown type's field could not hold (one from another program, say) is pulled
    // into the new type's range when the controls are set up for it.
    layer.effectParams[0] = 5000;
    // The fixture keeps the page as a base pointer. The cast holds because Open has just created a
    // texture effects page.
    static_cast<CQMLayerEffectsPage*>(page)->UpdateEffectControls(0);
    EXPECT_EQ(layer.effectParams[0], 1.0f) << "5000 is outside 0 to 1000: the default";
    EXPECT_EQ(Text(CQMLayerEffectsPage::kFloatParams[0]), "1.00");
    EXPECT_FALSE(Enabled(CQMLayerEffectsPage::kFloatParams[2]));
}

TEST_F(LayerPages, EffectTypeOfALayerThatIsOff) {
    Open<CQMBumpmapEffects>();
    // The layer starts off and choosing a type does not switch it on. The choice is kept in the
    // page data, at index 1 for the bump map, and the record stays as it was.
    Select(CQMLayerEffectsPage::kEffectType, 1);
    EXPECT_EQ(data.effectType[1], 1);
    EXPECT_EQ(record->layers[kBumpLayer].effectIndex, 0) << "a layer that is off keeps its type";
    EXPECT_EQ(record->hasLayer[kBumpLayer], 0);
}

TEST_F(LayerPages, ObjectTexturePage) {
    auto* objectTexture = Open<CQMObjTexture>();
    // The object texture has a transform page of its own class, which the cast checks. A null
    // result would mean another kind of page.
    EXPECT_NE(dynamic_cast<CQMObjTransform*>(objectTexture->TransformPage()), nullptr);
    // The height field depends on its option box: disabled at first, enabled by the click below.
    EXPECT_FALSE(Enabled(CQMObjTexture::kHeight));
    Check(CQMObjTexture::kHeightOption, true);
    EXPECT_EQ(record->flag400000, 1);
    EXPECT_TRUE(Enabled(CQMObjTexture::kHeight));
    Check(CQMObjTexture::kTransformFirst, true);
    EXPECT_EQ(record->flag200000, 1);
    pt::SaveSnapshot(page->m_hWnd, "matsel_object_texture_page");
    EXPECT_EQ(TextsCutOff(), std::vector<std::string>());
}

TEST_F(LayerPages, ShadowAndEffectCombos) {
    // The box gets the address of this variable. It selects the item for the value 2 when the list
    // is filled and writes back through the same address, so the variable has to outlive the box.
    BYTE shadow = 2;
    auto* box = new CShadowCastOptionsCmb(&shadow);
    // No delete follows in this test, since the box deletes itself with its window. It must not be
    // used after DestroyWindow.
    box->SetAutoDelete(true);
    ASSERT_TRUE(box->Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 0, 100, 200), &host, 500));
    box->FillList(true);
    ASSERT_EQ(box->GetCount(), 3);
    EXPECT_EQ(box->GetCurSel(), 2);
    for (int i = 0; i < 3; ++i) {
        CString text;
        box->GetLBText(i, text);
        EXPECT_EQ(std::string(text), std::string(ms::SelectorText(19261 + i)));
    }
    box->SetCurSel(0);
    // Changing the selection does not write the variable. SaveValue does, here from 2 to 0.
    EXPECT_TRUE(box->SaveValue());
    EXPECT_EQ(shadow, 0);
    box->DestroyWindow();
}

} // namespace

namespace {

// The German texts are longer: every page, in both modes where it has two, shows them whole.
class GermanLayerPages : public LayerPages {
protected:
    // The language goes through the base constructor, because the application has to start with it
    // before any page is created.
    GermanLayerPages() : LayerPages(WQ5_LANGUAGE_1031, "WQ5Converter1031.dll") {}
    // Opens one page, checks it and removes it again, so that the next page type can use the same
    // fixture. A failed ASSERT leaves only this function; the test goes on with the next page.
    template <class Page> void ExpectWhole(const char* what) {
        ASSERT_NE(Open<Page>(), nullptr) << what;
        Changed(CQMLayerFilePage::kEffectOn);
        EXPECT_EQ(TextsCutOff(), std::vector<std::string>()) << what;
        page->DestroyWindow();
        delete page;
        // Cleared so that the destructor does not delete the page a second time.
        page = nullptr;
    }
};

TEST_F(GermanLayerPages, EveryTextShowsWhole) {
    // Checked first, since with another language the test would measure the wrong texts.
    ASSERT_EQ(app_.GetLanguageId(), 1031);
    // 0 is the normal and 1 the alternative mode of the bump and reflection map pages. The flag is
    // set before each page is opened.
    for (BYTE alternative : {0, 1}) {
        record->layered = alternative;
        for (TextureLayer& layer : record->layers)
            layer.effectOn = 1;
        data.textureEffectOn = data.bumpEffectOn = data.reflectionEffectOn = data.objectTextureEffectOn =
            true;
        ExpectWhole<CQMTexture>("texture");
        ExpectWhole<CQMBumpmap>("bump map");
        ExpectWhole<CQMReflectionmap>("reflection map");
        ExpectWhole<CQMObjTexture>("object texture");
    }
    // The effects page with the parameters of each effect type shown.
    for (int32_t type = 0; type < 8; ++type) {
        // The type is set in the page data and in the record, because an effects page takes the
        // record's type when it is created. The loop goes past the three types the list offers, so
        // the page is measured with types that have no effect of their own as well.
        data.effectType[kColorLayer] = type;
        record->layers[kColorLayer].effectIndex = type;
        ASSERT_NE(Open<CQMTextureEffects>(), nullptr);
        EXPECT_EQ(TextsCutOff(), std::vector<std::string>()) << "effect type " << type;
        page->DestroyWindow();
        delete page;
        page = nullptr;
    }
}

} // namespace

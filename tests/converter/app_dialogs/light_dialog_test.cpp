// The live light dialog, its effect lists and the light-buffer options of the profile.
#include "converter/app/light_dialog.h"

#include "engine/scene/light.h"
#include "tests/converter/app_dialogs/converter_dialog_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace pt = platform::testing;
using namespace convapp;

namespace {

// Checks how light options are read from a profile, how edits in the light dialog reach a live
// light and its viewer, and how an adapter passes truth values on. The dialog tests share one
// light with known settings and a viewer that counts calls. Their scripts work the controls inside
// the modal loop and copy what they find into locals, which are mostly compared after the loop has
// ended. The light is read back through GetLightDesc, so a change is judged by the light itself
// and not by what a control shows.
TEST(LightBufOptions, TheProfileGivesThousandthsAndMissingKeysKeepTheDefaults) {
    wq5test::TempDir dir;
    struct Expected {
        uint32_t OnWhat, Resolution;
        float Intensity;
        BYTE AmbientOcclusion;
        float AmbientIntensity;
    };
    // Stored numbers are divided by 1000: 250 gives 0.25 and 1500 gives 1.5, so a value above one
    // is not clamped. The stored 5 for the ambient occlusion comes out as 1.
    const struct {
        const char* section; // the keys of the "Light Buf Options" section
        uint32_t flags;
        Expected expected;
    } cases[] = {
        {"", 7, {3, 2, 0.75f, 0, 0.5f}},
        {"Intensity=750\nAmbient Intensity=250\n", 7, {3, 2, 0.75f, 0, 0.25f}},
        {"Flags=9\nOnWhat=1\nResolution=4\nAmbient Occlusion=5\nIntensity=1500\n", 9, {1, 4, 1.5f, 1, 0.5f}},
        // A stored value read as unsigned before the division.
        {"Intensity=-1000\n", 7, {3, 2, 4294967.296f, 0, 0.5f}},
    };
    int index = 0;
    for (const auto& c : cases) {
        // A file of its own for each case keeps the keys of one case out of the next.
        const std::string file = (dir.path() / ("profile" + std::to_string(index++) + ".ini")).string();
        // The stream is a temporary, so the file is written out and closed at the end of this
        // statement, before the profile reads it.
        std::ofstream(file) << "[Light Buf Options]\n" << c.section;
        LightBufOptions options{};
        options.Intensity = 9.0f; // replaced by the defaults first
        // The flags go in as well as out: without a Flags key the 7 comes back unchanged, and with
        // Flags=9 it is replaced.
        uint32_t flags = 7;
        ReadLightBufOptions(SettingsProfile(file), &options, &flags);
        SCOPED_TRACE(c.section);
        EXPECT_EQ(flags, c.flags);
        EXPECT_EQ(options.OnWhat, c.expected.OnWhat);
        EXPECT_EQ(options.Resolution, c.expected.Resolution);
        EXPECT_FLOAT_EQ(options.Intensity, c.expected.Intensity);
        EXPECT_EQ(options.AmbientOcclusion, c.expected.AmbientOcclusion);
        EXPECT_FLOAT_EQ(options.AmbientIntensity, c.expected.AmbientIntensity);
    }
}

// Counts what the dialog asks of the viewer, and the shadows it was left with.
class CountingViewer : public CLightDialogViewerIF {
public:
    void SetShowShadows(bool shadows, bool ambient) override {
        ++shadowCalls;
        // Either kind of shadow counts as on, so false means that both were turned off.
        lastShadows = shadows || ambient;
    }
    void Refresh() override { ++refreshes; }
    int shadowCalls = 0, refreshes = 0;
    // Starts as true, so that finding false proves that a call came.
    bool lastShadows = true;
};

class LightDialog : public convtest::ConverterDialogs {
protected:
    LightDialog() {
        LightDesc desc{};
        // The defaults go in first; the lines below replace only the fields that the tests look
        // at.
        InitLightDesc(&desc);
        desc.light.Diffuse = {0.8f, 0.4f, 0.2f, 1.0f};
        desc.useDiffuse = 1;
        desc.flareType = 4;
        desc.attenuationPreset = 2;
        desc.lensFlareType = 3;
        // A constructor cannot use the ASSERT macros. If the creation fails, the light stays null,
        // which is why the dialog tests check it first.
        CreateLight(&desc, &light);
    }
    ~LightDialog() override { QVReleaseLight(&light); }
    // The numbered controls sit on the container's first page, so they are looked up in this
    // window, while OK and Cancel go to the dialog window.
    static HWND Page(CQFContainerDlg& dialog) { return dialog.Container().GetPage(0)->wnd->m_hWnd; }
    static std::string Selected(HWND page, UINT id) {
        const LRESULT index = ::SendMessageA(Item(page, id), CB_GETCURSEL, 0, 0);
        // The list answers a negative index when nothing is selected; there is then no entry whose
        // text could be fetched.
        if (index < 0) return "(none)";
        char text[128] = {};
        ::SendMessageA(Item(page, id), CB_GETLBTEXT, static_cast<WPARAM>(index),
                       reinterpret_cast<LPARAM>(text));
        return text;
    }
    LightDesc Desc() const {
        LightDesc desc{};
        GetLightDesc(light, &desc);
        return desc;
    }
    Light_* light = nullptr;
    CountingViewer viewer;
};

TEST_F(LightDialog, EachChangeReachesTheLightTurnsShadowsOffAndRedrawsOnce) {
    ASSERT_NE(light, nullptr);
    CdlgLightDesc dialog(light, &viewer);
    std::string glow, attenuation, flare;
    bool diffuseButton = false, collapsedGone = false;
    int shadowsAfterClick = 0, refreshesAfterClick = 0;
    LightDesc afterClick{};
    const INT_PTR result = Run(dialog, [&](HWND window) {
        pt::PumpUntilIdle();
        HWND page = Page(dialog);
        glow = Selected(page, 674);
        attenuation = Selected(page, 659);
        flare = Selected(page, 677);
        // The control may be hidden or not exist; either one counts as gone.
        collapsedGone = !::IsWindowVisible(Item(page, 662)) || Item(page, 662) == nullptr;
        pt::SaveSnapshot(window, "converter_light");
        // Opening the dialog must not call for shadows, so the call counted below comes from the
        // click alone.
        EXPECT_EQ(viewer.shadowCalls, 0);
        Click(page, 646); // the diffuse colour no longer counts
        pt::PumpUntilIdle();
        // The counts and the light are copied before OK is pressed, so that nothing done on
        // closing is mixed in.
        shadowsAfterClick = viewer.shadowCalls;
        refreshesAfterClick = viewer.refreshes;
        afterClick = Desc();
        diffuseButton = Enabled(page, 649);
        Press(window, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(glow, "Glow 3"); // value 4 shows string 695
    EXPECT_EQ(attenuation, "None");
    EXPECT_EQ(flare, "Lens flare, 4 elements");
    EXPECT_TRUE(collapsedGone);
    EXPECT_EQ(shadowsAfterClick, 1);
    EXPECT_EQ(refreshesAfterClick, 1);
    EXPECT_FALSE(viewer.lastShadows);
    EXPECT_EQ(afterClick.useDiffuse, 0);
    EXPECT_FALSE(diffuseButton);
    EXPECT_FLOAT_EQ(afterClick.light.Diffuse.r, 0.8f); // the colour is kept
}

// The range and the colour scale have their sliders; moving one is a change like any other.
TEST_F(LightDialog, TheRangeAndColourScaleSlidersFollowTheirFieldsAndMoveTheLight) {
    ASSERT_NE(light, nullptr);
    const LightDesc before = Desc();
    CdlgLightDesc dialog(light, &viewer);
    int rangeMax = 0, rangePos = 0, scaleMin = 0, scaleMax = 0, scalePos = 0, movedPos = 0;
    std::string scaleText;
    int shadows = 0, refreshes = 0;
    LightDesc moved{};
    Run(dialog, [&](HWND window) {
        pt::PumpUntilIdle();
        HWND page = Page(dialog);
        HWND range = Item(page, 660), scale = Item(page, 708);
        ASSERT_NE(range, nullptr);
        ASSERT_NE(scale, nullptr);
        rangeMax = static_cast<int>(::SendMessageA(range, TBM_GETRANGEMAX, 0, 0));
        rangePos = static_cast<int>(::SendMessageA(range, TBM_GETPOS, 0, 0));
        scaleMin = static_cast<int>(::SendMessageA(scale, TBM_GETRANGEMIN, 0, 0));
        scaleMax = static_cast<int>(::SendMessageA(scale, TBM_GETRANGEMAX, 0, 0));
        scalePos = static_cast<int>(::SendMessageA(scale, TBM_GETPOS, 0, 0));
        ::SendMessageA(scale, WM_KEYDOWN, VK_RIGHT, 0);
        movedPos = static_cast<int>(::SendMessageA(scale, TBM_GETPOS, 0, 0));
        // The clock moves on and the queue is emptied before the text, the light and the counts
        // are read, so that work put off by the dialog has run by then.
        pt::AdvanceClock(250);
        pt::PumpUntilIdle();
        scaleText = Text(page, 707);
        shadows = viewer.shadowCalls;
        refreshes = viewer.refreshes;
        moved = Desc();
        Press(window, IDCANCEL);
    });
    EXPECT_EQ(rangeMax, 100000); // hundredths of 1000
    EXPECT_EQ(rangePos, static_cast<int>(before.light.Range * 100));
    // This slider counts in hundredths too: 10 to 1000 means a scale from 0.10 to 10.00.
    EXPECT_EQ(scaleMin, 10);
    EXPECT_EQ(scaleMax, 1000);
    // Adding a half rounds to the nearest hundredth. A scale of 1.0 stands at 100, and one key
    // step takes it to 101, shown as 1.01.
    EXPECT_EQ(scalePos, static_cast<int>(before.colorScale * 100 + 0.5f));
    EXPECT_EQ(movedPos, scalePos + 1);
    EXPECT_EQ(scaleText, "1.01");
    // The tolerance absorbs float rounding but is a hundred times smaller than one slider step.
    EXPECT_NEAR(moved.colorScale, before.colorScale + 0.01f, 1e-4f);
    EXPECT_EQ(shadows, 1);
    EXPECT_EQ(refreshes, 1);
}

TEST_F(LightDialog, CancelPutsTheLightBack) {
    ASSERT_NE(light, nullptr);
    const LightDesc before = Desc();
    LightDesc during{};
    // EditLight makes its dialog and runs the loop itself, so the script is installed directly and
    // not through Run.
    pt::OnModalLoop([&](const platform::user32::ModalLoop& loop) {
        if (loop.kind != MSGF_DIALOGBOX) return;
        pt::PumpUntilIdle();
        // The permanent lookup gives the object already attached to the window, so the cast sees
        // its real class.
        auto* dialog = dynamic_cast<CQFContainerDlg*>(CWnd::FromHandlePermanent(loop.window));
        ASSERT_NE(dialog, nullptr);
        Click(Page(*dialog), 647);
        pt::PumpUntilIdle();
        during = Desc();
        Press(loop.window, IDCANCEL);
    });
    const INT_PTR result = EditLight(light, &viewer);
    // The script refers to locals of this test and must be removed before they go.
    pt::OnModalLoop(nullptr);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_NE(during.useSpecular, before.useSpecular); // the change was live
    EXPECT_EQ(Desc().useSpecular, before.useSpecular);
    // One redraw in total for the change and the cancelling together.
    EXPECT_EQ(viewer.refreshes, 1);
}

// The adapter hands the viewer control's truth values over as VARIANT_BOOL.
TEST(PlayerLightViewer, ShadowsGoOffAsVariantFalse) {
    // The adapter is a template, so a local struct with these two methods can take the control's
    // place.
    struct Player {
        std::vector<int> shadows;
        int refreshes = 0;
        HRESULT SetShowShadows(short shadows_, short ambient) {
            shadows = {shadows_, ambient};
            return S_OK;
        }
        HRESULT Refresh() {
            ++refreshes;
            return S_OK;
        }
    } player;
    CPlayerLightViewer<Player> viewer(&player);
    viewer.SetShowShadows(false, true);
    viewer.Refresh();
    // VARIANT_BOOL writes true as -1, with all bits set, so a plain 1 would be wrong here.
    EXPECT_EQ(player.shadows, (std::vector<int>{0, -1}));
    EXPECT_EQ(player.refreshes, 1);
    // With a null player the call only has to return.
    CPlayerLightViewer<Player> none(nullptr);
    none.SetShowShadows(false, false); // nothing to tell
}

} // namespace

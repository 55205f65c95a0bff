// The context menu: menu 211 as the state makes it (snapshots as text), the key names of the
// keyboard layout, the shortcut text, the commands on a control, and the subobject and logical
// name members.
#include "engine/render/engine_api.h"
#include "engine/render/model_entries.h"
#include "engine/scene/model.h"
#include "platform/com/utf16.h"
#include "platform/testing/seams.h"
#include "platform/user32/menus.h"
#include "platform/win32/locale.h"
#include "platform/win32/modules.h"
#include "platform/win32/registry.h"
#include "player/control/context_menu.h"
#include "player/control/settings.h"
#include "player/control/strings.h"
#include "tests/player/control/support.h"
#include "tests/support/bstr.h"
#include "tests/support/engine_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using playertest::Ctrl;
using playertest::NewControl;
using wq5test::Bstr;

// The menu texts follow the thread's UI language, which outlives a test. It is therefore set to US
// English before each test and again after it, as one test switches to German.
class ContextMenuTest : public ::testing::Test {
protected:
    void SetUp() override { SetThreadUILanguage(0x0409); }
    void TearDown() override { SetThreadUILanguage(0x0409); }
    // Builds a menu from a state alone, without a control, and returns it as text: one item per
    // line, two blanks before the items of a popup, marks such as [grey] or [checked], the command
    // number after #, and --- for a separator. A tab appears as a backslash and a t. A menu that
    // was not built gives an empty text, so the caller's comparison fails too.
    static std::string Built(const player::ContextMenuState& state) {
        player::ContextMenu menu;
        EXPECT_TRUE(menu.Build(player::ControlResourceModule(), state));
        return menu.Popup() ? playertest::MenuText(menu.Popup()) : std::string();
    }
    // A control showing one object with everything on offer.
    static player::ContextMenuState Rich() {
        // Leaves the mask and the animations at their defaults. Tests that want a smaller menu set
        // the mask themselves, and the animation item is grey until a test adds animations.
        player::ContextMenuState s;
        s.objectsShown = true;
        s.linkAddress = true;
        s.shadowSupport = s.ambientAvailable = s.reflectionsAvailable = true;
        s.keys.home = "Home";
        s.keys.f2 = "F2";
        return s;
    }
};

TEST_F(ContextMenuTest, TheWholeMenuInResourceOrder) {
    player::ContextMenuState s = Rich();
    s.shadowsOn = true;
    // Mode 2 is the third entry of the popup, but the command numbers do not follow the modes:
    // mode 3 has 32773, below the 32774 of mode 0. The sixth display mode is missing from the list
    // because it is listed when it is the current one, as the case with mode 5 below shows.
    s.displayMode = 2;
    s.walkThrough = true;
    EXPECT_EQ(Built(s), R"(Show &all\tHome #32789
&Load object... #32768
Save &image... #32787
Save &object... #32785
Start &animation [grey] #28000
---
Switch to 2D/preview display [grey] #32791
&Background... #32771
Display &mode
  Wireframe #32774
  Flat shaded #32775
  Flat shaded/textured [checked] #32776
  Shaded/textured #32773
  Wireframe/hidden line #32777
---
&Filter #32788
---
Shadows [checked] #32794
smooth Shadows #32795
Reflections #32796
---
&No controlbars #32779
Automatic &Rotation #32790
&Walk through\tF2 [checked] #32792
---
General &settings... #32784
---
&Info... #32770
Object Info... #32793
)");
}

// The snapshots the issue names, one case each.
TEST_F(ContextMenuTest, MaskAnimationsAndLanguageSnapshots) {
    // The adapting step is a plain function pointer, so the lambdas in the table cannot capture
    // anything; whatever a case needs has to be written into the state.
    struct Case {
        const char* what;
        void (*adapt)(player::ContextMenuState&);
        const char* expected;
    };
    // The expected texts also pin the separators: one stays only between groups that still have
    // items, and none is left at the start or end of the menu or doubled.
    const Case cases[] = {
        {"EnabledMenus 0 keeps the items without a bit", [](player::ContextMenuState& s) { s.mask = 0; },
         "&Info... #32770\nObject Info... #32793\n"},
        {"the popup menu switched off counts as mask 0 (read by the control)",
         [](player::ContextMenuState& s) {
             s.mask = 0;
             // With the mask at 0 in both cases, this field alone decides whether Object Info
             // appears; Info stays in either case.
             s.hasRecordTable = false;
         },
         "&Info... #32770\n"},
        {"bit 0x100 alone puts Filter where the display modes were",
         [](player::ContextMenuState& s) {
             // 0x40 brings Background and 0x100 brings Filter. Without the display modes between
             // them the two stand together, with no separator.
             s.mask = 0x100 | 0x40;
             s.filterOn = true;
         },
         "&Background... #32771\n&Filter [checked] #32788\n---\n&Info... #32770\nObject Info... #32793\n"},
        {"bit 0x80 alone keeps the display modes and drops Filter with its separator",
         [](player::ContextMenuState& s) {
             s.mask = 0x80;
             // Besides moving the check mark, mode 5 adds the sixth entry, #32778, to the popup.
             s.displayMode = 5;
         },
         "Display &mode\n  Wireframe #32774\n  Flat shaded #32775\n  Flat shaded/textured #32776\n"
         "  Shaded/textured #32773\n  Wireframe/hidden line #32777\n"
         "  Wireframe/hidden line without transparency [checked] #32778\n---\n&Info... #32770\n"
         "Object Info... #32793\n"},
        {"animations 0-10 and 0-5 give the popup",
         [](player::ContextMenuState& s) {
             s.mask = 0x20;
             // The whole range is 0 to 10. Open covers it and is represented by Total animation,
             // while Half covers a part and gets its own item. Numbers follow the position in the
             // list, 28001 + 1 for Half, so the number of the omitted Open is skipped and not
             // reused.
             s.animations = {{"Open", 0, 10, 0}, {"Half", 0, 5, 0}};
         },
         "Start &animation\n  &Total animation #28000\n  ---\n  Half #28002\n---\n&Info... #32770\n"
         "Object Info... #32793\n"},
        {"a whole-range animation keeps its item unless it has the flag of the last one before the partial",
         [](player::ContextMenuState& s) {
             s.mask = 0x20;
             // A and B both span 0 to 10 and C is the first partial one. B is the last before C,
             // so its flag 2 is the one that drops an item: B goes, and A with flag 1 stays. A and
             // C keep the numbers of their positions 0 and 2, 28001 and 28003.
             s.animations = {{"A", 0, 10, 1}, {"B", 0, 10, 2}, {"C", 2, 5, 0}};
         },
         "Start &animation\n  &Total animation #28000\n  ---\n  A #28001\n  C #28003\n---\n&Info... #32770\n"
         "Object Info... #32793\n"},
        {"animations that all span the range keep the single item",
         [](player::ContextMenuState& s) {
             s.mask = 0x20;
             // Without a partial animation there is nothing to choose from, so no popup is made
             // and the single item carries 28000, the number that Total animation has in the
             // popup.
             s.animations = {{"A", 0, 10, 0}, {"B", 0, 10, 0}};
         },
         "Start &animation #28000\n---\n&Info... #32770\nObject Info... #32793\n"},
        {"a playing animation offers to cancel",
         [](player::ContextMenuState& s) {
             s.mask = 0x20;
             s.animations = {{"Open", 0, 10, 0}, {"Half", 0, 5, 0}};
             // The same two animations gave a popup above. While one is playing, a single item
             // replaces it, under the same number 28000, so the command's meaning depends on
             // whether an animation is running.
             s.animationPlaying = true;
         },
         "Cancel &animation #28000\n---\n&Info... #32770\nObject Info... #32793\n"},
        {"LanguageMenu 0 removes the language popup",
         [](player::ContextMenuState& s) {
             s.mask = 0x800;
             // Bit 0x800 covers the settings item as well as the language popup; this switch takes
             // away the popup and leaves the settings.
             s.languageMenu = false;
         },
         "General &settings... #32784\n---\n&Info... #32770\nObject Info... #32793\n"},
        {"light sets, viewings, shadows and reflections by their bits",
         [](player::ContextMenuState& s) {
             // 0x20000 without 0x40000 shows Shadows but not smooth Shadows. Bit 0x20 is set too,
             // yet no animations exist, so that item is present but grey.
             s.mask = 0x20 | 0x8000 | 0x10000 | 0x20000 | 0x80000;
             s.hasLightSets = true;
             // Light sets count from 0, so 1 marks Night, and the mark is a radio dot instead of a
             // check.
             s.currentLightSet = 1;
             // Viewings are numbered from 29000 in list order.
             s.viewings = {"Front", "Top"};
             s.reflectionsOn = true;
         },
         "Point of view\n  Front #29000\n  Top #29001\nStart &animation [grey] #28000\n---\nShadows #32794\n"
         "Reflections [checked] #32796\nTime/View\n  Day #32797\n  Night [radio] #32798\n  Variable #32799\n"
         "---\n&Info... #32770\nObject Info... #32793\n"},
        {"without shadow support both shadow items go; without a link the object info is grey",
         [](player::ContextMenuState& s) {
             s.mask = 0x20000 | 0x40000;
             // Missing support outweighs the mask: both shadow bits are set, yet the items vanish
             // along with their separator, whereas a missing link merely greys its item.
             s.shadowSupport = false;
             s.linkAddress = false;
         },
         "&Info... #32770\nObject Info... [grey] #32793\n"},
        {"the 2D item reads the host's names",
         [](player::ContextMenuState& s) {
             s.mask = 0x1000;
             // While the preview is shown the item leads back to 3D and takes the host's name for
             // it instead of the text from the resource.
             s.previewShown = true;
             s.menuNameFor3D = "Back to 3D";
         },
         "Back to 3D #32791\n---\n&Info... #32770\nObject Info... #32793\n"},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh state, so nothing one case sets can reach the next.
        player::ContextMenuState s = Rich();
        c.adapt(s);
        EXPECT_EQ(Built(s), c.expected) << c.what;
    }
}

TEST_F(ContextMenuTest, LanguagePopupCarriesTheCodesWithTheCurrentChecked) {
    player::ContextMenuState s = Rich();
    s.mask = 0x800;
    s.languageMenu = true;
    s.language = "DE";
    std::string expected = "General &settings... #32784\nLanguage\n";
    // The command number is 1400 plus the position in the code table. The check mark is expected
    // at position 6, so this test relies on DE standing there and has to change if the table is
    // reordered.
    for (size_t i = 0; i < player::kMenuLanguageCount; ++i)
        expected += std::string("  ") + player::kMenuLanguageCodes[i] + (i == 6 ? " [checked]" : "") + " #" +
                    std::to_string(1400 + i) + "\n";
    expected += "---\n&Info... #32770\nObject Info... #32793\n";
    EXPECT_EQ(Built(s), expected);
}

TEST_F(ContextMenuTest, GermanMenuAndKeyNamesOfTheKeyboardLayout) {
    // The US layout as the process starts.
    player::KeyNames names = player::FetchKeyNames();
    EXPECT_EQ(names.home, "Home");
    EXPECT_EQ(names.f2, "F2");
    // A German layout names Home "Pos1"; the menu in German carries it after the tab.
    ASSERT_NE(LoadKeyboardLayoutA("00000407", KLF_ACTIVATE), nullptr);
    names = player::FetchKeyNames();
    EXPECT_EQ(names.home, "Pos1");
    EXPECT_EQ(names.f2, "F2");
    // A control fetches them with its first menu and keeps them.
    auto control = NewControl();
    // The first request for the menu state fetches the names, so it has to happen while the German
    // layout is active. After the switch back to the US layout the same control still answers
    // Pos1, which shows that it does not fetch again.
    EXPECT_EQ(Ctrl(control)->MenuState().keys.home, "Pos1");
    LoadKeyboardLayoutA("00000409", KLF_ACTIVATE);
    EXPECT_EQ(Ctrl(control)->MenuState().keys.home, "Pos1");
    control.Reset();
    SetThreadUILanguage(0x0407);
    player::ContextMenuState s = Rich();
    // 0x1 is the item for showing all and 0x2000 the walk-through, the two whose texts carry a key
    // name after the tab.
    s.mask = 0x1 | 0x2000;
    // These names were fetched under the German layout; the layout has been switched back since,
    // but the copy is unaffected.
    s.keys = names;
    EXPECT_EQ(Built(s), "&Alles zeigen\\tPos1 #32789\n---\n&Begehen\\tF2 #32792\n---\n&Info... #32770\n"
                        "Objektinfo... #32793\n");
    // Without user32 (or its functions) Home is one blank and the texts stay as the menu has them.
    platform::win32::SetModuleAbsent("user32", true);
    names = player::FetchKeyNames();
    EXPECT_EQ(names.home, " ");
    EXPECT_EQ(names.f2, "");
    // A single blank and an empty name both count as no name here: the menu keeps the Home and F2
    // of its own texts instead of showing nothing after the tab.
    s.keys = names;
    SetThreadUILanguage(0x0409);
    EXPECT_EQ(Built(s), "Show &all\\tHome #32789\n---\n&Walk through\\tF2 #32792\n---\n&Info... "
                        "#32770\nObject Info... #32793\n");
}

TEST_F(ContextMenuTest, ShortcutTextReplacesWhatFollowsTheFirstTab) {
    // Everything after the first tab goes, further tabs included. A text without a tab stays as it
    // is, and so does one that begins with a tab and has no label before it.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {{"Show &all\tHome", "Show &all\tPos1"},
                 {"Two\tTabs\tHere", "Two\tPos1"},
                 {"No tab", "No tab"},
                 {"\tTab first", "\tTab first"}};
    for (const auto& c : cases) {
        HMENU menu = CreatePopupMenu();
        AppendMenuA(menu, MF_STRING, 7, c.text);
        player::SetMenuItemShortcutText(menu, 7, "Pos1");
        char text[64] = {};
        GetMenuStringA(menu, 7, text, sizeof text, MF_BYCOMMAND);
        EXPECT_STREQ(text, c.expected) << c.text;
        DestroyMenu(menu);
    }
}

// The commands handled here, on a control without a window.
TEST_F(ContextMenuTest, CommandsChangeTheControlsSettings) {
    auto control = NewControl();
    player::CPreviewCtrl* c = Ctrl(control);
    const struct {
        WORD mode;
        LONG displayMode;
    } modes[] = {{32774, 0}, {32775, 1}, {32776, 2}, {32773, 3}, {32777, 4}, {32778, 5}};
    // The table runs in the order of the modes, not of the command numbers. It ends with mode 5,
    // which the menu state at the end of this test still expects.
    for (const auto& m : modes) {
        EXPECT_TRUE(c->ContextMenuCommand(m.mode));
        wq5DisplayMode mode{};
        control->get_DisplayMode(&mode);
        EXPECT_EQ(mode, m.displayMode) << m.mode;
    }
    // Languages by position; numbers past the codes do nothing.
    BSTR language = nullptr;
    // 1404 - 1400 is position 4, the code CN.
    EXPECT_TRUE(c->ContextMenuCommand(1404));
    control->get_Language(&language);
    EXPECT_EQ(std::u16string(language), u"CN");
    SysFreeString(language);
    EXPECT_TRUE(c->ContextMenuCommand(1436));
    // The command still counts as handled although there is no code at position 37; the language
    // stays XY from position 36.
    EXPECT_TRUE(c->ContextMenuCommand(1437));
    control->get_Language(&language);
    EXPECT_EQ(std::u16string(language), u"XY");
    SysFreeString(language);
    // Toggles through the control's properties.
    VARIANT_BOOL on = VARIANT_FALSE;
    // Commands of this kind invert the present value, so expecting true afterwards also relies on
    // a new control starting with it off.
    EXPECT_TRUE(c->ContextMenuCommand(32790));
    control->get_KeepSpinning(&on);
    EXPECT_EQ(on, VARIANT_TRUE);
    EXPECT_TRUE(c->ContextMenuCommand(32792));
    control->get_Walkthrough(&on);
    EXPECT_EQ(on, VARIANT_TRUE);
    // Filter switches the smoothed display and stores it for the next start.
    control->get_Filter(&on);
    // The starting value is not assumed but read, and the checks compare against it.
    const bool before = on != 0;
    EXPECT_TRUE(c->ContextMenuCommand(32788));
    control->get_Filter(&on);
    EXPECT_EQ(on != 0, !before);
    EXPECT_EQ(player::GetSettingDoAntialiasing(), before ? 0u : 1u);
    // The second switch also puts the stored setting back to its value from before the first, so
    // the test does not leave it inverted.
    EXPECT_TRUE(c->ContextMenuCommand(32788));
    EXPECT_EQ(player::GetSettingDoAntialiasing(), before ? 1u : 0u);
    // Numbers the menu does not carry are left to others.
    EXPECT_FALSE(c->ContextMenuCommand(40000));
    EXPECT_FALSE(c->ContextMenuCommand(12345));
    // The menu state follows: the walk-through item is checked, the display mode is the last one.
    const player::ContextMenuState state = c->MenuState();
    EXPECT_TRUE(state.walkThrough);
    EXPECT_TRUE(state.autoRotation);
    EXPECT_EQ(state.displayMode, 5);
    EXPECT_EQ(state.language, "XY");
    player::ReleaseModuleEngine();
}

TEST_F(ContextMenuTest, MenuStateReadsEnabledMenusAndPopupSwitch) {
    auto control = NewControl();
    player::CPreviewCtrl* c = Ctrl(control);
    control->put_EnabledMenus(0x1234);
    EXPECT_EQ(c->MenuState().mask, 0x1234);
    // The switch hides the mask set above: the state reports 0, which leaves the items that have
    // no bit.
    control->put_PopupMenuEnabled(VARIANT_FALSE);
    EXPECT_EQ(c->MenuState().mask, 0);
    // The setting is stored outside the control and read whenever the state is made, so the same
    // control follows both changes.
    player::SetSettingLanguageMenu(1);
    EXPECT_TRUE(c->MenuState().languageMenu);
    player::SetSettingLanguageMenu(0);
    EXPECT_FALSE(c->MenuState().languageMenu);
    player::ReleaseModuleEngine();
}

// The name members without a current object and with one the object constructor made.
TEST_F(ContextMenuTest, SubObjectAndLogicalNames) {
    // Declared before the interface pointers and therefore destroyed after them, even when a
    // failed ASSERT leaves the test early: objects are released first and the engine stops last.
    struct EngineStop {
        ~EngineStop() {
            player::ReleaseModuleEngine();
            wq5test::StopEngine();
        }
    } stop;
    auto control = NewControl();
    LONG count = -1;
    BSTR name = nullptr;
    EXPECT_EQ(control->SubObjectCount(&count), E_FAIL);
    EXPECT_EQ(control->GetSubObjectName(0, nullptr, &name), E_FAIL);
    // The null pointer is reported although there is no current object either, so the argument
    // check comes first.
    EXPECT_EQ(control->SubObjectCount(nullptr), E_POINTER);
    EXPECT_EQ(control->GetObjectLogName(0, nullptr), E_POINTER);
    // An unknown object is no error here, unlike in the subobject calls above: the call succeeds
    // with an empty text.
    ASSERT_EQ(control->GetObjectLogName(3, &name), S_OK);
    EXPECT_EQ(SysStringLen(name), 0u);
    SysFreeString(name);

    platform::com::ComPtr<IWQ5ObjectConstructor> constructor;
    ASSERT_EQ(control->CreateObjectConstructor(nullptr, constructor.GetAddressOf()), S_OK);
    platform::com::ComPtr<IWQ5Material> red;
    ASSERT_EQ(control->SimpleMaterial(1, 1, 0, 0, VARIANT_FALSE, red.GetAddressOf()), S_OK);
    VARIANT material;
    VariantInit(&material);
    material.vt = VT_DISPATCH;
    // Borrows the pointer without adding a reference, and the variant is never cleared, so red has
    // to stay alive during the call.
    material.pdispVal = red.Get();
    ASSERT_EQ(constructor->AddSphere(material, 0, 0, 0, 4, 4, 1, 0, 0), S_OK);
    Bstr de("DE"), en("EN"), none(""), kugel("Kugel"), ball("Ball"), title("Ball object");
    VARIANT_BOOL ok = VARIANT_FALSE;
    ASSERT_EQ(constructor->SetSubObjectName(0, de.value, kugel.value, &ok), S_OK);
    ASSERT_EQ(constructor->SetSubObjectName(0, en.value, ball.value, &ok), S_OK);
    LONG index = -1;
    ASSERT_EQ(constructor->Finish(title.value, 0, &index), S_OK);
    ASSERT_GE(index, 0);
    // The subobject members work on the current object; without this step they would go on
    // answering E_FAIL.
    ASSERT_EQ(control->put_CurrentObject(index), S_OK);

    EXPECT_EQ(control->SubObjectCount(&count), S_OK);
    EXPECT_EQ(count, 1);
    const struct {
        const char16_t* language;
        const char16_t* expected;
    } names[] = {{u"DE", u"Kugel"}, {u"EN", u"Ball"}, {u"", u"Kugel"}};
    // An empty language means the control's own, so with DE set here the last row expects Kugel.
    ASSERT_EQ(control->put_Language(de.value), S_OK);
    for (const auto& n : names) {
        Bstr language(platform::com::Utf16ToUtf8(n.language));
        ASSERT_EQ(control->GetSubObjectName(0, language.value, &name), S_OK);
        EXPECT_EQ(std::u16string(name), n.expected) << platform::com::Utf16ToUtf8(n.language);
        SysFreeString(name);
    }
    // The logical name is the model's; none gives an empty text.
    ASSERT_EQ(control->GetObjectLogName(index, &name), S_OK);
    EXPECT_EQ(SysStringLen(name), 0u);
    SysFreeString(name);
    Model_* model = nullptr;
    ASSERT_EQ(ObjectGetModel(Ctrl(control)->Objects().Find(index)->object, &model), S_OK);
    // Changes the model directly, past the control. The next call returns the new name, so the
    // control reads it from the model and keeps no copy from the earlier empty answer.
    model->SetName("Ball 4711");
    QVReleaseModel(&model);
    ASSERT_EQ(control->GetObjectLogName(index, &name), S_OK);
    EXPECT_EQ(std::u16string(name), u"Ball 4711");
    SysFreeString(name);

    // Subobject numbers with gaps: the count reaches past the highest, so that every number a
    // part carries can be asked for by name; numbers without a name give an empty one.
    ASSERT_EQ(ObjectGetModel(Ctrl(control)->Objects().Find(index)->object, &model), S_OK);
    ASSERT_GE(model->PartCount(), 1);
    const int32_t firstSource = model->parts[0].sourceIndex;
    // The count is the highest number plus one: 4 gives 5 even when there is a single part, and 0
    // gives 1. With -1 on each part, their positions count instead, which gives the number of
    // parts.
    const struct {
        int32_t source;
        LONG count;
    } gaps[] = {{4, 5}, {0, 1}, {-1, model->PartCount()}}; // a part without a number stands for itself
    for (const auto& gap : gaps) {
        for (auto& part : model->parts)
            part.sourceIndex = gap.source;
        EXPECT_EQ(control->SubObjectCount(&count), S_OK);
        EXPECT_EQ(count, gap.count) << gap.source;
    }
    // The loop above left -1 everywhere; now the first part carries 4, while the names set through
    // the constructor still belong to number 0.
    model->parts[0].sourceIndex = 4;
    // 1 and 3 lie in the gap, 4 is carried by a part but has no name, and -1 is below the range.
    // Each succeeds with an empty text instead of an error.
    for (LONG missing : {1L, 3L, 4L, -1L}) {
        ASSERT_EQ(control->GetSubObjectName(missing, en.value, &name), S_OK);
        EXPECT_EQ(SysStringLen(name), 0u) << missing;
        SysFreeString(name);
    }
    // Names are looked up by number and not by part, so number 0 still gives Ball although the
    // first part now carries 4.
    ASSERT_EQ(control->GetSubObjectName(0, en.value, &name), S_OK);
    EXPECT_EQ(std::u16string(name), u"Ball");
    SysFreeString(name);
    // Puts the number saved at the start back on the parts before the model is released, as the
    // control's object still uses the same model.
    for (auto& part : model->parts)
        part.sourceIndex = firstSource;
    QVReleaseModel(&model);
    constructor.Reset();
    control.Reset();
}

} // namespace

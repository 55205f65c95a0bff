// The control's small dialogs answered as a user would: the about box and its links, the
// background, the display-problem notice, the object address and the general settings; each is
// painted to a snapshot, and every text fits in each of the 13 languages.
#include "tests/player/dialogs/dialog_fixture.h"

#include "platform/comdlg32/commdlg.h"
#include "platform/shell32/shlobj.h"
#include "platform/win32/launch.h"
#include "platform/win32/locale.h"
#include "player/control/small_dialogs.h"
#include "tests/support/temp_dir.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using namespace dialogtest;
using namespace player;

// --- About

HWND FindLink(HWND dialog, const std::string& text) {
    // Walks the direct children in window order and gives the first match, or null where no child
    // matches, so a caller must check the result before it sends messages to it.
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char kind[32] = {};
        GetClassNameA(child, kind, sizeof kind);
        // The class has to match as well as the text: the link test casts the found window's user
        // data to CUrlButton, which a plain label with the same words would not carry.
        if (std::string(kind) == "WQ5UrlButton" && WindowText(child) == text) return child;
    }
    return nullptr;
}

TEST_F(DialogTest, TheAboutBoxShowsTheMakersLinksOnWhiteAndIsDraggedFromAnywhere) {
    CAboutDlg about;
    // These start at the values the expectations below reject, so a script that did not run fails
    // the test instead of passing it.
    bool caption = false, white = false, draggingAfterPress = false, normalAfterHitTest = false;
    HWND name = nullptr, address = nullptr;
    Answer({{"Info", [&](HWND dialog) {
                 name = FindLink(dialog, "Halvik");
                 address = FindLink(dialog, "www.wq5.invalid");
                 // HTCAPTION as the answer for a point inside the dialog makes Windows treat a
                 // press there as one on a title bar, which is what lets the box be dragged by its
                 // body.
                 caption = SendMessageA(dialog, WM_NCHITTEST, 0, MAKELPARAM(5, 5)) == HTCAPTION;
                 // WM_CTLCOLORSTATIC carries a device context in its WPARAM, so a real one is
                 // borrowed for the call and given back after it. Stock brushes are shared
                 // handles, so comparing handles is enough to recognise the white one.
                 HDC dc = GetDC(dialog);
                 white = SendMessageA(dialog, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), 0) ==
                         reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
                 ReleaseDC(dialog, dc);
                 // The order matters: the press has to put the box into its dragging state before
                 // the next hit test can be seen to end it. Both states are read while the box is
                 // still open.
                 SendMessageA(dialog, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(5, 5));
                 draggingAfterPress = about.Dragging();
                 SendMessageA(dialog, WM_NCHITTEST, 0, MAKELPARAM(5, 5));
                 normalAfterHitTest = !about.Dragging();
                 drv::SaveSnapshot(dialog, "player_dialog_about");
                 // The click is sent, not posted, so the dialog has handled OK by the time the
                 // script returns, and DoModal gives IDOK.
                 ClickItem(dialog, IDOK);
             }}});
    EXPECT_EQ(about.DoModal(nullptr), IDOK);
    EXPECT_NE(name, nullptr);
    EXPECT_NE(address, nullptr);
    EXPECT_TRUE(caption);
    EXPECT_TRUE(white);
    EXPECT_TRUE(draggingAfterPress);
    EXPECT_TRUE(normalAfterHitTest);
    // Both links go to the maker's site, in the about box's colours.
    EXPECT_EQ(about.NameLink().Address(), "http://www.wq5.invalid");
    EXPECT_EQ(about.AddressLink().Address(), "http://www.wq5.invalid");
    EXPECT_EQ(about.NameLink().NormalColour(), 0xE06000u);
    EXPECT_EQ(about.NameLink().HoverColour(), 0x800080u);
    EXPECT_TRUE(platform::win32::Launches().empty());
}

// A click on a link opens the maker's site through the shell (recorded, not run) and ends the box
// with Cancel; a press beside the link's text does neither.
TEST_F(DialogTest, AClickedLinkOpensTheSiteAndEndsTheAboutBox) {
    // Both start as the opposite of what is expected, so leaving the script early shows up as a
    // failure below.
    bool hoveredBeside = true, hoveredOnText = false;
    Answer({{"Info", [&](HWND dialog) {
                 HWND link = FindLink(dialog, "Halvik");
                 // A failed ASSERT inside the script returns from the lambda only. The test body
                 // goes on with its own checks after the dialog.
                 ASSERT_NE(link, nullptr);
                 RECT r{};
                 GetClientRect(link, &r);
                 // The link window keeps the address of its CUrlButton in its user data. The
                 // pointer is used here only while the dialog is open.
                 auto* button = reinterpret_cast<CUrlButton*>(GetWindowLongPtrA(link, GWLP_USERDATA));
                 // Two pixels from the right edge is still inside the control but past the end of
                 // its text, while {3, 4} further down lies on the text. The pair shows that the
                 // text, and not the control's rectangle, is what reacts.
                 drv::MoveMouse(link, {r.right - 2, 4});
                 hoveredBeside = button->Hovering();
                 drv::Click(link, {r.right - 2, 4});
                 // This has to be checked before the click on the text, which adds a launch of its
                 // own and would hide one made by the click beside it.
                 EXPECT_TRUE(platform::win32::Launches().empty());
                 drv::MoveMouse(link, {3, 4});
                 hoveredOnText = button->Hovering();
                 drv::SaveSnapshot(dialog, "player_dialog_about_hover");
                 // The script presses neither OK nor Cancel, so the IDCANCEL expected below can
                 // come only from this click.
                 drv::Click(link, {3, 4});
             }}});
    EXPECT_EQ(ShowAboutDialog(nullptr), IDCANCEL);
    EXPECT_FALSE(hoveredBeside);
    EXPECT_TRUE(hoveredOnText);
    // An ASSERT, because the two lines after it index the first launch and must not run on an
    // empty list.
    ASSERT_EQ(platform::win32::Launches().size(), 1u);
    EXPECT_EQ(platform::win32::Launches()[0].verb, "open");
    EXPECT_EQ(platform::win32::Launches()[0].file, "http://www.wq5.invalid");
}

// --- Background

struct BackgroundState {
    OLE_COLOR colour;
    // In the cases below 0 goes with the transparent radio and 1 with the monochrome, picture and
    // tiled ones.
    wq5BackStyle style;
    std::string url;
    // In the cases below 1 is the single picture and 2 the tiled one, while 0 is what remains when
    // no picture is set.
    wq5BackPicModes mode;
    LONG x, y;
};

// Writes all six properties, so a case inherits nothing from the one before it on the same
// control. A failed ASSERT leaves this helper only, and the calling test carries on.
void SetBackground(IWQ5Player* control, const BackgroundState& s) {
    ASSERT_EQ(control->put_BackColor(s.colour), S_OK);
    ASSERT_EQ(control->put_BackStyle(s.style), S_OK);
    // The control gets the string as an input, so it stays the caller's and is freed here after
    // the call.
    BSTR url = Bstr(s.url);
    ASSERT_EQ(control->put_BackPictureURL(url), S_OK);
    SysFreeString(url);
    ASSERT_EQ(control->put_BackPicMode(s.mode), S_OK);
    ASSERT_EQ(control->put_BackPicOffsetX(s.x), S_OK);
    ASSERT_EQ(control->put_BackPicOffsetY(s.y), S_OK);
}

// The getters' results are not checked. The state starts zeroed, so a getter that writes nothing
// leaves 0, or an empty address, for the comparison to catch.
BackgroundState GetBackground(IWQ5Player* control) {
    BackgroundState s{};
    control->get_BackColor(&s.colour);
    control->get_BackStyle(&s.style);
    BSTR url = nullptr;
    control->get_BackPictureURL(&url);
    // The getter hands over a string the caller owns. Text copies it and frees it, and turns a
    // null one into an empty string.
    s.url = Text(url);
    control->get_BackPicMode(&s.mode);
    control->get_BackPicOffsetX(&s.x);
    control->get_BackPicOffsetY(&s.y);
    return s;
}

// Separate EXPECTs report every property that differs, not just the first. The caller's
// SCOPED_TRACE tells which case it was.
void ExpectBackground(const BackgroundState& actual, const BackgroundState& expected) {
    EXPECT_EQ(actual.colour, expected.colour);
    EXPECT_EQ(actual.style, expected.style);
    EXPECT_EQ(actual.url, expected.url);
    EXPECT_EQ(actual.mode, expected.mode);
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
}

// What the dialog shows for the control's background, and Cancel after clicking through every
// radio leaves every property as it was.
TEST_F(DialogTest, TheBackgroundDialogShowsTheControlsBackgroundAndCancelLeavesIt) {
    const std::string picture = "file:///pictures/wood.jpg";
    struct Case {
        const char* name;
        BackgroundState state;
        int checked;
        // The picture radios depend on there being a picture, the offsets on the tiled radio being
        // checked. The transparent case tells them apart: its picture keeps the radios enabled,
        // but its offsets are disabled despite mode 2.
        bool pictureRadios, offsets;
    } cases[] = {
        {"file:// alone",
         {0x00FF00, wq5BackStyle(1), "file://", wq5BackPicModes(2), 3, 4},
         kBackMonochrome,
         false,
         false},
        {"no picture",
         {0x00FF00, wq5BackStyle(1), "", wq5BackPicModes(0), 0, 0},
         kBackMonochrome,
         false,
         false},
        {"picture",
         {0x0000FF, wq5BackStyle(1), picture, wq5BackPicModes(1), 0, 0},
         kBackPicture,
         true,
         false},
        {"tiled", {0x0000FF, wq5BackStyle(1), picture, wq5BackPicModes(2), -12, 40}, kBackTiled, true, true},
        {"transparent",
         {0x0000FF, wq5BackStyle(0), picture, wq5BackPicModes(2), 1, 2},
         kBackTransparent,
         true,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetBackground(v1_.Get(), c.state);
        // Read back from the control instead of taken from the case, so that only a change made by
        // the dialog can fail the comparison at the end.
        const BackgroundState before = GetBackground(v1_.Get());
        int checked = 0;
        bool pictureRadios = false, offsets = false;
        std::string x, y;
        Answer({{"Background", [&](HWND dialog) {
                     // Relies on the radio ids being consecutive from kBackTransparent to
                     // kBackTiled. With none checked the result stays 0, and with several the
                     // highest id wins.
                     for (int id = kBackTransparent; id <= kBackTiled; ++id)
                         if (Checked(dialog, id)) checked = id;
                     pictureRadios = Enabled(dialog, kBackPicture) && Enabled(dialog, kBackTiled);
                     offsets = Enabled(dialog, kBackOffsetX) && Enabled(dialog, kBackOffsetY) &&
                               Enabled(dialog, kBackOffsetLabel);
                     x = ItemText(dialog, kBackOffsetX);
                     y = ItemText(dialog, kBackOffsetY);
                     // One case has its offsets enabled, the tiled one, so a single picture is
                     // written under this name.
                     if (c.offsets) drv::SaveSnapshot(dialog, "player_dialog_background");
                     // The tiled radio is clicked only where it is expected to be enabled.
                     // Together with monochrome and an offset of 99, which no case uses, the
                     // dialog then differs from the control before Cancel.
                     if (c.pictureRadios) ClickItem(dialog, kBackTiled);
                     ClickItem(dialog, kBackMonochrome);
                     SetDlgItemTextA(dialog, kBackOffsetX, "99");
                     ClickItem(dialog, IDCANCEL);
                 }}});
        EXPECT_EQ(ShowBackgroundDialog(nullptr, v1_.Get()), IDCANCEL);
        EXPECT_EQ(checked, c.checked);
        EXPECT_EQ(pictureRadios, c.pictureRadios);
        EXPECT_EQ(offsets, c.offsets);
        // The offsets are shown as signed decimals even where their fields are disabled: the first
        // case shows 3 and 4 under monochrome, the tiled one -12 and 40.
        EXPECT_EQ(x, std::to_string(c.state.x));
        EXPECT_EQ(y, std::to_string(c.state.y));
        ExpectBackground(GetBackground(v1_.Get()), before);
    }
}

TEST_F(DialogTest, OnlyTheTiledRadioEnablesTheOffsets) {
    // The start has a picture, without which the picture and tiled radios would be disabled, and
    // it is not tiled, so the first click has to switch the offsets on.
    SetBackground(v1_.Get(), {0, wq5BackStyle(1), "file:///pictures/wood.jpg", wq5BackPicModes(1), 0, 0});
    std::vector<std::pair<int, bool>> seen;
    Answer({{"Background", [&](HWND dialog) {
                 // Tiled comes twice so that both ways of leaving it, to the single picture and to
                 // monochrome, are seen to disable the offsets.
                 for (const int id : {kBackTiled, kBackPicture, kBackTiled, kBackMonochrome}) {
                     ClickItem(dialog, id);
                     // True means that all five items are in the state this radio calls for, not
                     // that they are enabled. After kBackPicture it is true when every one of them
                     // is disabled, which is why the expected list holds nothing but true.
                     bool all = true;
                     for (const int item : {kBackOffsetLabel, kBackOffsetXLabel, kBackOffsetYLabel,
                                            kBackOffsetX, kBackOffsetY})
                         all = all && Enabled(dialog, item) == (id == kBackTiled);
                     seen.emplace_back(id, all);
                 }
                 ClickItem(dialog, IDCANCEL);
             }}});
    ShowBackgroundDialog(nullptr, v1_.Get());
    const std::vector<std::pair<int, bool>> expected{
        {kBackTiled, true}, {kBackPicture, true}, {kBackTiled, true}, {kBackMonochrome, true}};
    EXPECT_EQ(seen, expected);
}

// OK writes what the dialog shows: the radio, the offsets (non-numbers read as 0), a colour from
// the colour dialog, a picture from the open dialog.
TEST_F(DialogTest, TheBackgroundDialogWritesTheChoiceOnOk) {
    wq5test::TempDir dir;
    const std::string file = (dir.path() / "wood.jpg").string();
    // The stream is a temporary, so the file is written and closed by the end of this statement,
    // before the open dialog looks for it. The content is no real picture; the test follows the
    // file's address alone.
    std::ofstream(file) << "jpeg";
    struct Case {
        const char* name;
        BackgroundState state;
        // Runs once the dialog is open and before the script presses OK. The colour and file
        // dialogs it opens run and close within it.
        std::function<void(HWND)> act;
        BackgroundState expected;
    } cases[] = {
        {"tiled with offsets",
         {0x0000FF, wq5BackStyle(1), "file:///p.jpg", wq5BackPicModes(1), 0, 0},
         [](HWND d) {
             // The number is read from the start of the text, past leading spaces, up to the first
             // character that does not belong to it: "  -17px" gives -17, and "abc", which has no
             // digits, gives 0.
             ClickItem(d, kBackTiled);
             SetDlgItemTextA(d, kBackOffsetX, "  -17px");
             SetDlgItemTextA(d, kBackOffsetY, "abc");
         },
         {0x0000FF, wq5BackStyle(1), "file:///p.jpg", wq5BackPicModes(2), -17, 0}},
        {"monochrome drops the picture",
         {0x0000FF, wq5BackStyle(1), "file:///p.jpg", wq5BackPicModes(2), 5, 6},
         [](HWND d) { ClickItem(d, kBackMonochrome); },
         {0x0000FF, wq5BackStyle(1), "", wq5BackPicModes(0), 5, 6}},
        {"a chosen colour checks monochrome",
         {0x0000FF, wq5BackStyle(1), "file:///p.jpg", wq5BackPicModes(1), 0, 0},
         [](HWND d) { ClickItem(d, kBackSelectColour); },
         {RGB(10, 20, 30), wq5BackStyle(1), "", wq5BackPicModes(0), 0, 0}},
        {"a loaded picture",
         {0x0000FF, wq5BackStyle(1), "", wq5BackPicModes(0), 0, 0},
         [](HWND d) { ClickItem(d, kBackLoadImage); },
         {0x0000FF, wq5BackStyle(1), "file://" + file, wq5BackPicModes(1), 0, 0}},
        {"a loaded picture tiled",
         {0x0000FF, wq5BackStyle(1), "", wq5BackPicModes(0), 0, 0},
         [](HWND d) {
             // The order matters, since this case starts without a picture and the tiled radio is
             // disabled until one is loaded. Loading alone gives mode 1, as the case above shows,
             // and the second click turns that into 2.
             ClickItem(d, kBackLoadImage);
             ClickItem(d, kBackTiled);
         },
         {0x0000FF, wq5BackStyle(1), "file://" + file, wq5BackPicModes(2), 0, 0}},
        {"a loaded picture then monochrome",
         {0x0000FF, wq5BackStyle(1), "", wq5BackPicModes(0), 0, 0},
         [](HWND d) {
             // Monochrome after loading discards the picture just chosen, so OK writes an empty
             // address and mode 0, not the file.
             ClickItem(d, kBackLoadImage);
             ClickItem(d, kBackMonochrome);
         },
         {0x0000FF, wq5BackStyle(1), "", wq5BackPicModes(0), 0, 0}},
        {"transparent stays transparent",
         {0x0000FF, wq5BackStyle(0), "", wq5BackPicModes(0), 0, 0},
         [](HWND) {},
         {0x0000FF, wq5BackStyle(0), "", wq5BackPicModes(0), 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetBackground(v1_.Get(), c.state);
        std::string openTitle, openFilter;
        bool monochromeAfterColour = false;
        // The loops nest: a click on the colour or load button starts a second modal loop inside
        // the first script, and Answer picks its script by the new window's title. The background
        // script goes on when that inner dialog has closed.
        Answer({{"Background",
                 [&](HWND dialog) {
                     c.act(dialog);
                     // Read between the action and OK, because the radio is gone once the dialog
                     // has closed.
                     if (std::string(c.name) == "a chosen colour checks monochrome")
                         monochromeAfterColour = Checked(dialog, kBackMonochrome);
                     ClickItem(dialog, IDOK);
                 }},
                {"Color",
                 [](HWND colour) {
                     // The three fields make up the RGB(10, 20, 30) that the case expects as the
                     // new background colour.
                     SetDlgItemInt(colour, COLOR_RED, 10, FALSE);
                     SetDlgItemInt(colour, COLOR_GREEN, 20, FALSE);
                     SetDlgItemInt(colour, COLOR_BLUE, 30, FALSE);
                     // Posted, so the dialog's own loop handles OK after this script has returned.
                     PostMessageA(colour, WM_COMMAND, IDOK, 0);
                 }},
                {"Load background image", [&](HWND open) {
                     openTitle = WindowText(open);
                     HWND filters = GetDlgItem(open, cmb1);
                     // CB_GETLBTEXT takes no buffer size, so the buffer has to be larger than the
                     // longest filter text.
                     char filter[128] = {};
                     SendMessageA(filters, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(filter));
                     openFilter = filter;
                     SetDlgItemTextA(open, edt1, file.c_str());
                     PostMessageA(open, WM_COMMAND, IDOK, 0);
                 }}});
        EXPECT_EQ(ShowBackgroundDialog(nullptr, v1_.Get()), IDOK);
        ExpectBackground(GetBackground(v1_.Get()), c.expected);
        // The flag is set in this case alone and stays false in the others, so it is checked only
        // here. The same goes for the open dialog's texts below, which are filled only where a
        // picture is loaded.
        if (std::string(c.name) == "a chosen colour checks monochrome") {
            EXPECT_TRUE(monochromeAfterColour);
        }
        if (std::string(c.name) == "a loaded picture") {
            EXPECT_EQ(openTitle, "Load background image");
            EXPECT_EQ(openFilter, "Image files (*.bmp, *.bms, *.jpg)");
        }
    }
}

// A cancelled colour or file dialog changes nothing.
TEST_F(DialogTest, CancelledColourAndFileDialogsChangeNothing) {
    // No property is left at zero, so a reset of any of them by a cancelled dialog would be
    // noticed.
    const BackgroundState state{0x0000FF, wq5BackStyle(1), "file:///p.jpg", wq5BackPicModes(2), 7, 8};
    SetBackground(v1_.Get(), state);
    // The two inner dialogs are deliberately left without a script, because Answer cancels a
    // dialog whose title it does not know.
    Answer({{"Background", [](HWND dialog) {
                 ClickItem(dialog, kBackSelectColour);
                 ClickItem(dialog, kBackLoadImage);
                 // A chosen colour would have moved the check to monochrome, so a check still on
                 // tiled shows that the cancelled one was not taken.
                 EXPECT_TRUE(Checked(dialog, kBackTiled));
                 ClickItem(dialog, IDOK);
             }}});
    EXPECT_EQ(ShowBackgroundDialog(nullptr, v1_.Get()), IDOK);
    // Shows that both inner dialogs really opened, in this order. Without it the unchanged
    // background would prove nothing.
    EXPECT_EQ(shown_, (std::vector<std::string>{"Background", "Color", "Load background image"}));
    ExpectBackground(GetBackground(v1_.Get()), state);
}

// --- Display problem

TEST_F(DialogTest, TheDisplayProblemDialogEditsItsTwoSettingsOnOkOnly) {
    struct Case {
        // The first setting is the reverse of its check box: 1 means the notice is shown, so "do
        // not show" starts unchecked. The second has the same sense as its box.
        DWORD dialogOn, indicate;
        bool clickDoNotShow, clickShowIcon;
        int button;
        DWORD dialogOnAfter, indicateAfter;
    } cases[] = {
        {1, 1, true, false, IDOK, 0, 1},
        // Unchecking "Do not show this message again" switches the notice on again.
        {0, 1, true, true, IDOK, 1, 0},
        {1, 0, true, true, IDCANCEL, 1, 0},
    };
    for (const Case& c : cases) {
        // Puts the two settings side by side as digits: 1 and 0 are traced as 10, 0 and 1 as 1.
        SCOPED_TRACE(c.dialogOn * 10 + c.indicate);
        SetSettingDlgOnDegradedDisplay(c.dialogOn);
        SetSettingIndicateDegradedDisplay(c.indicate);
        bool doNotShow = false, showIcon = false, hasIcon = false;
        Answer({{"Display Problem", [&](HWND dialog) {
                     doNotShow = Checked(dialog, kDegradedDoNotShow);
                     showIcon = Checked(dialog, kDegradedShowIcon);
                     hasIcon = SendDlgItemMessageA(dialog, kDegradedIcon, BM_GETIMAGE, IMAGE_BITMAP, 0) != 0;
                     // Only the first case has both settings on, so the picture is written once.
                     if (c.dialogOn && c.indicate) drv::SaveSnapshot(dialog, "player_dialog_display_problem");
                     if (c.clickDoNotShow) ClickItem(dialog, kDegradedDoNotShow);
                     if (c.clickShowIcon) ClickItem(dialog, kDegradedShowIcon);
                     // Press also covers a button the dialog does not have, by posting its
                     // command, so the Cancel case works either way.
                     Press(dialog, c.button);
                 }}});
        EXPECT_EQ(ShowDegradedDisplayDialog(nullptr), c.button);
        EXPECT_EQ(doNotShow, c.dialogOn == 0);
        EXPECT_EQ(showIcon, c.indicate != 0);
        EXPECT_TRUE(hasIcon);
        // Drops the values held in memory, so the getters below have to read what was stored and
        // not what the dialog left behind.
        ForgetSettings();
        EXPECT_EQ(GetSettingDlgOnDegradedDisplay(), c.dialogOnAfter);
        EXPECT_EQ(GetSettingIndicateDegradedDisplay(), c.indicateAfter);
    }
}

// A degraded frame's notice shows once per control, and only while the setting asks for it.
TEST_F(DialogTest, TheDegradedNoticeShowsOncePerControlWhileTheSettingIsOn) {
    auto* ctrl = static_cast<CPreviewCtrl*>(control_.Get());
    Answer({{"Display Problem", [](HWND dialog) { ClickItem(dialog, IDOK); }}});
    // A call while the setting is off must not use up the control's one notice: the first call
    // after switching it on still has to show it.
    SetSettingDlgOnDegradedDisplay(0);
    ctrl->ShowDegradedNotice();
    EXPECT_TRUE(shown_.empty());
    SetSettingDlgOnDegradedDisplay(1);
    ctrl->ShowDegradedNotice();
    ctrl->ShowDegradedNotice();
    EXPECT_EQ(shown_, std::vector<std::string>{"Display Problem"});
    EXPECT_TRUE(ctrl->DegradedNoticeShown());
    ComPtr<IWQ5Player2> other;
    ASSERT_EQ(platform::atl::CreateInstance<CPreviewCtrl>(nullptr, IID_IWQ5Player2,
                                                          reinterpret_cast<void**>(other.GetAddressOf())),
              S_OK);
    // A second control shows its own notice although the first has had its turn, so the "once" is
    // kept per control and not for the whole program.
    static_cast<CPreviewCtrl*>(other.Get())->ShowDegradedNotice();
    EXPECT_EQ(shown_, (std::vector<std::string>{"Display Problem", "Display Problem"}));
}

// The notice opens without the user asking, so in a program nobody answers (no display, no script,
// or a script that leaves it open) it must end by itself instead of holding the program. A watchdog ends a
// notice that waits and fails the test.
TEST_F(DialogTest, AnUnansweredDegradedNoticeEndsByItself) {
    for (const bool scripted : {false, true}) {
        SCOPED_TRACE(scripted ? "a script that leaves it open" : "no script");
        // A fresh control for each round, because one that has shown its notice would not show it
        // again and the second round would test nothing.
        ComPtr<IWQ5Player2> control;
        ASSERT_EQ(platform::atl::CreateInstance<CPreviewCtrl>(
                      nullptr, IID_IWQ5Player2, reinterpret_cast<void**>(control.GetAddressOf())),
                  S_OK);
        SetSettingDlgOnDegradedDisplay(1);
        std::vector<std::string> shown;
        if (scripted) {
            // Set directly and not through Answer, which would cancel a dialog without a script.
            // This one notes the title and returns, leaving the notice open.
            drv::OnModalLoop(
                [&](const platform::user32::ModalLoop& loop) { shown.push_back(WindowText(loop.window)); });
        } else {
            drv::OnModalLoop(nullptr);
        }
        // Shared between the test's thread and the watchdog, hence atomic.
        std::atomic<bool> done{false}, rescued{false};
        std::thread watchdog([&] {
            // Waits up to 500 times 10 ms, about five seconds, in short steps so that it stops
            // soon after the notice has ended. A notice still open after that counts as waiting
            // for an answer.
            for (int i = 0; i < 500 && !done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (done) return;
            if (HWND dialog = FindWindowA(nullptr, "Display Problem")) {
                rescued = true;
                // Posted because the dialog belongs to the other thread: its loop takes the
                // command from its own queue and this thread does not wait for it.
                PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
            }
        });
        static_cast<CPreviewCtrl*>(control.Get())->ShowDegradedNotice();
        // Set before the join, which would otherwise sit out the rest of the five seconds even
        // though the notice has ended.
        done = true;
        // The join has to come before rescued is read and before the flags the thread refers to go
        // out of scope.
        watchdog.join();
        EXPECT_FALSE(rescued);
        EXPECT_EQ(shown, scripted ? std::vector<std::string>{"Display Problem"} : std::vector<std::string>{});
    }
}

// --- Object address

TEST_F(DialogTest, TheAddressDialogReplacesTheTextOnOkAndKeepsItOnCancel) {
    struct Case {
        const char* start;
        const char* typed;
        int button;
        const char* after;
    } cases[] = {
        {"house.z3q", "http://example.invalid/house.z3q", IDOK, "http://example.invalid/house.z3q"},
        {"house.z3q", "other.z3q", IDCANCEL, "house.z3q"},
        {"", "new.z3q", IDOK, "new.z3q"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The dialog gets the address of this string and may put another in its place. Whichever
        // is there afterwards is read and freed by Text.
        BSTR url = Bstr(c.start);
        std::string shown;
        Answer({{"HTML source code copied", [&](HWND dialog) {
                     shown = ItemText(dialog, kEditUrlText);
                     // True for the first case alone: the second ends with Cancel and the third
                     // starts empty.
                     if (c.button == IDOK && *c.start) drv::SaveSnapshot(dialog, "player_dialog_address");
                     SetDlgItemTextA(dialog, kEditUrlText, c.typed);
                     ClickItem(dialog, c.button);
                 }}});
        EXPECT_EQ(ShowEditUrlDialog(nullptr, &url), c.button);
        EXPECT_EQ(shown, c.start);
        EXPECT_EQ(Text(url), c.after);
    }
}

// OK keeps the whole address, however long (a long query, a data address), shown or typed.
TEST_F(DialogTest, TheAddressDialogKeepsALongAddressWhole) {
    // 41 characters and 3000 more make 3041, well beyond the 1024 bytes ItemText reads, so the
    // test compares the returned string and not the field's text.
    const std::string query = "http://example.invalid/objects/house.z3q?" + std::string(3000, 'q');
    // The long address reaches the field by two ways: as the dialog's starting text, confirmed
    // untouched, and typed over a short one.
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "typed" : "shown");
        BSTR url = Bstr(typed ? "house.z3q" : query);
        Answer({{"HTML source code copied", [&](HWND dialog) {
                     if (typed) SetDlgItemTextA(dialog, kEditUrlText, query.c_str());
                     ClickItem(dialog, IDOK);
                 }}});
        EXPECT_EQ(ShowEditUrlDialog(nullptr, &url), IDOK);
        EXPECT_EQ(Text(url), query);
    }
}

// CopyHtmlCode without an address asks through the address dialog; Cancel copies nothing.
TEST_F(DialogTest, TheHtmlCodeAsksForTheAddressThroughTheDialog) {
    std::string proposed;
    Answer({{"HTML source code copied", [&](HWND dialog) {
                 proposed = ItemText(dialog, kEditUrlText);
                 ClickItem(dialog, IDCANCEL);
             }}});
    BSTR url = Bstr("http://example.invalid/objects/house.z3q");
    ASSERT_EQ(control_->put_ObjectURL(url), S_OK);
    SysFreeString(url);
    // Cancel in the address dialog is no error to the caller: the method still answers S_OK.
    EXPECT_EQ(control_->CopyHtmlCode(wq5HtmlPlain, nullptr), S_OK);
    EXPECT_EQ(shown_, std::vector<std::string>{"HTML source code copied"});
    // The dialog proposes just the file name of the object's address, not the whole of it.
    EXPECT_EQ(proposed, "house.z3q");
}

// --- General settings

// The general settings a test starts from and the control's texture path; put_TexturePath's answer.
HRESULT StartGeneralSettings(IWQ5Player* control, const std::string& objectPath, DWORD saveWith,
                             DWORD autoSave, DWORD language) {
    SetSettingObjectPath(objectPath.c_str());
    // Unlike the control's own path set below, so a test can tell which of the two the dialog
    // shows.
    SetSettingTexturePath("/textures/setting");
    SetSettingSaveFilesWithDocument(saveWith);
    SetSettingAutoSave(autoSave);
    SetSettingLanguageMenu(language);
    BSTR path = Bstr("/textures/control");
    const HRESULT put = control->put_TexturePath(path);
    SysFreeString(path);
    // Returned instead of asserted here, since an ASSERT in a helper would not stop the test that
    // called it.
    return put;
}

// The general settings as stored, read again, and the control's texture path after the dialog.
void ExpectGeneralSettings(IWQ5Player* control, const std::string& objectPath, const std::string& texturePath,
                           DWORD saveWith, DWORD autoSave, DWORD language,
                           const std::string& controlTexture) {
    ForgetSettings();
    // Made into a string so that the contents are compared, whatever kind of text pointer the
    // getter gives.
    EXPECT_EQ(std::string(GetSettingObjectPath()), objectPath);
    EXPECT_EQ(std::string(GetSettingTexturePath()), texturePath);
    EXPECT_EQ(GetSettingSaveFilesWithDocument(), saveWith);
    EXPECT_EQ(GetSettingAutoSave(), autoSave);
    EXPECT_EQ(GetSettingLanguageMenu(), language);
    BSTR after = nullptr;
    control->get_TexturePath(&after);
    EXPECT_EQ(Text(after), controlTexture);
}

TEST_F(DialogTest, TheGeneralSettingsShowAndWriteTheSettingsAndTheTexturePath) {
    wq5test::TempDir dir;
    // The sub-folder has to exist before the browser opens, as the script picks it from the
    // browser's list.
    std::filesystem::create_directories(dir.path() / "objects" / "saved");
    const std::string objects = (dir.path() / "objects").string();
    ASSERT_EQ(StartGeneralSettings(v1_.Get(), objects, 1, 0, 1), S_OK);
    auto* ctrl = static_cast<CPreviewCtrl*>(control_.Get());
    // Replaces the folder choice for the texture path, so no window opens for it and the path need
    // not exist. The object path still goes through the real "Browse For Folder" dialog.
    ctrl->SetFolderBrowser([](HWND, const std::string&, std::string& folder) {
        folder = "/textures/browsed";
        return true;
    });
    std::string texture, objectPath, browsedTexture, browsedObject, folderTitle;
    // Each starts as the opposite of the setting stored above, 1, 0 and 1, so a box that was not
    // read fails its check.
    bool saveWith = false, autoSave = true, language = false;
    Answer({{"wq5 Player: General Settings",
             [&](HWND dialog) {
                 texture = ItemText(dialog, kSettingsTexturePath);
                 objectPath = ItemText(dialog, kSettingsObjectPath);
                 saveWith = Checked(dialog, kSettingsSaveWithDocument);
                 autoSave = Checked(dialog, kSettingsAutoSave);
                 language = Checked(dialog, kSettingsLanguageMenu);
                 drv::SaveSnapshot(dialog, "player_dialog_general_settings");
                 ClickItem(dialog, kSettingsBrowseTexturePath);
                 // The click returns only after the folder has been chosen, so the field can be
                 // read at once.
                 browsedTexture = ItemText(dialog, kSettingsTexturePath);
                 ClickItem(dialog, kSettingsBrowseObjectPath);
                 browsedObject = ItemText(dialog, kSettingsObjectPath);
                 // One click on each box flips 1, 0, 1 into the 0, 1, 0 expected after OK.
                 ClickItem(dialog, kSettingsSaveWithDocument);
                 ClickItem(dialog, kSettingsAutoSave);
                 ClickItem(dialog, kSettingsLanguageMenu);
                 ClickItem(dialog, IDOK);
             }},
            {"Browse For Folder", [&](HWND browser) {
                 // The browser starts at the object path: choose its sub-folder.
                 HWND list = GetDlgItem(browser, IDC_BROWSE_FOLDERS);
                 for (HWND child = GetWindow(browser, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
                     if (WindowText(child) == "Select object path") folderTitle = WindowText(child);
                 for (LRESULT i = 0, n = SendMessageA(list, LB_GETCOUNT, 0, 0); i < n; ++i) {
                     // LB_GETTEXT takes no buffer size. The entries are folder names, which fit in
                     // MAX_PATH.
                     char text[MAX_PATH] = {};
                     SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
                     if (std::string(text) == "saved") {
                         SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
                         // LB_SETCURSEL moves the selection without notifying the parent, so the
                         // notification a user's click would cause is sent by hand.
                         SendMessageA(browser, WM_COMMAND, MAKEWPARAM(IDC_BROWSE_FOLDERS, LBN_SELCHANGE),
                                      reinterpret_cast<LPARAM>(list));
                     }
                 }
                 PostMessageA(browser, WM_COMMAND, IDOK, 0);
             }}});
    EXPECT_EQ(ShowGeneralSettingsDialog(nullptr, v1_.Get()), IDOK);
    EXPECT_EQ(texture, "/textures/control");
    EXPECT_EQ(objectPath, objects);
    EXPECT_TRUE(saveWith);
    EXPECT_FALSE(autoSave);
    EXPECT_TRUE(language);
    EXPECT_EQ(browsedTexture, "/textures/browsed");
    EXPECT_EQ(folderTitle, "Select object path");
    EXPECT_EQ(browsedObject, (dir.path() / "objects" / "saved").string());
    // The browsed texture folder ends up in two places, the stored setting and the control's own
    // path, although the two differed at the start.
    ExpectGeneralSettings(v1_.Get(), browsedObject, "/textures/browsed", 0, 1, 0, "/textures/browsed");
}

// Cancel leaves every setting and the control's texture path, also after the texture browser
// set the control's path.
TEST_F(DialogTest, CancelInTheGeneralSettingsLeavesEverything) {
    ASSERT_EQ(StartGeneralSettings(v1_.Get(), "/objects", 0, 1, 0), S_OK);
    static_cast<CPreviewCtrl*>(control_.Get())
        ->SetFolderBrowser([](HWND, const std::string&, std::string& folder) {
            folder = "/textures/browsed";
            return true;
        });
    // Both rounds use the same control and settings without a reset, so the second also starts
    // from what the first Cancel left.
    for (const bool browse : {false, true}) {
        SCOPED_TRACE(browse);
        Answer(
            {{"wq5 Player: General Settings", [&](HWND dialog) {
                  if (browse) ClickItem(dialog, kSettingsBrowseTexturePath);
                  // Typed after the browsing, so that both paths and all three boxes differ from
                  // the stored values when Cancel comes.
                  SetDlgItemTextA(dialog, kSettingsObjectPath, "/elsewhere");
                  SetDlgItemTextA(dialog, kSettingsTexturePath, "/elsewhere");
                  for (const int id : {kSettingsSaveWithDocument, kSettingsAutoSave, kSettingsLanguageMenu})
                      ClickItem(dialog, id);
                  ClickItem(dialog, IDCANCEL);
              }}});
        EXPECT_EQ(ShowGeneralSettingsDialog(nullptr, v1_.Get()), IDCANCEL);
        ExpectGeneralSettings(v1_.Get(), "/objects", "/textures/setting", 0, 1, 0, "/textures/control");
    }
}

// --- Every language

// Each dialog in each of the 13 languages: a caption of its own language and every text in
// its control (the German and the Hungarian ones are kept as pictures to look at).
TEST_F(DialogTest, TheDialogsTextsFitAndTheirMnemonicsDifferInEveryLanguage) {
    // The language belongs to the thread and outlives the test, so it is remembered here and put
    // back at the end.
    const LANGID before = GetThreadUILanguage();
    struct Dialog {
        const char* name;
        std::function<void()> show;
    };
    BSTR url = Bstr("house.z3q");
    const Dialog dialogs[] = {
        {"about", [] { ShowAboutDialog(nullptr); }},
        {"background", [this] { ShowBackgroundDialog(nullptr, v1_.Get()); }},
        {"display_problem", [] { ShowDegradedDisplayDialog(nullptr); }},
        {"address", [&url] { ShowEditUrlDialog(nullptr, &url); }},
        {"general_settings", [this] { ShowGeneralSettingsDialog(nullptr, v1_.Get()); }},
    };
    // Filled during the first round and compared in the later ones, so English has to stay first
    // in kLanguages. Otherwise a missing entry would read as an empty caption, which every other
    // caption differs from.
    std::map<std::string, std::string> englishCaptions;
    for (const LANGID language : kLanguages) {
        // Set before any dialog is opened, so that each is built with its texts in this language.
        SetThreadUILanguage(language);
        for (const Dialog& d : dialogs) {
            SCOPED_TRACE(std::to_string(language) + " " + d.name);
            std::string caption;
            // Placeholders that make a dialog which did not open fail, where empty lists would
            // pass as "nothing cut off".
            std::vector<std::string> cut{"not shown"}, twice{"not shown"};
            // Set directly, since Answer finds its scripts by title and the titles change with the
            // language.
            drv::OnModalLoop([&](const platform::user32::ModalLoop& loop) {
                caption = WindowText(loop.window);
                cut = TextsCutOff(loop.window);
                twice = MnemonicsUsedTwice(loop.window);
                // The language goes into the picture's name in decimal: 0x0407 gives
                // player_dialog_about_1031 and 0x040E player_dialog_about_1038.
                if (language == 0x0407 || language == 0x040E)
                    drv::SaveSnapshot(loop.window, std::string("player_dialog_") + d.name + "_" +
                                                       std::to_string(language));
                PostMessageA(loop.window, WM_COMMAND, IDCANCEL, 0);
            });
            d.show();
            EXPECT_EQ(cut, std::vector<std::string>{});
            // Each mnemonic reaches one control; only the English background texts, which are
            // the product's own, share their "T".
            const bool englishBackground = language == 0x0409 && std::string(d.name) == "background";
            EXPECT_EQ(twice, englishBackground ? std::vector<std::string>{"&Tiled background picture"}
                                               : std::vector<std::string>{});
            EXPECT_FALSE(caption.empty());
            if (language == 0x0409) englishCaptions[d.name] = caption;
            // The about box is "Info" in several languages.
            else if (std::string(d.name) != "about") {
                EXPECT_NE(caption, englishCaptions[d.name]);
            }
        }
    }
    // Every round cancels the address dialog, which keeps its text, so one string serves all
    // languages and is freed once.
    SysFreeString(url);
    SetThreadUILanguage(before);
}

} // namespace

// Message maps: which entry a message reaches (ranges, registered messages, reflection to the
// control, _EX entries that pass the message on), the update query of commands, and the idle
// update of child controls.
#include "platform/mfc/dialog.h"
#include "platform/mfc/gdi_objects.h"
#include "platform/mfc/winapp.h"
#include "platform/mfc/wnd.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Notification codes of the common controls, as the controls send them.
constexpr UINT kClick = static_cast<UINT>(-2);
constexpr UINT kDoubleClick = static_cast<UINT>(-3);
constexpr UINT kNeedText = static_cast<UINT>(-520);

// Handlers append to this and the tests compare it through Joined. It is shared by all tests, so
// it has to be cleared before each message whose effect is checked.
std::vector<std::string> g_log;
// The message map refers to this variable and not to its value, so the number may be filled in at
// run time, before the first message is sent.
UINT g_registered = 0;

class CBaseTarget : public CWnd {
protected:
    void OnBaseCommand() { g_log.push_back("base:cmd"); }
    // An _EX handler that returns TRUE ends the search. The result 7 differs from the derived
    // handler's 123, so the answer shows which of the two wrote last.
    BOOL OnBaseTip(UINT id, NMHDR*, LRESULT* result) {
        g_log.push_back("base:tip" + std::to_string(id));
        *result = 7;
        return TRUE;
    }
    // Stays unreached for a CTarget, whose own map has an entry for the same id.
    void OnShadowed() { g_log.push_back("base:shadowed"); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CBaseTarget, CWnd)
ON_COMMAND(300, OnBaseCommand)
ON_COMMAND(310, OnShadowed)
ON_NOTIFY_EX_RANGE(kNeedText, 0, 0xFFFF, OnBaseTip)
END_MESSAGE_MAP()

class CTarget : public CBaseTarget {
public:
    // Returned by the colour handler but not owned by the window; the test that sets it also
    // deletes it.
    HBRUSH m_parentBrush = nullptr;

protected:
    void OnRange(UINT id) { g_log.push_back("range:" + std::to_string(id)); }
    // Disables 2750 alone. The command dispatch puts this query first, so a command with that id
    // is taken but OnRange is not called.
    void OnUpdateRange(CCmdUI* ui) { ui->Enable(ui->m_nID != 2750); }
    void OnOverride() { g_log.push_back("derived:shadowed"); }
    LRESULT OnRegistered(WPARAM, LPARAM) {
        g_log.push_back("registered");
        return 42;
    }
    // Adding the two parameters shows that both arrive: 40 and 2 give 42. It writes nothing to the
    // log.
    LRESULT OnUser(WPARAM w, LPARAM l) { return static_cast<LRESULT>(w) + l; }
    void OnClick(NMHDR* n, LRESULT* result) {
        g_log.push_back("parent:click" + std::to_string(n->idFrom));
        *result = 1;
    }
    void OnDoubleClickRange(UINT id, NMHDR*, LRESULT* result) {
        g_log.push_back("dblclk:" + std::to_string(id));
        *result = 12;
    }
    // Odd ids pass the request on to the base class's entry.
    BOOL OnTip(UINT id, NMHDR*, LRESULT* result) {
        // Logged before the decision below, so a request that is passed on leaves entries from
        // both classes.
        g_log.push_back("tip" + std::to_string(id));
        *result = 123;
        // FALSE lets the search go on in the base class's map. Id 2800 stops here with 123; id
        // 2801 goes on, and the base handler replaces the 123 with 7.
        return id % 2 == 0;
    }
    void OnButton() { g_log.push_back("parent:button"); }
    // Having this entry puts the parent in charge of colours, so it must offer the message to the
    // control itself before it answers.
    HBRUSH OnCtlColor(CDC*, CWnd* wnd, UINT type) {
        LRESULT child = 0;
        // Reflection counts as handled only if the control returned a brush. After a null brush,
        // or for a window without an object, the parent's own answer below applies.
        if (wnd && ReflectLastMsg(wnd->m_hWnd, &child)) return reinterpret_cast<HBRUSH>(child);
        g_log.push_back("parent:color" + std::to_string(type));
        return m_parentBrush;
    }
    DECLARE_MESSAGE_MAP()
};
// The search takes this map first and then the base class's: 310 is found here and hides the base
// entry, while 300 is found only there.
BEGIN_MESSAGE_MAP(CTarget, CBaseTarget)
ON_COMMAND_RANGE(2700, 2799, OnRange)
ON_UPDATE_COMMAND_UI_RANGE(2700, 2799, OnUpdateRange)
ON_COMMAND(310, OnOverride)
ON_REGISTERED_MESSAGE(g_registered, OnRegistered)
ON_MESSAGE(WM_USER + 5, OnUser)
ON_NOTIFY(kClick, 500, OnClick)
ON_NOTIFY_RANGE(kDoubleClick, 5000, 5255, OnDoubleClickRange)
ON_NOTIFY_EX_RANGE(kNeedText, 0, 0xFFFF, OnTip)
ON_BN_CLICKED(600, OnButton)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

// A button that handles its own notifications; m_pass lets them go on to the parent.
class CSelfishButton : public CButton {
public:
    bool m_pass = false;
    HBRUSH m_brush = nullptr;

protected:
    void OnReflectedClick() { g_log.push_back("child:clicked"); }
    // The result 51 stands only if the search ends here; when the parent is asked too, its handler
    // writes 1 over it.
    BOOL OnReflectedNotify(NMHDR*, LRESULT* result) {
        g_log.push_back("child:notify");
        *result = 51;
        return !m_pass;
    }
    // A null brush means that the control has no opinion, and the parent is then asked.
    HBRUSH CtlColor(CDC*, UINT type) {
        g_log.push_back("child:color" + std::to_string(type));
        return m_brush;
    }
    DECLARE_MESSAGE_MAP()
};
// Reflected entries name no id, since the messages are about the control that holds the map.
BEGIN_MESSAGE_MAP(CSelfishButton, CButton)
ON_CONTROL_REFLECT(BN_CLICKED, OnReflectedClick)
ON_NOTIFY_REFLECT_EX(kClick, OnReflectedNotify)
ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

std::string Joined() {
    // Joins the entries with commas; an empty log gives an empty string, which the tables use for
    // "no handler logged anything".
    std::string s;
    for (const auto& e : g_log)
        s += (s.empty() ? "" : ",") + e;
    return s;
}

// One parent with two buttons: selfish has an object that messages can be reflected to, plain is a
// bare window. Members are destroyed in reverse order, so the button object goes before its
// parent.
struct Fixture {
    CTarget target;
    CSelfishButton selfish; // id 500
    HWND plain = nullptr;   // id 600, no object
    Fixture() {
        g_log.clear();
        // Has to come before any test sends the message, as the number is known only at run time.
        g_registered = RegisterWindowMessageA("QFWmMessageMapTest");
        EXPECT_TRUE(target.CreateEx(0, nullptr, "target", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr));
        EXPECT_TRUE(selfish.Create("Selfish", WS_CHILD | WS_VISIBLE, CRect(0, 0, 80, 20), &target, 500));
        plain = CreateWindowExA(0, "BUTTON", "Plain", WS_CHILD | WS_VISIBLE, 0, 30, 80, 20, target.m_hWnd,
                                reinterpret_cast<HMENU>(600), nullptr, nullptr);
    }
    // The id goes into both wParam and the header and need not be the sender's real id. A test can
    // thus send id 5255 from plain, whose own id is 600, or use no sender at all.
    LRESULT Notify(HWND from, UINT_PTR id, UINT code) {
        NMHDR n{from, id, code};
        return target.SendMessage(WM_NOTIFY, id, reinterpret_cast<LPARAM>(&n));
    }
};

TEST(MessageMaps, EachMessageReachesTheEntryThatMatchesIt) {
    Fixture f;
    struct Case {
        const char* what;
        // A function and not stored parameters, because window handles and the registered number
        // exist only once the fixture is built.
        std::function<LRESULT(Fixture&)> send;
        LRESULT result;
        const char* log;
    };
    // A command answers 1 when an entry takes it and 0 when none does. The disabled 2750 therefore
    // gives 1 with an empty log, unlike 2800, which gives 0. Notifications answer with whatever
    // the last handler stored in its result.
    const std::vector<Case> cases = {
        {"menu command in a range", [](Fixture& x) { return x.target.SendMessage(WM_COMMAND, 2701, 0); }, 1,
         "range:2701"},
        {"the range's last id", [](Fixture& x) { return x.target.SendMessage(WM_COMMAND, 2799, 0); }, 1,
         "range:2799"},
        {"outside every entry", [](Fixture& x) { return x.target.SendMessage(WM_COMMAND, 2800, 0); }, 0, ""},
        {"a disabled menu command is not carried out",
         [](Fixture& x) { return x.target.SendMessage(WM_COMMAND, 2750, 0); }, 1, ""},
        {"base-class entry", [](Fixture& x) { return x.target.SendMessage(WM_COMMAND, 300, 0); }, 1,
         "base:cmd"},
        {"derived entry shadows the base one",
         [](Fixture& x) { return x.target.SendMessage(WM_COMMAND, 310, 0); }, 1, "derived:shadowed"},
        {"registered message", [](Fixture& x) { return x.target.SendMessage(g_registered, 0, 0); }, 42,
         "registered"},
        {"ON_MESSAGE answer", [](Fixture& x) { return x.target.SendMessage(WM_USER + 5, 40, 2); }, 42, ""},
        {"control notification reflected to the control",
         [](Fixture& x) {
             // The control's handle in lParam marks this as a notification from a control and not
             // a menu command, and it is what finds the object to reflect to.
             return x.target.SendMessage(WM_COMMAND, MAKEWPARAM(500, BN_CLICKED),
                                         reinterpret_cast<LPARAM>(x.selfish.m_hWnd));
         },
         1, "child:clicked"},
        {"control without an object: the parent's entry",
         [](Fixture& x) {
             return x.target.SendMessage(WM_COMMAND, MAKEWPARAM(600, BN_CLICKED),
                                         reinterpret_cast<LPARAM>(x.plain));
         },
         1, "parent:button"},
        {"WM_NOTIFY the control keeps", [](Fixture& x) { return x.Notify(x.selfish.m_hWnd, 500, kClick); },
         51, "child:notify"},
        {"WM_NOTIFY of a window without object", [](Fixture& x) { return x.Notify(x.plain, 500, kClick); }, 1,
         "parent:click500"},
        {"notification range", [](Fixture& x) { return x.Notify(x.plain, 5255, kDoubleClick); }, 12,
         "dblclk:5255"},
        {"notification range, id outside", [](Fixture& x) { return x.Notify(x.plain, 5256, kDoubleClick); },
         0, ""},
        {"_EX entry that handles", [](Fixture& x) { return x.Notify(nullptr, 2800, kNeedText); }, 123,
         "tip2800"},
        {"_EX entry that passes on to the base class",
         [](Fixture& x) { return x.Notify(nullptr, 2801, kNeedText); }, 7, "tip2801,base:tip2801"},
    };
    for (const auto& c : cases) {
        // The fixture is shared by all cases, so the log of the one before must go.
        g_log.clear();
        EXPECT_EQ(c.send(f), c.result) << c.what;
        EXPECT_EQ(Joined(), c.log) << c.what;
    }
}

TEST(MessageMaps, AReflectedNotificationTheControlPassesOnReachesTheParent) {
    Fixture f;
    f.selfish.m_pass = true;
    // The parent's 1, not the child's 51, because the parent's handler ran last.
    EXPECT_EQ(f.Notify(f.selfish.m_hWnd, 500, kClick), 1);
    EXPECT_EQ(Joined(), "child:notify,parent:click500");
}

TEST(MessageMaps, ControlColoursAskTheControlFirstThenTheParent) {
    Fixture f;
    HBRUSH childBrush = CreateSolidBrush(RGB(255, 0, 0));
    HBRUSH parentBrush = CreateSolidBrush(RGB(0, 0, 255));
    f.target.m_parentBrush = parentBrush;
    HDC dc = GetDC(f.target.m_hWnd);
    // Sends the request a button makes before it paints; lParam names the control whose colours
    // are wanted.
    auto ask = [&](HWND control) {
        return reinterpret_cast<HBRUSH>(f.target.SendMessage(WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc),
                                                             reinterpret_cast<LPARAM>(control)));
    };
    f.selfish.m_brush = childBrush;
    EXPECT_EQ(ask(f.selfish.m_hWnd), childBrush);
    // The 3 is CTLCOLOR_BTN, the control type that goes with WM_CTLCOLORBTN.
    EXPECT_EQ(Joined(), "child:color3");
    // A control answering null leaves its colours to the parent.
    g_log.clear();
    f.selfish.m_brush = nullptr;
    EXPECT_EQ(ask(f.selfish.m_hWnd), parentBrush);
    // Both were asked in this order: the child's null brush did not count as an answer.
    EXPECT_EQ(Joined(), "child:color3,parent:color3");
    g_log.clear();
    // There is no object to reflect to, so the parent answers at once.
    EXPECT_EQ(ask(f.plain), parentBrush);
    EXPECT_EQ(Joined(), "parent:color3");
    // A parent without a colour entry of its own reflects too.
    CWnd plainParent;
    ASSERT_TRUE(plainParent.CreateEx(0, nullptr, "plain", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    // The same button is moved under a window of the plain base class, so the reflection seen
    // below must come from the framework's default handling.
    ASSERT_TRUE(::SetParent(f.selfish.m_hWnd, plainParent.m_hWnd));
    f.selfish.m_brush = childBrush;
    g_log.clear();
    EXPECT_EQ(reinterpret_cast<HBRUSH>(plainParent.SendMessage(WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc),
                                                               reinterpret_cast<LPARAM>(f.selfish.m_hWnd))),
              childBrush);
    EXPECT_EQ(Joined(), "child:color3");
    ReleaseDC(f.target.m_hWnd, dc);
    // The handlers only passed these brushes on, so the test that created them deletes them.
    DeleteObject(childBrush);
    DeleteObject(parentBrush);
}

TEST(MessageMaps, TheButtonsOwnClickIsReflectedThroughTheWindowSystem) {
    Fixture f;
    // The button sends BN_CLICKED to its parent when clicked.
    f.selfish.SendMessage(BM_CLICK);
    // The parent has no log entry, as the reflected handler ends the search.
    EXPECT_EQ(Joined(), "child:clicked");
}

// Logs the arguments its handlers are given.
class CDecoder : public CWnd {
protected:
    void Note(const std::string& s) { g_log.push_back(s); }
    void OnSize(UINT type, int cx, int cy) {
        Note("size:" + std::to_string(type) + "," + std::to_string(cx) + "," + std::to_string(cy));
    }
    // The coordinates are signed: a low word of 0xFFFB has to arrive as -5 and not as 65531.
    void OnLButtonDown(UINT flags, CPoint p) {
        Note("down:" + std::to_string(flags) + "," + std::to_string(p.x) + "," + std::to_string(p.y));
    }
    void OnNcLButtonDown(UINT hit, CPoint p) {
        Note("nc:" + std::to_string(hit) + "," + std::to_string(p.x) + "," + std::to_string(p.y));
    }
    // The repeat count comes from the low word of lParam and the flags from the high word, so 3
    // and 0x1E are logged as 3 and 30.
    void OnKeyDown(UINT c, UINT repeat, UINT flags) {
        Note("key:" + std::to_string(c) + "," + std::to_string(repeat) + "," + std::to_string(flags));
    }
    // The window may be null when nobody takes the capture. Otherwise it may be a wrapper made for
    // a bare handle, as in the test, where it still reports the control's id 33.
    void OnCaptureChanged(CWnd* w) {
        Note(std::string("capture:") + (w ? std::to_string(w->GetDlgCtrlID()) : "none"));
    }
    void OnTimer(UINT_PTR id) { Note("timer:" + std::to_string(id)); }
    // The delta is the signed high word of wParam; TRUE becomes the message's answer of 1.
    BOOL OnMouseWheel(UINT, short delta, CPoint) {
        Note("wheel:" + std::to_string(delta));
        return TRUE;
    }
    // Shows the sign through its answer instead of the log: x = -1 gives HTTRANSPARENT, whereas an
    // unsigned 65535 would give HTCLIENT.
    LRESULT OnNcHitTest(CPoint p) { return p.x < 0 ? HTTRANSPARENT : HTCLIENT; }
    UINT OnGetDlgCode() { return DLGC_WANTARROWS; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CDecoder, CWnd)
ON_WM_SIZE()
ON_WM_LBUTTONDOWN()
ON_WM_NCLBUTTONDOWN()
ON_WM_KEYDOWN()
ON_WM_CAPTURECHANGED()
ON_WM_TIMER()
ON_WM_MOUSEWHEEL()
ON_WM_NCHITTEST()
ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

TEST(MessageMaps, WindowMessagesReachTheirHandlersWithTheirArgumentsDecoded) {
    // This test does not use Fixture, which clears the log elsewhere.
    g_log.clear();
    CDecoder w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "decoder", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    HWND other = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 1, 1, w.m_hWnd, reinterpret_cast<HMENU>(33),
                                 nullptr, nullptr);
    // Each row packs the arguments as the window system does. For WM_SIZE, MAKELPARAM(640, 480)
    // puts the width in the low word and the height in the high word, and SIZE_MAXIMIZED is 2, so
    // the log reads "size:2,640,480".
    const struct {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT result;
        const char* log;
    } cases[] = {
        {WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(640, 480), 0, "size:2,640,480"},
        {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(-5), 7), 0, "down:1,-5,7"},
        {WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(300, static_cast<WORD>(-20)), 0, "nc:2,300,-20"},
        {WM_KEYDOWN, 'A', MAKELPARAM(3, 0x1E), 0, "key:65,3,30"},
        {WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(other), 0, "capture:33"},
        {WM_TIMER, 581, 0, 0, "timer:581"},
        {WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0, 1, "wheel:-120"},
        {WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(-1), 5), HTTRANSPARENT, ""},
        {WM_GETDLGCODE, 0, 0, DLGC_WANTARROWS, ""},
    };
    for (const auto& c : cases) {
        // For the first case this also drops what creating the window may have logged.
        g_log.clear();
        EXPECT_EQ(w.SendMessage(c.message, c.wParam, c.lParam), c.result) << c.message;
        EXPECT_EQ(Joined(), c.log) << c.message;
    }
}

// --- The update query and the idle update of child controls

constexpr int kDisabled = 3001, kChecked = 3002, kRadio = 3003, kNoHandler = 3004, kCommandOnly = 3005,
              kLabel = 3006, kRenamed = 3007, kSelfDisabling = 3008;

class CPanel : public CWnd {
protected:
    // A plain window does not update its children by itself at idle time, so the panel does it
    // here. TRUE asks that buttons without any handler be disabled.
    LRESULT OnIdleUpdateCmdUI(WPARAM, LPARAM) {
        UpdateDialogControls(this, TRUE);
        return 0;
    }
    void OnUpdateDisabled(CCmdUI* ui) { ui->Enable(FALSE); }
    void OnUpdateChecked(CCmdUI* ui) { ui->SetCheck(1); }
    void OnUpdateRadio(CCmdUI* ui) { ui->SetRadio(TRUE); }
    void OnUpdateRenamed(CCmdUI* ui) { ui->SetText("Renamed"); }
    // Empty on purpose: only its entry in the map matters, as that alone counts as a handler for
    // the button.
    void OnCommandOnly() {}
    DECLARE_MESSAGE_MAP()
};
// kNoHandler and kLabel have no entry at all. kSelfDisabling is tied to the handler that sets a
// check mark, so the mark would give it away if the query reached the panel.
BEGIN_MESSAGE_MAP(CPanel, CWnd)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_UPDATE_COMMAND_UI(kDisabled, OnUpdateDisabled)
ON_UPDATE_COMMAND_UI(kChecked, OnUpdateChecked)
ON_UPDATE_COMMAND_UI(kRadio, OnUpdateRadio)
ON_UPDATE_COMMAND_UI(kRenamed, OnUpdateRenamed)
ON_UPDATE_COMMAND_UI(kSelfDisabling, OnUpdateChecked)
ON_COMMAND(kCommandOnly, OnCommandOnly)
END_MESSAGE_MAP()

// Answers the reflected query itself, so the panel's handler is never asked.
class CSelfDisablingButton : public CButton {
protected:
    void OnUpdateSelf(CCmdUI* ui) { ui->Enable(FALSE); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CSelfDisablingButton, CButton)
ON_UPDATE_COMMAND_UI_REFLECT(OnUpdateSelf)
END_MESSAGE_MAP()

TEST(CommandUI, TheIdleUpdateEnablesChecksAndRenamesChildControls) {
    CWinApp app;
    CPanel panel;
    ASSERT_TRUE(panel.CreateEx(0, nullptr, "panel", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr));
    // Ids start at 3001, so each control gets a row of its own: 3001 lies at y = 20 and 3002 at y
    // = 40, each 18 high. The id is widened to pointer size before it becomes the menu argument.
    auto child = [&](const char* cls, DWORD style, int id) {
        return CreateWindowExA(0, cls, "x", WS_CHILD | WS_VISIBLE | style, 0, 20 * (id - 3000), 80, 18,
                               panel.m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr,
                               nullptr);
    };
    HWND disabled = child("BUTTON", BS_PUSHBUTTON, kDisabled);
    HWND checked = child("BUTTON", BS_AUTOCHECKBOX, kChecked);
    HWND radio = child("BUTTON", BS_AUTORADIOBUTTON, kRadio);
    HWND noHandler = child("BUTTON", BS_PUSHBUTTON, kNoHandler);
    HWND commandOnly = child("BUTTON", BS_PUSHBUTTON, kCommandOnly);
    HWND label = child("STATIC", SS_LEFT, kLabel);
    HWND renamed = child("BUTTON", BS_PUSHBUTTON, kRenamed);
    CSelfDisablingButton self;
    // Attaches the object to an existing window, which is what lets the update query be reflected
    // to it.
    ASSERT_TRUE(self.SubclassWindow(child("BUTTON", BS_AUTOCHECKBOX, kSelfDisabling)));

    app.m_pMainWnd = &panel;
    // The first pass sends the idle update to the main window and what is below it, and TRUE asks
    // for another pass.
    EXPECT_TRUE(app.OnIdle(0));
    EXPECT_FALSE(IsWindowEnabled(disabled));
    EXPECT_EQ(SendMessageA(checked, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageA(radio, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_FALSE(IsWindowEnabled(noHandler)) << "a button nobody handles is disabled";
    EXPECT_TRUE(IsWindowEnabled(commandOnly)) << "a command handler alone keeps it enabled";
    EXPECT_TRUE(IsWindowEnabled(label)) << "only buttons are disabled for want of a handler";
    char text[32] = {};
    GetWindowTextA(renamed, text, sizeof text);
    EXPECT_STREQ(text, "Renamed");
    EXPECT_FALSE(self.IsWindowEnabled());
    EXPECT_EQ(self.GetCheck(), BST_UNCHECKED) << "the reflected answer keeps the parent's handler out";
    // Hidden main windows are not updated.
    EnableWindow(disabled, TRUE);
    // The button was enabled by hand just before, so an update that still ran would show by
    // disabling it again.
    panel.ShowWindow(SW_HIDE);
    app.OnIdle(0);
    EXPECT_TRUE(IsWindowEnabled(disabled));
    EXPECT_FALSE(app.OnIdle(1)) << "the second pass frees the temporary objects and ends the idle work";
    // The panel is destroyed before the application object, which must not be left pointing to it.
    app.m_pMainWnd = nullptr;
}

TEST(CommandUI, DoUpdateDisablesWhatHasNoHandlerUnlessItIsASystemCommand) {
    CPanel panel;
    ASSERT_TRUE(panel.CreateEx(0, nullptr, "panel", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    // Records what DoUpdate decides without needing a real control; -1 means that Enable was never
    // called.
    struct Probe : CCmdUI {
        int enabled = -1;
        void Enable(BOOL on) override {
            enabled = on;
            // Tells DoUpdate that the state has been decided. Without it, the default for commands
            // without a handler would be applied over the handler's choice.
            m_bEnableChanged = TRUE;
        }
    };
    // kDisabled is answered by its update handler. The next two have none, so the query returns
    // FALSE and the state depends on whether a command handler exists: 1 for kCommandOnly, 0 for
    // kNoHandler. The system command 0xF060 is left alone, and id 0 counts as handled without any
    // query.
    struct Case {
        UINT id;
        BOOL handled;
        int enabled;
    } cases[] = {{kDisabled, TRUE, 0},
                 {kCommandOnly, FALSE, 1},
                 {kNoHandler, FALSE, 0},
                 {0xF060, FALSE, -1},
                 {0, TRUE, -1}};
    for (const auto& c : cases) {
        // A new probe for each case, since both the recorded state and the changed flag would
        // otherwise carry over.
        Probe probe;
        probe.m_nID = c.id;
        EXPECT_EQ(probe.DoUpdate(&panel, TRUE), c.handled) << c.id;
        EXPECT_EQ(probe.enabled, c.enabled) << c.id;
    }
}

} // namespace

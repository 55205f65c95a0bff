// Floating container frames: titles, closing, moving within the monitors, docking by drag and drop.
#include "framework/controls/dlg_expand_button.h"
#include "framework/dialogs/dialog_container.h"
#include "framework/dialogs/float_frame.h"
#include "framework/messages/registered_messages.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/mfc/bars.h"
#include "platform/mfc/winapp.h"
#include "platform/testing/driver/driver.h"
#include "platform/user32/seams.h"
#include "tests/framework/dialogs/dialog_fixture.h"
#include "tests/framework/dialogs/resources/ids.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace pt = platform::testing;
namespace pu = platform::user32;

namespace {

// The owner the floaters report to. It counts arrivals and removals, hands returned pages to a
// container chosen by the test, and describes one command button whose place the test sets.
class Owner : public CQFFloaterOwnerIF {
public:
    void RemoveFloater(CQFDlgContFloatFrmBase*) override { ++removed; }
    void AddFloater(CQFDlgContFloatFrmBase*) override { ++added; }
    // While giveBackTo is null the pages stay in the caller's vector, so a test that wants them
    // docked again must set it first.
    void ReturnPages(CQFDlgContFloatFrmBase*, std::vector<QFPageRecord>& pages, bool, POINT at) override {
        if (giveBackTo) giveBackTo->InsertDroppedPages(at, pages);
    }
    void HideOtherFramesOfGroup(CQFDlgContFloatFrmBase*) override {}
    // Answers for the one configured command and leaves the outputs alone for any other. The
    // client area is fixed at 400 by 700, the size of the host window, and the expected positions
    // in the button test are measured from it.
    bool FindCommandButton(UINT command, RECT* button, DWORD* alignment, RECT* frameClient) override {
        if (command != buttonCommand) return false;
        *button = buttonRect;
        *alignment = buttonAlignment;
        *frameClient = RECT{0, 0, 400, 700};
        return true;
    }
    int removed = 0, added = 0;
    CQFDialogContainer* giveBackTo = nullptr; // takes returned pages
    UINT buttonCommand = 0;
    RECT buttonRect{};
    DWORD buttonAlignment = 0;
};

// Takes dragged-out pages; nothing should reach it in these tests.
class Refuser : public CQFDialogContainerFloatIF {
public:
    // Only counts the call and leaves the page records with the caller.
    void FloatPages(CQFDialogContainerIF*, std::vector<QFPageRecord>&, int, int, const RECT&, int) override {
        ++calls;
    }
    bool StoreExternalLayout(CQFDialogContainerIF*, int) override { return false; }
    bool RestoreExternalLayout(CQFDialogContainerIF*, int) override { return false; }
    int calls = 0;
};

class Floaters : public dlgtest::RunningApp {
protected:
    // The host covers 0 to 400 across and 0 to 700 down, and the docked container takes 300 by 600
    // of it. A floater made at the default (500, 100) therefore starts clear of both, and a drag
    // decides whether it meets the container.
    Floaters() {
        host.CreateEx(0, nullptr, "Main", WS_POPUP | WS_VISIBLE, 0, 0, 400, 700, nullptr, nullptr);
        const CRect rect(0, 0, 300, 600);
        docked.Create(&host, &rect, WS_CHILD | WS_VISIBLE, 7);
        docked.SetAccordion(false);
        docked.SetDropTargetMode(2);
        AddPage(docked, IDD_CPAGE);
    }
    ~Floaters() override {
        // A floater that merges deletes itself, so the stored handle is tested as well as the
        // pointer. The container goes before the host that is its parent.
        if (frame && ::IsWindow(frameWindow)) {
            frame->DestroyWindow();
            delete frame;
        }
        docked.DestroyWindow();
        host.DestroyWindow();
    }
    // Makes a plain static window as a page and hands it to the container. The check is an EXPECT
    // because an ASSERT cannot be used in a function that returns a value.
    static CWnd* AddPage(CQFDialogContainer& to, int id, int height = 80) {
        auto* page = new CWnd;
        page->CreateEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 220, height, to.m_hWnd, nullptr);
        EXPECT_TRUE(to.AddDialog(id, page, 0, nullptr, 0));
        return page;
    }
    // The frame pointer is overwritten without a look at its old value, so a test that calls this
    // twice must first destroy and delete the earlier floater. A failed ASSERT leaves only this
    // helper, and the calling test goes on.
    void MakeFloater(std::initializer_list<int> ids, POINT at = {500, 100}) {
        frame = new CQFDlgContFloatFrame;
        ASSERT_TRUE(frame->Create(&host, &owner, CRect(at.x, at.y, at.x + 260, at.y + 200), true));
        frameWindow = frame->m_hWnd;
        frame->Container().SetAccordion(false);
        for (int id : ids)
            AddPage(frame->Container(), id);
        // The layout is brought up to date after all pages are in and before the frame is shown.
        frame->UpdateLayout(false);
        frame->ShowWindow(SW_SHOWNA);
    }
    // Drags the frame by its title bar so that its top-left corner goes through the points; the
    // mouse is released at the last one.
    void Drag(std::initializer_list<POINT> topLefts, bool release = true) {
        CRect window;
        frame->GetWindowRect(&window);
        // The title bar is gripped 40 right of and 10 below the corner, and each target gets the
        // same offset, so the corner lands on the given point. With the frame at (500, 100) the
        // grip is (540, 110), and the target (520, 200) puts the mouse at (560, 210).
        const POINT grab{window.left + 40, window.top + 10};
        frame->StartDrag(grab.x, grab.y, false, reinterpret_cast<LPARAM>(frame->Container().m_hWnd), true);
        POINT last = grab;
        for (const POINT& p : topLefts) {
            last = POINT{p.x + 40, p.y + 10};
            pu::InjectMouseMove(last);
            // Each move is handled before the next is injected, so the frame really passes through
            // every point.
            pt::PumpUntilIdle();
        }
        // Without the release the drag stays in progress and its marks can be examined; the test
        // then has to inject the button itself.
        if (!release) return;
        pu::InjectMouseButton(0, false, last);
        // Handling the release may merge the floater and delete it, so callers look at frameWindow
        // before they touch frame again.
        pt::PumpUntilIdle();
    }
    CRect FrameRect() {
        CRect r;
        frame->GetWindowRect(&r);
        return r;
    }

    CWnd host;
    CQFDialogContainer docked;
    Owner owner;
    CQFDlgContFloatFrame* frame = nullptr;
    // A copy of the handle, which can still be tested with IsWindow after the frame object is
    // gone.
    HWND frameWindow = nullptr;
};

TEST_F(Floaters, ReleasedOverTheDesktopItStaysOverTheDockedContainerItMerges) {
    MakeFloater({IDD_CPAGE_TALL, IDD_CPAGE_LIGHT});
    // The last point puts the mouse at (600, 310), to the right of the 400 wide host, so there is
    // no container below it and the floater stays where it was dropped.
    Drag({{520, 200}, {560, 300}});
    ASSERT_TRUE(::IsWindow(frameWindow));
    EXPECT_EQ(FrameRect().TopLeft(), CPoint(560, 300));
    EXPECT_EQ(frame->Container().GetPageCount(), 2);
    EXPECT_FALSE(frame->IsDragging());

    // Over the docked container's first dialog: it marks where the pages would go.
    Drag({{300, 200}, {50, 60}}, false);
    // The corner at (50, 60) means a mouse at (90, 70), inside the docked container. The button is
    // later released at that same point, so the pages go where the mark was shown.
    EXPECT_EQ(frame->DropTarget(), docked.m_hWnd);
    EXPECT_EQ(docked.DropMarkMode(), 1);
    EXPECT_NE(frame->TitleBar().VisibleButtons() & CQFDlgExpandButton::kExtraImage, 0u);
    pu::InjectMouseButton(0, false, POINT{90, 70});
    pt::PumpUntilIdle();
    EXPECT_FALSE(::IsWindow(frameWindow)); // destroyed and deleted
    // The merge has deleted the object, so the pointer is dropped before the fixture's destructor
    // can look at it.
    frame = nullptr;
    EXPECT_EQ(owner.removed, 1);
    EXPECT_EQ(docked.DropMarkMode(), 0);
    // One page from the fixture and two from the floater make three. The two keep their order, and
    // their windows now have the docked container as parent.
    ASSERT_EQ(docked.GetPageCount(), 3);
    EXPECT_EQ(docked.m_pages[0].id, IDD_CPAGE_TALL); // inserted before the page under the point
    EXPECT_EQ(docked.m_pages[1].id, IDD_CPAGE_LIGHT);
    EXPECT_EQ(docked.m_pages[0].wnd->GetParent(), &docked);
}

// The class goes away with the application instance that registered it (as between the tests of
// one program); the next floater registers it again instead of failing to be created.
TEST_F(Floaters, AFloaterIsMadeAgainAfterItsWindowClassWentAway) {
    MakeFloater({IDD_CPAGE_TALL});
    // Windows refuses to unregister a class while a window of it exists, so the floater has to go
    // first. Unlike a merge, DestroyWindow does not delete the object here, hence the delete after
    // it.
    frame->DestroyWindow();
    delete frame;
    frame = nullptr;
    ASSERT_TRUE(::UnregisterClassA("qfDlgContFloatFrame", AfxGetInstanceHandle()));
    MakeFloater({IDD_CPAGE_LIGHT});
    EXPECT_TRUE(::IsWindow(frameWindow));
    char name[64] = {};
    ::GetClassNameA(frameWindow, name, sizeof name);
    EXPECT_STREQ(name, "qfDlgContFloatFrame");
}

// Sent the ordinary way, as another process would, the messages whose parameters or answers are
// addresses get 0 and change nothing; sent with addresses from this process they are answered.
TEST_F(Floaters, MessagesWithAddressesAreAnsweredOnlyFromThisProcess) {
    namespace fm = framework::messages;
    MakeFloater({IDD_CPAGE_TALL});
    const UINT parentIsDlgCont = fm::Register(fm::kParentIsDlgCont);
    const UINT castToContainer = fm::Register(fm::kCastToDialogContainer);
    const UINT drawBackground = fm::Register(fm::kDrawChildBackground);
    Gdiplus::Bitmap bitmap(20, 20, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&bitmap);
    // The bitmap is cleared to full transparency before each case, so any alpha in the middle
    // pixel means that the handler has painted.
    auto painted = [&] {
        Gdiplus::Color c;
        bitmap.GetPixel(10, 10, &c);
        return c.GetAlpha() != 0;
    };
    // The second rectangle is copied before either is converted, so each becomes a 20 by 20 area
    // at the top left of its own window, in screen coordinates.
    CRect screen(0, 0, 20, 20), overFrame(screen);
    docked.ClientToScreen(&screen);
    frame->ClientToScreen(&overFrame);
    struct {
        int32_t x, y, flags;
    } mouse{0, 0, 0};
    struct Case {
        const char* what;
        HWND window;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT answer;
        bool paints;
    };
    const Case cases[] = {
        {"container, cursor over a page", docked.m_hWnd, parentIsDlgCont, WM_SETCURSOR,
         reinterpret_cast<LPARAM>(&mouse), 1, false},
        {"container, its object", docked.m_hWnd, castToContainer, 0, 0, reinterpret_cast<LRESULT>(&docked),
         false},
        {"container, background", docked.m_hWnd, drawBackground, reinterpret_cast<WPARAM>(&graphics),
         reinterpret_cast<LPARAM>(&screen), 1, true},
        {"framework dialog, background", frame->m_hWnd, drawBackground, reinterpret_cast<WPARAM>(&graphics),
         reinterpret_cast<LPARAM>(&overFrame), 1, true},
    };
    // Every message is sent twice with the same parameters. The ordinary send has to come first:
    // it must give 0 and leave the bitmap empty, and that could not be seen after the answered one
    // had painted.
    for (const Case& c : cases) {
        graphics.Clear(Gdiplus::Color(0, 0, 0, 0));
        EXPECT_EQ(::SendMessageA(c.window, c.message, c.wParam, c.lParam), 0) << c.what;
        EXPECT_FALSE(painted()) << c.what;
        EXPECT_EQ(fm::SendWithAddresses(c.window, c.message, c.wParam, c.lParam), c.answer) << c.what;
        EXPECT_EQ(painted(), c.paints) << c.what;
    }
    // The question whether backgrounds are painted carries no address and is answered to anyone.
    EXPECT_EQ(::SendMessageA(docked.m_hWnd, drawBackground, 0, 0), 1);
    EXPECT_EQ(::SendMessageA(frame->m_hWnd, drawBackground, 0, 0), 1);

    // A double click on the floater's title bar gives its pages back, but only when sent with
    // addresses.
    CRect title;
    frame->TitleBar().GetWindowRect(&title);
    mouse = {title.left + 30, title.top + 5, 0};
    const auto click = reinterpret_cast<LPARAM>(&mouse);
    // The receiving container is set before the ordinary send, so if that message were obeyed the
    // pages would move and the counts below would show it.
    owner.giveBackTo = &docked;
    EXPECT_EQ(::SendMessageA(frameWindow, parentIsDlgCont, WM_LBUTTONDBLCLK, click), 0);
    EXPECT_TRUE(::IsWindow(frameWindow));
    EXPECT_EQ(frame->Container().GetPageCount(), 1);
    EXPECT_EQ(docked.GetPageCount(), 1);
    EXPECT_EQ(fm::SendWithAddresses(frameWindow, parentIsDlgCont, WM_LBUTTONDBLCLK, click), 1);
    // Pending messages are handled before the window is checked, so the floater has had the chance
    // to finish closing.
    pt::PumpUntilIdle();
    EXPECT_FALSE(::IsWindow(frameWindow));
    frame = nullptr;
    EXPECT_EQ(docked.GetPageCount(), 2);
}

TEST_F(Floaters, AnUntitledFloaterShowsItsNumber) {
    // With two pages no single page can give its name to the title, so the frame falls back to its
    // number.
    MakeFloater({IDD_CPAGE_TALL, IDD_CPAGE_LIGHT});
    const CString numbered = "Window " + CString(std::to_string(frame->InstanceNumber()).c_str());
    CString text;
    frame->GetWindowText(text);
    EXPECT_EQ(text, numbered);
    EXPECT_EQ(frame->TitleBar().Caption(), numbered);
    // Renamed through the title editor, then to nothing.
    const char* typed = "Materials";
    // The script reads typed by reference, so changing that pointer later makes the same script
    // enter an empty title. OK is posted and not sent, so the dialog handles it in its own loop
    // after the script has returned.
    pu::SetModalScript([&](const pu::ModalLoop& loop) {
        ::SetDlgItemTextA(loop.window, 2211, typed);
        ::PostMessageA(loop.window, WM_COMMAND, IDOK, 0);
    });
    // The command returns only after the title dialog has closed, so the new title can be checked
    // on the next line.
    frame->SendMessage(WM_COMMAND, 3245, 0);
    EXPECT_EQ(frame->UserTitle(), "Materials");
    EXPECT_EQ(frame->TitleBar().Caption(), "Materials");
    typed = "";
    frame->SendMessage(WM_COMMAND, 3245, 0);
    pu::SetModalScript(nullptr);
    // An empty entry clears the user's title, and both the window text and the title bar go back
    // to the number.
    EXPECT_EQ(frame->UserTitle(), "");
    frame->GetWindowText(text);
    EXPECT_EQ(text, numbered);
    EXPECT_EQ(frame->TitleBar().Caption(), numbered);

    // One page names the title itself (the second line of its string) and has no caption bar.
    auto* second = new CQFDlgContFloatFrame;
    // This floater is not known to the fixture, so the test destroys and deletes it itself at the
    // end.
    ASSERT_TRUE(second->Create(&host, &owner, CRect(0, 0, 100, 100), false));
    EXPECT_EQ(second->InstanceNumber(), frame->InstanceNumber() + 1);
    AddPage(second->Container(), IDD_CPAGE);
    second->UpdateLayout(false);
    second->GetWindowText(text);
    EXPECT_EQ(text, "Surface options");
    EXPECT_NE(second->Container().m_pages[0].flags & qfpage::kSoleWithoutCaption, 0u);
    second->DestroyWindow();
    delete second;
}

TEST_F(Floaters, TheCloseButtonHidesAtOnceWithoutTheHint) {
    // The setting is written first and the remembered copy dropped after it, so the next close
    // reads the new value from the profile. The copy is dropped again at the end, so that no later
    // test inherits it.
    AfxGetApp()->WriteProfileInt("Container", "NoCloseHint", 1);
    framework::dialogs::testing::ForgetCloseHintSetting();
    MakeFloater({IDD_CPAGE_TALL});
    ASSERT_TRUE(frame->IsWindowVisible());
    int dialogs = 0;
    pu::SetModalScript([&](const pu::ModalLoop&) { ++dialogs; });
    frame->SendMessage(1213, 0, 0);
    // Both the window and the frame's own shown flag must change, and the script's count proves
    // that no dialog came up on the way.
    EXPECT_FALSE(frame->IsWindowVisible());
    EXPECT_FALSE(frame->IsShownFlag());
    EXPECT_EQ(dialogs, 0);
    pu::SetModalScript(nullptr);
    framework::dialogs::testing::ForgetCloseHintSetting();
}

TEST_F(Floaters, TheCloseHintCanStopTheCloseOrBeSwitchedOff) {
    AfxGetApp()->WriteProfileInt("Container", "NoCloseHint", 0);
    framework::dialogs::testing::ForgetCloseHintSetting();
    MakeFloater({IDD_CPAGE_TALL});
    // The script reads this answer by reference, so the test can alter the user's choice between
    // two closes without installing another script.
    struct Answer {
        bool tick;
        UINT button;
    } answer{false, IDCANCEL};
    int dialogs = 0;
    pu::SetModalScript([&](const pu::ModalLoop& loop) {
        if (loop.kind != MSGF_DIALOGBOX) return;
        ++dialogs;
        if (answer.tick) ::SendDlgItemMessageA(loop.window, 2101, BM_SETCHECK, BST_CHECKED, 0);
        ::PostMessageA(loop.window, WM_COMMAND, answer.button, 0);
    });
    frame->SendMessage(1213, 0, 0);
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(frame->IsWindowVisible()); // cancelled

    answer = {true, IDOK};
    frame->SendMessage(1213, 0, 0);
    EXPECT_EQ(dialogs, 2);
    EXPECT_FALSE(frame->IsWindowVisible());
    // The tick takes effect together with OK: the floater hides and the setting is stored as 1.
    // The third close below then hides it without a dialog, and the count stays at 2.
    EXPECT_EQ(AfxGetApp()->GetProfileInt("Container", "NoCloseHint", 0), 1u);

    // The floater is shown again first, or the next close would have nothing to hide.
    frame->ShowFloater(true);
    EXPECT_TRUE(frame->IsWindowVisible());
    frame->SendMessage(1213, 0, 0);
    EXPECT_EQ(dialogs, 2); // not asked again
    EXPECT_FALSE(frame->IsWindowVisible());
    pu::SetModalScript(nullptr);
    framework::dialogs::testing::ForgetCloseHintSetting();
}

TEST_F(Floaters, AFrameOverAFloaterMarksItsTitleBarOrItsContainer) {
    MakeFloater({IDD_CPAGE_TALL});
    const UINT mark = framework::messages::Register(framework::messages::kFloatDropMark);
    const UINT unmark = framework::messages::Register(framework::messages::kFloatDropUnmark);
    CRect bar, inside;
    // Both rectangles are taken once, in screen coordinates, and serve all the probes.
    frame->TitleBar().GetWindowRect(&bar);
    frame->Container().GetWindowRect(&inside);
    struct Case {
        POINT probe;
        LRESULT answer;
        size_t titleTabs;
        int containerMode;
    };
    const Case cases[] = {
        {{bar.left + 30, bar.top + 5}, 2018, 1, 0},        // the only page has no caption: join it
        {{inside.left + 30, inside.top + 30}, 2024, 0, 1}, // inside: the container marks
        {{bar.left - 30, bar.top + 5}, 0, 0, 0},           // outside both
    };
    for (const Case& c : cases) {
        // Only left and top carry the probe point; the other two members stay 0. The rectangle and
        // the title travel as addresses, so the message has to go through SendWithAddresses.
        RECT r{c.probe.x, c.probe.y, 0, 0};
        EXPECT_EQ(framework::messages::SendWithAddresses(frame->m_hWnd, mark, reinterpret_cast<WPARAM>(&r),
                                                         reinterpret_cast<LPARAM>("Other")),
                  c.answer);
        EXPECT_EQ(frame->TitleBar().Tabs().size(), c.titleTabs);
        EXPECT_EQ(frame->Container().DropMarkMode(), c.containerMode);
        // Each mark is taken back before the next probe, so a tab or a container mark seen in one
        // case cannot come from the case before.
        frame->SendMessage(unmark, 0, 0);
        EXPECT_TRUE(frame->TitleBar().Tabs().empty());
        EXPECT_EQ(frame->Container().DropMarkMode(), 0);
    }
}

TEST_F(Floaters, ShownAfterTheTimerNextToTheButtonOfItsCommand) {
    MakeFloater({IDD_CPAGE_TALL, IDD_CPAGE_LIGHT});
    owner.buttonCommand = 2800;
    owner.buttonRect = RECT{100, 30, 124, 54};
    struct Case {
        DWORD alignment;
        CPoint expected; // from the frame's size w, h: filled in below
    };
    // This call leaves the floater hidden with the command pending, so its size is read here
    // without it having appeared.
    frame->ShowForCommand(2800, false);
    EXPECT_FALSE(frame->IsWindowVisible());
    EXPECT_EQ(frame->PendingCommand(), 2800u);
    const CRect size = FrameRect();
    const int w = size.Width(), h = size.Height();
    // The frame is placed 2 away from the button's bar. With the button at (100, 30, 124, 54), a
    // bar at the top gives y = 54 + 2 = 56, and x sets the frame's right edge 2 inside the 400
    // wide client area; a width of 260 would give 138. A bar on the left gives x = 124 + 2 = 126,
    // and one on the right counts back from 100.
    const Case cases[] = {
        {CBRS_ALIGN_TOP, {400 - w - 2, 56}},
        {CBRS_ALIGN_BOTTOM, {400 - w - 2, 30 - h - 2}},
        {CBRS_ALIGN_LEFT, {126, 2}},
        {CBRS_ALIGN_RIGHT, {100 - w - 2, 2}},
    };
    for (const Case& c : cases) {
        owner.buttonAlignment = c.alignment;
        frame->ShowForCommand(2800, true);
        // The frame is hidden again in every round, so its later appearance can only follow from
        // the request.
        frame->ShowWindow(SW_HIDE);
        frame->RequestShow(&owner);
        // The clock is moved by hand: 200 ms falls short of the delay, and another 60 brings it to
        // 260, just past it.
        pt::AdvanceClock(200);
        pt::PumpUntilIdle();
        EXPECT_FALSE(frame->IsWindowVisible()); // not before 250 ms
        pt::AdvanceClock(60);
        pt::PumpUntilIdle();
        EXPECT_TRUE(frame->IsWindowVisible());
        EXPECT_EQ(FrameRect().TopLeft(), c.expected) << c.alignment;
        EXPECT_EQ(FrameRect().Width(), w);
        // Once shown, the floater has used up its pending command, and the next round has to set
        // it again.
        EXPECT_EQ(frame->PendingCommand(), 0u);
    }
}

TEST_F(Floaters, MovingStaysWithinTheMonitorsOfTheLayout) {
    // The secondary monitor lies to the left of the primary one and is 1024 high against 1080, so
    // both negative coordinates and unequal lower edges come into play.
    pu::SetMonitors({{{-1280, 0, 0, 1024}, {0, 0, 0, 0}, false}, {{0, 0, 1920, 1080}, {0, 0, 0, 0}, true}});
    MakeFloater({IDD_CPAGE_TALL, IDD_CPAGE_LIGHT}, {1000, 100});
    struct Step {
        POINT to, expected;
    };
    // The steps build on each other. A refused move leaves the frame where the previous step put
    // it, so the expected point repeats: after (-900, 990) the try at (-900, 1010) still gives
    // (-900, 990). Reordering the rows would change the expected values.
    const Step steps[] = {
        {{-900, 200}, {-900, 200}},   // onto the monitor at negative coordinates
        {{-3000, 200}, {-900, 200}},  // the title bar would leave every monitor: refused
        {{-1300, 300}, {-1300, 300}}, // partly off the left edge, enough of the title bar stays
        {{-900, 990}, {-900, 990}},   // low on the left monitor, which ends at 1024
        {{-900, 1010}, {-900, 990}},  // half of the title bar below it: refused
        {{1800, 500}, {1800, 500}},   // back on the primary monitor, partly off its right edge
        {{1915, 500}, {1800, 500}},   // too little of the title bar would stay
    };
    for (const Step& step : steps) {
        Drag({step.to});
        EXPECT_EQ(FrameRect().TopLeft(), CPoint(step.expected)) << step.to.x << ", " << step.to.y;
    }
}

TEST_F(Floaters, DraggingTheOnlyPageOutOfAFloaterKeepsIt) {
    MakeFloater({IDD_CPAGE_TALL});
    Refuser handler;
    frame->Container().SetFloatHandler(&handler);
    frame->Container().SetDropTargetMode(2);
    // The message takes the address of this block, so the order and sizes of its members have to
    // match what the container reads: the screen point, then the page index, then the tab index.
    struct {
        POINT screen;
        uint32_t page;
        int32_t tab;
    } start{{520, 140}, 0, -1};
    frame->Container().SendMessage(1217, 0, reinterpret_cast<LPARAM>(&start));
    // The container is asked to let its last page go. It must not call the handler at all, and the
    // page has to stay, or an empty floater would be left behind.
    EXPECT_EQ(handler.calls, 0);
    EXPECT_EQ(frame->Container().GetPageCount(), 1);
}

TEST_F(Floaters, APictureOfTabGroupsDockedAndFloating) {
    // Creates a hidden page with a text that can be recognised in the picture; showing it is left
    // to the container.
    auto labelled = [](CQFDialogContainer& in, const char* text) {
        auto* page = new CWnd;
        page->CreateEx(0, "STATIC", text, WS_CHILD, 0, 0, 220, 90, in.m_hWnd, nullptr);
        return page;
    };
    // The fixture has already added IDD_CPAGE, so this page joins it as a second tab, while the
    // export page below becomes a page of its own.
    ASSERT_TRUE(
        docked.AddDialogAsTab(IDD_CPAGE, IDD_CPAGE_TALL, labelled(docked, "Geometry page"), 0, nullptr, 0));
    docked.AddDialog(IDD_CPAGE_EXPORT, labelled(docked, "Export page"), 0, nullptr, 0);
    // At x = 430 the floater stands beside the 400 wide host, so one picture shows both groups
    // without overlap.
    MakeFloater({IDD_CPAGE_LIGHT}, {430, 60});
    CQFDialogContainer& floating = frame->Container();
    ASSERT_TRUE(floating.AddDialogAsTab(IDD_CPAGE_LIGHT, IDD_CPAGE_VIEW, labelled(floating, "View page"), 0,
                                        nullptr, 0));
    // The floater was laid out when it had a single page, so the layout is repeated now that a tab
    // has been added.
    frame->UpdateLayout(false);
    // These are assertions because the lines below select and index the second tab, which must
    // exist.
    ASSERT_EQ(docked.m_pages[0].header->Tabs().size(), 2u);
    ASSERT_EQ(floating.m_pages[0].header->Tabs().size(), 2u);
    docked.m_pages[0].header->SelectTab(1);
    floating.m_pages[0].header->SelectTab(1);
    pt::PumpUntilIdle();
    EXPECT_EQ(floating.m_pages[0].id, IDD_CPAGE_LIGHT); // the group keeps its first page's id
    // Selecting a tab makes its window the window of the page record, so wnd follows the selection
    // while the id does not.
    EXPECT_EQ(floating.m_pages[0].tabs[1].wnd, floating.m_pages[0].wnd);
    pt::SaveSnapshot(nullptr, "floating_frames_tab_groups");
    // The floater's title bar and its group's caption are painted over the desktop.
    const pt::Image screen = pt::Snapshot(nullptr);
    const CRect bar = [&] {
        CRect r;
        floating.m_pages[0].header->GetWindowRect(&r);
        return r;
    }();
    // Compares a pixel in the group's caption with one 200 below its lower edge. Equal colours
    // would mean that the caption was not painted.
    EXPECT_NE(screen.At(bar.left + 5, bar.top + 5), screen.At(bar.left + 5, bar.bottom + 200));
}

} // namespace

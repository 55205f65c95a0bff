// Container dialogs, wizards and resizable dialogs, run modally with scripted input.
#include "framework/controls/dlg_expand_button.h"
#include "framework/dialogs/anchored_dialog.h"
#include "framework/dialogs/container_dialog.h"
#include "framework/messages/registered_messages.h"
#include "framework/resources/resource_ids.h"
#include "platform/testing/driver/driver.h"
#include "tests/framework/dialogs/dialog_fixture.h"
#include "tests/framework/dialogs/resources/ids.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace fm = framework::messages;
namespace pt = platform::testing;

namespace {

// Opens container dialogs, wizards and resizable dialogs with DoModal and drives them from inside
// their own modal loop. The fixture's Run installs a hook that hands the dialog's window to the
// test's script; the dialog builds its pages in AddPages while it is being set up, so a test fills
// entries before Run. Each script ends the dialog itself with a command or a key, because DoModal
// does not return before that. Values needed afterwards are copied into locals of the test, since
// the windows are gone once Run returns.
const UINT kUpdateWizard = fm::Register(fm::kUpdateWizard);

// A page with an edit bound to a text that can refuse.
class PageDialog : public CQFDialogImpl {
public:
    // The control gets the address of text_, so it is made in the body, after the initializer list
    // has built the string, although control is declared first.
    explicit PageDialog(UINT templateId) : CQFDialogImpl(templateId), text_("page") {
        control = new dlgtest::TextControl(&text_);
        AddControl(control, IDC_CPAGE_EDIT, nullptr, 0);
    }
    dlgtest::TextControl* control;

private:
    std::string text_;
};

// templateId picks the dialog resource and also serves as the page's id in the container. With
// flags defaulting to 0, {IDD_CPAGE} is a complete entry.
struct PageEntry {
    UINT templateId;
    uint32_t flags = 0;
};

// Makes its pages in AddPages.
template <class Base> class WithPages : public Base {
public:
    using Base::Base;
    std::vector<PageEntry> entries;
    // Runs parallel to entries: pages[1] was made from entries[1]. It is empty until AddPages has
    // run, and this class deletes none of the pages.
    std::vector<PageDialog*> pages;
    void AddPages() override {
        for (const PageEntry& entry : entries) {
            auto* page = new PageDialog(entry.templateId);
            page->Create(entry.templateId, &this->container_);
            this->container_.AddDialog(static_cast<int>(entry.templateId), page, entry.flags, nullptr, 0);
            pages.push_back(page);
        }
    }
};

class OptionsDialog : public WithPages<CQFContainerDlg> {
public:
    OptionsDialog() : WithPages<CQFContainerDlg>(IDD_CDIALOG) {}
};

class ContainerDialogs : public dlgtest::RunningApp {
protected:
    // Runs the dialog to its end and returns DoModal's result, with the script called from within
    // the modal loop. The script gets the window the loop belongs to; if a dialog opens a second
    // one, the same script is called for that one as well and has to tell the two apart.
    INT_PTR Run(CDialog& dialog, std::function<void(HWND)> script) {
        pt::OnModalLoop([script](const platform::user32::ModalLoop& loop) {
            if (loop.kind == MSGF_DIALOGBOX) script(loop.window);
        });
        const INT_PTR result = dialog.DoModal();
        // The script captures locals of the test by reference, so the hook must be gone before the
        // test goes on and they go out of scope.
        pt::OnModalLoop(nullptr);
        return result;
    }
    // Gives a control's rectangle in client coordinates of the dialog. A RECT is two POINTs laid
    // end to end, so the corners are converted one after the other, starting at left and at right.
    static CRect ClientRectOf(HWND dialog, UINT id) {
        CRect r;
        ::GetWindowRect(::GetDlgItem(dialog, static_cast<int>(id)), &r);
        ::ScreenToClient(dialog, reinterpret_cast<POINT*>(&r.left));
        ::ScreenToClient(dialog, reinterpret_cast<POINT*>(&r.right));
        return r;
    }
    // Changes the outer size by dx and dy; negative values shrink. The frame keeps its thickness,
    // so the client area changes by the same amounts, which the tests use in their sums.
    // SWP_NOMOVE makes the two zeros before the size count for nothing.
    static void Grow(HWND window, int dx, int dy) {
        CRect r;
        ::GetWindowRect(window, &r);
        ::SetWindowPos(window, nullptr, 0, 0, r.Width() + dx, r.Height() + dy, SWP_NOMOVE | SWP_NOZORDER);
    }
};

TEST_F(ContainerDialogs, ASinglePageShowsWithoutCaptionAndNamesTheDialog) {
    OptionsDialog dialog;
    dialog.entries = {{IDD_CPAGE}};
    CString title;
    // Both start at the opposite of what is expected, so the test fails if the script never runs.
    bool captionShown = true, focusInPage = false;
    Run(dialog, [&](HWND window) {
        pt::PumpUntilIdle();
        CWnd::FromHandle(window)->GetWindowText(title);
        const QFPageRecord* page = dialog.Container().GetPage(0);
        captionShown = page->header && ::IsWindowVisible(page->header->m_hWnd);
        EXPECT_NE(page->flags & qfpage::kSoleWithoutCaption, 0u);
        const HWND focus = ::GetFocus();
        focusInPage = focus && (focus == page->wnd->m_hWnd || ::IsChild(page->wnd->m_hWnd, focus));
        ::SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(title, "Surface options");
    EXPECT_FALSE(captionShown);
    EXPECT_TRUE(focusInPage);
}

TEST_F(ContainerDialogs, TwoPagesShowTheirCaptionsAndTheButtonsStayCentred) {
    OptionsDialog dialog;
    dialog.entries = {{IDD_CPAGE}, {IDD_CPAGE_TALL}};
    Run(dialog, [&](HWND window) {
        pt::PumpUntilIdle();
        for (int i = 0; i < 2; ++i) {
            const QFPageRecord* page = dialog.Container().GetPage(i);
            ASSERT_NE(page->header, nullptr);
            EXPECT_TRUE(::IsWindowVisible(page->header->m_hWnd)) << i;
        }
        CRect client;
        ::GetClientRect(window, &client);
        const int below = client.bottom - ClientRectOf(window, IDOK).bottom;
        for (const CSize growth : {CSize(120, 80), CSize(-40, 30)}) {
            Grow(window, growth.cx, growth.cy);
            pt::PumpUntilIdle();
            ::GetClientRect(window, &client);
            const CRect ok = ClientRectOf(window, IDOK), cancel = ClientRectOf(window, IDCANCEL);
            EXPECT_EQ(ok.top, cancel.top);
            EXPECT_EQ(client.bottom - ok.bottom, below);
            // Halving drops the odd pixel, so the two middles may differ by 1: a row from 50 to
            // 149 gives 99, against 100 for a client 200 wide.
            EXPECT_LE(std::abs((ok.left + cancel.right) / 2 - client.Width() / 2), 1);
            // The container fills the rest above the row.
            CRect area;
            dialog.Container().GetWindowRect(&area);
            EXPECT_EQ(area.Width(), client.Width());
        }
        ::SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
    });
}

// The focus sits in an edit of the page, a window of its own below the container, so Return has to
// get from there to the outer dialog's OK button.
TEST_F(ContainerDialogs, ReturnInAPageEditPressesOk) {
    OptionsDialog dialog;
    dialog.entries = {{IDD_CPAGE}, {IDD_CPAGE_TALL}};
    const INT_PTR result = Run(dialog, [&](HWND) {
        pt::PumpUntilIdle();
        ::SetFocus(::GetDlgItem(dialog.pages[0]->m_hWnd, IDC_CPAGE_EDIT));
        pt::PressKey(VK_RETURN);
    });
    EXPECT_EQ(result, IDOK);
}

TEST_F(ContainerDialogs, APageRefusingKeepsTheDialogOpen) {
    OptionsDialog dialog;
    dialog.entries = {{IDD_CPAGE}, {IDD_CPAGE_TALL}};
    bool open = false;
    const INT_PTR result = Run(dialog, [&](HWND window) {
        // The second page refuses, so the first IDOK must leave the window open although the first
        // page would accept. Once refuse is cleared the same command closes the dialog.
        dialog.pages[1]->control->refuse = true;
        ::SendMessageA(window, WM_COMMAND, IDOK, 0);
        open = ::IsWindow(window) && ::IsWindowVisible(window);
        dialog.pages[1]->control->refuse = false;
        ::SendMessageA(window, WM_COMMAND, IDOK, 0);
    });
    EXPECT_TRUE(open);
    EXPECT_EQ(result, IDOK);
}

TEST_F(ContainerDialogs, FourPagesOneOpenAndScrolledAsAPicture) {
    OptionsDialog dialog;
    dialog.entries = {
        {IDD_CPAGE}, {IDD_CPAGE_TALL, qfpage::kToggleBOn}, {IDD_CPAGE_LIGHT}, {IDD_CPAGE_EXPORT}};
    int scrolled = 0;
    Run(dialog, [&](HWND window) {
        pt::PumpUntilIdle();
        CQFDialogContainer& c = dialog.Container();
        c.ExpandDialog(IDD_CPAGE_TALL, true);
        pt::PumpUntilIdle(); // the dialog fits itself to the open page
        CRect frame;
        ::GetWindowRect(window, &frame);
        // Smaller than the content, so the bar shows; then scrolled to the open page.
        ::SetWindowPos(window, nullptr, 0, 0, frame.Width(), 4 * c.CaptionHeight() + 150,
                       SWP_NOMOVE | SWP_NOZORDER);
        pt::PumpUntilIdle();
        c.SendMessage(WM_VSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(c.ScrollBar().m_hWnd));
        pt::PumpUntilIdle();
        scrolled = c.ScrollPos();
        EXPECT_TRUE(c.IsScrollBarShown());
        EXPECT_TRUE(c.IsPageExpanded(1));
        EXPECT_FALSE(c.IsPageExpanded(0));
        pt::SaveSnapshot(window, "container_dialog_four_pages");
        ::SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
    });
    // One line down from 0 moves by one caption height, 22 pixels.
    EXPECT_EQ(scrolled, 22);
}

// A page whose larger variant opens in a temporary container dialog.
class BigPage : public PageDialog {
public:
    BigPage() : PageDialog(IDD_CPAGE) {}
    bool HasBigAlternateVersion() override { return true; }
    // The variant is marked as an alternate version before its window is created, and it is
    // created under this page's parent. The pointer is also kept, so the script can look for the
    // window later.
    CWnd* CreateBigAlternateVersion(bool) override {
        auto* big = new PageDialog(IDD_CPAGE_TALL);
        big->SetAlternateVersion(true);
        big->Create(IDD_CPAGE_TALL, GetParent());
        variant = big;
        return big;
    }
    CWnd* variant = nullptr;
};

class BigPageDialog : public CQFContainerDlg {
public:
    BigPageDialog() : CQFContainerDlg(IDD_CDIALOG) {}
    void AddPages() override {
        page = new BigPage;
        page->Create(IDD_CPAGE, &container_);
        container_.AddDialog(IDD_CPAGE, page, 0, nullptr, 0);
        other = new PageDialog(IDD_CPAGE_LIGHT);
        other->Create(IDD_CPAGE_LIGHT, &container_);
        container_.AddDialog(IDD_CPAGE_LIGHT, other, 0, nullptr, 0);
    }
    BigPage* page = nullptr;
    PageDialog* other = nullptr;
};

TEST_F(ContainerDialogs, TheBigVersionOfAPageOpensInATemporaryContainerDialog) {
    BigPageDialog dialog;
    HWND outer = nullptr;
    bool hiddenMeanwhile = false, variantInside = false;
    CString tempTitle;
    Run(dialog, [&](HWND window) {
        // The script runs twice, one call inside the other. The first call, for the outer dialog,
        // sends the message that opens the temporary dialog; its modal loop calls the script
        // again, and with outer now set that call takes the lower half and closes the temporary
        // dialog with IDOK.
        if (!outer) {
            outer = window;
            dialog.page->SendMessage(framework::messages::Register(fm::kDoBigAlternateVersion), 0, 0);
            EXPECT_TRUE(dialog.Container().IsDialogShown(IDD_CPAGE, true)); // back, under its caption
            ::SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
            return;
        }
        // The temporary dialog: the page waits hidden in its own container.
        hiddenMeanwhile = !dialog.Container().IsDialogShown(IDD_CPAGE, true);
        CWnd::FromHandle(window)->GetWindowText(tempTitle);
        variantInside = dialog.page->variant && ::IsChild(window, dialog.page->variant->m_hWnd);
        ::SendMessageA(window, WM_COMMAND, IDOK, 0);
    });
    EXPECT_TRUE(hiddenMeanwhile);
    EXPECT_TRUE(variantInside);
    EXPECT_EQ(tempTitle, "Surface\nSurface options"); // the string of the page's title id
}

// --- Wizard

class Wizard : public WithPages<CQFWizardDlg> {
public:
    Wizard() : WithPages<CQFWizardDlg>(nullptr, nullptr, false) {}
    bool* flag = nullptr;
    // The page to leave out of the sequence; null leaves none out, since no page compares equal to
    // it.
    CWnd* outside = nullptr;
    bool* GetShowAgainFlag() override { return flag; }
    bool IsPageInSequence(CWnd* page) override { return page != outside; }
};

class Wizards : public ContainerDialogs {
protected:
    static bool Enabled(HWND window, UINT id) {
        return ::IsWindowEnabled(::GetDlgItem(window, static_cast<int>(id))) != 0;
    }
    static CString Title(HWND window) {
        CString text;
        CWnd::FromHandle(window)->GetWindowText(text);
        return text;
    }
};

// Four pages with the second taken out give three steps: Surface, Geometry, Lighting. The counts
// in the titles follow the sequence, not the number of pages.
TEST_F(Wizards, StepThroughThePagesOfTheSequence) {
    Wizard wizard;
    wizard.entries = {{IDD_CPAGE}, {IDD_CPAGE_EXPORT}, {IDD_CPAGE_TALL}, {IDD_CPAGE_LIGHT}};
    std::vector<CString> titles;
    std::vector<bool> back, next;
    Run(wizard, [&](HWND window) {
        wizard.outside = wizard.pages[1];
        ::SendMessageA(window, kUpdateWizard, 1, 0);
        for (int step = 0; step < 3; ++step) {
            pt::PumpUntilIdle();
            titles.push_back(Title(window));
            back.push_back(Enabled(window, CQFWizardDlg::kBack));
            next.push_back(Enabled(window, CQFWizardDlg::kNext));
            // Only the current page shows.
            for (PageDialog* page : wizard.pages)
                EXPECT_EQ(::IsWindowVisible(page->m_hWnd) != 0, page == wizard.CurrentPage()) << step;
            if (step == 1) pt::SaveSnapshot(window, "wizard_second_step");
            // Every button of the row stays inside the dialog.
            CRect client;
            ::GetClientRect(window, &client);
            for (UINT id : {UINT(CQFWizardDlg::kBack), UINT(CQFWizardDlg::kNext), UINT(IDHELP)}) {
                const CRect button = ClientRectOf(window, id);
                EXPECT_TRUE(button.left >= 0 && button.right <= client.right) << id;
            }
            ::SendMessageA(window, WM_COMMAND, CQFWizardDlg::kNext, 0);
        }
        // The loop sends Next three times but there are only two steps to take; the last one finds
        // Next disabled and the wizard stays on pages[3].
        EXPECT_EQ(wizard.CurrentPage(), wizard.pages[3]);
        ::SendMessageA(window, WM_COMMAND, CQFWizardDlg::kBack, 0);
        EXPECT_EQ(wizard.CurrentPage(), wizard.pages[2]); // the page outside is skipped back too
        ::SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
    });
    ASSERT_EQ(titles.size(), 3u);
    EXPECT_EQ(titles[0], "Surface (1 of 3)");
    EXPECT_EQ(titles[1], "Geometry (2 of 3)");
    EXPECT_EQ(titles[2], "Lighting (3 of 3)");
    EXPECT_EQ(back, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(next, (std::vector<bool>{true, true, false}));
}

// The check box holds the inverse of the flag: it starts clear while showAgain is true, and a
// finish with it checked stores false.
TEST_F(Wizards, FinishWaitsForEveryControlAndStoresTheShowAgainFlag) {
    Wizard wizard;
    bool showAgain = true;
    wizard.flag = &showAgain;
    wizard.entries = {{IDD_CPAGE}, {IDD_CPAGE_TALL}};
    bool uncheckedAtStart = false, disabledWhileRefusing = false, openAfterRefusedFinish = false;
    const INT_PTR result = Run(wizard, [&](HWND window) {
        pt::PumpUntilIdle();
        const HWND box = ::GetDlgItem(window, CQFWizardDlg::kShowAgain);
        uncheckedAtStart = ::SendMessageA(box, BM_GETCHECK, 0, 0) == BST_UNCHECKED;
        wizard.pages[0]->control->refuse = true;
        ::SendMessageA(window, kUpdateWizard, 0, 0);
        disabledWhileRefusing = !Enabled(window, CQFWizardDlg::kFinish);
        // Finish sent anyway: the page refuses and the wizard stays open.
        ::SendMessageA(window, WM_COMMAND, CQFWizardDlg::kFinish, 0);
        openAfterRefusedFinish = ::IsWindowVisible(window) != 0;
        wizard.pages[0]->control->refuse = false;
        ::SendMessageA(window, kUpdateWizard, 0, 0);
        EXPECT_TRUE(Enabled(window, CQFWizardDlg::kFinish));
        ::SendMessageA(box, BM_CLICK, 0, 0);
        ::SendMessageA(window, WM_COMMAND, CQFWizardDlg::kFinish, 0);
        // If Finish did not close the wizard, cancel it, so that the test fails on the result
        // instead of waiting in DoModal forever.
        if (::IsWindow(window) && ::IsWindowVisible(window)) ::SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_TRUE(uncheckedAtStart);
    EXPECT_TRUE(disabledWhileRefusing);
    EXPECT_TRUE(openAfterRefusedFinish);
    EXPECT_EQ(result, IDOK);
    EXPECT_FALSE(showAgain);
}

TEST_F(Wizards, WithoutAFlagTheCheckBoxGoes) {
    Wizard wizard;
    wizard.entries = {{IDD_CPAGE}};
    bool hasBox = true;
    Run(wizard, [&](HWND window) {
        // A hidden control would still be found, so null shows that the box was destroyed or never
        // made.
        hasBox = ::GetDlgItem(window, CQFWizardDlg::kShowAgain) != nullptr;
        ::SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_FALSE(hasBox);
}

// --- Resizable dialogs

class Statistics : public CQFDialogWithClient {
public:
    Statistics() : CQFDialogWithClient(IDD_ANCHORED) {}
    // The four modes are for left, top, right and bottom. 1 keeps an edge at its distance from the
    // left or top of the client, 3 from the right or bottom. {3, 3, 3, 3} therefore moves a button
    // without resizing it, while {1, 3, 3, 3} pins the left edge and lets the control widen by the
    // growth.
    void AddAnchors() override {
        for (UINT id : {UINT(IDOK), UINT(IDCANCEL), UINT(IDHELP)})
            AddAnchor(id, AnchorModes{3, 3, 3, 3});
        AddAnchor(IDC_ANCHORED_GROW, AnchorModes{1, 3, 3, 3});
    }
    UINT GetClientPlaceholderId() override { return IDC_ANCHORED_PLACEHOLDER; }
    // Gets the placeholder's rectangle and returns the window that takes its place. The list is a
    // member, so the pointer stays good as long as the dialog object. With modes {1, 1, 3, 3} it
    // takes up growth in both directions.
    bool CreateClient(const RECT& rect, CWnd** window, AnchorModes* modes) override {
        // LBS_NOINTEGRALHEIGHT stops the list box from trimming itself to whole rows, which would
        // break the exact comparison with the placeholder.
        list.CreateEx(WS_EX_CLIENTEDGE, "LISTBOX", "", WS_CHILD | WS_VISIBLE | LBS_NOINTEGRALHEIGHT,
                      rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, m_hWnd, nullptr);
        *window = &list;
        *modes = AnchorModes{1, 1, 3, 3};
        placeholder = rect;
        return true;
    }
    CWnd list;
    RECT placeholder{};
};

TEST_F(ContainerDialogs, AnchoredControlsFollowTheEdgesWithoutDrift) {
    Statistics dialog;
    Run(dialog, [&](HWND window) {
        EXPECT_EQ(::GetDlgItem(window, IDC_ANCHORED_PLACEHOLDER), nullptr);
        CRect list;
        dialog.list.GetWindowRect(&list);
        dialog.ScreenToClient(&list);
        EXPECT_EQ(list, CRect(dialog.placeholder));

        CRect client;
        ::GetClientRect(window, &client);
        const CRect ok = ClientRectOf(window, IDOK), grow = ClientRectOf(window, IDC_ANCHORED_GROW);
        Grow(window, 60, 40);
        CRect bigger;
        ::GetClientRect(window, &bigger);
        const CRect movedOk = ClientRectOf(window, IDOK);
        EXPECT_EQ(movedOk.Size(), ok.Size());
        EXPECT_EQ(bigger.right - movedOk.right, client.right - ok.right);
        EXPECT_EQ(bigger.bottom - movedOk.bottom, client.bottom - ok.bottom);
        const CRect grown = ClientRectOf(window, IDC_ANCHORED_GROW);
        EXPECT_EQ(grown.left, grow.left);
        EXPECT_EQ(grown.Width(), grow.Width() + 60);
        CRect listNow;
        dialog.list.GetWindowRect(&listNow);
        EXPECT_EQ(listNow.Width(), list.Width() + 60);
        EXPECT_EQ(listNow.Height(), list.Height() + 40);

        // Minimised: nothing moves; restored: every control where the first layout puts it.
        ::SendMessageA(window, WM_SIZE, SIZE_MINIMIZED, 0);
        EXPECT_EQ(ClientRectOf(window, IDOK), movedOk);
        // Two rounds of (-7, +3) and (+7, -3) add up to nothing, and the step after them undoes
        // the growth of 60 by 40. A layout that worked from current positions could lose a pixel
        // on the way; the comparisons below are exact to catch that.
        for (int i = 0; i < 4; ++i)
            Grow(window, i % 2 ? 7 : -7, i % 2 ? -3 : 3);
        Grow(window, -60, -40);
        ::GetClientRect(window, &bigger);
        ASSERT_EQ(bigger, client);
        EXPECT_EQ(ClientRectOf(window, IDOK), ok);
        EXPECT_EQ(ClientRectOf(window, IDC_ANCHORED_GROW), grow);
        dialog.list.GetWindowRect(&listNow);
        dialog.ScreenToClient(&listNow);
        EXPECT_EQ(listNow, list);
        ::SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
    });
}

class SidePanel : public CQFDialogAndContainer {
public:
    SidePanel() : CQFDialogAndContainer(IDD_CDIALOG, nullptr, nullptr, 1, 0, 0, 1) {}
    void CreateMainPart(int, int, int) override {
        main.CreateEx(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, m_hWnd, nullptr);
        SetMainPart(&main, 1);
    }
    void CreateContainerPart(CQFDialogContainerIF*, int) override {
        const CRect rect(0, 0, 10, 10);
        part.Create(this, &rect, WS_CHILD | WS_VISIBLE, 0);
        SetContainerPart(&part, 2, 2);
    }
    CWnd main;
    CQFDialogContainer part;
};

TEST_F(ContainerDialogs, DialogAndContainerKeepsThePartAtTheRightEdge) {
    SidePanel dialog;
    dialog.SetDisplayState(CQFDialogAndContainer::kInHost);
    EXPECT_EQ(dialog.DoModal(), 3); // placed in a host: it does not open
    dialog.SetDisplayState(CQFDialogAndContainer::kClosed);
    Run(dialog, [&](HWND window) {
        dialog.SetPartMargins(4, 4, 4, 4);
        Grow(window, 300, 0);
        CRect client, part, main;
        ::GetClientRect(window, &client);
        dialog.part.GetWindowRect(&part);
        dialog.ScreenToClient(&part);
        dialog.main.GetWindowRect(&main);
        dialog.ScreenToClient(&main);
        EXPECT_EQ(part.Width(), 300);
        EXPECT_EQ(part.right, client.right - 4);
        EXPECT_EQ(main.left, 4);
        // The main part gets what is left. In a client of width W the part spans W - 304 to W - 4,
        // so the main part runs from 4 to W - 304.
        EXPECT_EQ(main.right, part.left);
        // The buttons of the lower right quarter moved with the growth.
        EXPECT_EQ(ClientRectOf(window, IDCANCEL).right > client.Width() - 300, true);
        ::SendMessageA(window, WM_COMMAND, IDCANCEL, 0);
    });
}

} // namespace
// GoogleTest finds this by argument-dependent lookup when it prints a CRect in a failure, so it
// stands in the global namespace with CRect and not in the unnamed one.
void PrintTo(const CRect& r, std::ostream* os) {
    *os << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}

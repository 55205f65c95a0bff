/*
 * Runs a popup colour grid that keeps the mouse captured, so that clicks inside it, outside it and
 * on its child button all arrive here and are sorted by position. Edits go to the record that
 * Record() names, a colour chosen for the caller goes through colour_, and Notify tells the
 * opener. A screen pick runs from StartPick through mouse moves and a one-shot sample timer to
 * EndPick, with a full-screen overlay in between, while a second timer polls for Escape.
 * keepCapture_ must be false before the capture is given away on purpose, since OnCaptureChanged
 * otherwise takes it back.
 */
#include "framework/controls/colour/custom_color_dlg.h"

#include "framework/app/qf_winapp.h"
#include "framework/app/system_version.h"
#include "framework/controls/colour/color_pick_button.h"
#include "framework/controls/colour/colour_picker_dlg.h"
#include "framework/controls/colour/colour_text.h"
#include "framework/messages/registered_messages.h"
#include "platform/comctl32/commctrl.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/gdi_objects.h"
#include "platform/mfc/menu.h"
#include "platform/mfc/winapp.h"
#include "platform/user32/menus.h"
#include "platform/win32/modules.h"
#include "platform/win32/resources.h"

#include <cstring>

namespace {

const UINT kUpdateDisplay = framework::messages::Register(framework::messages::kUpdateDisplay);

constexpr UINT kCheckerPicture = 3340;
constexpr UINT kPickPicture = 3341;
constexpr UINT kCellMenu = 2099;
constexpr UINT kEyedropperCursor = 2100;
constexpr UINT kEmptyCellTip = 2070;
constexpr UINT kSetCellTip = 2071;
constexpr char kOverlayClass[] = "QFColorPickWnd";
// Alpha 0, so a deleted cell shows the plain checker picture under its cross.
constexpr uint32_t kDeletedColour = 0x00FFFFFF;

Gdiplus::Image* gPickPicture = nullptr;
HCURSOR gEyedropper = nullptr;

// Loads on first use and keeps a clone, which this file owns and ReleaseSharedImage deletes. A
// failed load leaves the pointer null, so the next call tries again and callers must test the
// result.
Gdiplus::Image* PickPicture() {
    if (!gPickPicture)
        if (Gdiplus::Image* shared = LoadApplicationImage(kPickPicture, nullptr))
            gPickPicture = shared->Clone();
    return gPickPicture;
}

// Claims the background as erased without painting it, so the class's white brush does not cover
// the screen the user is picking from.
LRESULT CALLBACK OverlayProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) return 1;
    return ::DefWindowProcA(window, message, wParam, lParam);
}

// Registered on first use; asked of the window system each time, which may have let it go.
bool RegisterOverlayClass() {
    WNDCLASSA existing{};
    if (::GetClassInfoA(AfxGetInstanceHandle(), kOverlayClass, &existing)) return true;
    WNDCLASSA wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = OverlayProc;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    wc.hIcon = ::LoadIconA(nullptr, IDI_APPLICATION);
    wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kOverlayClass;
    return ::RegisterClassA(&wc) != 0;
}

// A COLORREF holds red in its lowest byte, the reverse of the ARGB order: 0x00112233 becomes
// 0xFF332211.
uint32_t OpaqueFromColorRef(COLORREF c) {
    return qfcolour::MakeArgb(255, GetRValue(c), GetGValue(c), GetBValue(c));
}

} // namespace

namespace qfcolour {
// The pointer is null again after the delete, so a second call does nothing and a later
// PickPicture loads afresh.
void ReleaseSharedImage() {
    delete gPickPicture;
    gPickPicture = nullptr;
}

Gdiplus::Image* SharedPickPicture() {
    return gPickPicture;
}
} // namespace qfcolour

namespace {
// The initialiser is there for its side effect: the comma expression stores the release function
// in the application's makers during static initialisation, then yields true.
const bool kSharedImageRelease =
    (framework::app::Makers().releaseSharedControlImages = qfcolour::ReleaseSharedImage, true);
} // namespace

BEGIN_MESSAGE_MAP(CQFCustomColorDlg, CQFDialogImpl)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_SETCURSOR()
ON_WM_CAPTURECHANGED()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_RBUTTONDOWN()
ON_WM_RBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_TIMER()
ON_COMMAND_EX_RANGE(CQFCustomColorDlg::kTakeCell, CQFCustomColorDlg::kDeleteCell, OnMenuCommand)
END_MESSAGE_MAP()

CQFCustomColorDlg::CQFCustomColorDlg(QFCustomColorData* data, uint32_t* colour, bool alpha, CWnd* parent,
                                     CQFColorPickButton* owner)
    : CQFDialog<QFCustomColorData>(kTemplate, parent), data_(data), colour_(colour),
      openingColour_(colour ? *colour : 0), owner_(owner), alpha_(alpha), constructionParent_(parent) {
    // The popup places itself at its anchor.
    m_placementMode = kPlaceTemplate;
    colorButton_ = AddColorPickButton(this, colour, kColorButton, alpha);
}

// Handles a popup that goes away during a pick; EndPick otherwise deletes the overlay and nulls
// the pointer.
CQFCustomColorDlg::~CQFCustomColorDlg() {
    if (overlay_) {
        overlay_->DestroyWindow();
        delete overlay_;
    }
}

// modal_ tells ClosePopup how to end the popup: EndDialog while this call runs, DestroyWindow
// without it.
INT_PTR CQFCustomColorDlg::DoModal() {
    modal_ = true;
    const INT_PTR result = CQFDialogImpl::DoModal();
    modal_ = false;
    return result;
}

int CQFCustomColorDlg::OnCreate(CREATESTRUCTA*) {
    if (Default() == -1) return -1;
    EnableToolTips(TRUE);
    return 0;
}

BOOL CQFCustomColorDlg::OnInitDialog() {
    CQFDialogImpl::OnInitDialog();
    SetTimer(kEscapeTimer, 100, nullptr);
    TakeCapture();
    // Under DoModalWithData this fills the running copy, so whatever cells the caller passed in
    // are brought up to date with the profile here.
    qfcolour::ReadCustomColors(*Record());
    SetWindowPos(nullptr, anchor_.left, anchor_.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    return TRUE;
}

void CQFCustomColorDlg::TakeCapture() {
    SetCapture();
}

// Divides the point by the 21-pixel pitch. A client 84 wide has 4 columns, so (50, 30) is column
// 2, row 1, which is cell 6. A point beyond the last whole column or row, or on a cell past count,
// gives -1.
int CQFCustomColorDlg::CellAt(CPoint point) const {
    CRect client;
    GetClientRect(&client);
    const int columns = client.Width() / kCellSize, rows = (client.Height() - kButtonStrip) / kCellSize;
    if (point.x < 0 || point.y < 0 || columns <= 0 || rows <= 0) return -1;
    if (point.x >= columns * kCellSize || point.y >= rows * kCellSize) return -1;
    const int cell = point.x / kCellSize + (point.y / kCellSize) * columns;
    const int count = std::min(Record()->count, QFCustomColorData::kCells);
    return cell < count ? cell : -1;
}

// The inverse of CellAt: cell 6 in 4 columns gives (42, 21) to (63, 42). At least one column is
// assumed, which keeps the division valid in a client narrower than a cell.
CRect CQFCustomColorDlg::CellRect(int cell) const {
    CRect client;
    GetClientRect(&client);
    const int columns = std::max(1, static_cast<int>(client.Width() / kCellSize));
    const int x = (cell % columns) * kCellSize, y = (cell / columns) * kCellSize;
    return CRect(x, y, x + kCellSize, y + kCellSize);
}

// With an opening button, its redraw is enough. Otherwise the message goes to the dialogs found
// for both parents; it is sent, not posted, so they have handled it before ClosePopup takes the
// window away.
void CQFCustomColorDlg::Notify() {
    if (owner_) {
        owner_->Redraw();
        return;
    }
    const auto tell = [this](CWnd* window) {
        if (window && window->m_hWnd)
            if (CWnd* dialog = GetDialogImplFromWnd(window->m_hWnd))
                dialog->SendMessage(kUpdateDisplay, reinterpret_cast<WPARAM>(this), 0);
    };
    tell(GetParent());
    tell(constructionParent_);
}

// The order matters: the timer stops first, the opener is told while the window still exists, and
// keepCapture_ falls before ReleaseCapture, whose WM_CAPTURECHANGED would otherwise take the
// capture back. A modal run ends with IDOK even after Escape, so DoModalWithData hands back the
// cell changes.
void CQFCustomColorDlg::ClosePopup() {
    KillTimer(kEscapeTimer);
    Notify();
    keepCapture_ = false;
    ReleaseCapture();
    AnimateShowWindow(m_hWnd, false, 3, 200);
    // The popup has no OK button, which would block OnOK: the run ends with IDOK directly.
    if (modal_)
        EndDialog(IDOK);
    else
        DestroyWindow();
}

void CQFCustomColorDlg::OnPaint() {
    CPaintDC dc(this);
    OnPrintClient(dc.m_hDC, PRF_CLIENT | PRF_CHILDREN | PRF_OWNED);
}

// Claims the erase, because OnPrintClient fills the face behind the grid itself.
BOOL CQFCustomColorDlg::OnEraseBkgnd(CDC*) {
    return TRUE;
}

// The base draws first, then the grid goes over everything but the bottom 30 pixels, which stay
// for the colour button. Each cell is composed in its own 20 by 20 bitmap and placed at a 21-pixel
// pitch, leaving a one-pixel line of button face between neighbours.
LRESULT CQFCustomColorDlg::OnPrintClient(HDC dc, LPARAM flags) {
    CQFDialogImpl::OnPrintClient(dc, flags);
    CRect client;
    GetClientRect(&client);
    if (!dc || client.Width() <= 0 || client.Height() <= kButtonStrip) return 0;
    Gdiplus::Graphics graphics(dc);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    Gdiplus::SolidBrush faceBrush(Gdiplus::Color(255, GetRValue(face), GetGValue(face), GetBValue(face)));
    graphics.FillRectangle(&faceBrush, 0, 0, client.Width(), client.Height() - kButtonStrip);
    const QFCustomColorData& cells = *Record();
    const int count = std::min(cells.count, QFCustomColorData::kCells);
    const int columns = client.Width() / kCellSize, rows = (client.Height() - kButtonStrip) / kCellSize;
    // Stops at the last whole row, the same limit CellAt uses, so a cell that is not drawn cannot
    // be hit either.
    for (int cell = 0; cell < count && cell < columns * rows; ++cell) {
        Gdiplus::Bitmap picture(20, 20, Gdiplus::PixelFormat32bppARGB);
        {
            Gdiplus::Graphics g(&picture);
            if (cell == count - 1) {
                g.Clear(Gdiplus::Color(0, 0, 0, 0));
                if (Gdiplus::Image* pick = PickPicture()) g.DrawImage(pick, 0, 0, 20, 20);
            } else {
                // The checker lies under the colour, so a cell with alpha below 255 lets it show
                // through.
                if (Gdiplus::Image* checker = LoadApplicationImage(kCheckerPicture, nullptr))
                    g.DrawImage(checker, 0, 0);
                const uint32_t c = cells.colours[cell];
                Gdiplus::SolidBrush fill(Gdiplus::Color(static_cast<BYTE>(c >> 24),
                                                        static_cast<BYTE>(c >> 16), static_cast<BYTE>(c >> 8),
                                                        static_cast<BYTE>(c)));
                g.FillRectangle(&fill, 0, 0, 19, 19);
                Gdiplus::Pen black(Gdiplus::Color(255, 0, 0, 0));
                g.DrawRectangle(&black, 0.0f, 0.0f, 19.0f, 19.0f);
                if (!cells.set[cell]) {
                    g.DrawLine(&black, 0.0f, 0.0f, 19.0f, 19.0f);
                    g.DrawLine(&black, 19.0f, 0.0f, 0.0f, 19.0f);
                }
            }
        }
        graphics.DrawImage(&picture, (cell % columns) * kCellSize, (cell / columns) * kCellSize, 20, 20);
    }
    return 0;
}

BOOL CQFCustomColorDlg::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
    if (picking_) {
        if (!gEyedropper)
            if (CWinApp* app = AfxGetApp()) gEyedropper = app->LoadCursor(kEyedropperCursor);
        ::SetCursor(gEyedropper);
        return TRUE;
    }
    return CQFDialogImpl::OnSetCursor(window, hitTest, message);
}

// Losing the capture would leave the popup deaf to outside clicks, so it is taken back from any
// other window unless both flags are down.
void CQFCustomColorDlg::OnCaptureChanged(CWnd* window) {
    if ((keepCapture_ || picking_) && m_hWnd && (!window || window->m_hWnd != m_hWnd)) TakeCapture();
    Default();
}

// False while the button has no window, so after a true result callers may use colorButton_
// untested.
bool CQFCustomColorDlg::OverColorButton(CPoint client) const {
    if (!colorButton_ || !colorButton_->m_hWnd) return false;
    CRect rect;
    colorButton_->GetWindowRect(&rect);
    ScreenToClient(&rect);
    return rect.PtInRect(client) != FALSE;
}

// While the popup holds the capture the button gets no mouse messages of its own, so they are
// passed on with the point converted from popup to screen to button coordinates. Call it after
// OverColorButton has answered true, since colorButton_ is not tested here.
void CQFCustomColorDlg::ForwardToColorButton(UINT message, UINT flags, CPoint client) {
    CPoint at = client;
    ClientToScreen(&at);
    colorButton_->ScreenToClient(&at);
    colorButton_->SendMessage(message, flags, MAKELPARAM(at.x, at.y));
}

// The overlay never paints: it is out of the way while the pixel under it is read, so that the
// read sees the screen and not the overlay's own surface.
uint32_t CQFCustomColorDlg::ScreenPixelAtCursor() const {
    POINT cursor{};
    ::GetCursorPos(&cursor);
    const bool overlayShown = overlay_ && overlay_->m_hWnd && overlay_->IsWindowVisible();
    if (overlayShown) overlay_->ShowWindow(SW_HIDE);
    HDC screen = ::GetDC(nullptr);
    const COLORREF pixel = screen ? ::GetPixel(screen, cursor.x, cursor.y) : 0;
    if (screen) ::ReleaseDC(nullptr, screen);
    if (overlayShown) overlay_->ShowWindow(SW_SHOWNA);
    // GetPixel answers CLR_INVALID for a point it cannot read; that becomes opaque black,
    // 0xFF000000, where its raw bytes would have given white.
    return OpaqueFromColorRef(pixel == CLR_INVALID ? 0 : pixel);
}

void CQFCustomColorDlg::OnTimer(UINT_PTR id) {
    if (id == kEscapeTimer) {
        // Without the capture an Escape is left to whichever window has the mouse, and the key
        // state is not even read.
        if (GetCapture() != this) return;
        // The low bit reports a press since the previous read, which catches a tap shorter than
        // the 100 ms between polls.
        const bool escape = (::GetAsyncKeyState(VK_ESCAPE) & 1) != 0;
        // The first reading may stem from an Escape pressed before the popup opened; the read
        // above has consumed it, and it is dropped.
        if (skipFirstCheck_) {
            skipFirstCheck_ = false;
            return;
        }
        if (escape && picking_) {
            EndPick(false);
        } else if (escape) {
            if (colour_) *colour_ = openingColour_;
            if (owner_) owner_->Redraw();
            ClosePopup();
        } else if (picking_ && colorButton_) {
            colorButton_->Redraw();
        }
        return;
    }
    // OnMouseMove arms this timer when sampling_ is false, and the flag falls again below, so the
    // screen is read about ten times a second at most however fast the mouse moves. Samples are a
    // preview in the record or *colour_; the profile is not written until EndPick accepts.
    if (id == kSampleTimer) {
        KillTimer(kSampleTimer);
        const uint32_t pixel = ScreenPixelAtCursor();
        QFCustomColorData& cells = *Record();
        if (pickTarget_ < 0) {
            if (colour_) *colour_ = pixel;
            if (cells.count > 0) cells.colours[cells.count - 1] = pixel;
        } else if (pickTarget_ < QFCustomColorData::kCells) {
            cells.colours[pickTarget_] = pixel;
            const CRect rect = CellRect(pickTarget_);
            InvalidateRect(&rect, FALSE);
        }
        Notify();
        sampling_ = false;
        return;
    }
    CQFDialogImpl::OnTimer(id);
}

void CQFCustomColorDlg::OnMouseMove(UINT flags, CPoint point) {
    CQFDialogImpl::OnMouseMove(flags, point);
    if (picking_ && !sampling_) {
        sampling_ = true;
        SetTimer(kSampleTimer, 100, nullptr);
    }
    if (OverColorButton(point)) ForwardToColorButton(WM_MOUSEMOVE, flags, point);
}

// The overlay covers the whole virtual screen, monitors left of or above the primary included.
void CQFCustomColorDlg::StartPick(
    int target) { // A failure is shown, not thrown: this runs inside a message handler.
    const auto refuse = [] {
        AfxMessageBox("The screen pick could not start: its window could not be made.",
                      MB_OK | MB_ICONEXCLAMATION);
    };
    if (!RegisterOverlayClass()) {
        refuse();
        return;
    }
    // -1 means the current colour and the screen-pick cell; 0 to 15 name a cell to fill. That
    // cell's old state is saved for a cancel or a failed overlay, and it is marked set at once so
    // that the preview paints without the cross.
    pickTarget_ = target;
    QFCustomColorData& cells = *Record();
    if (target >= 0 && target < QFCustomColorData::kCells) {
        pickSavedColour_ = cells.colours[target];
        pickSavedSet_ = cells.set[target];
        cells.set[target] = true;
    }
    keepCapture_ = false;
    ReleaseCapture();
    if (!overlay_) overlay_ = new CWnd;
    const int x = ::GetSystemMetrics(SM_XVIRTUALSCREEN), y = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int width = ::GetSystemMetrics(SM_CXVIRTUALSCREEN), height = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
    if (!overlay_->CreateEx(WS_EX_NOACTIVATE, kOverlayClass, "", WS_POPUP | WS_VISIBLE, x, y, width, height,
                            nullptr, nullptr)) {
        // Back to the state before the call: no overlay object, the cell as saved and the capture
        // held by the popup.
        delete overlay_;
        overlay_ = nullptr;
        if (target >= 0 && target < QFCustomColorData::kCells) {
            cells.colours[target] = pickSavedColour_;
            cells.set[target] = pickSavedSet_;
        }
        keepCapture_ = true;
        TakeCapture();
        refuse();
        return;
    }
    // The first argument is the window to insert after, so the popup asks for the place directly
    // behind the main window.
    if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd && main->m_hWnd != m_hWnd)
        SetWindowPos(main, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOREDRAW);
    // Kept apart from openingColour_: the colour may have changed since the popup opened, and a
    // cancelled pick goes back to its own start.
    pickStartColour_ = colour_ ? *colour_ : 0;
    picking_ = true;
    // The key read after this discards an earlier Escape press, which the next poll would take as
    // a cancel of this pick.
    TakeCapture();
    ::GetAsyncKeyState(VK_ESCAPE);
    if (!gEyedropper)
        if (CWinApp* app = AfxGetApp()) gEyedropper = app->LoadCursor(kEyedropperCursor);
    ::SetCursor(gEyedropper);
}

// The pixel is read first, while the cursor is still at the point of release. A pick for the
// current colour closes the popup either way; a pick into a cell leaves it open and takes the
// capture again. Accepting also writes the profile, while cancelling restores the values in
// memory.
void CQFCustomColorDlg::EndPick(bool accept) {
    const uint32_t pixel = ScreenPixelAtCursor();
    ReleaseCapture();
    picking_ = false;
    // A sample still pending would overwrite the colour settled below.
    KillTimer(kSampleTimer);
    sampling_ = false;
    ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
    if (overlay_) {
        overlay_->DestroyWindow();
        delete overlay_;
        overlay_ = nullptr;
    }
    if (CWnd* frame = GetTopLevelParent()) ::BringWindowToTop(frame->m_hWnd);
    QFCustomColorData& cells = *Record();
    const bool cellTarget = pickTarget_ >= 0 && pickTarget_ < QFCustomColorData::kCells;
    if (!accept) {
        if (!cellTarget) {
            if (colour_) *colour_ = pickStartColour_;
            if (cells.count > 0) cells.colours[cells.count - 1] = pickStartColour_;
            ClosePopup();
            return;
        }
        cells.colours[pickTarget_] = pickSavedColour_;
        cells.set[pickTarget_] = pickSavedSet_;
    } else if (!cellTarget) {
        if (colour_) *colour_ = pixel;
        if (cells.count > 0) {
            cells.colours[cells.count - 1] = pixel;
            qfcolour::StoreCustomColor(cells.count - 1, pixel);
        }
        ClosePopup();
        return;
    } else {
        cells.colours[pickTarget_] = pixel;
        cells.set[pickTarget_] = true;
        qfcolour::StoreCustomColor(pickTarget_, pixel);
    }
    Invalidate(FALSE);
    TakeCapture();
    keepCapture_ = true;
}

void CQFCustomColorDlg::OnLButtonDown(UINT flags, CPoint point) {
    // During a pick the release decides, so the press is ignored.
    if (menuOpen_ || picking_) return;
    CPoint screen = point;
    ClientToScreen(&screen);
    if (owner_ && owner_->m_hWnd) {
        CRect ownerRect;
        owner_->GetWindowRect(&ownerRect);
        if (ownerRect.PtInRect(screen)) owner_->SetIgnoreRelease();
    }
    CRect client;
    GetClientRect(&client);
    if (client.PtInRect(point)) {
        CQFDialogImpl::OnLButtonDown(flags, point);
        if (OverColorButton(point)) {
            // From here the button may take the capture itself, and the popup must not grab it
            // back.
            keepCapture_ = false;
            colorButton_->SetNotifyWindow(GetParent());
            ForwardToColorButton(WM_LBUTTONDOWN, flags, point);
        }
        return;
    }
    // Copied to a local first: ClosePopup can destroy the window, and nothing after it reads a
    // member.
    CWnd* parent = constructionParent_;
    ClosePopup();
    // The click goes on to where it was aimed when that is the parent or one of its children.
    if (!parent || !parent->m_hWnd) return;
    HWND below = ::WindowFromPoint(screen);
    if (below && (below == parent->m_hWnd || ::IsChild(parent->m_hWnd, below))) {
        // Posted below in the target's own coordinates, so the target handles the press after this
        // handler has returned.
        POINT at = screen;
        ::ScreenToClient(below, &at);
        ::PostMessageA(below, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    }
}

void CQFCustomColorDlg::OnLButtonUp(UINT flags, CPoint point) {
    // A menu closed without a command leaves menuOpen_ set; the first release afterwards clears it
    // and chooses no cell.
    if (menuOpen_) {
        menuOpen_ = false;
        return;
    }
    CQFDialogImpl::OnLButtonUp(flags, point);
    if (picking_) {
        EndPick(true);
        return;
    }
    if (OverColorButton(point)) {
        keepCapture_ = false;
        ForwardToColorButton(WM_LBUTTONUP, flags, point);
        return;
    }
    const int cell = CellAt(point);
    if (cell < 0) return;
    QFCustomColorData& cells = *Record();
    // The last cell starts a screen pick, a set cell is taken and closes the popup, and an empty
    // one offers its menu.
    if (cell == cells.count - 1) {
        StartPick(-1);
    } else if (cells.set[cell]) {
        if (colour_) *colour_ = cells.colours[cell];
        ClosePopup();
    } else {
        OpenCellMenu(point);
    }
}

void CQFCustomColorDlg::OnRButtonDown(UINT flags, CPoint point) {
    if (picking_) return;
    CRect client;
    GetClientRect(&client);
    if (client.PtInRect(point))
        Default();
    else
        ClosePopup();
    (void)flags;
}

void CQFCustomColorDlg::OnRButtonUp(UINT, CPoint point) {
    if (picking_) {
        EndPick(false);
        return;
    }
    OpenCellMenu(point);
}

// The menu tracks the mouse itself, so the popup lets go of the capture meanwhile and takes it
// again at the end, even when no menu was shown. The cell and its rectangle are remembered because
// the choice arrives later, as a posted WM_COMMAND that carries just the command.
void CQFCustomColorDlg::OpenCellMenu(CPoint point) {
    keepCapture_ = false;
    const int cell = CellAt(point);
    if (cell >= 0 && cell < Record()->count - 1) {
        menuCell_ = cell;
        menuCellRect_ = CellRect(cell);
        CMenu menu;
        if (menu.LoadMenu(kCellMenu)) {
            if (HMENU sub = ::GetSubMenu(menu.m_hMenu, 0)) {
                if (!Record()->set[cell]) {
                    ::EnableMenuItem(sub, kTakeCell, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED);
                    ::EnableMenuItem(sub, kDeleteCell, MF_BYCOMMAND | MF_DISABLED | MF_GRAYED);
                }
                CPoint screen = point;
                ClientToScreen(&screen);
                menuOpen_ = true;
                ::TrackPopupMenu(sub, TPM_LEFTBUTTON, screen.x, screen.y, 0, m_hWnd, nullptr);
            }
            menu.DestroyMenu();
        }
    }
    // Messages handled while the menu was open may have destroyed the window.
    if (!m_hWnd) return;
    Invalidate(FALSE);
    keepCapture_ = true;
    TakeCapture();
    Default();
}

BOOL CQFCustomColorDlg::OnMenuCommand(UINT id) {
    menuOpen_ = false;
    QFCustomColorData& cells = *Record();
    const bool valid = menuCell_ >= 0 && menuCell_ < QFCustomColorData::kCells;
    switch (id) {
    case kTakeCell:
        if (valid && colour_) *colour_ = cells.colours[menuCell_];
        ClosePopup();
        break;
    case kEditCell: {
        if (!valid) break;
        keepCapture_ = false;
        ReleaseCapture();
        // The picker starts from a local value, opaque white for an empty cell, and the cell
        // changes when the dialog ends with OK.
        uint32_t start = cells.set[menuCell_] ? cells.colours[menuCell_] : 0xFFFFFFFF;
        CQFColorPickerDlg picker(&start, alpha_, 0, nullptr);
        if (picker.DoModal() == IDOK) {
            cells.colours[menuCell_] = picker.GetColor();
            cells.set[menuCell_] = true;
            qfcolour::StoreCustomColor(menuCell_, cells.colours[menuCell_]);
        }
        keepCapture_ = true;
        TakeCapture();
        break;
    }
    case kStoreCell:
        if (!valid || !colour_) break;
        cells.colours[menuCell_] = *colour_;
        cells.set[menuCell_] = true;
        qfcolour::StoreCustomColor(menuCell_, *colour_);
        break;
    case kPickIntoCell:
        if (valid) StartPick(menuCell_);
        break;
    case kDeleteCell:
        if (!valid) break;
        cells.colours[menuCell_] = kDeletedColour;
        cells.set[menuCell_] = false;
        qfcolour::RemoveCustomColor(menuCell_);
        break;
    // kMenuClosed, 2352, falls inside the mapped range 2349 to 2354 and lands here: it clears
    // menuOpen_ and repaints the cell.
    default:
        break;
    }
    if (m_hWnd && valid) {
        const CRect rect = menuCellRect_;
        InvalidateRect(&rect, FALSE);
    }
    return TRUE;
}

INT_PTR CQFCustomColorDlg::OnToolHitTest(CPoint point, TOOLINFO* info) const {
    CRect window;
    GetWindowRect(&window);
    ScreenToClient(&window);
    if (!window.PtInRect(point)) return -1;
    const int cell = CellAt(point);
    const QFCustomColorData& cells = *Record();
    if (cell < 0 || cell >= cells.count - 1) return -1;
    if (info) {
        const UINT id = cells.set[cell] ? kSetCellTip : kEmptyCellTip;
        // String resources lie in blocks of 16 numbered from 1, and a block is what the module
        // search needs: 2070 / 16 + 1 is block 130.
        char text[256] = {};
        ::LoadStringA(AfxFindResourceHandle(MAKEINTRESOURCEA(id / 16 + 1), RT_STRING), id, text, sizeof text);
        // MFC releases the tip text with free, so it must come from the C heap and not be the
        // local buffer.
        info->lpszText = ::strdup(text);
        info->uFlags = 0x40000000;
        info->rect = CellRect(cell);
        info->hwnd = m_hWnd;
        info->uId = static_cast<UINT_PTR>(cell);
    }
    // One above the cell, so cell 0 answers 1 and -1 remains the answer for no hit.
    return cell + 1;
}

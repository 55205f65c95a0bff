/*
 * Places a dialog's external focus bar beside the dialog's parent and opens or closes it from a
 * small picture button. The constructor makes the button first, enters it in the shared grip list,
 * then creates the external bar and ties it to the dialog. A click flips the open state and sends
 * the registered realign message, which ends in Realign; other senders of that message take the
 * same path. Realign decides visibility, side, mirroring and position in one pass. Command states
 * are refreshed separately through a one-shot timer.
 */
#include "framework/controls/toolbar/focusbar/focus_bar_grip.h"

#include "framework/app/focus_bar_grips.h"
#include "framework/app/qf_winapp.h"
#include "framework/controls/toolbar/focusbar/external_focus_bar.h"
#include "framework/messages/registered_messages.h"
#include "framework/resources/resource_ids.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/mfc/winapp.h"
#include "platform/win32/modules.h"

#include <algorithm>

namespace {
const UINT kRealign = framework::messages::Register(framework::messages::kFocusBarGripRealign);
constexpr UINT_PTR kRefreshTimer = 1;
constexpr UINT kRefreshDelay = 100;
// The gap between the bar and the dialog's parent.
constexpr int kBarGap = 3;

// Only a template named by an integer resource has an id here. A null dialog or a template named
// by a string gives 0, which is then passed on as the focus bar's resource id.
UINT TemplateIdOf(const CDialog* dialog) {
    const LPCSTR name = dialog ? dialog->m_lpszTemplateName : nullptr;
    return name && IS_INTRESOURCE(name) ? static_cast<UINT>(reinterpret_cast<uintptr_t>(name)) : 0;
}
} // namespace

BEGIN_MESSAGE_MAP(CQFFocusbarGrip, CQFImageButton)
ON_WM_LBUTTONUP()
ON_WM_TIMER()
ON_REGISTERED_MESSAGE(kRealign, OnRealign)
END_MESSAGE_MAP()

CQFFocusbarGrip::CQFFocusbarGrip(CQFDialogImpl* dialog) : dialog_(dialog) {
    picture_ = LoadApplicationImage(IDB_FOCUS_BAR_GRIP, nullptr);
    if (picture_) {
        pictureWidth_ = static_cast<int>(picture_->GetWidth());
        pictureHeight_ = static_cast<int>(picture_->GetHeight());
    }
    // The button is handed a bare pointer to this copy, so working_ has to stay alive for as long
    // as the button shows it.
    working_ = CopyPicture();
    if (!dialog_ || !dialog_->m_hWnd) return;
    if (!Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, pictureWidth_, pictureHeight_), dialog_,
                IDC_FOCUS_BAR_GRIP))
        return;
    SetImages(working_.get());
    SetAutoDelete(false); // the dialog deletes its grip
    SetParentBackground(true);
    window_ = m_hWnd;
    // The entry is made before the external bar exists, so a grip whose bar fails to create is
    // still listed, and the destructor still finds it by window_.
    FocusBarGrips().push_back({window_, dialog_->m_hWnd});

    external_ =
        std::make_unique<CQFExternalFocusBarDlg>(IDD_EXTERNAL_FOCUS_BAR, TemplateIdOf(dialog_), dialog_);
    if (!external_->Create(IDD_EXTERNAL_FOCUS_BAR, this)) {
        external_.reset();
        return;
    }
    if (CQFFocusbar* bar = external_->Focusbar()) {
        bar->SetDialog(dialog_);
        bar->UpdateCommandUI(AfxGetMainWnd(), FALSE);
    }
}

CQFFocusbarGrip::~CQFFocusbarGrip() {
    auto& grips = FocusBarGrips();
    // By the handle kept at creation: the window is usually gone with the dialog by now.
    if (window_)
        grips.erase(std::remove_if(grips.begin(), grips.end(),
                                   [this](const FocusBarGrip& g) { return g.grip == window_; }),
                    grips.end());
    if (external_ && external_->m_hWnd) external_->DestroyWindow();
    external_.reset();
    if (m_hWnd) DestroyWindow();
    // The button lets go of the bitmap before working_ is destroyed; the other order would leave
    // it holding a dangling pointer.
    SetImages(nullptr);
    working_.reset();
}

std::unique_ptr<Gdiplus::Bitmap> CQFFocusbarGrip::CopyPicture() const {
    if (!picture_ || pictureWidth_ <= 0 || pictureHeight_ <= 0) return nullptr;
    auto copy =
        std::make_unique<Gdiplus::Bitmap>(pictureWidth_, pictureHeight_, Gdiplus::PixelFormat32bppARGB);
    // The picture is drawn over a fully transparent canvas at its own pixel size, so Realign can
    // flip the copy while the cached original stays as it was.
    Gdiplus::Graphics graphics(copy.get());
    graphics.Clear(Gdiplus::Color(0, 0, 0, 0));
    graphics.DrawImage(picture_, 0, 0, pictureWidth_, pictureHeight_);
    return copy;
}

// Both output pointers are optional and are written only on success, so a caller's variables keep
// their values when false is returned.
bool CQFFocusbarGrip::FindButton(UINT command, CQFToolbar** bar, int* index) {
    CQFFocusbar* focusbar = external_ ? external_->Focusbar() : nullptr;
    const int found = focusbar ? focusbar->FindCommandIndex(command) : -1;
    if (found < 0) return false;
    if (bar) *bar = focusbar;
    if (index) *index = found;
    return true;
}

void CQFFocusbarGrip::RefreshSoon() {
    // Setting a timer that is already running restarts it, so a burst of calls within 100 ms ends
    // in a single refresh.
    if (m_hWnd) SetTimer(kRefreshTimer, kRefreshDelay);
}

void CQFFocusbarGrip::OnLButtonUp(UINT flags, CPoint point) {
    CRect client;
    GetClientRect(&client);
    if (client.PtInRect(point)) {
        // The state flips only when the button is released inside the grip. The message is sent,
        // not posted, so the bar has already been shown or hidden when the base class handles the
        // release.
        open_ = !open_;
        SendMessage(kRealign, 0, 0);
    }
    CQFImageButton::OnLButtonUp(flags, point);
}

LRESULT CQFFocusbarGrip::OnRealign(WPARAM, LPARAM) {
    return Realign() == S_OK ? 0 : E_FAIL;
}

void CQFFocusbarGrip::OnTimer(UINT_PTR id) {
    if (id != kRefreshTimer) {
        CQFImageButton::OnTimer(id);
        return;
    }
    // Windows timers repeat until killed; this makes the refresh run once per request.
    KillTimer(kRefreshTimer);
    CQFFocusbar* bar = external_ ? external_->Focusbar() : nullptr;
    if (!bar) return;
    bar->UpdateCommandUI(AfxGetMainWnd(), FALSE);
    bar->Invalidate(FALSE);
}

HRESULT CQFFocusbarGrip::Realign() {
    if (!external_ || !external_->m_hWnd || !dialog_ || !dialog_->m_hWnd || !m_hWnd) return E_FAIL;
    CQFFocusbar* bar = external_->Focusbar();

    // The reference: the dialog's parent, else the grip itself.
    CRect grip, reference;
    GetWindowRect(&grip);
    if (CWnd* parent = dialog_->GetParent())
        parent->GetWindowRect(&reference);
    else
        reference = grip;
    // A grip scrolled above or below the parent's window hides the bar even while open_ stays
    // true, so the bar returns at the next realign once the grip is back in range. Without a
    // parent the reference is the grip itself and this is false.
    const bool outside = grip.top < reference.top || grip.bottom > reference.bottom;

    // Shown or hidden; a shown bar takes the dialog's states over again.
    if (open_ && dialog_->IsDialogShown() && !outside) {
        external_->ShowWindow(SW_SHOWNOACTIVATE);
        if (bar) {
            bar->SetSyncAllowed(true);
            bar->SyncFromControls();
            bar->Redraw();
        }
    } else {
        external_->ShowWindow(SW_HIDE);
    }

    // Left of the parent, or right of it (mirrored) when the dialog is too near the screen's
    // left edge for the bar.
    std::unique_ptr<Gdiplus::Bitmap> copy = CopyPicture();
    CRect rect, client;
    dialog_->GetWindowRect(&rect);
    dialog_->GetClientRect(&client);
    const int needed = bar && bar->m_hWnd ? bar->CalcFixedLayout(FALSE, TRUE).cx : 0;
    int gripX = 0;
    if (rect.left < needed) {
        if (copy) copy->RotateFlip(Gdiplus::RotateNoneFlipX);
        // The bar takes the dialog's size and height on screen and only moves sideways. With a
        // parent ending at 600 and a dialog starting at 10, the shift is 600 + 3 - 10 = 593, so
        // the bar starts at 603.
        rect.OffsetRect(reference.right + kBarGap - rect.left, 0);
        gripX = client.Width() - pictureWidth_;
        mirrored_ = true;
    } else {
        // Here the bar's right edge lands 3 pixels before the parent: with the parent at 300 and
        // the dialog's right edge at 500, the shift is -203 and the edge comes to 297.
        rect.OffsetRect(reference.left - kBarGap - rect.right, 0);
        mirrored_ = false;
    }
    MoveWindow(gripX, 0, pictureWidth_, pictureHeight_);

    // The new picture, then the bar's place.
    SetImages(copy.get());
    // The button already points to the new copy, so the assignment can destroy the old bitmap.
    working_ = std::move(copy);
    Invalidate(TRUE);
    external_->MoveWindow(&rect, TRUE);
    return S_OK;
}

void InstallFocusbarGrips() {
    framework::dialogs::SetFocusbarGripMaker(
        [](CQFDialogImpl* dialog) -> CQFDialogGripIF* { return new CQFFocusbarGrip(dialog); });
}

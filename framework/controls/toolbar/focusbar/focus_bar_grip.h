// The grip of a framework dialog's focus bar: a small picture button at the dialog's top edge
// that opens and closes the dialog's external focus bar and keeps it beside the dialog (left of
// the dialog's parent, or right of it with a mirrored grip when there is no room on the left).
// Every grip is in the application's list of grips, whose window hook asks it to realign when
// the dialog or its parents move.
#pragma once

#include "framework/controls/image_button.h"
#include "framework/dialogs/qf_dialog.h"

#include <cstdint>
#include <memory>

class CQFExternalFocusBarDlg;
class CQFToolbar;

namespace Gdiplus {
class Bitmap;
class Image;
} // namespace Gdiplus

class CQFFocusbarGrip : public CQFImageButton, public CQFDialogGripIF {
public:
    // Creates the grip in the dialog (which must have its window) and the dialog's external
    // focus bar with the dialog's template id as its resource.
    explicit CQFFocusbarGrip(CQFDialogImpl* dialog);
    ~CQFFocusbarGrip() override;

    // The focus bar item of a dialog control: false when the bar has none.
    bool FindButton(UINT command, CQFToolbar** bar, int* index) override;
    // Shows or hides the bar and puts it and the grip in place; E_FAIL without an external bar.
    HRESULT Realign();
    // Restarts the 100 ms timer after which the bar's command UI runs again.
    void RefreshSoon() override;

    bool IsOpen() const { return open_; }
    bool IsMirrored() const { return mirrored_; }
    CQFExternalFocusBarDlg* ExternalBar() const { return external_.get(); }

protected:
    void OnLButtonUp(UINT flags, CPoint point);
    LRESULT OnRealign(WPARAM wParam, LPARAM lParam);
    void OnTimer(UINT_PTR id);
    // A 32-bit ARGB copy of the grip picture; null without one.
    std::unique_ptr<Gdiplus::Bitmap> CopyPicture() const;
    DECLARE_MESSAGE_MAP()

    CQFDialogImpl* dialog_;
    HWND window_ = nullptr;             // the grip's window, for the list of grips
    Gdiplus::Image* picture_ = nullptr; // the application's cache holds it
    std::unique_ptr<Gdiplus::Bitmap> working_;
    int pictureWidth_ = 0, pictureHeight_ = 0;
    bool open_ = false;
    bool mirrored_ = false;
    std::unique_ptr<CQFExternalFocusBarDlg> external_;
};

// Lets every framework dialog make its grip (with application option 124 and a focus-bar
// resource of its template id); a program whose dialogs have focus bars calls it once at start.
void InstallFocusbarGrips();

// The popup a colour pick button opens below itself: a grid of the user's custom colours, a cell
// that picks a colour from anywhere on the screen, and a colour pick button with the current
// colour. A click on a stored colour takes it; a cell's context menu takes, edits, stores, picks
// or deletes it. The popup holds the mouse capture while it is open; a click outside closes it.
#pragma once

#include "framework/controls/colour/custom_colors.h"
#include "framework/dialogs/qf_dialog.h"

#include <cstdint>

namespace Gdiplus {
class Image;
} // namespace Gdiplus

class CQFColorPickButton;

// A framework dialog over a copy of a record: the modal run works on the copy and hands it back
// when it ends with OK.
template <typename Data> class CQFDialog : public CQFDialogImpl {
public:
    using CQFDialogImpl::CQFDialogImpl;
    INT_PTR DoModalWithData(Data& record) {
        copy_ = record;
        running_ = &copy_;
        const INT_PTR result = DoModal();
        running_ = nullptr;
        if (result == IDOK) record = copy_;
        return result;
    }

protected:
    // The copy while a modal run with data goes on, else null.
    Data* RunningCopy() const { return running_; }
    Data copy_{};

private:
    Data* running_ = nullptr;
};

class CQFCustomColorDlg : public CQFDialog<QFCustomColorData> {
public:
    static constexpr UINT kTemplate = 2021;
    static constexpr UINT kColorButton = 2023;
    static constexpr int kCellSize = 21;
    // The colour button's strip under the grid.
    static constexpr int kButtonStrip = 30;
    enum Command : UINT {
        kTakeCell = 2349,
        kEditCell = 2350,
        kStoreCell = 2351,
        kMenuClosed = 2352,
        kPickIntoCell = 2353,
        kDeleteCell = 2354
    };
    static constexpr UINT_PTR kEscapeTimer = 201;
    static constexpr UINT_PTR kSampleTimer = 202;

    // data: the record the popup edits while it runs (the modal run edits its copy of it);
    // colour: the colour it sets; owner: the opening colour pick button or null.
    CQFCustomColorDlg(QFCustomColorData* data, uint32_t* colour, bool alpha, CWnd* parent,
                      CQFColorPickButton* owner);
    ~CQFCustomColorDlg() override;

    // The opening button's left and bottom in screen coordinates.
    void SetAnchor(int left, int bottom) { anchor_ = CRect(left, bottom, left + 1, bottom + 1); }
    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    void ClosePopup();
    LRESULT OnPrintClient(HDC dc, LPARAM flags) override;
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* info) const override;

    // The cell under a client point, -1 for none; cells 0 to count - 2 hold colours, count - 1 is
    // the screen-pick cell.
    int CellAt(CPoint point) const;
    CRect CellRect(int cell) const;
    const QFCustomColorData& Cells() const { return *Record(); }
    bool IsPicking() const { return picking_; }
    CWnd* Overlay() const { return overlay_; }
    CQFColorPickButton* ColorButton() const { return colorButton_; }

protected:
    int OnCreate(CREATESTRUCTA* create);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
    void OnCaptureChanged(CWnd* window);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnRButtonUp(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnTimer(UINT_PTR id);
    BOOL OnMenuCommand(UINT id);
    DECLARE_MESSAGE_MAP()

private:
    // The record the popup edits: the modal run's copy, which goes back to the caller at the end
    // (changes made while the popup runs are kept), else the caller's record itself.
    QFCustomColorData* Record() const { return RunningCopy() ? RunningCopy() : data_; }
    void Notify();
    void StartPick(int target);
    void EndPick(bool accept);
    void OpenCellMenu(CPoint point);
    uint32_t ScreenPixelAtCursor() const;
    bool OverColorButton(CPoint client) const;
    void ForwardToColorButton(UINT message, UINT flags, CPoint client);
    void TakeCapture();

    QFCustomColorData* data_;
    bool keepCapture_ = true;
    bool picking_ = false;
    uint32_t* colour_;
    uint32_t openingColour_;
    uint32_t pickSavedColour_ = 0;
    bool pickSavedSet_ = false;
    uint32_t pickStartColour_ = 0;
    CQFColorPickButton* owner_;
    CQFColorPickButton* colorButton_ = nullptr;
    bool sampling_ = false;
    CWnd* overlay_ = nullptr;
    bool skipFirstCheck_ = true;
    bool alpha_;
    bool modal_ = false;
    bool menuOpen_ = false;
    CRect anchor_;
    int menuCell_ = -1;
    int pickTarget_ = -1;
    CRect menuCellRect_;
    CWnd* constructionParent_;
};

namespace qfcolour {
// Releases the shared picture of the screen-pick cell; the application calls it at exit (the
// file installs it in the application's makers).
void ReleaseSharedImage();
// The shared picture of the screen-pick cell when it was loaded, else null.
Gdiplus::Image* SharedPickPicture();
} // namespace qfcolour

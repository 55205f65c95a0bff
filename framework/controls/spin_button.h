// The up-down control of the numeric fields: a subclassed up-down control that paints itself with
// six state pictures over its parent's background and hands every step to its buddy field
// ("QFSpinButtonCtrlUpDown", lParam the NMUPDOWN) instead of moving its own position.
#pragma once

#include "platform/gdiplus/gdiplus.h"
#include "platform/mfc/commctrl_wrappers.h"

class CQFSpinButtonCtrl : public CSpinButtonCtrl {
    DECLARE_DYNAMIC(CQFSpinButtonCtrl)

public:
    // The pictures by state, in this order: disabled, normal, lower and upper arrow pressed,
    // upper and lower arrow under the mouse.
    static constexpr int kPictureCount = 6;
    static constexpr int kFrameWidth = 14;

    CQFSpinButtonCtrl();
    ~CQFSpinButtonCtrl() override;

    // Subclasses the up-down control window; its buddy integer is turned off and the arrow keys on.
    bool SubclassSpin(HWND window);
    // Off for a control that is not on the heap; on by default.
    void SetAutoDelete(bool autoDelete) { autoDelete_ = autoDelete; }
    CWnd* GetBuddy() const;
    virtual void DrawSpin(HDC dc, LPARAM flags);
    // The picture index for the state, and the frame of a picture strip for a client height.
    static int PictureIndex(bool disabled, bool buttonDown, bool inside, bool upperHalf);
    static int FrameFor(int pictureHeight, int frames, int clientHeight);

protected:
    void PostNcDestroy() override;
    void OnDeltaPos(NMHDR* header, LRESULT* result);
    void OnPaint();
    LRESULT OnPrintClient(WPARAM wParam, LPARAM lParam);
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnEnable(BOOL bEnable);
    DECLARE_MESSAGE_MAP()

private:
    HBRUSH windowBrush_;
    bool autoDelete_ = true;
    Gdiplus::Image* pictures_[kPictureCount] = {};
};

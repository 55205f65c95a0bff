// A framework button with a colour swatch, bound to one colour variable in one of three forms.
// A click opens the colour picker dialog (mode 0) or, on a button with a drop-down arrow (mode 1),
// the custom colour popup under the button. A chosen colour is written back at once and the
// dialog is told; a cancelled choice writes nothing, so a stored colour stays exactly as it was.
#pragma once

#include "framework/controls/qf_button.h"

#include <cstdint>

class CQFColorPickButton;
class CQFCustomColorDlg;
class CQFDialogImpl;
struct QFCustomColorData;

// The answer of every colour pick button to "QF_WM_IAmAColorPickButton".
constexpr LRESULT kQFColorPickButtonAnswer = 42;

// Handles a button's changes in its place.
class IQFColorPickCompanion {
public:
    virtual void OnColorPickChanged(CQFColorPickButton* button) = 0;

protected:
    ~IQFColorPickCompanion() = default;
};

class CQFColorPickButton : public CQFButton {
    DECLARE_DYNAMIC(CQFColorPickButton)

public:
    enum Representation : int32_t {
        kArgb = 0,  // a 32-bit ARGB value
        kBytes = 1, // four bytes in memory order blue, green, red, alpha
        kFloats = 2 // four floats red, green, blue, alpha in 0 to 1
    };
    enum Mode : uint32_t { kPickerMode = 0, kDropDownMode = 1 };

    CQFColorPickButton(void* bound, int32_t representation, bool useAlpha, uint32_t mode = kPickerMode,
                       IQFColorPickCompanion* companion = nullptr);
    ~CQFColorPickButton() override;

    // Repaints the swatch at once.
    virtual void Redraw();
    // Writes the working colour to the bound variable, repaints and tells the companion or the
    // parent.
    virtual void OnColorChanged();
    virtual void NotifyParent();

    LRESULT OnUpdateData(WPARAM mode, LPARAM scope) override;
    void OnCreateConnector(CQFTBConnectorFactory* factory) override;
    LRESULT DrawButton(HDC dc, LPARAM flags) override;

    bool CreateEditor(CWnd* parent, DWORD style, const RECT& rect, UINT controlId) override;
    bool GetEditorImage(int width, int height, int unused, Gdiplus::Bitmap** bitmap) override;
    bool ActivateEditor() override;

    uint32_t WorkingColor() const { return *working_; }
    bool UsesAlpha() const { return useAlpha_; }
    uint32_t Mode() const { return mode_; }
    void SetNotifyWindow(CWnd* window) { notifyWindow_ = window; }
    // The next left-button release is ignored (a popup's click that closed it).
    void SetIgnoreRelease() { ignoreRelease_ = true; }
    CQFCustomColorDlg* OpenDropDown() const { return dropDown_; }

protected:
    LRESULT OnSaveOrLoad(WPARAM wParam, LPARAM lParam);
    LRESULT OnIAmAColorPickButton(WPARAM wParam, LPARAM lParam);
    LRESULT OnOpenDropDown(WPARAM wParam, LPARAM lParam);
    int OnCreate(CREATESTRUCTA* create);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    void LoadFromBound();
    void WriteToBound();
    // The working colour as shown: opaque unless the button uses alpha.
    uint32_t ShownColor() const;

    uint32_t* working_;
    uint32_t ownWorking_ = 0;
    uint8_t* boundBytes_ = nullptr;
    float* boundFloats_ = nullptr;
    int32_t representation_;
    uint32_t mode_;
    QFCustomColorData* customColors_;
    CQFCustomColorDlg* dropDown_ = nullptr;
    CWnd* notifyWindow_ = nullptr;
    IQFColorPickCompanion* companion_;
    bool captionCleared_ = false;
    bool useAlpha_;
    bool ignoreRelease_ = false;
};

// The dialog helpers of colour pick buttons (the dialog library cannot name the button): each
// makes the button, binds it to the dialog under the item id (no partner, no flags) and returns
// it. AddColorPickButton takes the ARGB form.
CQFColorPickButton* AddColorPickButton(CQFDialogImpl* dialog, void* bound, UINT controlId, bool useAlpha,
                                       uint32_t mode = CQFColorPickButton::kPickerMode,
                                       IQFColorPickCompanion* companion = nullptr);
CQFColorPickButton* AddColorPickButtonEx(CQFDialogImpl* dialog, void* bound, int32_t representation,
                                         UINT controlId, bool useAlpha,
                                         uint32_t mode = CQFColorPickButton::kPickerMode,
                                         IQFColorPickCompanion* companion = nullptr);

// The framework's owner-drawn picture button: one of five images by state, drawn on the button
// face colour or on the parent's own background, optionally centred, with an optional focus
// rectangle. The images belong to the application's image cache (or to the caller): the button
// never deletes them. The variants are told apart by their class; the text button draws a text
// over its image.
#pragma once

#include "framework/controls/qf_button.h"
#include "platform/mfc/cstring.h"

namespace Gdiplus {
class Image;
}

// The answer of every image button to "QF_WM_IAmAnImageButton".
constexpr LRESULT kQFImageButtonAnswer = 42;

class CQFImageButton : public CQFButton {
    DECLARE_DYNAMIC(CQFImageButton)

public:
    CQFImageButton();
    ~CQFImageButton() override;

    void DrawItem(DRAWITEMSTRUCT* item) override;
    // Draws the current image into dc (nothing without one); 0.
    LRESULT DrawButton(HDC dc, LPARAM flags) override;

    // Images of the application's cache by id; an id of 0 stands for the normal id.
    void LoadImages(UINT normal, UINT pressed = 0, UINT disabled = 0, UINT focus = 0, UINT alternate = 0);
    // Ready images; a null image stands for the normal one.
    void SetImages(Gdiplus::Image* normal, Gdiplus::Image* pressed = nullptr,
                   Gdiplus::Image* disabled = nullptr, Gdiplus::Image* focus = nullptr,
                   Gdiplus::Image* alternate = nullptr);
    // Switches the alternate mode and repaints the whole button.
    void Redraw(bool alternate);
    // The window takes the normal image's size, centred on its old centre when asked.
    void SizeToImage(bool centre);

    void SetParentBackground(bool on) { parentBackground_ = on; }
    void SetCentred(bool on) { centred_ = on; }
    void SetFocusRectangle(bool on) { focusRectangle_ = on; }
    bool IsAlternateMode() const { return alternateMode_; }
    Gdiplus::Image* CurrentImage() const { return current_; }
    Gdiplus::Image* NormalImage() const { return normal_; }

    bool CreateEditor(CWnd* parent, DWORD style, const RECT& rect, UINT controlId) override;
    bool GetEditorText(CString& text) override;
    bool GetEditorImage(int width, int height, int unused, Gdiplus::Bitmap** bitmap) override;
    bool AdjustEditorRect(RECT& rect, int unused) override;

protected:
    bool HasAnyImage() const { return normal_ || pressed_ || disabled_; }
    // The current image at its place: on the parent's background or the button face.
    void DrawImage(HDC dc);
    LRESULT OnSetCheck(WPARAM wParam, LPARAM lParam);
    LRESULT OnIAmAnImageButton(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    Gdiplus::Image* normal_ = nullptr;
    Gdiplus::Image* disabled_ = nullptr;
    Gdiplus::Image* focus_ = nullptr;
    Gdiplus::Image* pressed_ = nullptr;
    Gdiplus::Image* alternate_ = nullptr;
    Gdiplus::Image* current_ = nullptr;
    bool alternateMode_ = false;
    bool parentBackground_ = false;
    bool centred_ = false;
    bool focusRectangle_ = true;
};

// Picture buttons of the converter's dialogs that the dialogs tell apart by class.
class CQFCustomImageButton : public CQFImageButton {
    DECLARE_DYNAMIC(CQFCustomImageButton)
};

class CQFDimImageButton : public CQFImageButton {
    DECLARE_DYNAMIC(CQFDimImageButton)
};

// A picture button with a red text centred over its image.
class CQFImageTextButton : public CQFImageButton {
    DECLARE_DYNAMIC(CQFImageTextButton)

public:
    void SetText(const char* text) {
        text_ = text ? text : "";
        if (m_hWnd) Invalidate(TRUE);
    }
    const CString& Text() const { return text_; }
    LRESULT DrawButton(HDC dc, LPARAM flags) override;

private:
    CString text_;
};

// The framework's owner-drawn picture button: one of five images by state, drawn on the button
// face colour or on the parent's own background, optionally centred, with an optional focus
// rectangle. Images handed to it belong to the application's image cache (or to the caller): the
// button never deletes them; only the copies it makes itself (a loaded file, a composed or dimmed
// picture) are its own. The variants are told apart by their class: the dim button greys its
// symbol, the custom button shows a picture composed at run time, the text button draws a red
// text over its image.
#pragma once

#include "framework/controls/qf_button.h"
#include "platform/mfc/cstring.h"

#include <memory>
#include <vector>

namespace Gdiplus {
class Bitmap;
class Image;
} // namespace Gdiplus

// A new 32-bit ARGB copy of the image at its size; null for none or an empty image.
Gdiplus::Bitmap* CopyImageArgb(Gdiplus::Image* image);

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
    // A picture file (a path of the ANSI code page) as the normal image, with copies of it as the
    // other four; false, and no normal image, when the file does not load as a picture.
    bool LoadImageFile(const char* path);
    // Switches the alternate mode and repaints the whole button.
    void Redraw(bool alternate);
    // The window takes the normal image's size, centred on its old centre when asked.
    void SizeToImage(bool centre);

    void SetParentBackground(bool on) { parentBackground_ = on; }
    // The flat look leaves the background to the parent; without it the button fills its face.
    void SetFlatLook(bool flat) { parentBackground_ = flat; }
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
    // Makes the image the button's own and answers it.
    Gdiplus::Image* Keep(Gdiplus::Image* image);
    // The five state images become copies of the image (the button's own); false without one.
    bool SetOwnCopies(Gdiplus::Image* image);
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
    std::vector<std::unique_ptr<Gdiplus::Image>> own_;
};

// Picture buttons of the converter's dialogs that the dialogs tell apart by class.
class CQFCustomImageButton : public CQFImageButton {
    DECLARE_DYNAMIC(CQFCustomImageButton)

public:
    // The five state images become copies of the image (which stays the caller's); the normal one
    // is current. False without an image.
    bool SetImage(Gdiplus::Image* image);
};

class CQFDimImageButton : public CQFImageButton {
    DECLARE_DYNAMIC(CQFDimImageButton)

public:
    // Fills the whole image with white at alpha 192.
    static void Dim(Gdiplus::Image* image);
    // Greys the symbol: its state images are replaced by dimmed copies, so that pictures of the
    // application's cache, which other windows show too, stay as they are.
    void DimStateImages();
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

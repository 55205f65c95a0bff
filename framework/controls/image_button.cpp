/*
 * Paints a button as one of several state images over a face-coloured or parent-drawn background,
 * and lets the same button serve as an in-place cell editor. A draw request picks current_ from
 * the item state and goes through the virtual DrawButton, which the text variant extends, to an
 * off-screen picture copied to the device context. The state pointers own nothing: they refer
 * either to borrowed images or to copies held in own_, so a change of own_ must keep the old
 * copies alive until the pointers have moved on. Without an image the editor methods fall back to
 * the base button.
 */
#include "framework/controls/image_button.h"

#include "engine/scene/imaging/colour_helpers.h"
#include "framework/app/qf_winapp.h"
#include "framework/messages/registered_messages.h"
#include "platform/base/utf.h"
#include "platform/gdi/draw.h"
#include "platform/gdiplus/gdiplus.h"

namespace {

// The number is known at run time, hence the ON_REGISTERED_MESSAGE entry in the message map
// instead of a plain ON_MESSAGE.
const UINT kIAmAnImageButton = framework::messages::Register(framework::messages::kIAmAnImageButton);

// The text colour of text buttons (red).
constexpr COLORREF kButtonTextColour = 0x0000FF;

Gdiplus::Image* LoadCacheImage(UINT id) {
    return id ? LoadApplicationImage(id, nullptr) : nullptr;
}

} // namespace

// The caller owns the result. Width and height are passed to DrawImage because GDI+ would
// otherwise scale by the image's resolution, and a picture saved at another DPI would not fill its
// copy.
Gdiplus::Bitmap* CopyImageArgb(Gdiplus::Image* image) {
    if (!image || image->GetWidth() == 0 || image->GetHeight() == 0) return nullptr;
    const auto width = static_cast<INT>(image->GetWidth()), height = static_cast<INT>(image->GetHeight());
    auto* copy = new Gdiplus::Bitmap(width, height, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(copy);
    graphics.DrawImage(image, 0, 0, width, height);
    return copy;
}

IMPLEMENT_DYNAMIC(CQFImageButton, CQFButton)
IMPLEMENT_DYNAMIC(CQFCustomImageButton, CQFImageButton)
IMPLEMENT_DYNAMIC(CQFDimImageButton, CQFImageButton)
IMPLEMENT_DYNAMIC(CQFImageTextButton, CQFImageButton)

BEGIN_MESSAGE_MAP(CQFImageButton, CQFButton)
ON_MESSAGE(BM_SETCHECK, OnSetCheck)
ON_REGISTERED_MESSAGE(kIAmAnImageButton, OnIAmAnImageButton)
END_MESSAGE_MAP()

CQFImageButton::CQFImageButton() = default;

// Images of the cache or the caller are forgotten, never deleted; the own copies go with own_.
CQFImageButton::~CQFImageButton() {
    normal_ = disabled_ = focus_ = pressed_ = alternate_ = current_ = nullptr;
}

LRESULT CQFImageButton::OnIAmAnImageButton(WPARAM, LPARAM) {
    return kQFImageButtonAnswer;
}

// The check state shows as the pressed state: 1 presses, 0 and 2 release.
LRESULT CQFImageButton::OnSetCheck(WPARAM wParam, LPARAM) {
    // BM_SETSTATE makes Windows redraw the button with or without ODS_SELECTED, which is what
    // DrawItem tests for pressed_. The message is not passed on to the base class.
    SendMessage(BM_SETSTATE, wParam == BST_CHECKED ? TRUE : FALSE);
    return 0;
}

void CQFImageButton::DrawItem(DRAWITEMSTRUCT* item) {
    if (!item) return;
    const UINT state = item->itemState;
    // The order of the tests sets the priority: disabled beats pressed, and pressed beats focus.
    // The alternate mode replaces just the focus and normal images, so a pressed button in
    // alternate mode still shows pressed_.
    if (state & ODS_DISABLED)
        current_ = disabled_;
    else if (state & ODS_SELECTED)
        current_ = pressed_;
    else if (state & ODS_FOCUS)
        current_ = alternateMode_ ? alternate_ : focus_;
    else
        current_ = alternateMode_ ? alternate_ : normal_;
    // With no image for the state nothing is drawn at all, neither a derived class's text nor the
    // focus rectangle.
    if (!current_) return;
    // The focus rectangle follows this call because DrawButton covers the whole client area and
    // would paint over it.
    DrawButton(item->hDC, PRF_CLIENT);
    if ((state & ODS_FOCUS) && focusRectangle_) ::DrawFocusRect(item->hDC, &item->rcItem);
}

LRESULT CQFImageButton::DrawButton(HDC dc, LPARAM) {
    DrawImage(dc);
    return 0;
}

void CQFImageButton::DrawImage(HDC dc) {
    if (!current_ || !dc || !m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    const INT width = client.Width(), height = client.Height();
    if (width <= 0 || height <= 0) return;
    const INT imageWidth = static_cast<INT>(current_->GetWidth());
    const INT imageHeight = static_cast<INT>(current_->GetHeight());
    INT x = 0, y = 0;
    if (centred_) {
        // An image larger than the client area gets a negative offset and is cropped evenly: 32
        // pixels in a width of 20 start at -6.
        x = (width - imageWidth) / 2;
        y = (height - imageHeight) / 2;
    }
    // Off screen, then one copy.
    Gdiplus::Bitmap picture(width, height, Gdiplus::PixelFormat32bppARGB);
    {
        // The inner block ends this Graphics before the bitmap becomes the source of the final
        // copy.
        Gdiplus::Graphics graphics(&picture);
        const Gdiplus::Color face(SysColorToArgb(COLOR_BTNFACE));
        if (parentBackground_)
            PaintChildBackground(graphics, m_hWnd, face);
        else
            graphics.Clear(face);
        graphics.DrawImage(current_, x, y, imageWidth, imageHeight);
    }
    Gdiplus::Graphics target(dc);
    target.DrawImage(&picture, 0, 0, width, height);
}

void CQFImageButton::LoadImages(UINT normal, UINT pressed, UINT disabled, UINT focus, UINT alternate) {
    // LoadImages(7, 8) gives image 8 for pressed and image 7 for the four others. Nothing here
    // invalidates the window, so the new images show at the next paint.
    const auto load = [normal](UINT id) { return LoadCacheImage(id ? id : normal); };
    normal_ = LoadCacheImage(normal);
    pressed_ = load(pressed);
    disabled_ = load(disabled);
    focus_ = load(focus);
    alternate_ = load(alternate);
    current_ = alternateMode_ ? alternate_ : normal_;
}

void CQFImageButton::SetImages(Gdiplus::Image* normal, Gdiplus::Image* pressed, Gdiplus::Image* disabled,
                               Gdiplus::Image* focus, Gdiplus::Image* alternate) {
    // Just the pointers are stored, so the images must outlive their use by the button. own_ stays
    // untouched, which lets SetOwnCopies fill it before calling here.
    normal_ = normal;
    pressed_ = pressed ? pressed : normal;
    disabled_ = disabled ? disabled : normal;
    focus_ = focus ? focus : normal;
    alternate_ = alternate ? alternate : normal;
    current_ = alternateMode_ ? alternate_ : normal_;
}

Gdiplus::Image* CQFImageButton::Keep(Gdiplus::Image* image) {
    // Null passes through without an entry, so the result of CopyImageArgb can be handed in
    // unchecked.
    if (image) own_.emplace_back(image);
    return image;
}

bool CQFImageButton::SetOwnCopies(Gdiplus::Image* image) {
    if (!image) return false;
    // The previous own images go only after the new ones are in place.
    std::vector<std::unique_ptr<Gdiplus::Image>> previous;
    // The old copies live in previous until the return. The image passed in may therefore be one
    // of the button's own, such as NormalImage(), and can still be read for all five copies.
    previous.swap(own_);
    Gdiplus::Image* normal = Keep(CopyImageArgb(image));
    if (!normal) {
        // No state pointer has changed yet, so handing the old copies back restores the button
        // completely.
        own_.swap(previous);
        return false;
    }
    SetImages(normal, Keep(CopyImageArgb(image)), Keep(CopyImageArgb(image)), Keep(CopyImageArgb(image)),
              Keep(CopyImageArgb(image)));
    if (m_hWnd) Invalidate(TRUE);
    return true;
}

bool CQFImageButton::LoadImageFile(const char* path) {
    std::unique_ptr<Gdiplus::Bitmap> bitmap;
    if (path && *path) {
        const std::u16string wide = platform::base::Utf8ToUtf16(path);
        bitmap.reset(Gdiplus::Bitmap::FromFile(wide.c_str()));
        // FromFile can return an object for a file it could not decode, so the status has to be
        // tested as well as the pointer.
        if (bitmap && (bitmap->GetLastStatus() != Gdiplus::Ok || bitmap->GetWidth() == 0)) bitmap.reset();
    }
    if (!bitmap) {
        // own_ is left alone here because the other state pointers may still refer to its copies.
        normal_ = nullptr;
        current_ = alternateMode_ ? alternate_ : nullptr;
        if (m_hWnd) Invalidate(TRUE);
        return false;
    }
    // GDI+ keeps a file open as long as its Bitmap exists. Working from copies lets the file go
    // when this method returns.
    return SetOwnCopies(bitmap.get());
}

bool CQFCustomImageButton::SetImage(Gdiplus::Image* image) {
    return SetOwnCopies(image);
}

void CQFDimImageButton::Dim(Gdiplus::Image* image) {
    if (!image) return;
    Gdiplus::Graphics graphics(image);
    Gdiplus::SolidBrush white{Gdiplus::Color(0xC0FFFFFF)};
    // The fill also covers transparent pixels, which become white at alpha 192. An opaque colour
    // channel of 100 ends near 217 (100 * 63/255 + 192), and a second pass would fade the symbol
    // further.
    graphics.FillRectangle(&white, 0, 0, static_cast<INT>(image->GetWidth()),
                           static_cast<INT>(image->GetHeight()));
}

void CQFDimImageButton::DimStateImages() {
    Gdiplus::Image** states[] = {&normal_, &pressed_, &disabled_, &focus_, &alternate_};
    std::vector<std::unique_ptr<Gdiplus::Image>> previous;
    // The state pointers may refer to these old copies, so they must survive until the loop has
    // copied each of them. A null state stays null.
    previous.swap(own_);
    for (Gdiplus::Image** state : states) {
        Gdiplus::Image* copy = Keep(CopyImageArgb(*state));
        Dim(copy);
        *state = copy;
    }
    current_ = alternateMode_ ? alternate_ : normal_;
    if (m_hWnd) Invalidate(TRUE);
}

void CQFImageButton::Redraw(bool alternate) {
    alternateMode_ = alternate;
    current_ = alternate ? alternate_ : normal_;
    if (m_hWnd) Invalidate(TRUE);
}

void CQFImageButton::SizeToImage(bool centre) {
    if (!normal_ || !m_hWnd) return;
    const int width = static_cast<int>(normal_->GetWidth()), height = static_cast<int>(normal_->GetHeight());
    CRect rect;
    GetWindowRect(&rect);
    // GetWindowRect answers in screen coordinates, while MoveWindow expects a child's position in
    // its parent's client area.
    if (CWnd* parent = GetParent()) parent->ScreenToClient(&rect);
    if (centre) {
        const CPoint middle = rect.CenterPoint();
        // A button from 10 to 50 has its middle at 30, so an image 32 wide puts the new left edge
        // at 14.
        MoveWindow(middle.x - width / 2, middle.y - height / 2, width, height);
    } else {
        MoveWindow(rect.left, rect.top, width, height);
    }
}

// --- In-place editor: with images the cell shows the normal image.

bool CQFImageButton::CreateEditor(CWnd* parent, DWORD style, const RECT& rect, UINT controlId) {
    // Without BS_OWNERDRAW Windows would draw a standard button and DrawItem would not be called.
    return CQFButton::CreateEditor(parent, HasAnyImage() ? style | BS_OWNERDRAW : style, rect, controlId);
}

bool CQFImageButton::GetEditorText(CString& text) {
    return HasAnyImage() ? false : CQFButton::GetEditorText(text);
}

bool CQFImageButton::GetEditorImage(int width, int height, int unused, Gdiplus::Bitmap** bitmap) {
    if (!HasAnyImage()) return CQFButton::GetEditorImage(width, height, unused, bitmap);
    if (bitmap) *bitmap = nullptr;
    if (!bitmap || width <= 0 || height <= 0) return false;
    // The caller receives this bitmap and has to delete it. It stays fully transparent when there
    // is a pressed or disabled image but no normal one, and the answer is still true.
    auto* picture = new Gdiplus::Bitmap(width, height, Gdiplus::PixelFormat32bppARGB);
    if (normal_) {
        Gdiplus::Graphics graphics(picture);
        const INT imageWidth = static_cast<INT>(normal_->GetWidth());
        const INT imageHeight = static_cast<INT>(normal_->GetHeight());
        // An image narrower than the cell keeps its size and is centred: 16x16 in a 40x20 cell
        // lands at 12,2. Otherwise it is stretched to the cell without regard to its proportions.
        if (imageWidth < width)
            graphics.DrawImage(normal_, (width - imageWidth) / 2, (height - imageHeight) / 2, imageWidth,
                               imageHeight);
        else
            graphics.DrawImage(normal_, 0, 0, width, height);
    }
    *bitmap = picture;
    return true;
}

bool CQFImageButton::AdjustEditorRect(RECT& rect, int unused) {
    if (!HasAnyImage()) return CQFButton::AdjustEditorRect(rect, unused);
    if (!normal_) return false;
    const LONG height = static_cast<LONG>(normal_->GetHeight());
    // The rectangle can grow but not shrink, and true means it was changed: for an image 32 high,
    // a height of 20 becomes 32, while a height of 40 stays and answers false.
    if (rect.bottom - rect.top >= height) return false;
    rect.bottom = rect.top + height;
    return true;
}

// --- CQFImageTextButton

LRESULT CQFImageTextButton::DrawButton(HDC dc, LPARAM flags) {
    // The image goes first, since its copy covers the whole client area and would hide the text.
    CQFImageButton::DrawButton(dc, flags);
    if (!dc || !m_hWnd || text_.IsEmpty()) return 0;
    CRect client;
    GetClientRect(&client);
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = ::SetTextColor(dc, kButtonTextColour);
    // A null answer means the button uses the system font; the font already selected in the device
    // context then stays.
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT));
    HGDIOBJ oldFont = font ? ::SelectObject(dc, font) : nullptr;
    ::DrawTextA(dc, text_, -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The device context belongs to the caller, so its font, text colour and background mode are
    // put back.
    if (oldFont) ::SelectObject(dc, oldFont);
    ::SetTextColor(dc, oldColour);
    ::SetBkMode(dc, oldMode);
    return 0;
}

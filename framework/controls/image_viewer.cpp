/*
 * Shows a picture in a child window, fitted to it or at its own size, and plays animated images by
 * a timer. Files and resources are loaded into an image that passes through SetImage, which hands
 * it to image_ and starts the timer when there are several frames. WM_PAINT reaches Draw through
 * the base class. Draw and both coordinate conversions take the picture's place from GetLayout, so
 * a converted point matches what is on screen. While lockedImage_ is set, the loading methods and
 * SetImage refuse any change.
 */
#include "framework/controls/image_viewer.h"

#include "engine/scene/imaging/colour_helpers.h"
#include "engine/scene/imaging/drawing_helpers.h"
#include "engine/scene/util/file_helpers.h"
#include "framework/app/qf_winapp.h"
#include "framework/messages/registered_messages.h"
#include "platform/base/utf.h"
#include "platform/mfc/gdi_objects.h"

#include <memory>

namespace {

const UINT kUpdateData = framework::messages::Register(framework::messages::kUpdateData);
const UINT kDrawChildBackground = framework::messages::Register(framework::messages::kDrawChildBackground);

} // namespace

LRESULT CQFViewerBase::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        // CPaintDC validates the update region; without it Windows would keep sending WM_PAINT.
        CPaintDC dc(this);
        Draw(&dc);
        return 0;
    }
    // A number of 0 is excluded because it equals WM_NULL and would catch that message.
    if (kUpdateData && message == kUpdateData) return OnUpdateData(wParam, lParam);
    return CWnd::WindowProc(message, wParam, lParam);
}

void CQFViewerBase::PostNcDestroy() {
    // This is the last call a window object gets, so nothing may use the object afterwards. A
    // viewer with autoDelete_ set must have been created with new.
    if (autoDelete_) delete this;
}

// A picture too large in either direction is fitted even when stretch is off: 50x120 in a 200x100
// window takes the first branch. A centred 50x40 picture in that window gets 75,30 to 125,70. For
// an empty picture the answer is false and the rectangle stays as it was.
bool LayoutImageRect(int width, int height, int pictureWidth, int pictureHeight, bool stretch, bool centre,
                     RECT* shown) {
    if (pictureWidth <= 0 || pictureHeight <= 0) return false;
    if (stretch || width < pictureWidth || height < pictureHeight) {
        int x = 0, y = 0, w = width, h = height;
        FitRectToAspect(x, y, w, h, pictureWidth, pictureHeight, true);
        *shown = {x, y, x + w, y + h};
    } else if (centre) {
        const int x = (width - pictureWidth) / 2, y = (height - pictureHeight) / 2;
        *shown = {x, y, x + pictureWidth, y + pictureHeight};
    } else {
        *shown = {0, 0, pictureWidth, pictureHeight};
    }
    return true;
}

CQFImageViewer::CQFImageViewer(bool animate)
    : CQFViewerBase(false), image_(nullptr, true), animate_(animate) {}

CQFImageViewer::~CQFImageViewer() {
    ClearImage();
}

void CQFImageViewer::ClearImage() {
    // The timer belongs to the image being removed; SetImage starts another if the next one needs
    // it. The window may already be gone when the destructor calls this.
    if (m_hWnd) KillTimer(kAnimationTimer);
    image_.SetImage(nullptr, true);
}

void CQFImageViewer::Repaint(BOOL erase) {
    if (m_hWnd) Invalidate(erase);
}

bool CQFImageViewer::LoadFromFile(const char* path) {
    if (lockedImage_) return false;
    Repaint(TRUE);
    if (!path || !*path) {
        ClearImage();
        path_.clear();
        return false;
    }
    // A path that is already loaded is not read again. Each failure below clears path_, so another
    // call with the same path tries the file afresh.
    if (path_ == path) return true;
    if (IsFileReadable(path))
        path_ = path;
    else
        path_.clear();
    ClearImage();
    Repaint(TRUE);
    if (path_.empty()) return false;
    const std::u16string wide = platform::base::Utf8ToUtf16(path_);
    // FromFile may return an object in a failed state instead of null. It is deleted here because
    // the viewer takes ownership no earlier than SetImage.
    Gdiplus::Image* image = Gdiplus::Image::FromFile(reinterpret_cast<const WCHAR*>(wide.c_str()));
    // An undecodable file leaves the viewer empty, like an unreadable one.
    if (!image || image->GetLastStatus() != Gdiplus::Ok || image->GetWidth() == 0) {
        delete image;
        path_.clear();
        return false;
    }
    return SetImage(image, true);
}

bool CQFImageViewer::LoadFromResource(UINT pictureId) {
    if (lockedImage_) return false;
    // The empty path serves to clear the image and path_, so its false result is ignored. An id of
    // 0 or a failed load then leaves the viewer empty.
    LoadFromFile("");
    if (pictureId == 0) return false;
    path_.clear();
    CQFWinApp* app = GetQFApp();
    Gdiplus::Image* image = app ? app->LoadImageResource(pictureId) : nullptr;
    return image && SetImage(image, true);
}

void CQFImageViewer::SetFlag(bool& flag, bool value) {
    // An unchanged value causes no repaint, so a flag can be set repeatedly without flicker.
    if (flag == value) return;
    flag = value;
    Repaint(TRUE);
}

void CQFImageViewer::SetStretch(bool stretch) {
    SetFlag(stretch_, stretch);
}
void CQFImageViewer::SetCentred(bool centre) {
    SetFlag(centre_, centre);
}
void CQFImageViewer::SetTransparentBackground(bool transparent) {
    SetFlag(transparentBackground_, transparent);
}
void CQFImageViewer::SetCheckerboard(bool checkerboard) {
    SetFlag(checkerboard_, checkerboard);
}

void CQFImageViewer::SetCheckerColors(Gdiplus::ARGB first, Gdiplus::ARGB second) {
    // Unlike the flags, the colours do not trigger a repaint; they show at the next one while the
    // checkerboard is on.
    checkerFirst_ = first;
    checkerSecond_ = second;
}

bool CQFImageViewer::SetImage(Gdiplus::Image* image, bool owned) {
    if (lockedImage_) {
        // The viewer was given the image to keep: refused, it must not leak.
        if (owned && image != image_.GetImage()) delete image;
        return false;
    }
    // Passing the current image again changes nothing, so a running animation goes on and the
    // ownership stays as first given. Null empties the viewer. The result tells whether an image
    // is present, not whether it changed, and nothing here invalidates the window.
    if (image != image_.GetImage()) {
        ClearImage();
        image_.SetImage(image, owned);
        if (animate_ && image && image_.IsAnimated() && m_hWnd) {
            Gdiplus::QpAnimationInfo info{};
            image_.GetAnimationInfo(&info);
            // The period is read once for the whole animation, as OnAnimationTimer does not set
            // the timer again. An image with a single frame needs no timer.
            if (info.frameCount > 1) SetTimer(kAnimationTimer, image_.GetFrameDelay(kDefaultFrameDelay));
        }
    }
    return HasImage();
}

bool CQFImageViewer::SetLockedImage(Gdiplus::Image* image) {
    // The lock is lifted first, otherwise SetImage would refuse the new image. The image stays the
    // caller's property, and null both empties and unlocks the viewer.
    lockedImage_ = nullptr;
    const bool shown = SetImage(image, false);
    lockedImage_ = image;
    return shown;
}

bool CQFImageViewer::HasImage() {
    return image_.GetImage() != nullptr;
}

bool CQFImageViewer::GetLayout(RECT* shown) {
    Gdiplus::Image* image = image_.GetImage();
    if (!image || !m_hWnd) return false;
    RECT client;
    GetClientRect(&client);
    return LayoutImageRect(client.right - client.left, client.bottom - client.top,
                           static_cast<int>(image->GetWidth()), static_cast<int>(image->GetHeight()),
                           stretch_, centre_, shown);
}

Gdiplus::PointF CQFImageViewer::ClientToImage(POINT client) {
    RECT shown;
    // An empty rectangle would make the divisions below divide by zero.
    if (!GetLayout(&shown) || shown.right == shown.left || shown.bottom == shown.top) return {0, 0};
    Gdiplus::Image* image = image_.GetImage();
    // A picture 200 wide shown from 50 to 150 maps client x 75 to 25 / 100 * 200 = 50. Points
    // outside the picture are not clamped and give values below 0 or beyond its size.
    const float x = static_cast<float>(client.x - shown.left) / static_cast<float>(shown.right - shown.left) *
                    static_cast<float>(image->GetWidth());
    const float y = static_cast<float>(client.y - shown.top) / static_cast<float>(shown.bottom - shown.top) *
                    static_cast<float>(image->GetHeight());
    return {x, y};
}

POINT CQFImageViewer::ImageToClient(Gdiplus::PointF picture) {
    RECT shown;
    if (!GetLayout(&shown)) return {0, 0};
    Gdiplus::Image* image = image_.GetImage();
    // This reverses ClientToImage: 50 / 200 * 100 + 50 = 75. The cast to LONG drops the fraction,
    // so a round trip can be off by a pixel.
    const float x =
        picture.X / static_cast<float>(image->GetWidth()) * static_cast<float>(shown.right - shown.left) +
        static_cast<float>(shown.left);
    const float y =
        picture.Y / static_cast<float>(image->GetHeight()) * static_cast<float>(shown.bottom - shown.top) +
        static_cast<float>(shown.top);
    return {static_cast<LONG>(x), static_cast<LONG>(y)};
}

bool CQFImageViewer::PaintParentBackground(Gdiplus::Graphics& graphics) {
    CWnd* parent = GetParent();
    // The message without parameters asks whether the parent draws backgrounds for its children.
    // The real request follows on a non-zero answer.
    if (!parent || !kDrawChildBackground || !parent->SendMessage(kDrawChildBackground, 0, 0)) return false;
    Gdiplus::CqpTransformSaver moved(graphics, m_hWnd, parent->m_hWnd);
    RECT window;
    GetWindowRect(&window);
    // Both parameters are addresses of stack objects, so the parent may use them no longer than
    // the message lasts. The window rectangle is in screen coordinates.
    framework::messages::SendWithAddresses(parent->m_hWnd, kDrawChildBackground,
                                           reinterpret_cast<WPARAM>(&graphics),
                                           reinterpret_cast<LPARAM>(&window));
    return true;
}

void CQFImageViewer::Draw(CDC* dc) {
    Gdiplus::Graphics graphics(dc->GetSafeHdc());
    RECT client;
    GetClientRect(&client);
    // The area the picture leaves free. The picture is cut out below so that the face colour does
    // not paint over it.
    Gdiplus::Region rest(Gdiplus::Rect(0, 0, client.right, client.bottom));
    // This comes first even when the face colour fills the surroundings later, since the parent's
    // background still shows through transparent parts of the picture.
    PaintParentBackground(graphics);

    RECT shown;
    if (GetLayout(&shown) && shown.right > shown.left && shown.bottom > shown.top) {
        const INT w = shown.right - shown.left, h = shown.bottom - shown.top;
        // Checkerboard and picture are combined off screen at the displayed size, so the pattern
        // does not flash before the picture covers it.
        Gdiplus::Bitmap canvas(w, h, Gdiplus::PixelFormat32bppARGB);
        {
            Gdiplus::Graphics painter(&canvas);
            if (checkerboard_) {
                const Gdiplus::Color first(checkerFirst_), second(checkerSecond_);
                FillCheckerboard(painter, w, h, 10, &first, &second);
            }
            painter.DrawImage(image_.GetImage(), 0, 0, w, h);
        }
        graphics.DrawImage(&canvas, static_cast<INT>(shown.left), static_cast<INT>(shown.top), w, h);
        rest.Exclude(Gdiplus::RectF(static_cast<Gdiplus::REAL>(shown.left),
                                    static_cast<Gdiplus::REAL>(shown.top), static_cast<Gdiplus::REAL>(w),
                                    static_cast<Gdiplus::REAL>(h)));
    }
    if (!transparentBackground_) {
        Gdiplus::SolidBrush face(Gdiplus::Color(SysColorToArgb(COLOR_BTNFACE)));
        // The region is the clip: GDI+ graphics fill rectangles, not regions.
        graphics.SetClip(&rest);
        graphics.FillRectangle(&face, 0, 0, static_cast<INT>(client.right), static_cast<INT>(client.bottom));
        graphics.ResetClip();
    }
}

void CQFImageViewer::OnAnimationTimer() {
    // The timer runs until NextFrame answers false or the image is gone. The window is invalidated
    // without erasing, which would flicker between frames.
    if (HasImage() && image_.NextFrame(true)) {
        Invalidate(FALSE);
        return;
    }
    KillTimer(kAnimationTimer);
    Invalidate(FALSE);
}

LRESULT CQFImageViewer::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
        // Left-button messages end here, before CWnd::WindowProc could pass them to message map
        // handlers or the default processing.
        return 0;
    case WM_TIMER: {
        // The base class sees each timer message first, so handlers for other timer ids keep
        // working and its result is the one returned.
        const LRESULT result = CQFViewerBase::WindowProc(message, wParam, lParam);
        if (wParam == kAnimationTimer) OnAnimationTimer();
        return result;
    }
    default:
        return CQFViewerBase::WindowProc(message, wParam, lParam);
    }
}

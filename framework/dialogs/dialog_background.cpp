// The background of framework dialogs: a tiled image, a strip down the left edge and an overlay
// stretched over everything (or, for a dialog inside another framework dialog, the parent's
// background seen through it), composed once per size and painted behind transparent children on
// request.
#include "engine/scene/imaging/colour_helpers.h"
#include "engine/scene/imaging/drawing_helpers.h"
#include "framework/app/qf_winapp.h"
#include "framework/dialogs/qf_dialog.h"
#include "framework/resources/resource_ids.h"
#include "platform/gdi/draw.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/mfc/gdi_objects.h"

#include <algorithm>
#include <memory>

namespace {

// Toolbars drop their cached backgrounds on it.
constexpr UINT kDropCachedBackground = WM_USER + 282;

int backgroundBuilds = 0;
int requestDepth = 0;
int deepestChain = 0;

// Counts the nesting of background requests while one runs.
class RequestDepth {
public:
    RequestDepth() { deepestChain = std::max(deepestChain, ++requestDepth); }
    ~RequestDepth() { --requestDepth; }
    RequestDepth(const RequestDepth&) = delete;
    RequestDepth& operator=(const RequestDepth&) = delete;
};

// True when every pixel of the image equals its first, which is then the colour.
bool IsUniform(Gdiplus::Image* image, DWORD* colour) {
    auto* bitmap = dynamic_cast<Gdiplus::Bitmap*>(image);
    if (!bitmap) return false;
    const INT width = static_cast<INT>(bitmap->GetWidth()), height = static_cast<INT>(bitmap->GetHeight());
    if (width <= 0 || height <= 0) return false;
    Gdiplus::Rect all(0, 0, width, height);
    Gdiplus::BitmapData data{};
    if (bitmap->LockBits(&all, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat32bppARGB, &data) !=
        Gdiplus::Ok)
        return false;
    const auto* first = static_cast<const uint32_t*>(data.Scan0);
    const uint32_t value = *first;
    bool uniform = true;
    for (INT y = 0; y < height && uniform; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(data.Scan0) +
                                                            static_cast<ptrdiff_t>(y) * data.Stride);
        uniform = std::all_of(row, row + width, [value](uint32_t p) { return p == value; });
    }
    bitmap->UnlockBits(&data);
    if (uniform) *colour = value;
    return uniform;
}

// Copies of the image at its own size, row by row from (x, y), until the area is covered.
void Tile(Gdiplus::Graphics& graphics, Gdiplus::Image* image, INT x, INT y, INT right, INT bottom) {
    const INT width = static_cast<INT>(image->GetWidth()), height = static_cast<INT>(image->GetHeight());
    if (width <= 0 || height <= 0) return;
    for (INT top = y; top < bottom; top += height)
        for (INT left = x; left < right; left += width)
            graphics.DrawImage(image, left, top, width, height);
}

} // namespace

namespace framework::dialogs::testing {
int BackgroundBuilds() {
    return backgroundBuilds;
}
int DeepestBackgroundChain() {
    return deepestChain;
}
void ResetBackgroundDepth() {
    deepestChain = 0;
}
} // namespace framework::dialogs::testing

bool CQFDialogImpl::GetSolidBackgroundColor(DWORD* argb) {
    CQFDialogImpl* d = this;
    for (;;) {
        if (d->solidState_ == 1) {
            if (argb) *argb = d->solidColour_;
            return true;
        }
        if (d->leftStripImage_ || d->overlayImage_) {
            d->solidState_ = 2;
            return false;
        }
        // Only what lies behind the dialog counts: the chain of parents, not an owner.
        CQFDialogImpl* outer = nullptr;
        for (HWND h = d->m_hWnd; h && (::GetWindowLongA(h, GWL_STYLE) & WS_CHILD) && !outer;) {
            h = ::GetParent(h);
            outer = dynamic_cast<CQFDialogImpl*>(GetDialogImplFromWnd(h));
        }
        if (!outer) break;
        d = outer;
    }
    if (d->solidState_ == 0) {
        if (!d->backgroundImage_) {
            d->solidColour_ = ColorRefToArgb(::GetSysColor(COLOR_BTNFACE));
            d->solidState_ = 1;
        } else {
            d->solidState_ = IsUniform(d->backgroundImage_, &d->solidColour_) ? 1 : 2;
        }
    }
    if (argb) *argb = d->solidColour_;
    return d->solidState_ == 1;
}

int CQFDialogImpl::GetBackgroundHeight() {
    CRect client;
    GetClientRect(&client);
    return client.Height();
}

void CQFDialogImpl::SetOverlayImage(UINT overlayId) {
    if (overlayId == overlayImageId_) return;
    overlayImageId_ = overlayId;
    overlayImage_ = overlayId == 0
                        ? nullptr
                        : LoadApplicationImage(overlayId == 1 ? IDB_DIALOG_OVERLAY : overlayId, nullptr);
    DropCachedBackground();
}

void CQFDialogImpl::DropCachedBackground() {
    delete cachedBackground_;
    cachedBackground_ = nullptr;
}

void CQFDialogImpl::BuildCachedBackground(int width, int height) {
    ++backgroundBuilds;
    cachedBackground_ = new Gdiplus::Bitmap(width, height, Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(cachedBackground_);
    HWND parent = ::GetParent(m_hWnd);
    auto* outer = (GetStyle() & WS_CHILD) && templateId_ != 0
                      ? dynamic_cast<CQFDialogImpl*>(GetDialogImplFromWnd(parent))
                      : nullptr;
    if (outer) {
        ChildBackgroundTransform moved(graphics, m_hWnd, parent);
        CRect screen(0, 0, width, height);
        ClientToScreen(&screen);
        outer->DrawChildBackground(&graphics, &screen);
    } else {
        graphics.Clear(Gdiplus::Color(ColorRefToArgb(::GetSysColor(COLOR_BTNFACE))));
        if (backgroundImage_) Tile(graphics, backgroundImage_, 0, 0, width, height);
    }
    if (leftStripImage_) {
        const INT stripWidth = static_cast<INT>(leftStripImage_->GetWidth());
        Tile(graphics, leftStripImage_, 0, 0, std::min<INT>(stripWidth, width), height);
    }
    if (overlayImage_) graphics.DrawImage(overlayImage_, 0, 0, width, height);
}

bool CQFDialogImpl::DrawChildBackground(Gdiplus::Graphics* graphics, const RECT* screenRect) {
    if (noBackground_ || !graphics || !screenRect || !m_hWnd) return false;
    RequestDepth depth;
    CRect area = *screenRect;
    ScreenToClient(&area);
    DWORD solid = 0;
    if (GetSolidBackgroundColor(&solid)) {
        Gdiplus::SolidBrush brush{Gdiplus::Color(solid)};
        graphics->FillRectangle(&brush, static_cast<INT>(area.left), static_cast<INT>(area.top),
                                static_cast<INT>(area.Width()), static_cast<INT>(area.Height()));
        return true;
    }
    CRect client;
    GetClientRect(&client);
    const int width = client.Width(), height = GetBackgroundHeight();
    if (cachedBackground_ && (static_cast<int>(cachedBackground_->GetWidth()) != width ||
                              static_cast<int>(cachedBackground_->GetHeight()) != height))
        DropCachedBackground();
    if (!cachedBackground_ && width > 0 && height > 0) BuildCachedBackground(width, height);
    if (!cachedBackground_) return true;

    const Gdiplus::RectF clip(static_cast<Gdiplus::REAL>(area.left), static_cast<Gdiplus::REAL>(area.top),
                              static_cast<Gdiplus::REAL>(area.Width()),
                              static_cast<Gdiplus::REAL>(area.Height()));
    Gdiplus::Region saved;
    graphics->GetClip(&saved);
    if (!saved.IsInfinite(graphics)) {
        graphics->IntersectClip(clip);
        graphics->DrawImage(cachedBackground_, 0, 0, width, height);
        graphics->SetClip(&saved);
    } else {
        graphics->SetClip(clip);
        graphics->DrawImage(cachedBackground_, 0, 0, width, height);
        graphics->ResetClip();
    }
    return true;
}

// --- Painting

void CQFDialogImpl::OnPaint() {
    CPaintDC dc(this);
    const RECT& update = dc.m_ps.rcPaint;
    if (update.right <= update.left || update.bottom <= update.top) return;
    CRect client;
    GetClientRect(&client);
    if (client.Width() <= 0 || client.Height() <= 0) return;
    // Composed off-screen and copied in one step; the children paint themselves over it.
    Gdiplus::Bitmap frame(client.Width(), client.Height(), Gdiplus::PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(&frame);
    if (HDC own = graphics.GetHDC()) {
        DefWindowProc(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(own), PRF_CLIENT);
        graphics.ReleaseHDC(own);
    }
    CRect screen = client;
    ClientToScreen(&screen);
    DrawChildBackground(&graphics, &screen);
    Gdiplus::Graphics target(dc.m_hDC);
    target.DrawImage(&frame, 0, 0, client.Width(), client.Height());
}

LRESULT CQFDialogImpl::OnPrintClient(HDC dc, LPARAM flags) {
    const LRESULT result =
        DefWindowProc(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), flags | PRF_CLIENT | PRF_OWNED);
    if (dc) {
        CRect client;
        GetClientRect(&client);
        ClientToScreen(&client);
        Gdiplus::Graphics graphics(dc);
        DrawChildBackground(&graphics, &client);
    }
    return result;
}

LRESULT CQFDialogImpl::OnPrintClientMessage(WPARAM wParam, LPARAM lParam) {
    return OnPrintClient(reinterpret_cast<HDC>(wParam), lParam);
}

BOOL CQFDialogImpl::OnEraseBkgnd(CDC*) {
    return TRUE; // the painting covers the whole client area
}

void CQFDialogImpl::OnSize(UINT nType, int cx, int cy) {
    if (cx != rememberedWidth_ || cy != rememberedHeight_) {
        DropCachedBackground();
        for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
            ::SendMessageA(child, kDropCachedBackground, 0, 0);
        rememberedWidth_ = cx;
        rememberedHeight_ = cy;
    }
    CQFDialogBase::OnSize(nType, cx, cy);
}

// The background of framework dialogs: a tiled image, a strip down the left edge and an overlay
// stretched over everything (or, for a dialog inside another framework dialog, the parent's
// background seen through it), composed once per size and painted behind transparent children on
// request.
#include "engine/scene/imaging/colour_helpers.h"
#include "engine/scene/imaging/drawing_helpers.h"
#include "framework/app/qf_winapp.h"
#include "framework/dialogs/dialog_container.h"
#include "framework/dialogs/qf_dialog.h"
#include "framework/messages/registered_messages.h"
#include "framework/resources/resource_ids.h"
#include "platform/gdi/draw.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/mfc/gdi_objects.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

const UINT kIsDialogContainer = framework::messages::Register(framework::messages::kIsDialogContainer);
const UINT kCastToDialogContainer =
    framework::messages::Register(framework::messages::kCastToDialogContainer);
const UINT kDrawChildBackgroundMessage =
    framework::messages::Register(framework::messages::kDrawChildBackground);

// The container object of a window that is a dialog container; null otherwise.
CQFDialogContainer* ContainerOf(HWND window) {
    if (!window || ::SendMessageA(window, kIsDialogContainer, 0, 0) == 0) return nullptr;
    return reinterpret_cast<CQFDialogContainer*>(
        framework::messages::SendWithAddresses(window, kCastToDialogContainer, 0, 0));
}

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

// An image's pixels as 32-bit ARGB, rows top-down; empty when they cannot be read.
struct Pixels {
    std::vector<uint32_t> argb;
    INT width = 0, height = 0;
    uint32_t At(INT x, INT y) const { return argb[static_cast<size_t>(y) * width + x]; }
};

Pixels ReadPixels(Gdiplus::Image* image) {
    Pixels p;
    auto* bitmap = dynamic_cast<Gdiplus::Bitmap*>(image);
    if (!bitmap) return p;
    const INT width = static_cast<INT>(bitmap->GetWidth()), height = static_cast<INT>(bitmap->GetHeight());
    Gdiplus::Rect all(0, 0, width, height);
    Gdiplus::BitmapData data{};
    if (width <= 0 || height <= 0 ||
        bitmap->LockBits(&all, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat32bppARGB, &data) !=
            Gdiplus::Ok)
        return p;
    p.width = width;
    p.height = height;
    p.argb.resize(static_cast<size_t>(width) * height);
    for (INT y = 0; y < height; ++y)
        std::memcpy(&p.argb[static_cast<size_t>(y) * width],
                    static_cast<const uint8_t*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride,
                    static_cast<size_t>(width) * 4);
    bitmap->UnlockBits(&data);
    return p;
}

// src over dst, both straight ARGB.
uint32_t Over(uint32_t src, uint32_t dst) {
    const uint32_t a = src >> 24;
    if (a == 255) return src;
    if (a == 0) return dst;
    const uint32_t da = dst >> 24, inverse = 255 - a;
    if (da == 255) { // over an opaque pixel, as every layer of an own background is
        auto mix = [&](int shift) {
            return (((src >> shift) & 0xFF) * a + ((dst >> shift) & 0xFF) * inverse + 127) / 255;
        };
        return 0xFF000000u | mix(16) << 16 | mix(8) << 8 | mix(0);
    }
    const uint32_t outA = a + (da * inverse + 127) / 255;
    auto channel = [&](int shift) {
        const uint32_t s = (src >> shift) & 0xFF, d = (dst >> shift) & 0xFF;
        return ((s * a * 255 + d * da * inverse) / 255 + outA / 2) / outA;
    };
    return outA << 24 | channel(16) << 16 | channel(8) << 8 | channel(0);
}

// The layers of a background in one pass over the bitmap's pixels: the tile repeated from (0, 0)
// over the button face (own backgrounds; an inherited one keeps what the parent drew), the strip
// repeated down the left edge, and the overlay stretched over everything (nearest pixel). One pass
// instead of one drawing per layer, since a background is composed again on every size change.
void ComposeLayers(Gdiplus::Bitmap& target, bool own, bool opaque, uint32_t face, const Pixels& tile,
                   const Pixels& strip, const Pixels& overlay) {
    const INT width = static_cast<INT>(target.GetWidth()), height = static_cast<INT>(target.GetHeight());
    Gdiplus::Rect all(0, 0, width, height);
    Gdiplus::BitmapData data{};
    // In the bitmap's own format, so that nothing is converted; an own background is opaque.
    if (target.LockBits(&all, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeWrite,
                        opaque ? Gdiplus::PixelFormat32bppRGB : Gdiplus::PixelFormat32bppARGB,
                        &data) != Gdiplus::Ok)
        return;
    std::vector<INT> overlayColumn(static_cast<size_t>(width));
    if (overlay.width > 0)
        for (INT x = 0; x < width; ++x)
            overlayColumn[static_cast<size_t>(x)] =
                static_cast<INT>(static_cast<int64_t>(x) * overlay.width / width);
    const INT stripWidth = std::min(strip.width, width);
    for (INT y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(data.Scan0) +
                                                static_cast<ptrdiff_t>(y) * data.Stride);
        const INT overlayRow =
            overlay.height > 0 ? static_cast<INT>(static_cast<int64_t>(y) * overlay.height / height) : 0;
        for (INT x = 0; x < width; ++x) {
            uint32_t p = own ? face : row[x];
            if (own && tile.width > 0) p = Over(tile.At(x % tile.width, y % tile.height), p);
            if (x < stripWidth) p = Over(strip.At(x, y % strip.height), p);
            if (overlay.width > 0) p = Over(overlay.At(overlayColumn[static_cast<size_t>(x)], overlayRow), p);
            row[x] = opaque ? p | 0xFF000000u : p;
        }
    }
    target.UnlockBits(&data);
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
            // A container answers for everything above it.
            if (CQFDialogContainer* container = ContainerOf(h)) {
                DWORD colour = 0;
                const bool solid = container->GetBackgroundColour(&colour);
                if (argb) *argb = colour;
                return solid;
            }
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
    int height = client.Height();
    // A scrolling container inside needs the background of its whole content.
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        if (CQFDialogContainer* container = ContainerOf(child)) height += container->GetTotalHeight();
    return height;
}

void CQFDialogImpl::SetOverlayImage(UINT overlayId) {
    if (overlayId == overlayImageId_) return;
    overlayImageId_ = overlayId;
    solidState_ = 0; // an overlay makes the background more than one colour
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
    HWND parent = ::GetParent(m_hWnd);
    auto* outer = (GetStyle() & WS_CHILD) && templateId_ != 0
                      ? dynamic_cast<CQFDialogImpl*>(GetDialogImplFromWnd(parent))
                      : nullptr;
    // A background of its own is opaque (it starts as the button face): kept without alpha, it is
    // copied as it is into window surfaces and children's bitmaps. A parent's may leave holes.
    // A page of a dialog container shows the container's background through it; that background
    // covers everything, so the page's copy is opaque as an own one is.
    const bool inContainer = !outer && (GetStyle() & WS_CHILD) && templateId_ != 0 && ContainerOf(parent);
    cachedOpaque_ = outer == nullptr;
    cachedBackground_ = new Gdiplus::Bitmap(
        width, height, cachedOpaque_ ? Gdiplus::PixelFormat32bppRGB : Gdiplus::PixelFormat32bppARGB);
    if (outer || inContainer) {
        Gdiplus::Graphics graphics(cachedBackground_);
        ChildBackgroundTransform moved(graphics, m_hWnd, parent);
        CRect screen(0, 0, width, height);
        ClientToScreen(&screen);
        if (outer)
            outer->DrawChildBackground(&graphics, &screen);
        else
            framework::messages::SendWithAddresses(parent, kDrawChildBackgroundMessage,
                                                   reinterpret_cast<WPARAM>(&graphics),
                                                   reinterpret_cast<LPARAM>(&screen));
    }
    const Pixels none;
    const bool own = !outer && !inContainer;
    ComposeLayers(*cachedBackground_, own, cachedOpaque_, ColorRefToArgb(::GetSysColor(COLOR_BTNFACE)),
                  !own || !backgroundImage_ ? none : ReadPixels(backgroundImage_),
                  leftStripImage_ ? ReadPixels(leftStripImage_) : none,
                  overlayImage_ ? ReadPixels(overlayImage_) : none);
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

    // Only the part under the rectangle is drawn, so the rectangle clips as the graphics' own clip
    // does, and the picture is copied rather than sampled.
    const LONG left = std::max<LONG>(area.left, 0), top = std::max<LONG>(area.top, 0);
    const LONG right = std::min<LONG>(area.right, width), bottom = std::min<LONG>(area.bottom, height);
    if (left < right && top < bottom) {
        const INT w = static_cast<INT>(right - left), h = static_cast<INT>(bottom - top);
        const Gdiplus::CompositingMode mode = graphics->GetCompositingMode();
        if (cachedOpaque_) graphics->SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
        graphics->DrawImage(cachedBackground_,
                            Gdiplus::Rect(static_cast<INT>(left), static_cast<INT>(top), w, h),
                            static_cast<INT>(left), static_cast<INT>(top), w, h, Gdiplus::UnitPixel);
        graphics->SetCompositingMode(mode);
    }
    return true;
}

// --- Painting

void CQFDialogImpl::OnPaint() {
    CPaintDC dc(this);
    const RECT& update = dc.m_ps.rcPaint;
    if (update.right <= update.left || update.bottom <= update.top) return;
    // The dialog's own client part, then its background over the part to paint, both into the
    // paint DC in one step each; the children paint themselves over it.
    DefWindowProc(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.m_hDC), PRF_CLIENT);
    CRect screen = update;
    ClientToScreen(&screen);
    Gdiplus::Graphics target(dc.m_hDC);
    DrawChildBackground(&target, &screen);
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

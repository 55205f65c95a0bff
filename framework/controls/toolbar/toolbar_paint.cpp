// Drawing of the bar: the content cache, backgrounds, state images, texts and their fonts, the
// empty-bar hint and the scroll arrows.
#include "framework/controls/qf_button.h"
#include "framework/controls/toolbar/qf_toolbar.h"
#include "framework/controls/toolbar/toolbar_internal.h"
#include "framework/controls/toolbar/toolbar_manager.h"
#include "framework/messages/registered_messages.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/font.h"
#include "platform/gdi/gdi.h"
#include "platform/mfc/gdi_objects.h"
#include "platform/win32/utf16.h"

#include <algorithm>
#include <climits>
#include <cstring>

using namespace qftoolbar;

namespace {

// Both messages go to the parent window. Sent with two zero parameters, each is a plain question;
// the second also arrives here with a Graphics in wParam and a rectangle in lParam when something
// is to be painted.
const UINT kIsDialogImpl = framework::messages::Register(framework::messages::kIsDialogImpl);
const UINT kDrawChildBackgroundMessage =
    framework::messages::Register(framework::messages::kDrawChildBackground);

// COLORREF carries no opacity, so alpha is set to 255; the fills made with it cover whatever was
// below.
Gdiplus::Color SystemColour(int index) {
    const COLORREF c = GetSysColor(index);
    return Gdiplus::Color(255, GetRValue(c), GetGValue(c), GetBValue(c));
}

// A null image counts as zero wide, as it counts as zero high below, so layout arithmetic can run
// on images that failed to load or were never set.
int Width(Gdiplus::Image* image) {
    return image ? static_cast<int>(image->GetWidth()) : 0;
}
int Height(Gdiplus::Image* image) {
    return image ? static_cast<int>(image->GetHeight()) : 0;
}

} // namespace

// Changes to the look of the bar must pass through here, because painting only copies
// contentCache_ while one exists. The parent background in backgroundCache_ is kept; OnDropCaches
// is the way to renew that too. Before the window exists only the cache is dropped and the counter
// raised.
void CQFToolbar::Redraw() {
    contentCache_.reset();
    ++redraws_;
    if (m_hWnd) Invalidate(TRUE);
}

void CQFToolbar::OnPaint() {
    CPaintDC dc(this);
    RenderContent(dc.GetSafeHdc());
}

// Takes the same path as OnPaint but into the caller's DC, so a printed or captured bar shows the
// same cached picture.
LRESULT CQFToolbar::OnPrintClientMessage(WPARAM wParam, LPARAM) {
    RenderContent(reinterpret_cast<HDC>(wParam));
    return 0;
}

// The base class is not called, so nothing is erased here in either case. TRUE only tells Windows
// that the background is dealt with; RenderContent later covers the client area from the cache.
BOOL CQFToolbar::OnEraseBkgnd(CDC*) {
    return backgroundIndex_ >= 0 ? TRUE : FALSE;
}

// The flag is set before loading, so an image that cannot be loaded stays null and is not tried
// again at each rendering. The order matters to RenderInto: 0 is forward and 1 back for horizontal
// bars, but 2 is back and 3 forward for vertical ones, and 4 is the drop-down picture.
void CQFToolbar::LoadScrollImages() {
    if (scrollImagesLoaded_) return;
    scrollImagesLoaded_ = true;
    const uint32_t ids[5] = {kImageArrowForward, kImageArrowBack, kImageArrowVerticalBack,
                             kImageArrowVerticalForward, kImageDropDown};
    for (size_t i = 0; i < 5; ++i)
        scrollImages_[i].reset(LoadOwnedImage(ids[i]));
}

// The parent picture has to go before Redraw, otherwise the new content would be laid over the old
// background again. Needed when the parent's look changes while the bar keeps its size, since
// DrawParentBackground notices only size changes by itself.
LRESULT CQFToolbar::OnDropCaches(WPARAM, LPARAM) {
    backgroundCache_.reset();
    Redraw();
    return 0;
}

// Nonzero wParam swaps the real control windows for pictures drawn by RenderInto; zero brings the
// windows back.
LRESULT CQFToolbar::OnOverlays(WPARAM wParam, LPARAM) {
    overlays_ = wParam != 0;
    bool found = false;
    for (QFToolbarCtrl& c : controls_) {
        // The control windows are looked up in the bar's parent, not in the bar, so they are its
        // siblings. An entry without a window is passed over and keeps its state.
        HWND w = ::GetDlgItem(::GetParent(m_hWnd), c.id);
        if (!w) continue;
        found = true;
        if (overlays_) {
            // Visibility must be read before the window is hidden below, since it decides whether
            // the control gets a picture and whether it was the overlays that hid it.
            c.hiddenByOverlays = ::IsWindowVisible(w) != FALSE;
            if (c.hiddenByOverlays)
                c.overlay.reset(LoadOwnedImage(static_cast<uint32_t>(c.id)));
            else
                c.overlay.reset();
            ::ShowWindow(w, SW_HIDE);
        } else if (c.overlay || c.hiddenByOverlays) {
            // Every control the overlays hid comes back, with or without a picture.
            ::ShowWindow(w, c.shown ? SW_SHOWNA : SW_HIDE);
            c.hiddenByOverlays = false;
        }
    }
    // With no control window found the picture cannot have changed through the controls, so the
    // cache is left alone.
    if (found) Redraw();
    return 0;
}

// Lets a child window paint the part of the bar that lies beneath it. Both parameters zero is the
// question that DrawParentBackground asks of its own parent, and 1 is the answer that such
// painting is offered.
LRESULT CQFToolbar::OnDrawChildBackground(WPARAM wParam, LPARAM lParam) {
    auto* graphics = reinterpret_cast<Gdiplus::Graphics*>(wParam);
    if (!graphics && !lParam) return 1; // only the question whether backgrounds are painted here
    // This test stands before any use of the two parameters as pointers; when it fails, nothing is
    // dereferenced and the answer is 0.
    if (!framework::messages::IsSentWithAddresses(kDrawChildBackgroundMessage, wParam, lParam)) return 0;
    if (!graphics || !lParam) return 1;
    // A null DC makes RenderContent build the cache without drawing it anywhere. It can still end
    // without a cache, hence the second test.
    if (!contentCache_) RenderContent(nullptr);
    if (!contentCache_) return 1;
    // The rectangle arrives in screen coordinates, and the Graphics has its origin at the child's
    // top left corner. A child at client position (30, 4) in a bar scrolled by 10 therefore gets
    // the cache drawn at (-40, -4).
    RECT r = *reinterpret_cast<const RECT*>(lParam);
    ScreenToClient(&r);
    // The clip is narrowed to the child's size only for this drawing; Save and Restore give the
    // caller its own clip back.
    const Gdiplus::GraphicsState state = graphics->Save();
    graphics->IntersectClip(
        Gdiplus::RectF(0, 0, static_cast<float>(r.right - r.left), static_cast<float>(r.bottom - r.top)));
    graphics->DrawImage(contentCache_.get(), -r.left - scrollX_, -r.top - scrollY_);
    graphics->Restore(state);
    return 1;
}

// --- Fonts and texts

void CQFToolbar::LoadDisplayText(QFToolbarItem& item) const {
    // Text is loaded once and only for items with a text rectangle; a text set beforehand wins
    // over the resource.
    if (!item.displayText.empty() || IsEmpty(item.textRect)) return;
    const CString s = ResourceString(item.command);
    // Substring 2 of the command's string is preferred, then substring 0, then the whole string,
    // so a string without the expected parts still yields a label.
    CString part = SubString(s, 2);
    if (part.GetLength() == 0) part = SubString(s, 0);
    if (part.GetLength() == 0) part = s;
    item.displayText = Wide(part.GetString());
}

// Finds the largest font size whose text fits strictly inside the item's text rectangle, stepping
// up by 10 and then halving the step at each change of direction. If 23 is the largest fit and the
// box is at least 30 high, the sizes tried are 10, 20, 30, 25, 20, 22, 24, 23, 24, and the result
// is 23.
int CQFToolbar::FitTextSize(QFToolbarItem& item, HDC dc) {
    lastFitProbes_ = 0;
    LoadDisplayText(item);
    // Zero means the item has no text and so no say in the common font size; ComputeFontHeight
    // leaves it out.
    if (item.displayText.empty()) return 0;
    const int boxWidth = item.textRect.right - item.textRect.left;
    const int boxHeight = item.textRect.bottom - item.textRect.top;
    // No font taller than the text rectangle can fit, so the search stops there.
    const int cap = std::max(boxHeight, 1);
    const std::u16string text(item.displayText.begin(), item.displayText.end());
    Gdiplus::Graphics graphics(dc);
    int size = 10, step = 10, best = 0;
    while (step != 0 && size > 0) {
        bool fits = false;
        // Sizes above the cap count as not fitting without creating a font, which turns the search
        // downwards at no cost.
        if (size <= cap) {
            LOGFONTA lf{};
            lf.lfHeight = -size;
            lf.lfWeight = 400;
            lf.lfCharSet = 1;
            lf.lfQuality = 4;
            Gdiplus::Font font(dc, &lf);
            Gdiplus::RectF bounds;
            ++lastFitProbes_;
            // If the font or the measurement fails, the search ends with the best size found so
            // far, or 10 when there is none.
            if (!font.IsAvailable() ||
                graphics.MeasureString(text.c_str(), static_cast<INT>(text.size()), &font,
                                       Gdiplus::RectF(0, 0, 20000, 2000), &format_, &bounds) != Gdiplus::Ok)
                break;
            // Measured sizes are rounded to whole pixels and must stay below the box size; text
            // exactly as wide as the box is refused.
            fits = static_cast<int>(bounds.Width + 0.5f) < boxWidth &&
                   static_cast<int>(bounds.Height + 0.5f) < boxHeight;
        }
        if (fits) {
            best = std::max(best, size);
            // A downward search that meets a fitting size turns upwards with half the step. From
            // -1 it turns to 1 instead of 0, so the next larger size is checked once more before
            // the halving below reaches 0 and ends the loop.
            if (step < 0) step = step == -1 ? 1 : -step / 2;
        } else if (step > 0) {
            step = -step / 2;
        }
        size += step;
    }
    // Text that fits at no size still gets 10, so it is drawn too large rather than not at all.
    return best > 0 ? best : 10;
}

// One font serves all items, so the tightest one decides: fits of 14, 11 and 18 give a height of
// -11. Going through the items also loads their display texts, which DrawItem relies on.
void CQFToolbar::ComputeFontHeight(LOGFONTA& logfont, HDC dc) {
    int smallest = INT_MAX;
    for (QFToolbarItem& item : items_) {
        const int s = FitTextSize(item, dc);
        if (s > 0) smallest = std::min(smallest, s);
    }
    // A negative height asks for the character height, the same measure FitTextSize probes with.
    // Without any text smallest is still INT_MAX, which falls outside the range and gives the
    // fixed 12.
    logfont.lfHeight = smallest >= 1 && smallest <= 99 ? -smallest : 12;
}

// Tries the requested face, then the face of the stock GUI font, then the generic sans serif
// family, all with the same height and weight. The result is null when none is available, so users
// of the font must test it.
std::unique_ptr<Gdiplus::Font> CQFToolbar::CreateTextFont(uint32_t faceId, uint32_t weight, HDC dc) {
    LOGFONTA lf{};
    lf.lfWeight = static_cast<LONG>(weight);
    lf.lfCharSet = 1;
    lf.lfQuality = 4;
    const CString face = ResourceString(faceId != 0 ? faceId : kStringDefaultFace);
    ::strncpy(lf.lfFaceName, face.GetString(), LF_FACESIZE - 1);
    // dc is used only for measuring; the font itself is created for the parent window's DC, or the
    // screen's when there is no parent.
    ComputeFontHeight(lf, dc);
    CWnd* parent = GetParent();
    HDC parentDc = ::GetDC(parent ? parent->m_hWnd : nullptr);
    auto font = std::make_unique<Gdiplus::Font>(parentDc, &lf);
    if (!font->IsAvailable()) {
        LOGFONTA gui{};
        ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof gui, &gui);
        ::strncpy(lf.lfFaceName, gui.lfFaceName, LF_FACESIZE - 1);
        font = std::make_unique<Gdiplus::Font>(parentDc, &lf);
    }
    if (!font->IsAvailable()) {
        // The generic family name is looked up once, on the first need, and kept for later calls.
        static const std::string generic = [] {
            WCHAR name[LF_FACESIZE] = {};
            Gdiplus::FontFamily::GenericSansSerif()->GetFamilyName(name);
            return platform::win32::wide::ToUtf8(name);
        }();
        ::strncpy(lf.lfFaceName, generic.c_str(), LF_FACESIZE - 1);
        font = std::make_unique<Gdiplus::Font>(parentDc, &lf);
    }
    ::ReleaseDC(parent ? parent->m_hWnd : nullptr, parentDc);
    if (!font->IsAvailable()) font.reset();
    return font;
}

// Does nothing once normalFont_ exists, so new faces, weights or texts take effect only after that
// font has been dropped. Also needs the window, since a fallback to the parent's DC is made
// through it.
void CQFToolbar::CreateFonts(uint32_t face1, uint32_t weight1, uint32_t face2, uint32_t weight2) {
    if (normalFont_ || !m_hWnd) return;
    // The same conditions as for the empty-bar hint in RenderInto; keep the two in step, because
    // the hint is drawn with secondFont_ and is left out without it.
    const bool hint =
        controls_.empty() && images_.empty() && !IsWrapBar() && !(toolbarFlags_ & QFTB_NO_EMPTY_HINT);
    if (items_.empty() && !hint) return;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    normalFont_ = CreateTextFont(face1, weight1, memory);
    secondFont_ = CreateTextFont(face2, weight2, memory);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
}

// --- State images

void CQFToolbar::FindImageSets(const QFToolbarItem& item, Gdiplus::Image* frames[8],
                               QFToolbarResource::PlacedEntry placed[8], Gdiplus::Image* overlays[8]) {
    // Everything is cleared first: an item without sets, or with ids found nowhere, must leave
    // nulls for ComposeStateImage.
    for (int i = 0; i < 8; ++i) {
        frames[i] = overlays[i] = nullptr;
        placed[i] = {};
    }
    IQFToolBarManager* manager = GetToolBarManager();
    std::unique_ptr<QFToolbarResource> again;
    // Parses the bar's toolbar resource only when a set is in neither the manager nor the cache,
    // and at most once per call even if both kinds of set need it. A failed load gives an empty
    // resource, so the searches simply find nothing.
    auto resource = [&]() -> const QFToolbarResource* {
        if (!again) {
            again = std::make_unique<QFToolbarResource>();
            if (!LoadToolbarResource(resourceId_, again.get())) again->Clear();
        }
        return again.get();
    };
    if (item.stateImageSet != 0) {
        QFToolbarResource::StateImageSet set;
        if (!manager ||
            !manager->FindStateImageSet(static_cast<uint32_t>(item.resourceId),
                                        static_cast<uint32_t>(item.stateImageSet), &set, frames)) {
            // Sets loaded here are kept by id, so several items naming one set share its images.
            // The frames handed out are borrowed from the cache, which must outlive their use.
            auto cached = std::find_if(stateSetCache_.begin(), stateSetCache_.end(), [&](const CachedSet& c) {
                return c.id == static_cast<uint32_t>(item.stateImageSet);
            });
            // An id missing from the resource is not remembered and is searched for again at the
            // next item that names it.
            if (cached == stateSetCache_.end()) {
                for (const auto& s : resource()->stateImageSets)
                    if (s.id == static_cast<uint32_t>(item.stateImageSet)) {
                        CachedSet c;
                        c.id = s.id;
                        for (size_t i = 0; i < 8; ++i)
                            c.images[i].reset(LoadOwnedImage(s.images[i]));
                        stateSetCache_.push_back(std::move(c));
                        cached = stateSetCache_.end() - 1;
                        break;
                    }
            }
            if (cached != stateSetCache_.end())
                for (size_t i = 0; i < 8; ++i)
                    frames[i] = cached->images[i].get();
        }
    }
    // Works like the state sets, but each image comes with its own position, which is copied next
    // to it in both branches.
    if (item.placedImageSet != 0) {
        QFToolbarResource::PlacedImageSet set;
        if (manager &&
            manager->FindPlacedImageSet(static_cast<uint32_t>(item.resourceId),
                                        static_cast<uint32_t>(item.placedImageSet), &set, overlays)) {
            for (size_t i = 0; i < 8; ++i)
                placed[i] = set.entries[i];
        } else {
            auto cached =
                std::find_if(placedSetCache_.begin(), placedSetCache_.end(), [&](const CachedSet& c) {
                    return c.id == static_cast<uint32_t>(item.placedImageSet);
                });
            if (cached == placedSetCache_.end()) {
                for (const auto& s : resource()->placedImageSets)
                    if (s.id == static_cast<uint32_t>(item.placedImageSet)) {
                        CachedSet c;
                        c.id = s.id;
                        for (size_t i = 0; i < 8; ++i) {
                            c.entries[i] = s.entries[i];
                            c.images[i].reset(LoadOwnedImage(s.entries[i].image));
                        }
                        placedSetCache_.push_back(std::move(c));
                        cached = placedSetCache_.end() - 1;
                        break;
                    }
            }
            if (cached != placedSetCache_.end())
                for (size_t i = 0; i < 8; ++i) {
                    placed[i] = cached->entries[i];
                    overlays[i] = cached->images[i].get();
                }
        }
    }
}

// Layers frame, base and overlay, in that order from the bottom. With only a base the base itself
// is returned and owned stays false; otherwise the result is a new bitmap that the caller must
// delete.
Gdiplus::Image* CQFToolbar::ComposeStateImage(Gdiplus::Image* base, int bx, int by, Gdiplus::Image* frame,
                                              Gdiplus::Image* overlay, int ox, int oy, bool* owned) {
    *owned = false;
    if (!frame && !overlay) return base;
    int w = 0, h = 0;
    // Without a frame the bitmap is the base plus its offset: a 16 by 16 base at (2, 3) gives 18
    // by 19. Otherwise the frame sets the size, or the overlay when there is neither frame nor
    // base.
    if (base && !frame) {
        w = Width(base) + bx;
        h = Height(base) + by;
    } else {
        Gdiplus::Image* shape = frame ? frame : overlay;
        w = Width(shape);
        h = Height(shape);
    }
    // Nothing can be composed at this size; owned is still false, so the null is stored as a plain
    // missing image.
    if (w <= 0 || h <= 0) return nullptr;
    auto* bitmap = new Gdiplus::Bitmap(w, h, Gdiplus::PixelFormat32bppARGB);
    {
        // The block ends the Graphics before the bitmap is handed on, so no drawing is pending on
        // it.
        Gdiplus::Graphics g(bitmap);
        g.Clear(Gdiplus::Color(0, 0, 0, 0));
        if (frame) g.DrawImage(frame, 0, 0, w, h);
        if (base) {
            const int bw = Width(base), bh = Height(base);
            int x = bx, y = by, dw = bw, dh = bh;
            // A base that would stick out of the frame is squeezed inside a margin, each axis on
            // its own. In a frame 20 wide, a base 24 wide is drawn at 1 with width 18; with an
            // overlay at offset 2 it is drawn at 3 with width 14.
            const int inset = overlay ? ox + 1 : 1, shrink = overlay ? 2 * ox + 2 : 2;
            if (bx + bw > w) {
                x = inset;
                dw = w - shrink;
            }
            if (by + bh > h) {
                y = overlay ? oy + 1 : 1;
                dh = h - (overlay ? 2 * oy + 2 : 2);
            }
            if (dw > 0 && dh > 0) g.DrawImage(base, x, y, dw, dh);
        }
        if (overlay) g.DrawImage(overlay, ox, oy, Width(overlay), Height(overlay));
    }
    *owned = true;
    return bitmap;
}

// Builds the eight state pictures of an item, its size and, where needed, its hit mask. It runs
// once per item unless imagesLoaded is cleared and slot 0 is empty.
void CQFToolbar::LoadImages(QFToolbarItem& item) {
    if (item.imagesLoaded || item.states[0].image) return;
    item.imagesLoaded = true;
    for (QFToolbarSlot& s : item.states)
        s.Set(nullptr);
    Gdiplus::Image* frames[8];
    Gdiplus::Image* overlays[8];
    QFToolbarResource::PlacedEntry placed[8];
    FindImageSets(item, frames, placed, overlays);
    for (size_t i = 0; i < 8; ++i) {
        const auto& own = item.entries[i];
        Gdiplus::Image* base = LoadSharedImage(own.image);
        bool owned = false;
        Gdiplus::Image* image =
            ComposeStateImage(base, static_cast<int>(own.x), static_cast<int>(own.y), frames[i], overlays[i],
                              static_cast<int>(placed[i].x), static_cast<int>(placed[i].y), &owned);
        // A composed bitmap belongs to the slot, while a base returned unchanged is shared and
        // must not be deleted by it.
        if (owned)
            item.states[i].Own(image);
        else
            item.states[i].Set(image);
    }
    // Slot 4 is the normal raised state and DrawItem's fallback, so it sets the size for all eight
    // states. Without it the hit rectangle gives the size.
    Gdiplus::Image* normal = item.states[4].image;
    if (normal) {
        item.width = Width(normal);
        item.height = Height(normal);
    } else {
        item.width = item.hitRect.right - item.hitRect.left;
        item.height = item.hitRect.bottom - item.hitRect.top;
    }
    item.hitMask.clear();
    // An explicit hit rectangle makes a mask unnecessary; otherwise the visible pixels of the
    // normal picture define where the item can be hit.
    if (IsEmpty(item.hitRect) && normal && item.width > 0 && item.height > 0) {
        const size_t w = static_cast<size_t>(item.width), h = static_cast<size_t>(item.height);
        // One byte holds eight rows of one column, and bytes run along the columns. For an item 20
        // wide and 18 high that is 60 bytes, and pixel (5, 10) is bit 2 of byte 25.
        item.hitMask.assign(w * ((h + 7) / 8), 0);
        // Drawing into a 32-bit copy gives a known pixel layout whatever kind of image the normal
        // picture is. The Graphics must be gone before the bits are locked.
        Gdiplus::Bitmap copy(item.width, item.height, Gdiplus::PixelFormat32bppARGB);
        {
            Gdiplus::Graphics g(&copy);
            g.Clear(Gdiplus::Color(0, 0, 0, 0));
            g.DrawImage(normal, 0, 0, item.width, item.height);
        }
        Gdiplus::BitmapData data{};
        Gdiplus::Rect all(0, 0, item.width, item.height);
        if (copy.LockBits(&all, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat32bppARGB, &data) ==
            Gdiplus::Ok) {
            for (size_t y = 0; y < h; ++y) {
                // Stride may be negative for a bottom-up bitmap, hence the signed offset.
                const auto* row =
                    static_cast<const uint8_t*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride;
                // Alpha is the fourth byte of each pixel. Values up to 2 count as transparent, so
                // faint edge pixels do not react to the mouse.
                for (size_t x = 0; x < w; ++x)
                    if (row[x * 4 + 3] > 2)
                        item.hitMask[w * (y / 8) + x] |= static_cast<uint8_t>(1u << (y % 8));
            }
            copy.UnlockBits(&data);
        }
    }
}

// --- Drawing

void CQFToolbar::DrawItem(Gdiplus::Graphics& g, QFToolbarItem& item, Gdiplus::Font* upFont, int dx, int dy,
                          uint32_t hot, const RECT* fit) {
    if (item.flags & QFTBI_HIDDEN) return;
    // The buttons are read at the moment of drawing, and the outcome stays in the content cache
    // until the next Redraw.
    const bool buttonDown = (::GetAsyncKeyState(VK_LBUTTON) & 0x8000) ||
                            (::GetAsyncKeyState(VK_RBUTTON) & 0x8000) ||
                            (::GetAsyncKeyState(VK_MBUTTON) & 0x8000);
    const bool isHot = hot != 0 && hot == item.command && !buttonDown;
    const bool pressed = hot != 0 && hot == item.command && buttonDown;
    // Up depends on the item's flags alone; a mouse press on the hot item changes the picture but
    // not the font, brush or text offset.
    const bool up = !(item.flags & (QFTBI_CHECKED | QFTBI_DOWN));
    auto has = [&](int s) { return item.states[static_cast<size_t>(s)].image != nullptr; };
    // Slots 0 to 3 show a checked or down item and 4 to 7 a raised one, with hot pictures at 2 and
    // 6 and disabled ones at 3 and 7. A pressed raised item takes 5 only when it was last drawn
    // with 4 or 6, otherwise 1, so currentSlot must survive between drawings.
    int slot;
    if (item.flags & QFTBI_DISABLED)
        slot = up ? 7 : (has(3) ? 3 : 7);
    else if (isHot)
        slot = up ? (has(6) ? 6 : 4) : (has(2) ? 2 : 0);
    else if (pressed)
        slot = up ? ((item.currentSlot == 6 || item.currentSlot == 4) ? 5 : 1) : 1;
    else
        slot = up ? 4 : 0;
    // Any state without a picture falls back to the normal one, and it is this final slot that is
    // remembered.
    if (!has(slot)) slot = 4;
    item.currentSlot = slot;
    if (Gdiplus::Image* image = item.states[static_cast<size_t>(slot)].image) {
        float x = static_cast<float>(item.x + dx), y = static_cast<float>(item.y + dy);
        float w = static_cast<float>(item.width), h = static_cast<float>(item.height);
        if (fit) {
            const float fw = static_cast<float>(fit->right - fit->left),
                        fh = static_cast<float>(fit->bottom - fit->top);
            // Pictures are only ever shrunk to the rectangle, keeping their proportions, and then
            // centred. A 32 by 32 picture in a 40 by 16 rectangle gets scale 0.5, so it is drawn
            // 16 by 16, 12 pixels from the left.
            if (fw < w || fh < h) {
                const float scale = std::min(fw / w, fh / h);
                const float sw = static_cast<float>(static_cast<int>(w * scale + 0.5f));
                const float sh = static_cast<float>(static_cast<int>(h * scale + 0.5f));
                x = static_cast<float>(fit->left) + (fw - sw) / 2;
                y = static_cast<float>(fit->top) + (fh - sh) / 2;
                w = sw;
                h = sh;
            } else {
                x = static_cast<float>(fit->left) + (fw - w) / 2;
                y = static_cast<float>(fit->top) + (fh - h) / 2;
            }
        }
        g.DrawImage(image, x, y, w, h);
    }
    if (!item.displayText.empty()) {
        // A copy is aligned, because format_ is shared with text measuring and the empty-bar hint.
        Gdiplus::StringFormat format(&format_);
        format.SetAlignment((item.flags & QFTBI_TEXT_NEAR)  ? Gdiplus::StringAlignmentNear
                            : (item.flags & QFTBI_TEXT_FAR) ? Gdiplus::StringAlignmentFar
                                                            : Gdiplus::StringAlignmentCenter);
        const int px = up ? 0 : item.pressedDx, py = up ? 0 : item.pressedDy;
        const Gdiplus::RectF box(static_cast<float>(item.textRect.left + item.x + px + dx),
                                 static_cast<float>(item.textRect.top + item.y + py + dy),
                                 static_cast<float>(item.textRect.right - item.textRect.left + 1),
                                 static_cast<float>(item.textRect.bottom - item.textRect.top + 1));
        Gdiplus::Font* font = up ? upFont : secondFont_.get();
        const Gdiplus::Brush* brush = (item.flags & QFTBI_DISABLED) ? disabledBrush_.get()
                                      : up                          ? normalBrush_.get()
                                                                    : secondBrush_.get();
        const std::u16string text(item.displayText.begin(), item.displayText.end());
        if (font) g.DrawString(text.c_str(), static_cast<INT>(text.size()), font, box, &format, brush);
    }
}

void CQFToolbar::DrawParentBackground(Gdiplus::Graphics& g, const RECT& client) {
    const int cw = client.right - client.left, ch = client.bottom - client.top;
    if (cw <= 0 || ch <= 0) return;
    // The picture is valid for one client size only; scrolling keeps it, since it is drawn at the
    // scrolled client origin and so stands still in the window.
    if (backgroundCache_ && (static_cast<int>(backgroundCache_->GetWidth()) != cw ||
                             static_cast<int>(backgroundCache_->GetHeight()) != ch))
        backgroundCache_.reset();
    if (!backgroundCache_) {
        backgroundCache_ = std::make_unique<Gdiplus::Bitmap>(cw, ch, Gdiplus::PixelFormat32bppARGB);
        Gdiplus::Graphics bg(backgroundCache_.get());
        HWND parent = ::GetParent(m_hWnd);
        const LRESULT dialog = parent ? ::SendMessageA(parent, kIsDialogImpl, 0, 0) : 0;
        const bool child = (GetStyle() & WS_CHILD) != 0;
        // The parent's background is painted through when the parent is a dialog and the bar its
        // child, or when another parent answers the zero-parameter question with nonzero.
        // Otherwise the button face colour fills in, except for combo bars.
        if ((dialog && child) ||
            (!dialog && parent && ::SendMessageA(parent, kDrawChildBackgroundMessage, 0, 0) != 0))
            PaintChildBackground(bg, m_hWnd, SystemColour(COLOR_BTNFACE));
        else if (!HasStyle(QFTBS_COMBO))
            bg.Clear(SystemColour(COLOR_BTNFACE));
    }
    g.DrawImage(backgroundCache_.get(), client.left, client.top, cw, ch);
}

void CQFToolbar::DrawBackground(Gdiplus::Graphics& g, const RECT& rect) {
    const bool selected = backgroundIndex_ >= 0 && backgroundIndex_ < static_cast<int>(backgrounds_.size());
    if (!selected && gradients_.empty()) return;
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    if (w <= 0 || h <= 0) return;
    // Tiles and gradients are collected on a transparent layer first and then blended as one
    // picture over the parent background already in g.
    Gdiplus::Bitmap layer(w, h, Gdiplus::PixelFormat32bppARGB);
    {
        Gdiplus::Graphics lg(&layer);
        lg.Clear(Gdiplus::Color(0, 0, 0, 0));
        if (selected) {
            const QFToolbarBackground& set = backgrounds_[static_cast<size_t>(backgroundIndex_)];
            Gdiplus::Image* main = set.main.get();
            const int tw = Width(main), th = Height(main);
            const bool vertical = orientation_ == 1;
            if (tw > 0 && th > 0) {
                // Tiles repeat at the size of the main image, even where the first tile is drawn.
                // A horizontal bar starts every row with the first tile and ends it with the cap;
                // a vertical one uses the first tile for the whole top row.
                for (int y = 0, row = 0; y < h; y += th, ++row) {
                    for (int x = 0; x < w; x += tw) {
                        Gdiplus::Image* tile = main;
                        if (set.firstTile && ((!vertical && x == 0) || (vertical && row == 0)))
                            tile = set.firstTile.get();
                        lg.DrawImage(tile, x, y, Width(tile), Height(tile));
                    }
                    if (!vertical && set.endCap)
                        lg.DrawImage(set.endCap.get(), w - Width(set.endCap.get()), y,
                                     Width(set.endCap.get()), Height(set.endCap.get()));
                }
                if (vertical && set.endCap) {
                    const int ew = Width(set.endCap.get()), eh = Height(set.endCap.get());
                    // The width test keeps a cap without a width from looping forever.
                    for (int x = 0; ew > 0 && x < w; x += ew)
                        lg.DrawImage(set.endCap.get(), x, h - eh, ew, eh);
                }
            }
        }
        for (const QFToolbarGradient& gr : gradients_) {
            // Every bit of the current mode must be in the mask, not just one of them; items,
            // images and controls are tested the same way.
            if ((gr.modeMask & mode_) != mode_) continue;
            // Insets are left, top, right and bottom: 2, 1, 2, 1 on a layer of 200 by 30 leaves
            // 196 by 28 at (2, 1).
            const Gdiplus::RectF r(static_cast<float>(gr.insets[0]), static_cast<float>(gr.insets[1]),
                                   static_cast<float>(w - static_cast<int>(gr.insets[0] + gr.insets[2])),
                                   static_cast<float>(h - static_cast<int>(gr.insets[1] + gr.insets[3])));
            // A gradient brush cannot be made from an empty rectangle, which large insets on a
            // small bar would give.
            if (r.Width <= 0 || r.Height <= 0) continue;
            const auto pixel = lg.GetPixelOffsetMode();
            const auto smoothing = lg.GetSmoothingMode();
            const auto interpolation = lg.GetInterpolationMode();
            lg.SetPixelOffsetMode(Gdiplus::PixelOffsetModeHighQuality);
            lg.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
            lg.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
            // The mask keeps the value within 0 to 3, the four directions GDI+ defines.
            Gdiplus::LinearGradientBrush brush(r, Gdiplus::Color(gr.startColor), Gdiplus::Color(gr.endColor),
                                               static_cast<Gdiplus::LinearGradientMode>(gr.mode & 3));
            lg.FillRectangle(&brush, r);
            lg.SetPixelOffsetMode(pixel);
            lg.SetSmoothingMode(smoothing);
            lg.SetInterpolationMode(interpolation);
        }
    }
    g.DrawImage(&layer, rect.left, rect.top, w, h);
}

// Builds the content cache if there is none and copies it to dc, if given. RenderInto may correct
// the scroll position and ask for another round, and as the cache size depends on that position,
// each round starts with a new bitmap. After eight rounds without agreement nothing is drawn and
// the next call tries again.
void CQFToolbar::RenderContent(HDC dc) {
    for (int round = 0; !contentCache_ && round < 8; ++round) {
        CRect client;
        GetClientRect(&client);
        // A bitmap needs at least one pixel each way, even for a collapsed window.
        const int cw = std::max(client.Width(), 1), ch = std::max(client.Height(), 1);
        backArrow_ = forwardArrow_ = RECT{};
        // The cache reaches from the start of the content to the far edge of the window: a client
        // of 200 by 24 scrolled by 50 needs 250 by 24 and is drawn at -50.
        auto cache =
            std::make_unique<Gdiplus::Bitmap>(cw + scrollX_, ch + scrollY_, Gdiplus::PixelFormat32bppARGB);
        bool again = false;
        {
            Gdiplus::Graphics g(cache.get());
            RenderInto(g, cw, ch, &again);
        }
        // The Graphics is closed by now; a picture made with the old scroll position is dropped
        // here.
        if (!again) contentCache_ = std::move(cache);
    }
    if (dc && contentCache_) {
        Gdiplus::Graphics target(dc);
        // The cache lies on the parent's background and is opaque (a combo-box bar may leave
        // parts clear): copied, not blended.
        if (!HasStyle(QFTBS_COMBO)) target.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
        target.DrawImage(contentCache_.get(), -scrollX_, -scrollY_);
    }
}

void CQFToolbar::RenderInto(Gdiplus::Graphics& g, int cw, int ch, bool* again) {
    *again = false;
    const bool combo = HasStyle(QFTBS_COMBO);
    const bool vertical = orientation_ == 1;
    if (combo ||
        ((scrollX_ > 0 || scrollY_ > 0) && (rowBreaks_.empty() || !(toolbarFlags_ & QFTB_CUSTOMIZABLE))))
        LoadScrollImages();
    // Drawing and the arrow rectangles use cache coordinates, where the window begins at the
    // scroll position.
    const RECT clientInCache{scrollX_, scrollY_, scrollX_ + cw, scrollY_ + ch};

    if (combo) {
        if (selectedIndex_ < 0) {
            // Item states are refreshed before choosing, so that the choice of a visible item
            // rests on current flags.
            UpdateItems(GetCommandTarget(), FALSE);
            selectedIndex_ = FindVisibleItem(0, GetItemCount() - 1, true);
        }
        if (selectedIndex_ >= 0 && selectedIndex_ < GetItemCount()) {
            g.Clear(SystemColour(COLOR_WINDOW));
            Gdiplus::Image* drop = scrollImages_[4].get();
            const bool several = HasSeveralVisibleItems();
            // With a client 100 wide and an arrow 9 wide, the item gets 2 to 88 and the arrow
            // starts at 90. A single visible item has nothing to drop down and uses the full
            // width.
            RECT fit{clientInCache.left + 2, clientInCache.top, clientInCache.right, clientInCache.bottom};
            if (several) fit.right -= Width(drop) + 3;
            QFToolbarItem& item = items_[static_cast<size_t>(selectedIndex_)];
            DrawItem(g, item, normalFont_.get(), 0, 0, hotCommand_, &fit);
            if (several && drop) {
                const int x = cw - Width(drop) - 1, y = (ch - Height(drop)) / 2;
                g.DrawImage(drop, x, y, Width(drop), Height(drop));
                // A combo bar has no scroll arrows, so the forward rectangle serves as the place
                // of its drop-down arrow.
                forwardArrow_ = {x, y, x + Width(drop), y + Height(drop)};
            }
        } else {
            DrawParentBackground(g, clientInCache);
            DrawBackground(g, {0, 0, cw + scrollX_, ch + scrollY_});
        }
        return;
    }

    DrawParentBackground(g, clientInCache);
    DrawBackground(g, {0, 0, cw + scrollX_, ch + scrollY_});
    if (g.SetTextRenderingHint(Gdiplus::TextRenderingHintClearTypeGridFit) != Gdiplus::Ok)
        g.SetTextRenderingHint(Gdiplus::TextRenderingHintAntiAlias);
    // Moves items, images and the forward arrow by one pixel, outwards when docked and inwards
    // when floating; bars without docking are not moved.
    const int offset = m_pDockContext ? (IsFloating() ? 1 : -1) : 0;

    if (controls_.empty() && items_.empty() && images_.empty() && !IsWrapBar() &&
        !(toolbarFlags_ & QFTB_NO_EMPTY_HINT) && secondFont_) {
        const std::wstring t1 = Wide(ResourceString(kStringEmptyTitle).GetString());
        const std::wstring t2 = Wide(ResourceString(kStringEmptyText).GetString());
        const std::u16string title(t1.begin(), t1.end()), text(t2.begin(), t2.end());
        const Gdiplus::RectF area(static_cast<float>(clientInCache.left),
                                  static_cast<float>(clientInCache.top), static_cast<float>(cw),
                                  static_cast<float>(ch));
        Gdiplus::RectF b1, b2;
        g.MeasureString(title.c_str(), static_cast<INT>(title.size()), secondFont_.get(), area, &format_,
                        &b1);
        g.MeasureString(text.c_str(), static_cast<INT>(text.size()), secondFont_.get(), area, &format_, &b2);
        const float h1 = b1.Height, h2 = b2.Height;
        // The two texts are centred as one block with 7 pixels to spare. With a height of 100 and
        // texts of 14 and 28 the title starts at 25.5 and the text at 42.5.
        const float top = area.Y + (static_cast<float>(ch) - h1 - h2 - 7) / 2;
        g.DrawString(title.c_str(), static_cast<INT>(title.size()), secondFont_.get(),
                     Gdiplus::RectF(area.X, top, area.Width, h1 + 2), &format_, secondBrush_.get());
        g.DrawString(text.c_str(), static_cast<INT>(text.size()), secondFont_.get(),
                     Gdiplus::RectF(area.X, top + h1 + 3, area.Width, h2 + 2), &format_, secondBrush_.get());
    }

    const bool wrapStyle = HasStyle(QFTBS_WRAP);
    const int scroll = vertical ? scrollY_ : scrollX_;
    // Far end of the content measured from the scroll position, so it compares directly with
    // visibleExtent_.
    int contentEnd = 0;
    auto mainStart = [&](int x, int y) { return vertical ? y : x; };
    // Whether an element is cut away by the scroll position or the visible extent.
    auto cut = [&](int start, int length) {
        if (wrapStyle) return false;
        // Only elements wholly outside are cut. At scroll 50 and extent 200, one ending at 50 or
        // starting at 250 is left out, while one ending at 51 is still drawn.
        return start + length <= scroll || start - scroll >= visibleExtent_;
    };
    // While overlays are on, the lifted item is left out together with the items after it whose
    // groupPosition is above 0; the first other item ends the group.
    std::vector<bool> liftedGroup(items_.size(), false);
    if (overlays_ && liftedType_ == kToolbarItem && liftedIndex_ >= 0 && liftedIndex_ < GetItemCount()) {
        liftedGroup[static_cast<size_t>(liftedIndex_)] = true;
        for (int j = liftedIndex_ + 1; j < GetItemCount() && items_[static_cast<size_t>(j)].groupPosition > 0;
             ++j)
            liftedGroup[static_cast<size_t>(j)] = true;
    }
    auto drawItem = [&](int index) {
        QFToolbarItem& it = items_[static_cast<size_t>(index)];
        if ((it.modeMask & mode_) != mode_ || (it.flags & QFTBI_HIDDEN) ||
            liftedGroup[static_cast<size_t>(index)])
            return;
        const int start = mainStart(it.x, it.y), length = vertical ? it.height : it.width;
        // Must come before the cut: items beyond the visible end are what shows that a forward
        // arrow is needed. Far-anchored items do not follow the scrolled content and do not count.
        if (!it.IsFarAnchored()) contentEnd = std::max(contentEnd, start + length - scroll);
        if ((!it.IsFarAnchored() || orientation_ == 0) && cut(start, length)) return;
        const POINT shift = RowShift(start);
        DrawItem(g, it, normalFont_.get(), shift.x + offset, shift.y + offset, hotCommand_, nullptr);
    };
    const uint32_t managerMode = LayoutMode();
    // Later drawing covers earlier: radio items lie lowest, then images, control pictures and
    // finally the other items.
    for (int index : RadioDrawOrder())
        drawItem(index);
    for (size_t i = 0; i < images_.size(); ++i) {
        QFToolbarImage& im = images_[i];
        if ((im.modeMask & managerMode) != managerMode) continue;
        if (overlays_ && liftedType_ == kToolbarImage && liftedIndex_ == static_cast<int>(i)) continue;
        const int start = mainStart(static_cast<int>(im.x), static_cast<int>(im.y));
        if (cut(start, static_cast<int>(vertical ? im.height : im.width))) continue;
        const POINT shift = RowShift(start);
        const float x = im.x + static_cast<float>(shift.x + offset),
                    y = im.y + static_cast<float>(shift.y + offset);
        if (im.image) {
            // A width or height of zero or less means the picture's own size.
            const float w = im.width > 0 ? im.width : static_cast<float>(Width(im.image.get()));
            const float h = im.height > 0 ? im.height : static_cast<float>(Height(im.image.get()));
            g.DrawImage(im.image.get(), x, y, w, h);
        } else if (overlays_) {
            // With overlays on, an image that could not be loaded is still shown as a black
            // outline of its stated size.
            Gdiplus::Pen pen(Gdiplus::Color(0xFF000000));
            g.DrawRectangle(&pen, x, y, im.width, im.height);
        }
    }
    if (overlays_) {
        for (size_t i = 0; i < controls_.size(); ++i) {
            QFToolbarCtrl& c = controls_[i];
            if ((c.modeMask & mode_) != mode_ || !c.overlay) continue;
            if (liftedType_ == kToolbarControl && liftedIndex_ == static_cast<int>(i)) continue;
            int x = c.rect.left;
            // Bit 0x8000 in the position marks a control anchored to the far end, so the position
            // is no real coordinate and the picture is set against the right edge.
            if (!vertical && (c.rect.left & 0x8000)) x = width_ - Width(c.overlay.get());
            const POINT shift = RowShift(vertical ? c.rect.top : c.rect.left);
            g.DrawImage(c.overlay.get(), x + shift.x, c.rect.top + shift.y, Width(c.overlay.get()),
                        Height(c.overlay.get()));
        }
    }
    for (int i = 0; i < GetItemCount(); ++i)
        if (!items_[static_cast<size_t>(i)].IsRadio()) drawItem(i);

    // Scroll arrows.
    bool controlEnd = false, needed = scrollImages_[0] && scrollImages_[1];
    if (vertical) needed = scrollImages_[2] && scrollImages_[3];
    // A bar broken into rows shows all of its content: nothing to scroll to.
    if (!rowBreaks_.empty()) needed = false;
    // Controls are windows and do not pass through drawItem, so their ends are added here;
    // resizable ones count with their current size. controlEnd records that a control, not an
    // item, reaches furthest.
    for (const QFToolbarCtrl& c : controls_) {
        if ((c.modeMask & mode_) != mode_ || ((vertical ? c.rect.top : c.rect.left) & 0x8000)) continue;
        const int end = vertical ? c.rect.top + (c.resizable ? c.curHeight : c.rect.bottom - c.rect.top)
                                 : c.rect.left + (c.resizable ? c.curWidth : c.rect.right - c.rect.left);
        if (end - scroll > contentEnd) {
            contentEnd = end - scroll;
            controlEnd = true;
        }
    }
    // Content that fits its window needs no arrow, whatever images were loaded before.
    if (contentEnd <= visibleExtent_ && !controlEnd) needed = false;
    Gdiplus::Image* forward = scrollImages_[vertical ? 3 : 0].get();
    Gdiplus::Image* back = scrollImages_[vertical ? 2 : 1].get();
    const int allowance = controlEnd ? 0 : forward ? (vertical ? Height(forward) : Width(forward)) + 3 : 0;
    // The bar is scrolled further than its content needs. With extent 200, content ending at 150
    // and an allowance of 12, it scrolls back by 38 and has everything drawn again, as the picture
    // so far used the old position.
    if (visibleExtent_ > contentEnd && scroll > 0 && visibleExtent_ - allowance - contentEnd >= 1) {
        ScrollBy(-(visibleExtent_ - allowance - contentEnd));
        *again = true;
        return;
    }
    if (contentEnd >= visibleExtent_ - allowance / 2 && needed && forward) {
        // The arrow sits just past the visible extent, outside the area given to items, and is
        // centred across the bar.
        const int x = vertical ? (width_ - Width(forward)) / 2 + offset : visibleExtent_ + scrollX_ + offset;
        const int y =
            vertical ? visibleExtent_ + scrollY_ + offset : (height_ - Height(forward)) / 2 + offset;
        g.DrawImage(forward, x, y, Width(forward), Height(forward));
        forwardArrow_ = {x, y, x + Width(forward), y + Height(forward)};
    }
    // Depends only on being scrolled, not on needed: at the very end of the content the way back
    // must still be offered.
    if (!IsWrapBar() && scroll > 0 && back) {
        const int x = vertical ? (width_ - Width(back)) / 2 : scrollX_ + 1;
        const int y = vertical ? scrollY_ + 1 : (height_ - Height(back)) / 2;
        g.DrawImage(back, x, y, Width(back), Height(back));
        backArrow_ = {x, y, x + Width(back), y + Height(back)};
    }
}

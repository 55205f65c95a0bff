// Painting: update regions, WM_PAINT and WM_ERASEBKGND, BeginPaint, window DCs over the surfaces
// of top-level windows, WM_PRINT, and the screen composed from the desktop and its windows.
#include "platform/gdi/objects_internal.h"
#include "platform/gdi/surface.h"
#include "platform/user32/window_table.h"
#include "platform/win32/threads.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <utility>

namespace platform::user32::detail {
namespace {

using Rects = std::vector<RECT>;

// The order of locks is the window table's Mutex() first and GDI's second, since VisibleRegion
// reaches this through Subtract while MakeWindowDc holds Mutex(). Code that already holds GDI's
// lock must not then wait for Mutex().
Rects Combine(const Rects& a, const Rects& b, int mode) {
    // GDI's region arithmetic keeps the canonical banded form; it needs GDI's lock.
    std::lock_guard lock(platform::gdi::detail::TableMutex());
    // Each operand is first united with an empty list, which brings arbitrary and possibly
    // overlapping rectangles into banded form before the real operation runs on them.
    return platform::gdi::detail::CombineRects(platform::gdi::detail::CombineRects(a, {}, RGN_OR),
                                               platform::gdi::detail::CombineRects(b, {}, RGN_OR), mode);
}

// Rectangles are usually few and disjoint; the common cases need no region at all.
Rects Subtract(const Rects& a, const RECT& r) {
    // An empty rectangle removes nothing and an empty list has nothing to lose, so both return the
    // input as it stands.
    if (a.empty() || Empty(r)) return a;
    bool touches = false;
    for (const RECT& x : a)
        if (!Empty(Intersect(x, r))) touches = true;
    if (!touches) return a;
    // Cutting {20,20,40,40} out of {0,0,100,100} leaves four bands' worth of pieces: {0,0,100,20},
    // {0,20,20,40}, {40,20,100,40} and {0,40,100,100}.
    return Combine(a, {r}, RGN_DIFF);
}

// Each rectangle is clipped on its own. Clipping cannot make disjoint rectangles overlap, so no
// region arithmetic or GDI lock is needed here.
Rects IntersectWith(const Rects& a, const RECT& r) {
    Rects out;
    for (const RECT& x : a) {
        const RECT i = Intersect(x, r);
        if (!Empty(i)) out.push_back(i);
    }
    return out;
}

Rects Union(const Rects& a, const RECT& r) {
    if (Empty(r)) return a;
    if (a.empty()) return {r};
    // A rectangle already inside one of the old ones adds nothing. One that is covered only by
    // several together is not noticed here and goes through Combine, which gives the same area.
    for (const RECT& x : a)
        if (x.left <= r.left && x.top <= r.top && x.right >= r.right && x.bottom >= r.bottom) return a;
    // The opposite case: a single old rectangle that lies wholly within the new one is replaced by
    // it.
    if (a.size() == 1 && r.left <= a[0].left && r.top <= a[0].top && r.right >= a[0].right &&
        r.bottom >= a[0].bottom)
        return {r};
    return Combine(a, {r}, RGN_OR);
}

Rects RegionRects(HRGN region) {
    // The first call asks for the size and the second fills the buffer. The RECTs follow the
    // header in Buffer, and nCount is zero for an empty region, so a failed call and an empty
    // region both come back as an empty list.
    const DWORD size = GetRegionData(region, 0, nullptr);
    if (!size) return {};
    std::vector<char> bytes(size);
    auto* data = reinterpret_cast<RGNDATA*>(bytes.data());
    if (!GetRegionData(region, size, data)) return {};
    Rects out(data->rdh.nCount);
    if (data->rdh.nCount) std::memcpy(out.data(), data->Buffer, data->rdh.nCount * sizeof(RECT));
    return out;
}

// The caller owns the returned region and must delete it. An empty list gives an empty region
// rather than a null handle, and BeginPaint relies on this: MakeWindowDc ignores a null clip,
// while an empty one clips everything away.
HRGN MakeRegion(const Rects& rects) {
    HRGN r = CreateRectRgn(0, 0, 0, 0);
    for (const RECT& x : rects) {
        HRGN one = CreateRectRgnIndirect(&x);
        CombineRgn(r, r, one, RGN_OR);
        DeleteObject(one);
    }
    return r;
}

// The client area in its own coordinates, with the origin at 0,0. Window::client itself is kept in
// the parent's client coordinates, as Window::rect is.
RECT ClientBox(const Window& w) {
    return {0, 0, w.client.right - w.client.left, w.client.bottom - w.client.top};
}

// Window DCs handed out, by DC.
struct DcRecord {
    // The window the DC was asked for, which may be a child, not the top-level window whose
    // surface it draws on.
    HWND window;
};
// The map is allocated on first use and not destroyed, so it stays usable while other static
// objects are torn down at exit. Callers hold Mutex() while they touch it.
std::unordered_map<HDC, DcRecord>& Dcs() {
    static auto* dcs = new std::unordered_map<HDC, DcRecord>;
    return *dcs;
}

} // namespace

// A window wants WM_PAINT for any of three reasons: invalid client rectangles, a frame to redraw,
// or an internal paint request that carries no area. Call with Mutex() held.
bool NeedsPaint(const Window& w) {
    return !w.update.empty() || w.ncPaint || w.internalPaint;
}

void ReleaseSurface(Window& w) {
    if (!w.surface) return;
    DeleteObject(w.surface);
    // The pointer is cleared before RefreshCompose so that the rebuilt list leaves this window
    // out.
    w.surface = nullptr;
    RefreshCompose();
}

// Gives a top-level window a bitmap the size of its window rectangle, frame included. Children and
// the desktop own none: children draw on their top-level window's surface. Set w.rect before
// calling, because the size is read from it.
void SurfaceResized(Window& w) {
    if (IsDesktop(w.handle) || (w.style & WS_CHILD)) return;
    const LONG width = std::max<LONG>(1, w.rect.right - w.rect.left);
    const LONG height = std::max<LONG>(1, w.rect.bottom - w.rect.top);
    if (w.surface) {
        BITMAP bm{};
        GetObjectA(w.surface, sizeof bm, &bm);
        // An unchanged size keeps the bitmap and its pixels. Otherwise a new bitmap replaces it
        // and the old contents are not carried over.
        if (bm.bmWidth == width && bm.bmHeight == height) return;
        DeleteObject(w.surface);
    }
    w.surface = CreateBitmap(width, height, 1, 32, nullptr);
    RefreshCompose();
}

// Where the window's or client area's top-left corner falls on the surface it draws to. With a
// top-level window at 100,50 on the screen and a child's client area at 130,80, the answer is
// 30,30. Windows drawn straight on the screen surface keep their screen coordinates.
POINT SurfaceOrigin(const Window& w, bool client) {
    const Window* top = TopLevelOf(const_cast<Window*>(&w));
    const RECT tr = ScreenRect(*top);
    if (IsDesktop(w.handle)) return {0, 0};
    const RECT r = client ? ScreenClient(w) : ScreenRect(w);
    if (IsDesktop(top->handle)) return {r.left, r.top};
    return {r.left - tr.left, r.top - tr.top};
}

// Works in screen coordinates throughout and shifts the result at the end, so the rectangles
// returned are relative to the top-level window's corner, also when the client area was asked for.
// The caller holds Mutex(), as MakeWindowDc does.
std::vector<RECT> VisibleRegion(const Window& w, bool client, bool clipChildren) {
    if (!Visible(w)) return {};
    if (IsDesktop(w.handle)) {
        const RECT r = ScreenRect(w);
        return {RECT{0, 0, r.right - r.left, r.bottom - r.top}};
    }
    Rects region{client ? ScreenClient(w) : ScreenRect(w)};
    // Clipped by every ancestor's client area and by the siblings above at each level that clips.
    const Window* level = &w;
    while ((level->style & WS_CHILD)) {
        const Window* parent = Find(level->parent);
        if (!parent || IsDesktop(parent->handle)) break;
        region = IntersectWith(region, ScreenClient(*parent));
        if (level->style & WS_CLIPSIBLINGS) {
            // The children list runs from top to bottom, so the siblings met before this window
            // are those that lie over it, and the search stops at the window itself.
            for (HWND h : parent->children) {
                if (h == level->handle) break;
                const Window* s = Find(h);
                if (s && (s->style & WS_VISIBLE)) region = Subtract(region, ScreenRect(*s));
            }
        }
        level = parent;
    }
    if (clipChildren)
        for (HWND h : w.children) {
            const Window* c = Find(h);
            if (c && (c->style & WS_VISIBLE)) region = Subtract(region, ScreenRect(*c));
        }
    const Window* top = TopLevelOf(const_cast<Window*>(&w));
    const RECT tr = ScreenRect(*top);
    for (RECT& r : region)
        r = Offset(r, -tr.left, -tr.top);
    return region;
}

// The value of children decides how far this spreads: above 0 reaches every visible descendant, 0
// goes into the children only where the window lacks WS_CLIPCHILDREN, and below 0 stays in the
// window. Rectangles are in the window's client coordinates.
void InvalidateRects(HWND window, const std::vector<RECT>& clientRects, bool erase, int children,
                     bool frame) {
    Queue* q = nullptr;
    std::vector<std::pair<HWND, std::vector<RECT>>> below;
    {
        std::lock_guard lock(Mutex());
        Window* w = Find(window);
        if (!w || !Visible(*w)) return;
        const RECT box = ClientBox(*w);
        for (const RECT& r : clientRects) {
            const RECT c = Intersect(r, box);
            if (!Empty(c)) w->update = Union(w->update, c);
        }
        // The erase request is only ever switched on here, so an earlier call that asked for
        // erasing is not undone by a later one that does not.
        if (!w->update.empty() && erase) w->erase = true;
        if (frame) w->ncPaint = true;
        q = w->queue;
        if (NeedsPaint(*w) && q) q->paintHint = true;
        const bool into = children > 0 || (children == 0 && !(w->style & WS_CLIPCHILDREN));
        if (into) {
            for (HWND h : w->children) {
                const Window* c = Find(h);
                if (!c || !(c->style & WS_VISIBLE)) continue;
                std::vector<RECT> part;
                for (const RECT& r : clientRects) {
                    // The child's rect is already in this window's client coordinates. For an
                    // invalid {0,0,50,50}, a child at {40,40,100,100} whose client area starts at
                    // 42,42 gets {40,40,50,50}, which becomes {-2,-2,8,8}; the recursive call then
                    // clips that to {0,0,8,8}.
                    const RECT i = Intersect(r, c->rect);
                    if (Empty(i)) continue;
                    // Into the child's client coordinates.
                    part.push_back(Offset(i, -c->client.left, -c->client.top));
                }
                if (!part.empty()) below.emplace_back(h, std::move(part));
            }
        }
    }
    // The recursion runs after the lock block above has ended, so each child is looked up afresh
    // and one that has gone in the meantime is passed over.
    for (auto& [child, rects] : below) {
        bool coversFrame;
        {
            std::lock_guard lock(Mutex());
            const Window* c = Find(child);
            // A child whose window and client rectangles differ has a frame, and that frame is
            // marked for repainting whichever part of the child was hit.
            coversFrame = c && (c->rect.left != c->client.left || c->rect.top != c->client.top ||
                                c->rect.right != c->client.right || c->rect.bottom != c->client.bottom);
        }
        InvalidateRects(child, rects, erase, children > 0 ? 1 : 0, frame || coversFrame);
    }
    Wake(q);
}

// A null rectangle stands for the whole client area, measured now. The box is read under the lock
// and InvalidateRects then does the work.
void InvalidateWindow(HWND window, const RECT* clientRect, bool erase, int children, bool frame) {
    RECT all;
    {
        std::lock_guard lock(Mutex());
        const Window* w = Find(window);
        if (!w) return;
        all = clientRect ? *clientRect : ClientBox(*w);
    }
    InvalidateRects(window, {all}, erase, children, frame);
}

// --- Window DCs

namespace {

// Every window DC comes from here. It draws on the top-level window's surface, has its origin at
// the window's or client area's corner, and is clipped to what is visible there. The record in
// Dcs() is what later lets the DC be released and traced to its window.
HDC MakeWindowDc(HWND window, HRGN clip, DWORD flags) {
    std::lock_guard lock(Mutex());
    Window* w = Find(window);
    if (!w) return nullptr;
    const bool client = !(flags & DCX_WINDOW);
    Window* top = TopLevelOf(w);
    HBITMAP surface;
    if (IsDesktop(w->handle) || IsDesktop(top->handle)) {
        surface = platform::gdi::ScreenSurface();
    } else {
        // The surface is made on first need. SurfaceResized calls RefreshCompose, which locks
        // Mutex() again while it is held here, so that mutex has to be re-entrant.
        if (!top->surface) SurfaceResized(*top);
        surface = top->surface;
    }
    const bool clipChildren = (flags & DCX_CLIPCHILDREN) || (w->style & WS_CLIPCHILDREN);
    std::vector<RECT> visible = VisibleRegion(*w, client, clipChildren);
    const POINT origin = SurfaceOrigin(*w, client);
    // The given region is measured from the DC's origin and has to be shifted to surface
    // coordinates before it meets the visible region. It is only read, so the caller still owns
    // it. Without one of the two flags it has no effect.
    if (clip && (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN))) {
        Rects given = RegionRects(clip);
        for (RECT& r : given)
            r = Offset(r, origin.x, origin.y);
        visible = Combine(visible, given, (flags & DCX_INTERSECTRGN) ? RGN_AND : RGN_DIFF);
    }
    // This reads the live update region, so it has to be used before that region is cleared.
    // EraseNow uses it; BeginPaint, which empties the region first, passes its own copy as a clip
    // instead.
    if (flags & DCX_INTERSECTUPDATE) {
        Rects update = w->update;
        for (RECT& r : update)
            r = Offset(r, origin.x, origin.y);
        visible = Combine(visible, update, RGN_AND);
    }
    HDC dc = platform::gdi::CreateSurfaceDC(surface, origin, &visible);
    if (dc) Dcs()[dc] = {window};
    return dc;
}

HDC GetDcHook(HWND window, HRGN clip, DWORD flags) {
    return MakeWindowDc(window, clip, flags);
}

// The owner comes from the record, not from the window argument. A DC without a record returns 0,
// so a second release of the same DC does nothing.
int ReleaseDcHook(HWND window, HDC dc) {
    HWND owner = nullptr;
    {
        std::lock_guard lock(Mutex());
        auto it = Dcs().find(dc);
        if (it == Dcs().end()) return 0;
        owner = it->second.window;
        Dcs().erase(it);
    }
    platform::gdi::DeleteSurfaceDC(dc);
    (void)window;
    HWND top = GetAncestor(owner, GA_ROOT);
    // Releasing the DC is the point at which the presenter hears of new pixels, and it is told of
    // the root window because that one holds the surface.
    PresenterWindowChanged(top ? top : owner);
    return 1;
}

// The visible top-level windows, bottom to top, as the screen composes them. Kept apart from the
// window table under a lock of its own, because GDI reads the screen with its own lock held.
std::mutex g_composeMutex;
// Each surface with its window rectangle, measured from the primary monitor's top-left corner.
// RefreshCompose replaces the list whole and ComposeScreen copies it.
std::vector<std::pair<HBITMAP, RECT>> g_composeList;

// The screen with its windows: the desktop's pixels with every visible top-level window's surface
// over them, bottom to top.
HBITMAP ComposeScreen() {
    // The composed bitmap is kept between calls and remade when the screen's size changes. The
    // caller must not delete it, and the next call overwrites its pixels.
    static HBITMAP composed = nullptr;
    HBITMAP screen = platform::gdi::ScreenSurface();
    BITMAP bm{};
    GetObjectA(screen, sizeof bm, &bm);
    if (composed) {
        BITMAP c{};
        if (!GetObjectA(composed, sizeof c, &c) || c.bmWidth != bm.bmWidth || c.bmHeight != bm.bmHeight) {
            DeleteObject(composed);
            composed = nullptr;
        }
    }
    if (!composed) composed = CreateBitmap(bm.bmWidth, bm.bmHeight, 1, 32, nullptr);
    HDC to = CreateCompatibleDC(nullptr);
    HDC from = CreateCompatibleDC(nullptr);
    HGDIOBJ oldTo = SelectObject(to, composed);
    HGDIOBJ oldFrom = SelectObject(from, screen);
    BitBlt(to, 0, 0, bm.bmWidth, bm.bmHeight, from, 0, 0, SRCCOPY);
    std::vector<std::pair<HBITMAP, RECT>> tops;
    {
        std::lock_guard lock(g_composeMutex);
        // A copy is taken so that g_composeMutex is not held during the blits.
        tops = g_composeList;
    }
    for (const auto& [surface, r] : tops) {
        // A surface may have been deleted since the list was built; a handle that no longer names
        // a bitmap is skipped.
        if (GetObjectType(surface) != OBJ_BITMAP) continue;
        SelectObject(from, surface);
        BitBlt(to, r.left, r.top, r.right - r.left, r.bottom - r.top, from, 0, 0, SRCCOPY);
    }
    // The first objects go back in before the DCs are deleted, because a bitmap can be selected
    // into only one DC at a time and composed is selected again on the next call.
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
    DeleteDC(from);
    DeleteDC(to);
    return composed;
}

} // namespace

// Must run whenever a surface is made or dropped. Mutex() may already be held by the caller, so
// the order is window table first, compose list second; ComposeScreen takes only the second.
void RefreshCompose() {
    std::vector<std::pair<HBITMAP, RECT>> list;
    {
        std::lock_guard lock(Mutex());
        const Window* d = Find(Desktop());
        const auto layout = MonitorLayout();
        const RECT origin = layout[PrimaryMonitor(layout)].rect;
        // Children are stored top first, so walking backwards yields the bottom-to-top order in
        // which the surfaces are drawn.
        for (auto it = d->children.rbegin(); it != d->children.rend(); ++it) {
            const Window* w = Find(*it);
            if (w && (w->style & WS_VISIBLE) && w->surface)
                list.emplace_back(w->surface, Offset(w->rect, -origin.left, -origin.top));
        }
    }
    std::lock_guard lock(g_composeMutex);
    g_composeList = std::move(list);
}

void InstallDcHooks() {
    platform::gdi::WindowDcHooks hooks;
    hooks.getDc = GetDcHook;
    hooks.releaseDc = ReleaseDcHook;
    hooks.screenSource = ComposeScreen;
    platform::gdi::SetWindowDcHooks(hooks);
}

// --- Default painting messages

namespace {

void PrintWindowInto(HWND window, HDC dc, LPARAM flags);

} // namespace

// The handled flag is needed because 0 is also a proper result for several of these messages, so
// the return value alone cannot show whether the message was dealt with.
LRESULT DefaultPaintMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
    *handled = true;
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // The pair draws nothing itself, but BeginPaint empties the update region and sends the
        // frame and erase messages. Without it the window would go on needing paint.
        BeginPaint(window, &ps);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        HBRUSH brush = nullptr;
        RECT box{};
        {
            std::lock_guard lock(Mutex());
            const Window* w = Find(window);
            if (!w || !w->windowClass) return 0;
            brush = w->windowClass->info.hbrBackground;
            box = ClientBox(*w);
        }
        // Without a class brush the answer is 0, which BeginPaint passes on as fErase TRUE: the
        // background is left to the painter.
        if (!brush) return 0;
        FillRect(reinterpret_cast<HDC>(wParam), &box, brush);
        return 1;
    }
    case WM_PRINT:
        PrintWindowInto(window, reinterpret_cast<HDC>(wParam), lParam);
        return 0;
    case WM_PRINTCLIENT:
        return 0;
    case WM_SETREDRAW: {
        // As on Windows: the visible bit goes and comes back without messages or repainting.
        std::lock_guard lock(Mutex());
        if (Window* w = Find(window)) {
            if (wParam)
                w->style |= WS_VISIBLE;
            else
                w->style &= ~WS_VISIBLE;
        }
        return 0;
    }
    default:
        *handled = false;
        return 0;
    }
}

namespace {

// Copies the geometry and the child list under the lock, then paints with no lock held: frame,
// background, client area, and the children from bottom to top. Each step sits between SaveDC and
// RestoreDC, so its clip and origin do not leak out.
void PrintWindowInto(HWND window, HDC dc, LPARAM flags) {
    if ((flags & PRF_CHECKVISIBLE) && !IsWindowVisible(window)) return;
    RECT windowRect, client;
    std::vector<HWND> children;
    {
        std::lock_guard lock(Mutex());
        const Window* w = Find(window);
        if (!w) return;
        windowRect = w->rect;
        client = w->client;
        children = w->children;
    }
    // The DC's origin is the window's top-left with PRF_NONCLIENT, else its client origin.
    const POINT clientOffset = (flags & PRF_NONCLIENT)
                                   ? POINT{client.left - windowRect.left, client.top - windowRect.top}
                                   : POINT{0, 0};
    if (flags & PRF_NONCLIENT) {
        const int saved = SaveDC(dc);
        // The client area is cut out so that painting the frame cannot cover it.
        ExcludeClipRect(dc, clientOffset.x, clientOffset.y, clientOffset.x + client.right - client.left,
                        clientOffset.y + client.bottom - client.top);
        PaintNonClient(window, dc);
        RestoreDC(dc, saved);
    }
    const int saved = SaveDC(dc);
    // Moves the origin to the client corner. With a frame of 4 and a caption of 19 the shift is
    // 4,23, and the clip that follows is then given in client coordinates.
    OffsetViewportOrgEx(dc, clientOffset.x, clientOffset.y, nullptr);
    IntersectClipRect(dc, 0, 0, client.right - client.left, client.bottom - client.top);
    if (flags & PRF_ERASEBKGND) Send(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    if (flags & PRF_CLIENT) Send(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), flags);
    if (flags & PRF_CHILDREN) {
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            RECT r;
            {
                std::lock_guard lock(Mutex());
                const Window* c = Find(*it);
                if (!c || !(c->style & WS_VISIBLE)) continue;
                r = c->rect; // already in this window's client coordinates
            }
            const int s = SaveDC(dc);
            // The clip uses the child's rect in this window's coordinates, so it has to come
            // before the origin moves to the child's corner.
            IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
            OffsetViewportOrgEx(dc, r.left, r.top, nullptr);
            // The child always gets PRF_NONCLIENT because the DC's origin is now its window
            // corner. Sending WM_PRINT lets it print itself and its own children in turn.
            Send(*it, WM_PRINT, reinterpret_cast<WPARAM>(dc), flags | PRF_NONCLIENT);
            RestoreDC(dc, s);
        }
    }
    RestoreDC(dc, saved);
}

} // namespace
} // namespace platform::user32::detail

using namespace platform::user32::detail;

// --- Invalidation and validation

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
    if (!window) window = GetDesktopWindow();
    if (!IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    InvalidateWindow(window, rect, erase != FALSE, 0, false);
    return TRUE;
}

BOOL InvalidateRgn(HWND window, HRGN region, BOOL erase) {
    if (!region) return InvalidateRect(window, nullptr, erase);
    if (!IsWindow(window)) return FALSE;
    InvalidateRects(window, RegionRects(region), erase != FALSE, 0, false);
    return TRUE;
}

namespace {
// A null pointer validates everything, frame and internal paint included. An empty list removes
// nothing, and a list that uses up the update region also drops the pending erase but leaves the
// frame request alone.
BOOL Validate(HWND window, const std::vector<RECT>* rects) {
    std::lock_guard lock(Mutex());
    Window* w = Find(window ? window : Desktop());
    if (!w) return FALSE;
    if (!rects) {
        w->update.clear();
        w->erase = false;
        w->ncPaint = false;
        w->internalPaint = false;
        return TRUE;
    }
    w->update = Combine(w->update, *rects, RGN_DIFF);
    if (w->update.empty()) w->erase = false;
    return TRUE;
}
} // namespace

BOOL ValidateRect(HWND window, const RECT* rect) {
    if (!rect) return Validate(window, nullptr);
    const std::vector<RECT> r{*rect};
    return Validate(window, &r);
}

BOOL ValidateRgn(HWND window, HRGN region) {
    if (!region) return Validate(window, nullptr);
    const std::vector<RECT> r = RegionRects(region);
    return Validate(window, &r);
}

namespace {
// Sends WM_NCPAINT and WM_ERASEBKGND if the update region still asks for them.
void EraseNow(HWND window) {
    bool nc, erase;
    {
        std::lock_guard lock(Mutex());
        Window* w = Find(window);
        if (!w) return;
        // The flags are taken and cleared in one step before any message goes out, so a handler
        // that comes back here does not send them twice. The update region stays, so WM_PAINT is
        // still due.
        nc = std::exchange(w->ncPaint, false);
        erase = std::exchange(w->erase, false);
    }
    if (nc) Send(window, WM_NCPAINT, 1, 0);
    if (erase) {
        HDC dc = GetDCEx(window, nullptr, DCX_INTERSECTUPDATE);
        Send(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        ReleaseDC(window, dc);
    }
}
} // namespace

BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL erase) {
    RECT box{};
    bool any;
    {
        std::lock_guard lock(Mutex());
        const Window* w = Find(window);
        if (!w) return FALSE;
        any = !w->update.empty();
        if (any) {
            // The bounding box is measured before EraseNow runs, since the handlers may change the
            // region. With nothing to update the caller gets a zero rectangle.
            HRGN r = MakeRegion(w->update);
            GetRgnBox(r, &box);
            DeleteObject(r);
        }
    }
    if (any && erase) EraseNow(window);
    if (rect) *rect = box;
    return any ? TRUE : FALSE;
}

int GetUpdateRgn(HWND window, HRGN region, BOOL erase) {
    std::vector<RECT> rects;
    {
        std::lock_guard lock(Mutex());
        const Window* w = Find(window);
        if (!w || !region) return ERROR;
        rects = w->update;
    }
    if (!rects.empty() && erase) EraseNow(window);
    HRGN r = MakeRegion(rects);
    const int kind = CombineRgn(region, r, nullptr, RGN_COPY);
    DeleteObject(r);
    return kind;
}

BOOL UpdateWindow(HWND window) {
    return RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

namespace {
// Sends the messages directly instead of waiting for the queue, the parent first and then its
// children from the bottom up. A window that is not visible ends the walk for its whole subtree.
// The child list is a copy because handlers may change the real one.
void UpdateNow(HWND window, bool children, bool eraseOnly) {
    bool needs;
    std::vector<HWND> kids;
    {
        std::lock_guard lock(Mutex());
        const Window* w = Find(window);
        if (!w || !Visible(*w)) return;
        needs = NeedsPaint(*w);
        kids = w->children;
    }
    if (needs) {
        if (eraseOnly)
            EraseNow(window);
        else
            Send(window, WM_PAINT, 0, 0);
    }
    if (children)
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            UpdateNow(*it, true, eraseOnly);
}
} // namespace

BOOL RedrawWindow(HWND window, const RECT* rect, HRGN region, UINT flags) {
    if (!window) window = GetDesktopWindow();
    if (!IsWindow(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Turns the flags into the children values of InvalidateRects: 1 for all, -1 for none, 0 to
    // let the window's style decide.
    const int children = (flags & RDW_ALLCHILDREN) ? 1 : (flags & RDW_NOCHILDREN) ? -1 : 0;
    std::vector<RECT> rects;
    if (region)
        rects = RegionRects(region);
    else if (rect)
        rects = {*rect};
    if (flags & RDW_INVALIDATE) {
        // Only when neither a region nor a rectangle is given does this mean the whole client
        // area. A region that is given but empty stays empty and invalidates nothing.
        if (rects.empty() && !region && !rect) {
            InvalidateWindow(window, nullptr, (flags & RDW_ERASE) != 0, children, (flags & RDW_FRAME) != 0);
        } else {
            InvalidateRects(window, rects, (flags & RDW_ERASE) != 0, children, (flags & RDW_FRAME) != 0);
        }
    }
    if (flags & RDW_VALIDATE) {
        if (region || rect)
            Validate(window, &rects);
        else
            Validate(window, nullptr);
    }
    {
        // These flags are applied after the invalidation and before the immediate update, so
        // RDW_NOERASE or RDW_NOFRAME can withdraw a pending request before any message is sent.
        std::lock_guard lock(Mutex());
        if (Window* w = Find(window)) {
            if (flags & RDW_INTERNALPAINT) {
                w->internalPaint = true;
                if (w->queue) w->queue->paintHint = true;
            }
            if (flags & RDW_NOINTERNALPAINT) w->internalPaint = false;
            if (flags & RDW_NOERASE) w->erase = false;
            if (flags & RDW_NOFRAME) w->ncPaint = false;
        }
    }
    if (flags & RDW_UPDATENOW)
        UpdateNow(window, children >= 0 && (children > 0 || flags & RDW_ALLCHILDREN), false);
    else if (flags & RDW_ERASENOW)
        UpdateNow(window, children > 0, true);
    return TRUE;
}

BOOL LockWindowUpdate(HWND) {
    return TRUE;
}

HDC BeginPaint(HWND window, LPPAINTSTRUCT paint) {
    if (!paint) return nullptr;
    std::memset(paint, 0, sizeof *paint);
    std::vector<RECT> update;
    bool nc, erase;
    {
        std::lock_guard lock(Mutex());
        Window* w = Find(window);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        // The update region and flags are taken before any message is sent. Whatever the handlers
        // or the painter invalidate from here on counts towards the next WM_PAINT.
        update = std::move(w->update);
        w->update.clear();
        nc = std::exchange(w->ncPaint, false);
        erase = std::exchange(w->erase, false);
        w->internalPaint = false;
    }
    // Hidden before anything is drawn, and matched by ShowCaret in EndPaint, so the two calls must
    // stay paired.
    HideCaret(window);
    if (nc) Send(window, WM_NCPAINT, 1, 0);
    HRGN clip = MakeRegion(update);
    HDC dc = GetDCEx(window, clip, DCX_INTERSECTRGN);
    DeleteObject(clip);
    paint->hdc = dc;
    if (!update.empty()) {
        HRGN r = MakeRegion(update);
        GetRgnBox(r, &paint->rcPaint);
        DeleteObject(r);
    }
    paint->fErase = FALSE;
    // A handler that returns 0 has not erased, and fErase then tells the painter to do it.
    if (erase) paint->fErase = Send(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    return dc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
    if (!paint) return FALSE;
    // The DC goes back before the caret does, so the caret is shown over finished pixels.
    ReleaseDC(window, paint->hdc);
    ShowCaret(window);
    return TRUE;
}

HDC GetDCEx(HWND window, HRGN clip, DWORD flags) {
    if (!window) return GetDC(nullptr);
    return MakeWindowDc(window, clip, flags);
}

HDC GetWindowDC(HWND window) {
    if (!window) return GetDC(nullptr);
    return MakeWindowDc(window, nullptr, DCX_WINDOW);
}

// Knows just the DCs that MakeWindowDc recorded; for any other, such as a memory DC, the answer is
// null.
HWND WindowFromDC(HDC dc) {
    std::lock_guard lock(Mutex());
    auto it = Dcs().find(dc);
    return it == Dcs().end() ? nullptr : it->second.window;
}

BOOL PrintWindow(HWND window, HDC dc, UINT flags) {
    if (!IsWindow(window) || !dc) return FALSE;
    const LPARAM prf = (flags & 1 /* PW_CLIENTONLY */)
                           ? PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN
                           : PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN;
    // PRF_CHECKVISIBLE is not passed, so a hidden window prints as well.
    Send(window, WM_PRINT, reinterpret_cast<WPARAM>(dc), prf);
    return TRUE;
}

BOOL ScrollWindow(HWND window, int, int, const RECT*, const RECT*) {
    // The moved pixels are painted again rather than copied.
    return InvalidateRect(window, nullptr, TRUE);
}

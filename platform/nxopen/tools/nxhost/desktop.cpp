#include "platform/nxopen/tools/nxhost/desktop.h"

#include "platform/nxopen/tools/nxhost/occt_view.h"

#include "platform/comdlg32/commdlg.h"
#include "platform/gdi/gdi.h"
#include "platform/nxopen/display/scene.h"
#include "platform/nxopen/geom/kernel.h"
#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/nxopen/ui.h"
#include "platform/nxopen/testing.h"
#include "platform/nxopen/uf_part.h"
#include "platform/nxopen/uf_ui.h"
#include "platform/nxopen/ui/menubar.h"
#include "platform/nxopen/ui/state.h"
#include "platform/user32/dialog_template.h"
#include "platform/user32/dialogs.h"
#include "platform/user32/menus.h"
#include "platform/user32/seams.h"
#include "platform/user32/standard_controls.h"
#include "platform/user32/user32.h"
#include "platform/win32/message_box.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace nxhost {

namespace {

using nxopen::model::Tag;
namespace model = nxopen::model;
namespace ui = nxopen::ui;
using Vec3 = nxshot::Vec3;
using nxhost::OcctView;

constexpr int kListingHeight = 140;
// Posted to a dialog with an orientation handle once its modal loop runs, and when the main window
// is activated while it is open.
constexpr UINT kHandleReady = WM_APP + 1;
// Posted to the graphics window when its X window was uncovered.
constexpr UINT kExposed = WM_APP + 2;
constexpr int kStatusHeight = 20;
// Menu commands: the host's own below kFirstButton, the plug-in's buttons from it on.
enum : UINT {
    kCmdOpen = 100,
    kCmdSave,
    kCmdExit,
    kCmdFit,
    kCmdTop,
    kCmdFront,
    kCmdRight,
    kCmdIsometric,
    kFirstButton = 1000
};

Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Dot(const Vec3& a, const Vec3& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
Vec3 Norm(const Vec3& v) {
    const double n = std::sqrt(Dot(v, v));
    return n > 0 ? Vec3{v[0] / n, v[1] / n, v[2] / n} : v;
}
// A view from the direction towards the viewer with the given up; right completes it.
nxshot::View ViewFrom(const Vec3& towards, const Vec3& up) {
    nxshot::View v;
    v.towards = Norm(towards);
    v.right = Norm(Cross(up, v.towards));
    v.up = Cross(v.towards, v.right);
    return v;
}
// Turns the view about its up axis by a and about its right axis by b (radians).
nxshot::View Turned(const nxshot::View& v, double a, double b) {
    auto about = [](const Vec3& p, const Vec3& axis, double angle) {
        const double c = std::cos(angle), s = std::sin(angle), d = Dot(axis, p);
        const Vec3 x = Cross(axis, p);
        return Vec3{p[0] * c + x[0] * s + axis[0] * d * (1 - c), p[1] * c + x[1] * s + axis[1] * d * (1 - c),
                    p[2] * c + x[2] * s + axis[2] * d * (1 - c)};
    };
    nxshot::View t = v;
    t.towards = about(t.towards, v.up, -a);
    t.right = about(t.right, v.up, -a);
    t.towards = about(t.towards, t.right, -b);
    t.up = Norm(Cross(t.towards, t.right));
    t.right = Norm(Cross(t.up, t.towards));
    return t;
}

// The bodies shown, as the scene adds them: the part's own, then those of its components (as
// body occurrences, so that picks answer what NX's selection answers in an assembly). With each
// its shape in place, colour and opacity as the scene draws them.
std::vector<Tag> ShownBodies(Tag part, std::vector<nxhost::ViewBody>* shown = nullptr) {
    using namespace model;
    std::vector<Tag> out;
    if (!M().Alive(part)) return out;
    auto add = [&](Tag tag, Tag body, bool own) {
        out.push_back(tag);
        if (!shown) return;
        nxhost::ViewBody v;
        v.shape = BodyShape(tag);
        const Object& o = Get(body);
        const auto& colours = Get(o.part).As<PartData>().colours;
        if (o.display.color >= 0 && o.display.color < static_cast<int>(colours.size()))
            v.colour = colours[o.display.color].rgb;
        if (own) v.opacity = 1 - std::clamp(o.display.translucency, 0, 100) / 100.0;
        shown->push_back(std::move(v));
    };
    for (Tag b : Bodies(part))
        if (!Get(b).display.blank) add(b, b, true);
    ForEachShownComponent(part, [&](Tag occ, Tag prototype) {
        for (Tag b : Bodies(prototype))
            if (!Get(b).display.blank) add(ObjectOccurrence(occ, b), b, false);
    });
    return out;
}

struct Pick {
    Tag object = model::kNullTag; // a face or an edge, else the body when neither is offered
    Vec3 point{};
    int body = -1, face = -1, edge = -1; // in the scene: what to highlight
};

struct BlockRun;

struct Host {
    HWND frame = nullptr, graphics = nullptr, listing = nullptr, status = nullptr;
    // The graphics window's view through Open CASCADE; without it (no OpenGL on the display) the
    // window draws with the software renderer and picks by ray tests.
    std::unique_ptr<OcctView> occt;
    Tag fitted = model::kNullTag; // the part the view was last fitted to
    HMENU menu = nullptr;
    std::vector<std::string> buttons; // by command - kFirstButton
    nxshot::View view = nxshot::Trimetric();
    // The picture of the graphics window and the fit it was drawn with.
    nxshot::Image image;
    bool stale = true, built = false;
    double lo[2] = {0, 0}, hi[2] = {0, 0};
    // The selection dialog the person answers, while one is open.
    const ui::SelectionOffer* offer = nullptr;
    bool selecting = false, selectionDone = false;
    ui::SelectionAnswer answer;
    std::vector<Tag> picked; // of a dialog that takes several objects
    bool dragging = false;
    int dragX = 0, dragY = 0;
    bool dragged = false;
    // A middle (or shift and left) drag moves the view.
    bool panning = false;
    // What the pointer is over that the open selection, position or handle takes (highlighted).
    Pick hover;
    // The scene last drawn, its body tags in the scene's order.
    nxshot::Scene scene;
    std::vector<Tag> bodies;
    // A screen position the person is asked for, while it is open.
    bool positioning = false, positionDone = false;
    ui::ScreenPick position;
    // The orientation block of the open block-styler dialog: drawn in the view as axes at its
    // origin; a click on the model moves the origin there.
    NXOpen::BlockStyler::SpecifyOrientation* handle = nullptr;
    HWND handleDialog = nullptr;
    BlockRun* handleRun = nullptr;
    HWND dialog = nullptr;           // a dialog of the session is open (modal over the main window)
    INT_PTR dialogCancel = IDCANCEL; // what closing the main window ends it with
    size_t listingShown = 0, syslogShown = 0;
    std::string statusText = "Ready";
};

Host& H() {
    static Host host;
    return host;
}

void SetStatus(const std::string& text) {
    H().statusText = text;
    if (H().status) SetWindowTextA(H().status, text.c_str());
}

// The picture again, of the same scene (a highlight, the handle moved).
void Repaint() {
    H().stale = true;
    if (H().graphics) InvalidateRect(H().graphics, nullptr, FALSE);
}

// The scene again (the model or the view changed), then the picture.
void Redraw() {
    H().stale = true;
    H().built = false;
    if (H().graphics) InvalidateRect(H().graphics, nullptr, FALSE);
}

std::string Title() {
    const Tag shown = model::M().display;
    std::string title = "NX host";
    if (const model::Object* o = model::M().Alive(shown)) title += " - " + o->As<model::PartData>().name;
    return title;
}

// The listing window shows what the session's listing holds (new text at the end, kept in view).
void ShowListing() {
    Host& h = H();
    if (!h.listing) return;
    const std::string& text = nxopen::test::Listing();
    if (text.size() < h.listingShown) h.listingShown = 0;
    std::string added;
    for (size_t i = h.listingShown; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) added += '\r';
        added += text[i];
    }
    h.listingShown = text.size();
    // What the session writes to the system log shows too (a user exit's log lines are all a
    // person sees of it), each line marked.
    const std::string& log = nxopen::test::Syslog();
    if (log.size() < h.syslogShown) h.syslogShown = 0;
    const size_t logEnd = log.rfind('\n');
    if (logEnd != std::string::npos && logEnd + 1 > h.syslogShown) {
        std::istringstream lines(log.substr(h.syslogShown, logEnd + 1 - h.syslogShown));
        for (std::string line; std::getline(lines, line);)
            added += "[log] " + line + "\r\n";
        h.syslogShown = logEnd + 1;
    }
    if (added.empty()) return;
    const int end = GetWindowTextLengthA(h.listing);
    SendMessageA(h.listing, EM_SETSEL, end, end);
    SendMessageA(h.listing, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(added.c_str()));
}

void Refresh() {
    ShowListing();
    if (H().frame) SetWindowTextA(H().frame, Title().c_str());
    Redraw();
}

// ---- the graphics window -----------------------------------------------------------------------

// Moves the open dialog's orientation to the point (its update runs as for a typed change).
void MoveHandle(const Vec3& origin);

constexpr nxshot::Rgb kHighlight{1.0, 0.55, 0.05};

// The fit the renderer makes of the scene (before zoom and pan), for turning the pointer's place
// back into the model's.
void Fit(const nxshot::Scene& scene, const nxshot::View& view, double lo[2], double hi[2]) {
    lo[0] = lo[1] = 1e300;
    hi[0] = hi[1] = -1e300;
    auto extent = [&](const Vec3& p) {
        const double s[2] = {Dot(p, view.right), Dot(p, view.up)};
        for (int k = 0; k < 2; ++k)
            lo[k] = std::min(lo[k], s[k]), hi[k] = std::max(hi[k], s[k]);
    };
    for (const nxshot::Triangle& t : scene.triangles)
        for (const Vec3& p : t.p)
            extent(p);
    for (const nxshot::Polyline& line : scene.edges)
        for (const Vec3& p : line.points)
            extent(p);
    if (lo[0] > hi[0]) lo[0] = lo[1] = -1, hi[0] = hi[1] = 1;
}

// The model's size on the screen, for the handle's axes.
double ModelSize() {
    const Host& h = H();
    if (h.occt) return h.occt->ModelSize();
    return std::max({h.hi[0] - h.lo[0], h.hi[1] - h.lo[1], 1e-6});
}

// The view's bodies, lines and handle from the scene; a part opened anew is fitted.
void BuildView() {
    Host& h = H();
    std::vector<nxhost::ViewBody> bodies;
    ShownBodies(model::M().display, &bodies);
    std::vector<std::vector<Vec3>> lines; // symbolic threads: the scene's lines of no body
    for (const nxshot::Polyline& line : h.scene.edges)
        if (line.body < 0) lines.push_back(line.points);
    h.occt->SetBodies(bodies, lines);
    if (h.fitted != model::M().display) {
        h.fitted = model::M().display;
        h.occt->Fit();
    }
    if (h.handle) {
        const NXOpen::BlockStyler::SpecifyOrientation& o = *h.handle;
        h.occt->SetAxes(true, {o.origin_.X, o.origin_.Y, o.origin_.Z}, {o.x_.X, o.x_.Y, o.x_.Z},
                        {o.y_.X, o.y_.Y, o.y_.Z}, ModelSize() * 0.15);
    } else {
        h.occt->SetAxes(false, {}, {}, {}, 0);
    }
}

// The scene of the displayed part and its fit in the current view, made again after a change.
void Build() {
    Host& h = H();
    if (h.built) return;
    h.scene = nxshot::Scene();
    if (model::M().Alive(model::M().display)) nxshot::AddPart(h.scene, model::M().display);
    h.bodies = ShownBodies(model::M().display);
    // The fit is taken from the model alone, so that neither the handle nor a highlight moves it.
    Fit(h.scene, h.view, h.lo, h.hi);
    if (h.occt) BuildView();
    h.built = true;
}

void Render(int width, int height) {
    Host& h = H();
    Build();
    nxshot::Scene shown = h.scene;
    if (h.hover.face >= 0)
        for (nxshot::Triangle& t : shown.triangles)
            if (t.body == h.hover.body && t.face == h.hover.face) t.colour = kHighlight;
    if (h.hover.edge >= 0)
        for (nxshot::Polyline& line : shown.edges)
            if (line.body == h.hover.body && line.edge == h.hover.edge) {
                line.colour = kHighlight;
                line.width = 3;
            }
    if (h.hover.face < 0 && h.hover.edge < 0 && h.hover.body >= 0)
        for (nxshot::Triangle& t : shown.triangles)
            if (t.body == h.hover.body) t.colour = kHighlight;
    if (h.handle) {
        // The orientation as NX's manipulator shows it: X red, Y green, Z blue from the origin.
        const NXOpen::Point3d o = h.handle->origin_;
        const Vec3 x = Norm({h.handle->x_.X, h.handle->x_.Y, h.handle->x_.Z});
        const Vec3 y = Norm({h.handle->y_.X, h.handle->y_.Y, h.handle->y_.Z});
        const Vec3 z = Norm(Cross(x, y));
        const double length = ModelSize() * 0.15;
        const nxshot::Rgb colours[3] = {{0.85, 0.1, 0.1}, {0.1, 0.65, 0.1}, {0.1, 0.25, 0.9}};
        const Vec3 axes[3] = {x, y, z};
        for (int k = 0; k < 3; ++k) {
            nxshot::Polyline line;
            line.points = {{o.X, o.Y, o.Z},
                           {o.X + axes[k][0] * length, o.Y + axes[k][1] * length, o.Z + axes[k][2] * length}};
            line.colour = colours[k];
            line.onTop = true;
            line.width = 3;
            shown.edges.push_back(std::move(line));
        }
    }
    h.image = nxshot::Render(shown, h.view, width, height);
    h.stale = false;
}

// The scale of the picture (model units per pixel of the window) and its middle in the model.
void ScreenFrame(double* perPixel, double* cx, double* cy) {
    const Host& h = H();
    const int w = std::max(1, h.image.width), ht = std::max(1, h.image.height);
    const double zoom = h.view.zoom > 0 ? h.view.zoom : 1;
    *perPixel = std::max((h.hi[0] - h.lo[0]) / w, (h.hi[1] - h.lo[1]) / ht) * 1.12 / zoom;
    *cx = (h.lo[0] + h.hi[0]) / 2 + h.view.pan[0];
    *cy = (h.lo[1] + h.hi[1]) / 2 + h.view.pan[1];
}

// The line of sight through a point of the graphics window: origin in front of the model, unit
// direction into it.
void SightLine(int x, int y, Vec3* origin, Vec3* direction) {
    const Host& h = H();
    double perPixel, cx, cy;
    ScreenFrame(&perPixel, &cx, &cy);
    const double r = (x + 0.5 - h.image.width / 2.0) * perPixel + cx;
    const double u = (h.image.height / 2.0 - (y + 0.5)) * perPixel + cy;
    const double back = 1e6;
    for (int k = 0; k < 3; ++k) {
        (*origin)[k] = r * h.view.right[k] + u * h.view.up[k] + back * h.view.towards[k];
        (*direction)[k] = -h.view.towards[k];
    }
}

// Where a model point lies in the graphics window.
void ToScreen(const Vec3& p, double* x, double* y) {
    const Host& h = H();
    double perPixel, cx, cy;
    ScreenFrame(&perPixel, &cx, &cy);
    *x = (Dot(p, h.view.right) - cx) / perPixel + h.image.width / 2.0;
    *y = h.image.height / 2.0 - (Dot(p, h.view.up) - cy) / perPixel;
}

// The nearest thing under the point that the offer lets be picked: an edge within a few pixels
// when edges are offered, else the face hit first, else its body. Without an offer (the handle, a
// screen position) any face.
Pick PickView(int x, int y, const ui::SelectionOffer* offer);

Pick PickAt(int x, int y, const ui::SelectionOffer* offer) {
    Host& h = H();
    Build();
    if (h.occt) return PickView(x, y, offer);
    Pick best;
    Vec3 origin, direction;
    SightLine(x, y, &origin, &direction);
    double nearest = 1e300;
    for (size_t k = 0; k < h.bodies.size(); ++k) {
        const Tag body = h.bodies[k];
        const auto hits = nxopen::geom::Ray(model::BodyShape(body), origin, direction, 1e7);
        if (hits.empty() || hits.front().distance >= nearest) continue;
        const auto faces = model::BodyTopology(body, true);
        const int index = hits.front().face;
        const Tag face =
            index >= 0 && index < static_cast<int>(faces.size()) ? faces[index] : model::kNullTag;
        Pick p;
        p.body = static_cast<int>(k);
        if (!offer || (face != model::kNullTag && ui::Offers(*offer, face))) {
            p.object = face;
            p.face = index;
        } else if (ui::Offers(*offer, body)) {
            p.object = body;
        }
        if (p.object == model::kNullTag) continue;
        nearest = hits.front().distance;
        p.point = hits.front().point;
        best = p;
    }
    if (!offer) return best;
    // An edge the pointer is on (in front of the face hit, or nothing behind it) wins.
    double closest = 5; // pixels
    for (const nxshot::Polyline& line : h.scene.edges) {
        if (line.body < 0 || line.body >= static_cast<int>(h.bodies.size()) || line.edge < 0) continue;
        const auto edges = model::BodyTopology(h.bodies[line.body], false);
        if (line.edge >= static_cast<int>(edges.size()) || !ui::Offers(*offer, edges[line.edge])) continue;
        for (size_t i = 0; i + 1 < line.points.size(); ++i) {
            double ax, ay, bx, by;
            ToScreen(line.points[i], &ax, &ay);
            ToScreen(line.points[i + 1], &bx, &by);
            const double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
            const double t =
                len2 > 0 ? std::clamp(((x + 0.5 - ax) * dx + (y + 0.5 - ay) * dy) / len2, 0.0, 1.0) : 0;
            const double d = std::hypot(ax + t * dx - (x + 0.5), ay + t * dy - (y + 0.5));
            Vec3 at;
            for (int c = 0; c < 3; ++c)
                at[c] = line.points[i][c] + t * (line.points[i + 1][c] - line.points[i][c]);
            // Hidden behind the face hit: not on the edge as seen.
            if (best.object && Dot(at, h.view.towards) < Dot(best.point, h.view.towards) - ModelSize() * 1e-3)
                continue;
            if (d >= closest) continue;
            closest = d;
            best.object = edges[line.edge];
            best.point = at;
            best.body = line.body;
            best.face = -1;
            best.edge = line.edge;
        }
    }
    return best;
}

// The tag a hit of the view stands for.
Tag TagOf(const std::vector<Tag>& bodies, const nxhost::ViewHit& hit) {
    using Kind = nxhost::ViewHit::Kind;
    if (hit.body < 0 || hit.body >= static_cast<int>(bodies.size()) || hit.kind == Kind::kNone)
        return model::kNullTag;
    const Tag body = bodies[hit.body];
    if (hit.kind == Kind::kBody) return body;
    const auto topology = model::BodyTopology(body, hit.kind == Kind::kFace);
    return hit.index >= 0 && hit.index < static_cast<int>(topology.size()) ? topology[hit.index]
                                                                           : model::kNullTag;
}

// The same through Open CASCADE's picking: the selection modes of each body are those of its
// faces, edges and itself that the offer lets be picked (without an offer, faces); the view's
// filter asks the offer of every candidate, and the nearest candidate left is highlighted (an
// edge before the face it bounds).
Pick PickView(int x, int y, const ui::SelectionOffer* offer) {
    Host& h = H();
    std::vector<nxhost::ViewModes> modes(h.bodies.size());
    for (size_t k = 0; k < h.bodies.size(); ++k) {
        if (!offer) {
            modes[k].faces = true;
            continue;
        }
        const auto offered = [&](const std::vector<Tag>& tags) {
            return std::any_of(tags.begin(), tags.end(), [&](Tag t) { return ui::Offers(*offer, t); });
        };
        modes[k].faces = offered(model::BodyTopology(h.bodies[k], true));
        modes[k].edges = offered(model::BodyTopology(h.bodies[k], false));
        // The whole body only where none of its faces is offered: the view would put the body
        // before the face under the pointer, and a face is what the person points at.
        modes[k].body = !modes[k].faces && ui::Offers(*offer, h.bodies[k]);
    }
    const std::vector<Tag> bodies = h.bodies;
    h.occt->SetPicking(modes, [offer, bodies](const nxhost::ViewHit& hit) {
        const Tag t = TagOf(bodies, hit);
        return t != model::kNullTag && (!offer || ui::Offers(*offer, t));
    });
    const nxhost::ViewHit hit = h.occt->Detect(x, y);
    Pick p;
    p.object = TagOf(bodies, hit);
    if (p.object == model::kNullTag) return Pick();
    p.point = hit.point;
    p.body = hit.body;
    if (hit.kind == nxhost::ViewHit::Kind::kFace) p.face = hit.index;
    if (hit.kind == nxhost::ViewHit::Kind::kEdge) p.edge = hit.index;
    return p;
}

// The highlight follows the pointer while something is to be picked (the view's picking lights
// it up itself; nothing to pick leaves nothing lit and nothing pickable).
void Hover(const Pick& p) {
    Host& h = H();
    if (h.occt) {
        h.hover = p;
        if (p.object == model::kNullTag) {
            h.occt->ClearHighlight();
            if (!h.selecting && !h.positioning && !h.handle) h.occt->SetPicking({}, nullptr);
        }
        return;
    }
    if (p.body == h.hover.body && p.face == h.hover.face && p.edge == h.hover.edge) return;
    h.hover = p;
    Repaint();
}

// Where the graphics window's client area lies in the main window's X window.
void PlaceView() {
    Host& h = H();
    if (!h.occt || !h.frame || !h.graphics) return;
    RECT frame, client;
    GetWindowRect(h.frame, &frame);
    GetClientRect(h.graphics, &client);
    POINT origin{0, 0};
    ClientToScreen(h.graphics, &origin);
    h.occt->Place(platform::user32::PresentedWindow(h.frame), origin.x - frame.left, origin.y - frame.top,
                  client.right, client.bottom);
}

void PaintGraphics(HWND w) {
    Host& h = H();
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    if (h.occt) {
        // The view draws into its own X window over this one.
        Build();
        h.occt->Draw();
        h.stale = false;
        EndPaint(w, &ps);
        return;
    }
    RECT rc;
    GetClientRect(w, &rc);
    const int width = std::max<int>(1, rc.right), height = std::max<int>(1, rc.bottom);
    if (h.stale || h.image.width != width || h.image.height != height) Render(width, height);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap && bits) {
        auto* out = static_cast<uint8_t*>(bits);
        for (int i = 0; i < width * height; ++i) {
            out[4 * i] = h.image.rgb[3 * i + 2];
            out[4 * i + 1] = h.image.rgb[3 * i + 1];
            out[4 * i + 2] = h.image.rgb[3 * i];
            out[4 * i + 3] = 0;
        }
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
    }
    if (bitmap) DeleteObject(bitmap);
    EndPaint(w, &ps);
}

void EndSelection(int response) {
    Host& h = H();
    h.answer.response = response;
    h.selectionDone = true;
}

// Zooms by the factor about the window point (it stays where it is).
void ZoomAt(int x, int y, double factor) {
    Host& h = H();
    if (h.occt) {
        h.occt->ZoomAt(x, y, factor);
        Repaint();
        return;
    }
    double perPixel, cx, cy;
    ScreenFrame(&perPixel, &cx, &cy);
    const double r = (x + 0.5 - h.image.width / 2.0) * perPixel,
                 u = (h.image.height / 2.0 - (y + 0.5)) * perPixel;
    const double zoom = std::clamp(h.view.zoom * factor, 0.05, 500.0);
    const double applied = zoom / h.view.zoom;
    h.view.pan[0] += r * (1 - 1 / applied);
    h.view.pan[1] += u * (1 - 1 / applied);
    h.view.zoom = zoom;
    Redraw();
}

// What a click picks now: the selection's object, the screen position, or the handle's origin.
void Clicked(int x, int y) {
    Host& h = H();
    if (h.selecting) {
        const Pick p = PickAt(x, y, h.offer);
        if (p.object == model::kNullTag) return;
        h.answer.cursor = p.point;
        if (h.offer->multiple) {
            if (std::find(h.picked.begin(), h.picked.end(), p.object) == h.picked.end())
                h.picked.push_back(p.object);
            SetStatus(h.offer->title + ": " + std::to_string(h.picked.size()) +
                      " selected (Return accepts, Escape cancels)");
        } else {
            h.answer.objects = {p.object};
            EndSelection(4); // object selected
        }
    } else if (h.positioning) {
        // The point on the model under the pointer, else on the plane through the view's middle.
        Pick p = PickAt(x, y, nullptr);
        if (p.object == model::kNullTag && h.occt) {
            p.point = h.occt->OnMiddlePlane(x, y);
        } else if (p.object == model::kNullTag) {
            Vec3 origin, direction;
            SightLine(x, y, &origin, &direction);
            double perPixel, cx, cy;
            ScreenFrame(&perPixel, &cx, &cy);
            const double depth = Dot(origin, h.view.towards);
            for (int k = 0; k < 3; ++k)
                p.point[k] = origin[k] - depth * h.view.towards[k];
        }
        h.position.response = 1; // picked
        h.position.position = p.point;
        h.positionDone = true;
    } else if (h.handle) {
        const Pick p = PickAt(x, y, nullptr);
        if (p.object != model::kNullTag) MoveHandle(p.point);
    }
}

bool Picking() {
    const Host& h = H();
    return h.selecting || h.positioning || h.handle;
}

LRESULT CALLBACK GraphicsProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    Host& h = H();
    const int x = static_cast<short>(LOWORD(lp)), y = static_cast<short>(HIWORD(lp));
    switch (msg) {
    case WM_PAINT:
        PaintGraphics(w);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE:
    case WM_MOVE:
        PlaceView();
        Redraw();
        return 0;
    case kExposed:
        InvalidateRect(w, nullptr, FALSE);
        return 0;
    case WM_DESTROY:
        // The view's X window goes with the main window's: the view goes first.
        h.occt.reset();
        break;
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
        if (!h.handle) SetFocus(w);
        SetCapture(w);
        h.dragging = true;
        h.dragged = false;
        h.panning = msg == WM_MBUTTONDOWN || (wp & MK_SHIFT);
        h.dragX = x;
        h.dragY = y;
        return 0;
    case WM_MOUSEMOVE:
        if (h.dragging && (wp & (MK_LBUTTON | MK_MBUTTON))) {
            // A drag turns the view, or moves it with the middle button or Shift; a click that
            // moved the pointer a little is still a click.
            if (std::abs(x - h.dragX) + std::abs(y - h.dragY) > 4 || h.dragged) {
                if (h.occt && h.panning) {
                    h.occt->Pan(x - h.dragX, y - h.dragY);
                } else if (h.occt) {
                    h.occt->Turn((x - h.dragX) * 0.01, (y - h.dragY) * 0.01);
                } else if (h.panning) {
                    double perPixel, cx, cy;
                    ScreenFrame(&perPixel, &cx, &cy);
                    h.view.pan[0] -= (x - h.dragX) * perPixel;
                    h.view.pan[1] += (y - h.dragY) * perPixel;
                } else {
                    const double zoom = h.view.zoom, pan[2] = {h.view.pan[0], h.view.pan[1]};
                    h.view = Turned(h.view, (x - h.dragX) * 0.01, (y - h.dragY) * 0.01);
                    h.view.zoom = zoom;
                    h.view.pan[0] = pan[0];
                    h.view.pan[1] = pan[1];
                }
                h.dragX = x;
                h.dragY = y;
                h.dragged = true;
                if (h.occt)
                    Repaint();
                else
                    Redraw();
            }
        } else if (Picking()) {
            const Pick p = PickAt(x, y, h.selecting ? h.offer : nullptr);
            Hover(p);
            if (h.selecting)
                SetStatus(
                    h.offer->title + ": " +
                    (p.object ? "pick the highlighted object (Escape cancels)" : "nothing to pick here"));
        }
        return 0;
    case WM_LBUTTONUP:
    case WM_MBUTTONUP:
        if (!h.dragging) return 0;
        h.dragging = false;
        ReleaseCapture();
        if (!h.dragged && msg == WM_LBUTTONUP && !(wp & MK_SHIFT)) Clicked(x, y);
        return 0;
    case WM_MOUSEWHEEL: {
        // The wheel zooms about the pointer: away from the person enlarges.
        POINT at{x, y};
        ScreenToClient(w, &at);
        const int turns = static_cast<short>(HIWORD(wp));
        ZoomAt(at.x, at.y, std::pow(1.25, turns / 120.0));
        return 0;
    }
    case WM_KEYDOWN:
        if (h.selecting && wp == VK_ESCAPE) {
            EndSelection(-1);
            return 0;
        }
        if (h.positioning && wp == VK_ESCAPE) {
            h.position.response = 4; // cancel
            h.positionDone = true;
            return 0;
        }
        if (h.selecting && wp == VK_RETURN && h.offer->multiple) {
            h.answer.objects = h.picked;
            EndSelection(h.picked.empty() ? -1 : 3);
            return 0;
        }
        break;
    case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS;
    }
    return DefWindowProcA(w, msg, wp, lp);
}

// ---- the main window ---------------------------------------------------------------------------

void Layout() {
    Host& h = H();
    RECT rc;
    GetClientRect(h.frame, &rc);
    const int graphicsHeight = std::max<int>(0, rc.bottom - kListingHeight - kStatusHeight);
    MoveWindow(h.graphics, 0, 0, rc.right, graphicsHeight, TRUE);
    MoveWindow(h.listing, 0, graphicsHeight, rc.right, kListingHeight, TRUE);
    MoveWindow(h.status, 0, graphicsHeight + kListingHeight, rc.right, kStatusHeight, TRUE);
}

void ShowError(const std::string& title, const std::string& text) {
    MessageBoxA(H().frame, text.c_str(), title.c_str(), MB_OK | MB_ICONERROR);
}

void OpenPart() {
    char file[1024] = "";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = H().frame;
    ofn.lpstrFilter = "Parts (*.prt)\0*.prt\0All files\0*\0";
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof(file);
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
    if (!GetOpenFileNameA(&ofn)) return;
    tag_t part;
    UF_PART_load_status_t load;
    if (int rc = UF_PART_open(file, &part, &load))
        ShowError("Open", std::string(file) + ": " + nxopen::core::FailMessage(rc));
    UF_PART_free_load_status(&load);
    Refresh();
}

void Press(const std::string& button) {
    const ui::Button* b = ui::FindButton(button);
    const std::string name = b && !b->script.label.empty() ? b->script.label : button;
    const size_t listed = nxopen::test::Listing().size();
    SetStatus("Running " + name);
    const int rc = ui::Press(button);
    Refresh();
    if (rc < 0) {
        ShowError(name, "The button has no action.");
    } else if (rc == NXOpen::MenuBar::MenuBarManager::CallbackStatusError) {
        // What the entry wrote to the listing window says why; without it, that it failed.
        std::string said =
            nxopen::test::Listing().size() > listed ? nxopen::test::Listing().substr(listed) : "";
        while (!said.empty() && (said.back() == '\n' || said.back() == '\r'))
            said.pop_back();
        ShowError(name, said.empty() ? "The command failed." : said);
    }
    SetStatus("Ready");
}

// One of the host's views, fitted.
void Look(const nxshot::View& view) {
    Host& h = H();
    h.view = view;
    if (h.occt) {
        Build();
        h.occt->Look(view.towards, view.up);
    }
    Redraw();
}

void Command(UINT id) {
    Host& h = H();
    // While the session waits for the person (a pick, a dialog), only the view changes.
    const bool viewing = id >= kCmdFit && id <= kCmdIsometric;
    if (!viewing && (h.selecting || h.positioning || h.dialog)) {
        SetStatus("Finish or cancel what is asked first (Escape cancels a pick)");
        return;
    }
    switch (id) {
    case kCmdOpen:
        OpenPart();
        return;
    case kCmdSave:
        if (int rc = UF_PART_save()) ShowError("Save", nxopen::core::FailMessage(rc));
        Refresh();
        return;
    case kCmdExit:
        SendMessageA(h.frame, WM_CLOSE, 0, 0);
        return;
    case kCmdFit:
        h.view.zoom = 1;
        h.view.pan[0] = h.view.pan[1] = 0;
        if (h.occt) h.occt->Fit();
        Redraw();
        return;
    case kCmdTop:
        Look(ViewFrom({0, 0, 1}, {0, 1, 0}));
        return;
    case kCmdFront:
        Look(ViewFrom({0, -1, 0}, {0, 0, 1}));
        return;
    case kCmdRight:
        Look(ViewFrom({1, 0, 0}, {0, 0, 1}));
        return;
    case kCmdIsometric:
        Look(ViewFrom({1, -1, 1}, {0, 0, 1}));
        return;
    }
    if (id >= kFirstButton && id - kFirstButton < h.buttons.size()) Press(h.buttons[id - kFirstButton]);
}

LRESULT CALLBACK FrameProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_SIZE:
        if (H().graphics) Layout();
        return 0;
    case WM_COMMAND:
        if (lp == 0) Command(LOWORD(wp));
        return 0;
    case WM_SETFOCUS:
        if (H().graphics) SetFocus(H().graphics);
        return 0;
    case WM_ACTIVATE:
        // A click in the graphics window while a dialog with a handle is open leaves the dialog
        // in front.
        if (LOWORD(wp) != WA_INACTIVE && H().handleDialog) PostMessageA(H().handleDialog, kHandleReady, 0, 0);
        break;
    case WM_CLOSE:
        // Whatever the session waits for is cancelled first.
        if (H().selecting) EndSelection(-1);
        if (H().positioning) {
            H().position.response = 4;
            H().positionDone = true;
        }
        if (H().dialog) EndDialog(H().dialog, H().dialogCancel);
        DestroyWindow(w);
        return 0;
    case WM_DESTROY:
        H().frame = nullptr;
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(w, msg, wp, lp);
}

// The host's menus, then one menu per menu of the plug-in's buttons (its cascade's label as the
// title), the buttons in the order the menu files gave them; buttons without an action are grey.
HMENU BuildMenus() {
    Host& h = H();
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuA(file, MF_STRING, kCmdOpen, "&Open...\tCtrl+O");
    AppendMenuA(file, MF_STRING, kCmdSave, "&Save");
    AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(file, MF_STRING, kCmdExit, "E&xit");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&File");
    HMENU view = CreatePopupMenu();
    AppendMenuA(view, MF_STRING, kCmdFit, "&Fit");
    AppendMenuA(view, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(view, MF_STRING, kCmdTop, "&Top");
    AppendMenuA(view, MF_STRING, kCmdFront, "F&ront");
    AppendMenuA(view, MF_STRING, kCmdRight, "R&ight");
    AppendMenuA(view, MF_STRING, kCmdIsometric, "&Isometric");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(view), "&View");
    std::vector<std::string> menus;
    for (const ui::Button& b : ui::Bar().buttons)
        if (!b.script.menu.empty() && std::find(menus.begin(), menus.end(), b.script.menu) == menus.end())
            menus.push_back(b.script.menu);
    for (const std::string& name : menus) {
        HMENU popup = CreatePopupMenu();
        for (const ui::Button& b : ui::Bar().buttons) {
            if (b.script.menu != name) continue;
            const UINT id = kFirstButton + static_cast<UINT>(h.buttons.size());
            h.buttons.push_back(b.script.name);
            const bool acts = !b.script.actions.empty() && b.sensitivity != 0;
            AppendMenuA(popup, MF_STRING | (acts ? 0 : MF_GRAYED), id,
                        (b.script.label.empty() ? b.script.name : b.script.label).c_str());
        }
        const auto label = ui::Bar().menuLabels.find(name);
        AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup),
                    (label != ui::Bar().menuLabels.end() ? label->second : name).c_str());
    }
    return bar;
}

// ---- the session's dialogs as windows ------------------------------------------------------------

// Runs messages until the selection ends or the main window goes.
ui::SelectionAnswer Select(const ui::SelectionOffer& offer, const std::string& title,
                           const std::string& message, int cancelResponse) {
    Host& h = H();
    h.offer = &offer;
    h.selecting = true;
    h.selectionDone = false;
    h.answer = ui::SelectionAnswer();
    h.picked.clear();
    const std::string before = h.statusText;
    SetStatus((title.empty() ? std::string("Select") : title) + ": " + message + " (Escape cancels)");
    if (h.graphics) SetFocus(h.graphics);
    MSG msg;
    bool quit = false;
    while (!h.selectionDone && h.frame) {
        if (GetMessageA(&msg, nullptr, 0, 0) <= 0) {
            quit = true;
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    if (quit || !h.frame) PostQuitMessage(0);
    h.selecting = false;
    h.offer = nullptr;
    Hover(Pick());
    ui::SelectionAnswer answer = h.answer;
    if (!h.selectionDone || answer.response < 0 || answer.objects.empty()) {
        answer.response = cancelResponse;
        answer.objects.clear();
    }
    SetStatus(before);
    return answer;
}

// A screen position: a click on the model gives the point there, elsewhere the point on the plane
// through the view's middle; Escape cancels.
ui::ScreenPick Position(const std::string& message) {
    Host& h = H();
    h.positioning = true;
    h.positionDone = false;
    h.position = ui::ScreenPick();
    h.position.response = 4; // cancel unless picked
    const std::string before = h.statusText;
    SetStatus((message.empty() ? std::string("Indicate a position") : message) + " (Escape cancels)");
    if (h.graphics) SetFocus(h.graphics);
    MSG msg;
    bool quit = false;
    while (!h.positionDone && h.frame) {
        if (GetMessageA(&msg, nullptr, 0, 0) <= 0) {
            quit = true;
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    if (quit || !h.frame) PostQuitMessage(0);
    h.positioning = false;
    Hover(Pick());
    SetStatus(before);
    return h.position;
}

// Runs a dialog of the session's own over the main window; closing the main window ends it with
// the cancel answer.
INT_PTR SessionDialog(const platform::user32::DialogTemplate& t, DLGPROC proc, LPARAM param, INT_PTR cancel) {
    Host& h = H();
    const HWND outer = h.dialog;
    const INT_PTR outerCancel = h.dialogCancel;
    h.dialogCancel = cancel;
    const INT_PTR r =
        platform::user32::SystemDialogBox(nullptr, t, h.frame, proc, param, MSGF_DIALOGBOX, cancel);
    h.dialog = outer;
    h.dialogCancel = outerCancel;
    return r;
}

// The old menu of items (uc1603): a button per item (the highlighted one the default), Back and
// Cancel; the response as NX gives it.
int Menu(const std::string& title, const std::vector<std::string>& items, int highlighted) {
    using platform::user32::StandardItem;
    const int count = static_cast<int>(items.size());
    const int height = 7 + 16 * count + 22;
    auto t = platform::user32::SystemDialogFrame(title.empty() ? std::string("Menu") : title, DS_CENTER, 160,
                                                 height);
    for (int k = 0; k < count; ++k)
        t.items.push_back(StandardItem(100 + k, 0x80,
                                       (k + 1 == highlighted ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP,
                                       items[k], 7, 7 + 16 * k, 146, 14));
    t.items.push_back(
        StandardItem(IDRETRY, 0x80, BS_PUSHBUTTON | WS_TABSTOP, "Back", 45, 7 + 16 * count + 4, 50, 14));
    t.items.push_back(
        StandardItem(IDCANCEL, 0x80, BS_PUSHBUTTON | WS_TABSTOP, "Cancel", 103, 7 + 16 * count + 4, 50, 14));
    const INT_PTR r = SessionDialog(
        t,
        [](HWND d, UINT msg, WPARAM wp, LPARAM lp) -> INT_PTR {
            if (msg == WM_INITDIALOG) {
                H().dialog = d;
                SetWindowLongPtrA(d, DWLP_USER, lp);
                // The highlighted item has the focus, so that Return takes it.
                if (lp > 0) {
                    SetFocus(GetDlgItem(d, static_cast<int>(99 + lp)));
                    return FALSE;
                }
                return TRUE;
            }
            if (msg != WM_COMMAND) return FALSE;
            const int id = LOWORD(wp);
            if (id >= 100) EndDialog(d, UF_UI_MENU_FIRST_ITEM + id - 100);
            if (id == IDRETRY) EndDialog(d, UF_UI_MENU_BACK);
            if (id == IDCANCEL) EndDialog(d, UF_UI_MENU_CANCEL);
            // Return takes the highlighted item, when there is one.
            const LONG_PTR highlighted = GetWindowLongPtrA(d, DWLP_USER);
            if (id == IDOK && highlighted > 0) EndDialog(d, UF_UI_MENU_FIRST_ITEM + highlighted - 1);
            return id == IDOK ? TRUE : FALSE;
        },
        highlighted >= 1 && highlighted <= count ? highlighted : 0, UF_UI_MENU_CANCEL);
    return r > 0 ? static_cast<int>(r) : UF_UI_MENU_CANCEL;
}

// The old text prompt (uc1600): the prompt, a field with the text shown, OK, Back and Cancel. OK
// with the text as shown answers OK, with another text "text entered".
ui::PromptAnswer Prompt(const std::string& prompt, const std::string& shown) {
    using platform::user32::StandardItem;
    struct Run {
        std::string shown, text;
    } run{shown, shown};
    auto t = platform::user32::SystemDialogFrame(prompt.empty() ? std::string("Enter a text") : prompt,
                                                 DS_CENTER, 220, 56);
    t.items.push_back(StandardItem(-1, 0x82, SS_LEFT, prompt, 7, 7, 206, 10));
    t.items.push_back(
        StandardItem(100, 0x81, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, shown, 7, 19, 206, 12));
    t.items.push_back(StandardItem(IDOK, 0x80, BS_DEFPUSHBUTTON | WS_TABSTOP, "OK", 55, 36, 50, 14));
    t.items.push_back(StandardItem(IDRETRY, 0x80, BS_PUSHBUTTON | WS_TABSTOP, "Back", 109, 36, 50, 14));
    t.items.push_back(StandardItem(IDCANCEL, 0x80, BS_PUSHBUTTON | WS_TABSTOP, "Cancel", 163, 36, 50, 14));
    const INT_PTR r = SessionDialog(
        t,
        [](HWND d, UINT msg, WPARAM wp, LPARAM lp) -> INT_PTR {
            if (msg == WM_INITDIALOG) {
                H().dialog = d;
                SetWindowLongPtrA(d, DWLP_USER, lp);
                return TRUE;
            }
            if (msg != WM_COMMAND) return FALSE;
            auto* run = reinterpret_cast<Run*>(GetWindowLongPtrA(d, DWLP_USER));
            switch (LOWORD(wp)) {
            case IDOK: {
                char text[UF_UI_MAX_STRING_LEN + 1] = "";
                GetDlgItemTextA(d, 100, text, sizeof(text));
                run->text = text;
                EndDialog(d, run->text == run->shown ? UF_UI_PROMPT_OK : UF_UI_PROMPT_TEXT_ENTERED);
                return TRUE;
            }
            case IDRETRY:
                EndDialog(d, UF_UI_PROMPT_BACK);
                return TRUE;
            case IDCANCEL:
                EndDialog(d, UF_UI_PROMPT_CANCEL);
                return TRUE;
            }
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&run), UF_UI_PROMPT_CANCEL);
    ui::PromptAnswer answer;
    answer.response = r > 0 ? static_cast<int>(r) : UF_UI_PROMPT_CANCEL;
    if (answer.response == UF_UI_PROMPT_TEXT_ENTERED) answer.text = run.text;
    return answer;
}

struct MessageBoxArgs {
    const std::vector<std::string>* buttons;
    const std::string* text;
};

int Message(const std::string& title, const std::string& text, const std::vector<std::string>& buttons) {
    if (buttons.size() == 1) {
        MessageBoxA(H().frame, text.c_str(), title.c_str(), MB_OK | MB_ICONINFORMATION);
        return 1;
    }
    // A question with the caller's own buttons.
    using platform::user32::StandardItem;
    const int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    const int width = std::max(200, 60 * static_cast<int>(buttons.size()) + 10);
    auto t = platform::user32::SystemDialogFrame(title, DS_CENTER, width, 30 + 10 * lines);
    t.items.push_back(StandardItem(-1, 0x82, SS_LEFT, text, 7, 7, width - 14, 10 * lines));
    for (size_t k = 0; k < buttons.size(); ++k)
        t.items.push_back(StandardItem(static_cast<int>(100 + k), 0x80,
                                       (k == 0 ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP, buttons[k],
                                       7 + 60 * static_cast<int>(k), 14 + 10 * lines, 54, 14));
    const INT_PTR r = platform::user32::SystemDialogBox(
        nullptr, t, H().frame,
        [](HWND d, UINT msg, WPARAM wp, LPARAM) -> INT_PTR {
            if (msg == WM_INITDIALOG) return TRUE;
            if (msg == WM_COMMAND && LOWORD(wp) >= 100) EndDialog(d, LOWORD(wp) - 99);
            if (msg == WM_COMMAND && LOWORD(wp) == IDCANCEL) EndDialog(d, 0);
            return FALSE;
        },
        0, MSGF_DIALOGBOX, 0);
    return r > 0 ? static_cast<int>(r) : static_cast<int>(buttons.size());
}

// A block-styler dialog: a row per block (a list for an enumeration, the origin and the two axes of
// an orientation as "x y z" fields, the label of any other block), then OK, Apply and Cancel. NX's
// order: initialize before the window, dialog shown once it is up, update after each change,
// apply for Apply, ok (else apply) for OK.
struct BlockRun {
    NXOpen::BlockStyler::BlockDialog* dialog;
    std::vector<NXOpen::BlockStyler::UIBlock*> blocks; // by row
};

constexpr int kRowHeight = 16;
constexpr int kFirstControl = 200; // a row's controls: 200 + 4 * row + (0 enumeration, 1..3 fields)

std::string Triple(double x, double y, double z) {
    char text[96];
    std::snprintf(text, sizeof(text), "%g %g %g", x, y, z);
    return text;
}

bool ParseTriple(const std::string& text, double out[3]) {
    std::istringstream in(text);
    return static_cast<bool>(in >> out[0] >> out[1] >> out[2]);
}

void FillBlocks(HWND d, const BlockRun& run) {
    for (size_t row = 0; row < run.blocks.size(); ++row) {
        const int id = kFirstControl + 4 * static_cast<int>(row);
        if (auto* e = dynamic_cast<NXOpen::BlockStyler::Enumeration*>(run.blocks[row])) {
            HWND list = GetDlgItem(d, id);
            SendMessageA(list, CB_RESETCONTENT, 0, 0);
            int selected = 0, k = 0;
            for (const NXOpen::NXString& m : e->members_) {
                SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(m.str().c_str()));
                if (m.str() == e->value_.str()) selected = k;
                ++k;
            }
            SendMessageA(list, CB_SETCURSEL, selected, 0);
        } else if (auto* o = dynamic_cast<NXOpen::BlockStyler::SpecifyOrientation*>(run.blocks[row])) {
            SetDlgItemTextA(d, id + 1, Triple(o->origin_.X, o->origin_.Y, o->origin_.Z).c_str());
            SetDlgItemTextA(d, id + 2, Triple(o->x_.X, o->x_.Y, o->x_.Z).c_str());
            SetDlgItemTextA(d, id + 3, Triple(o->y_.X, o->y_.Y, o->y_.Z).c_str());
        }
    }
}

// Takes the person's change of a control into its block and tells the dialog; false when the
// text is not three numbers (the field is put back).
void BlockChanged(HWND d, BlockRun& run, int id) {
    const int row = (id - kFirstControl) / 4, part = (id - kFirstControl) % 4;
    if (row < 0 || row >= static_cast<int>(run.blocks.size())) return;
    NXOpen::BlockStyler::UIBlock* block = run.blocks[row];
    if (auto* e = dynamic_cast<NXOpen::BlockStyler::Enumeration*>(block)) {
        const LRESULT k = SendMessageA(GetDlgItem(d, id), CB_GETCURSEL, 0, 0);
        if (k < 0 || k >= static_cast<LRESULT>(e->members_.size()) || e->members_[k].str() == e->value_.str())
            return;
        e->value_ = e->members_[k];
    } else if (auto* o = dynamic_cast<NXOpen::BlockStyler::SpecifyOrientation*>(block)) {
        char text[256] = "";
        GetDlgItemTextA(d, id, text, sizeof(text));
        // A field left as it was shown is no change (its text rounds the value).
        const std::string shown = part == 1   ? Triple(o->origin_.X, o->origin_.Y, o->origin_.Z)
                                  : part == 2 ? Triple(o->x_.X, o->x_.Y, o->x_.Z)
                                              : Triple(o->y_.X, o->y_.Y, o->y_.Z);
        if (shown == text) return;
        double v[3];
        if (!ParseTriple(text, v)) {
            FillBlocks(d, run);
            return;
        }
        if (part == 1) {
            if (o->origin_.X == v[0] && o->origin_.Y == v[1] && o->origin_.Z == v[2]) return;
            o->origin_ = {v[0], v[1], v[2]};
        } else {
            NXOpen::Vector3d& axis = part == 2 ? o->x_ : o->y_;
            if (axis.X == v[0] && axis.Y == v[1] && axis.Z == v[2]) return;
            axis = {v[0], v[1], v[2]};
        }
    } else {
        return;
    }
    if (run.dialog->update_) run.dialog->update_(block);
    FillBlocks(d, run); // the handler may have changed the blocks
    Refresh();
}

void MoveHandle(const Vec3& origin) {
    Host& h = H();
    if (!h.handle || !h.handleRun || !h.handleDialog) return;
    NXOpen::BlockStyler::SpecifyOrientation* o = h.handle;
    if (o->origin_.X == origin[0] && o->origin_.Y == origin[1] && o->origin_.Z == origin[2]) return;
    o->origin_ = {origin[0], origin[1], origin[2]};
    if (h.handleRun->dialog->update_) h.handleRun->dialog->update_(o);
    FillBlocks(h.handleDialog, *h.handleRun);
    Refresh();
}

INT_PTR CALLBACK BlockProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
    auto* run = reinterpret_cast<BlockRun*>(GetWindowLongPtrA(d, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(d, DWLP_USER, lp);
        run = reinterpret_cast<BlockRun*>(lp);
        H().dialog = d;
        // An orientation block is a handle in the graphics window too: the main window stays
        // usable for turning the view and for a click that moves the origin (its menus wait).
        for (NXOpen::BlockStyler::UIBlock* b : run->blocks)
            if (auto* o = dynamic_cast<NXOpen::BlockStyler::SpecifyOrientation*>(b); o && !H().handle) {
                H().handle = o;
                H().handleDialog = d;
                H().handleRun = run;
                // The modal loop disables the main window once the dialog is made: enabled again
                // from within the loop.
                PostMessageA(d, kHandleReady, 0, 0);
                Redraw();
            }
        FillBlocks(d, *run);
        if (run->dialog->shown_) run->dialog->shown_();
        FillBlocks(d, *run);
        return TRUE;
    case kHandleReady:
        // The dialog stays in front of the main window and keeps the keyboard, as NX's does.
        if (H().handleDialog == d && H().frame) {
            EnableWindow(H().frame, TRUE);
            SetWindowPos(d, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            SetActiveWindow(d);
        }
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wp), code = HIWORD(wp);
        if (!run) return FALSE;
        if (id >= kFirstControl && (code == CBN_SELCHANGE || code == EN_KILLFOCUS)) {
            BlockChanged(d, *run, id);
            if (H().handleDialog == d) Redraw();
            return TRUE;
        }
        if (id == IDOK || id == IDRETRY) {
            // Return in a field takes its value first.
            if (HWND focus = GetFocus(); focus && GetParent(focus) == d)
                BlockChanged(d, *run, GetDlgCtrlID(focus));
            NXOpen::BlockStyler::BlockDialog& dialog = *run->dialog;
            int answer = 0;
            // A handler that raises is NX's to report: the person reads why, and the dialog stays.
            try {
                if (id == IDOK && dialog.ok_)
                    answer = dialog.ok_();
                else if (dialog.apply_)
                    answer = dialog.apply_();
            } catch (const std::exception& e) { // NX's exceptions among them
                MessageBoxA(d, e.what(), "Block Styler", MB_OK | MB_ICONERROR);
                answer = 1;
            } catch (...) {
                MessageBoxA(d, "The dialog's handler failed.", "Block Styler", MB_OK | MB_ICONERROR);
                answer = 1;
            }
            Refresh();
            if (id == IDOK && answer == 0) EndDialog(d, NXOpen::BlockStyler::BlockDialog::DialogResponseOk);
            return TRUE;
        }
        if (id == IDCANCEL) {
            EndDialog(d, NXOpen::BlockStyler::BlockDialog::DialogResponseCancel);
            return TRUE;
        }
        if (ui::S().cancelRequested) EndDialog(d, NXOpen::BlockStyler::BlockDialog::DialogResponseCancel);
        return FALSE;
    }
    }
    return FALSE;
}

int BlockDialog(NXOpen::BlockStyler::BlockDialog& dialog) {
    using platform::user32::StandardItem;
    if (dialog.initialize_) dialog.initialize_();
    BlockRun run{&dialog, {}};
    std::vector<platform::user32::DialogItemTemplate> items;
    int y = 7;
    for (NXOpen::BlockStyler::UIBlock* b : dialog.top_.blocks_) {
        const int row = static_cast<int>(run.blocks.size());
        const int id = kFirstControl + 4 * row;
        run.blocks.push_back(b);
        const std::string label = b->label_.str().empty() ? b->name_.str() : b->label_.str();
        if (dynamic_cast<NXOpen::BlockStyler::Enumeration*>(b)) {
            items.push_back(StandardItem(-1, 0x82, SS_LEFT, label, 7, y + 2, 80, 10));
            items.push_back(
                StandardItem(id, 0x85, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, "", 90, y, 130, 100));
            y += kRowHeight;
        } else if (dynamic_cast<NXOpen::BlockStyler::SpecifyOrientation*>(b)) {
            items.push_back(StandardItem(-1, 0x82, SS_LEFT, label, 7, y, 213, 10));
            y += 12;
            const char* names[3] = {"Origin", "X axis", "Y axis"};
            for (int k = 0; k < 3; ++k) {
                items.push_back(StandardItem(-1, 0x82, SS_LEFT, names[k], 15, y + 2, 70, 10));
                items.push_back(StandardItem(id + 1 + k, 0x81, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, "",
                                             90, y, 130, 12));
                y += kRowHeight;
            }
        } else {
            items.push_back(StandardItem(-1, 0x82, SS_LEFT, label, 7, y, 213, 10));
            y += kRowHeight;
        }
    }
    y += 4;
    items.push_back(StandardItem(IDOK, 0x80, BS_DEFPUSHBUTTON | WS_TABSTOP, "OK", 62, y, 50, 14));
    items.push_back(StandardItem(IDRETRY, 0x80, BS_PUSHBUTTON | WS_TABSTOP, "Apply", 116, y, 50, 14));
    items.push_back(StandardItem(IDCANCEL, 0x80, BS_PUSHBUTTON | WS_TABSTOP, "Cancel", 170, y, 50, 14));
    auto t = platform::user32::SystemDialogFrame(dialog.top_.label_.str(), 0, 227, y + 21);
    t.x = 10;
    t.y = 10;
    t.items = std::move(items);
    Host& h = H();
    NXOpen::BlockStyler::SpecifyOrientation* const outerHandle = h.handle;
    const HWND outerHandleDialog = h.handleDialog;
    BlockRun* const outerRun = h.handleRun;
    const INT_PTR r = SessionDialog(t, BlockProc, reinterpret_cast<LPARAM>(&run),
                                    NXOpen::BlockStyler::BlockDialog::DialogResponseCancel);
    if (h.handleRun == &run) {
        h.handle = outerHandle;
        h.handleDialog = outerHandleDialog;
        h.handleRun = outerRun;
        Hover(Pick());
    }
    Refresh();
    return r > 0 ? static_cast<int>(r) : NXOpen::BlockStyler::BlockDialog::DialogResponseCancel;
}

} // namespace

int RunDesktop() {
    Host& h = H();
    // Without a display the windows would wait for a person who can never see them.
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display || !platform::user32::SetPresenterDisplay(display)) {
        std::fprintf(stderr, "nxhost: --gui: no display to show the host on (DISPLAY is %s)\n",
                     display && *display ? "not reachable" : "not set");
        return 1;
    }
    WNDCLASSA frameClass{};
    frameClass.lpfnWndProc = FrameProc;
    frameClass.lpszClassName = "NxHostFrame";
    frameClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    frameClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    RegisterClassA(&frameClass);
    WNDCLASSA graphicsClass{};
    graphicsClass.lpfnWndProc = GraphicsProc;
    graphicsClass.lpszClassName = "NxHostGraphics";
    graphicsClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    RegisterClassA(&graphicsClass);

    h.menu = BuildMenus();
    h.frame = CreateWindowExA(0, "NxHostFrame", Title().c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 20,
                              20, 900, 700, nullptr, h.menu, nullptr, nullptr);
    if (!h.frame) {
        std::fprintf(stderr, "nxhost: the main window could not be made\n");
        return 1;
    }
    h.graphics = CreateWindowExA(WS_EX_CLIENTEDGE, "NxHostGraphics", "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0,
                                 h.frame, nullptr, nullptr, nullptr);
    h.listing =
        CreateWindowExA(WS_EX_CLIENTEDGE, "Edit", "",
                        WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, 0,
                        0, 0, 0, h.frame, nullptr, nullptr, nullptr);
    h.status = CreateWindowExA(0, "Static", h.statusText.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 0, 0, 0,
                               h.frame, nullptr, nullptr, nullptr);
    HGDIOBJ font = GetStockObject(DEFAULT_GUI_FONT);
    for (HWND w : {h.listing, h.status})
        SendMessageA(w, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    Layout();

    ui::Person& person = ui::P();
    person.select = Select;
    person.message = Message;
    person.blockDialog = BlockDialog;
    person.listingChanged = ShowListing;
    person.position = Position;
    person.menu = Menu;
    person.prompt = Prompt;
    ShowListing();
    ShowWindow(h.frame, SW_SHOW);
    UpdateWindow(h.frame);
    // The view's window goes inside the main window's X window, once that is on the display.
    platform::user32::FlushPresenter();
    {
        RECT frame, client;
        GetWindowRect(h.frame, &frame);
        GetClientRect(h.graphics, &client);
        POINT origin{0, 0};
        ClientToScreen(h.graphics, &origin);
        const HWND graphics = h.graphics;
        std::string why;
        h.occt = OcctView::Start(
            display, platform::user32::PresentedWindow(h.frame), origin.x - frame.left, origin.y - frame.top,
            client.right, client.bottom, [graphics] { PostMessageA(graphics, kExposed, 0, 0); }, &why);
        if (h.occt) {
            Build();
            h.occt->Look(h.view.towards, h.view.up);
            Redraw();
        } else {
            std::fprintf(stderr, "nxhost: the graphics window draws without OpenGL: %s\n", why.c_str());
        }
    }
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_KEYDOWN && msg.wParam == 'O' && (GetKeyState(VK_CONTROL) & 0x8000) && h.frame) {
            Command(kCmdOpen);
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    person = ui::Person();
    h.occt.reset();
    // The display is let go before the session's clean-up and the program's end: the presenter's
    // thread would otherwise go on drawing while the exit tears down what it draws with.
    platform::user32::SetPresenterDisplay(nullptr);
    return 0;
}

} // namespace nxhost

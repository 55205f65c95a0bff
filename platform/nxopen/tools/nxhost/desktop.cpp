#include "platform/nxopen/tools/nxhost/desktop.h"

#include "platform/comdlg32/commdlg.h"
#include "platform/gdi/gdi.h"
#include "platform/nxopen/display/scene.h"
#include "platform/nxopen/geom/kernel.h"
#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/nxopen/ui.h"
#include "platform/nxopen/testing.h"
#include "platform/nxopen/uf_part.h"
#include "platform/nxopen/ui/menubar.h"
#include "platform/nxopen/ui/state.h"
#include "platform/user32/dialog_template.h"
#include "platform/user32/dialogs.h"
#include "platform/user32/menus.h"
#include "platform/user32/standard_controls.h"
#include "platform/user32/user32.h"
#include "platform/win32/message_box.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace nxhost {

namespace {

using nxopen::model::Tag;
namespace model = nxopen::model;
namespace ui = nxopen::ui;
using Vec3 = nxshot::Vec3;

constexpr int kListingHeight = 140;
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
// body occurrences, so that picks answer what NX's selection answers in an assembly).
std::vector<Tag> ShownBodies(Tag part) {
    using namespace model;
    std::vector<Tag> out;
    if (!M().Alive(part)) return out;
    for (Tag b : Bodies(part))
        if (!Get(b).display.blank) out.push_back(b);
    ForEachShownComponent(part, [&](Tag occ, Tag prototype) {
        for (Tag b : Bodies(prototype))
            if (!Get(b).display.blank) out.push_back(ObjectOccurrence(occ, b));
    });
    return out;
}

struct Pick {
    Tag object = model::kNullTag; // a face, or the body or component when faces are not offered
    Vec3 point{};
};

struct Host {
    HWND frame = nullptr, graphics = nullptr, listing = nullptr, status = nullptr;
    HMENU menu = nullptr;
    std::vector<std::string> buttons; // by command - kFirstButton
    nxshot::View view = nxshot::Trimetric();
    // The picture of the graphics window and the fit it was drawn with.
    nxshot::Image image;
    bool stale = true;
    double lo[2] = {0, 0}, hi[2] = {0, 0};
    // The selection dialog the person answers, while one is open.
    const ui::SelectionOffer* offer = nullptr;
    bool selecting = false, selectionDone = false;
    ui::SelectionAnswer answer;
    std::vector<Tag> picked; // of a dialog that takes several objects
    bool dragging = false;
    int dragX = 0, dragY = 0;
    bool dragged = false;
    size_t listingShown = 0;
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

void Redraw() {
    H().stale = true;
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

void Render(int width, int height) {
    Host& h = H();
    nxshot::Scene scene;
    if (model::M().Alive(model::M().display)) nxshot::AddPart(scene, model::M().display);
    // The fit the renderer makes, kept to turn the pointer's place back into the model's.
    h.lo[0] = h.lo[1] = 1e300;
    h.hi[0] = h.hi[1] = -1e300;
    auto extent = [&](const Vec3& p) {
        const double s[2] = {Dot(p, h.view.right), Dot(p, h.view.up)};
        for (int k = 0; k < 2; ++k)
            h.lo[k] = std::min(h.lo[k], s[k]), h.hi[k] = std::max(h.hi[k], s[k]);
    };
    for (const nxshot::Triangle& t : scene.triangles)
        for (const Vec3& p : t.p)
            extent(p);
    for (const nxshot::Polyline& line : scene.edges)
        for (const Vec3& p : line.points)
            extent(p);
    if (h.lo[0] > h.hi[0]) h.lo[0] = h.lo[1] = -1, h.hi[0] = h.hi[1] = 1;
    h.image = nxshot::Render(scene, h.view, width, height);
    h.stale = false;
}

// The line of sight through a point of the graphics window: origin in front of the model, unit
// direction into it.
void SightLine(int x, int y, Vec3* origin, Vec3* direction) {
    const Host& h = H();
    const int w = std::max(1, h.image.width * 2), ht = std::max(1, h.image.height * 2);
    const double span = std::max((h.hi[0] - h.lo[0]) / w, (h.hi[1] - h.lo[1]) / ht) * 1.12;
    const double cx = (h.lo[0] + h.hi[0]) / 2, cy = (h.lo[1] + h.hi[1]) / 2;
    const double r = ((x + 0.5) * 2 - w / 2.0) * span + cx;
    const double u = (ht / 2.0 - (y + 0.5) * 2) * span + cy;
    const double back = 1e6;
    for (int k = 0; k < 3; ++k) {
        (*origin)[k] = r * h.view.right[k] + u * h.view.up[k] + back * h.view.towards[k];
        (*direction)[k] = -h.view.towards[k];
    }
}

// The nearest face under the point that the offer lets be picked: the face, else its body.
Pick PickAt(int x, int y, const ui::SelectionOffer* offer) {
    Pick best;
    Vec3 origin, direction;
    SightLine(x, y, &origin, &direction);
    double nearest = 1e300;
    for (Tag body : ShownBodies(model::M().display)) {
        const auto hits = nxopen::geom::Ray(model::BodyShape(body), origin, direction, 1e7);
        if (hits.empty() || hits.front().distance >= nearest) continue;
        const auto faces = model::BodyTopology(body, true);
        const int index = hits.front().face;
        const Tag face =
            index >= 0 && index < static_cast<int>(faces.size()) ? faces[index] : model::kNullTag;
        Tag object = model::kNullTag;
        if (!offer || (face != model::kNullTag && ui::Offers(*offer, face)))
            object = face;
        else if (ui::Offers(*offer, body))
            object = body;
        if (object == model::kNullTag) continue;
        nearest = hits.front().distance;
        best.object = object;
        best.point = hits.front().point;
    }
    return best;
}

void PaintGraphics(HWND w) {
    Host& h = H();
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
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
        Redraw();
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(w);
        SetCapture(w);
        h.dragging = true;
        h.dragged = false;
        h.dragX = x;
        h.dragY = y;
        return 0;
    case WM_MOUSEMOVE:
        if (h.dragging && (wp & MK_LBUTTON)) {
            // A drag turns the view (outside a selection, or once the pointer moved away).
            if (std::abs(x - h.dragX) + std::abs(y - h.dragY) > 4 || h.dragged) {
                h.view = Turned(h.view, (x - h.dragX) * 0.01, (y - h.dragY) * 0.01);
                h.dragX = x;
                h.dragY = y;
                h.dragged = true;
                Redraw();
            }
        } else if (h.selecting) {
            const Pick p = PickAt(x, y, h.offer);
            SetStatus(h.offer->title + ": " +
                      (p.object ? "pick the highlighted object (Escape cancels)" : "nothing to pick here"));
        }
        return 0;
    case WM_LBUTTONUP:
        if (!h.dragging) return 0;
        h.dragging = false;
        ReleaseCapture();
        if (!h.dragged && h.selecting) {
            const Pick p = PickAt(x, y, h.offer);
            if (p.object == model::kNullTag) return 0;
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
        }
        return 0;
    case WM_KEYDOWN:
        if (h.selecting && wp == VK_ESCAPE) {
            EndSelection(-1);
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

void Command(UINT id) {
    Host& h = H();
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
        Redraw();
        return;
    case kCmdTop:
        h.view = ViewFrom({0, 0, 1}, {0, 1, 0});
        Redraw();
        return;
    case kCmdFront:
        h.view = ViewFrom({0, -1, 0}, {0, 0, 1});
        Redraw();
        return;
    case kCmdRight:
        h.view = ViewFrom({1, 0, 0}, {0, 0, 1});
        Redraw();
        return;
    case kCmdIsometric:
        h.view = ViewFrom({1, -1, 1}, {0, 0, 1});
        Redraw();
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
    case WM_CLOSE:
        if (H().selecting) EndSelection(-1);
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
    ui::SelectionAnswer answer = h.answer;
    if (!h.selectionDone || answer.response < 0 || answer.objects.empty()) {
        answer.response = cancelResponse;
        answer.objects.clear();
    }
    SetStatus(before);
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

INT_PTR CALLBACK BlockProc(HWND d, UINT msg, WPARAM wp, LPARAM lp) {
    auto* run = reinterpret_cast<BlockRun*>(GetWindowLongPtrA(d, DWLP_USER));
    switch (msg) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(d, DWLP_USER, lp);
        run = reinterpret_cast<BlockRun*>(lp);
        FillBlocks(d, *run);
        if (run->dialog->shown_) run->dialog->shown_();
        FillBlocks(d, *run);
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wp), code = HIWORD(wp);
        if (!run) return FALSE;
        if (id >= kFirstControl && (code == CBN_SELCHANGE || code == EN_KILLFOCUS)) {
            BlockChanged(d, *run, id);
            return TRUE;
        }
        if (id == IDOK || id == IDRETRY) {
            // Return in a field takes its value first.
            if (HWND focus = GetFocus(); focus && GetParent(focus) == d)
                BlockChanged(d, *run, GetDlgCtrlID(focus));
            NXOpen::BlockStyler::BlockDialog& dialog = *run->dialog;
            int answer = 0;
            if (id == IDOK && dialog.ok_)
                answer = dialog.ok_();
            else if (dialog.apply_)
                answer = dialog.apply_();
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
    const INT_PTR r = platform::user32::SystemDialogBox(
        nullptr, t, H().frame, BlockProc, reinterpret_cast<LPARAM>(&run), MSGF_DIALOGBOX,
        NXOpen::BlockStyler::BlockDialog::DialogResponseCancel);
    Refresh();
    return r > 0 ? static_cast<int>(r) : NXOpen::BlockStyler::BlockDialog::DialogResponseCancel;
}

} // namespace

int RunDesktop() {
    Host& h = H();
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
    ShowListing();
    ShowWindow(h.frame, SW_SHOW);
    UpdateWindow(h.frame);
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
    return 0;
}

} // namespace nxhost

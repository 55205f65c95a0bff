#include "platform/nxopen/tools/nxhost/occt_view.h"

// Xlib before OCCT's display headers: they offer the Xlib types only when Xlib came first.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

// The kernel's own numbering of faces and edges (the view answers picks in it).
#include "platform/nxopen/geom/shape_data.h"

#include <AIS_InteractiveContext.hxx>
#include <AIS_InteractiveObject.hxx>
#include <AIS_Shape.hxx>
#include <Aspect_DisplayConnection.hxx>
#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <Graphic3d_ArrayOfPolylines.hxx>
#include <Graphic3d_AspectLine3d.hxx>
#include <Graphic3d_Camera.hxx>
#include <Graphic3d_Group.hxx>
#include <Graphic3d_MaterialAspect.hxx>
#include <OpenGl_GraphicDriver.hxx>
#include <Prs3d_Drawer.hxx>
#include <Prs3d_LineAspect.hxx>
#include <Prs3d_Presentation.hxx>
#include <Prs3d_ShadingAspect.hxx>
#include <SelectMgr_EntityOwner.hxx>
#include <SelectMgr_Filter.hxx>
#include <StdSelect_BRepOwner.hxx>
#include <StdSelect_ViewerSelector3d.hxx>
#include <V3d_AmbientLight.hxx>
#include <V3d_DirectionalLight.hxx>
#include <V3d_View.hxx>
#include <V3d_Viewer.hxx>
#include <Xw_Window.hxx>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <utility>

namespace nxhost {

namespace geom = nxopen::geom;

namespace {

// Selection modes of a shape: the whole shape, its edges, its faces.
constexpr int kModeBody = 0, kModeEdge = 2, kModeFace = 4;
// An edge within this many pixels of the pointer is under it.
constexpr int kEdgePixels = 5;

Quantity_Color Colour(double r, double g, double b) {
    return Quantity_Color(std::clamp(r, 0.0, 1.0), std::clamp(g, 0.0, 1.0), std::clamp(b, 0.0, 1.0),
                          Quantity_TOC_sRGB);
}

// X errors of the view's own connections (its window gone with the main window's before the
// view) are not the program's end; other connections keep the handler they had.
std::atomic<Display*> g_viewDisplay{nullptr}, g_watchDisplay{nullptr};
XErrorHandler g_previousHandler = nullptr;
int OnXError(Display* d, XErrorEvent* e) {
    if (d == g_viewDisplay.load() || d == g_watchDisplay.load()) return 0;
    return g_previousHandler ? g_previousHandler(d, e) : 0;
}

// The connection OpenGL draws over, opened once and kept until the process ends: closing it
// unloads Mesa's driver, which leaves blocks of its own behind that nothing frees (reported as
// leaks of a library no longer there, which no suppression can name).
Display* GlDisplay(const char* name) {
    static Display* const kept = XOpenDisplay(name);
    return kept;
}

// Lines drawn as they are: the handle's axes, symbolic threads. Nothing of them is picked.
class Lines : public AIS_InteractiveObject {
public:
    struct Line {
        std::vector<Vec3> points;
        Quantity_Color colour;
        double width;
    };
    explicit Lines(std::vector<Line> lines) : lines_(std::move(lines)) {}

private:
    void Compute(const Handle(PrsMgr_PresentationManager) &, const Handle(Prs3d_Presentation) & prs,
                 const Standard_Integer) override {
        for (const Line& line : lines_) {
            if (line.points.size() < 2) continue;
            Handle(Graphic3d_Group) group = prs->NewGroup();
            group->SetGroupPrimitivesAspect(
                new Graphic3d_AspectLine3d(line.colour, Aspect_TOL_SOLID, line.width));
            Handle(Graphic3d_ArrayOfPolylines) array =
                new Graphic3d_ArrayOfPolylines(static_cast<Standard_Integer>(line.points.size()));
            for (const Vec3& p : line.points)
                array->AddVertex(p[0], p[1], p[2]);
            group->AddPrimitiveArray(array);
        }
    }
    void ComputeSelection(const Handle(SelectMgr_Selection) &, const Standard_Integer) override {}

    std::vector<Line> lines_;
};

// Says yes or no to a candidate of the pick, in the view's terms.
class Filter : public SelectMgr_Filter {
public:
    Standard_Boolean ActsOn(const TopAbs_ShapeEnum) const override { return Standard_True; }
    explicit Filter(std::function<bool(const Handle(SelectMgr_EntityOwner) &)> ok) : ok_(std::move(ok)) {}
    Standard_Boolean IsOk(const Handle(SelectMgr_EntityOwner) & owner) const override { return ok_(owner); }

private:
    std::function<bool(const Handle(SelectMgr_EntityOwner)&)> ok_;
};

} // namespace

struct OcctView::Impl {
    Handle(Aspect_DisplayConnection) connection;
    Handle(OpenGl_GraphicDriver) driver;
    Handle(V3d_Viewer) viewer;
    Handle(V3d_View) view;
    Handle(AIS_InteractiveContext) context;
    Handle(Xw_Window) window;
    Window child = 0, parent = 0;

    std::vector<ViewBody> bodies;
    std::vector<Handle(AIS_Shape)> shapes;
    Handle(Lines) lines, axes;
    Bnd_Box box;
    std::vector<ViewModes> modes;
    ViewFilter filter;

    // Exposures of the window (a menu closed over it) come on a connection of their own, watched
    // by a thread that tells the host.
    Display* watch = nullptr;
    std::thread watcher;
    int wake[2] = {-1, -1};
    std::function<void()> exposed;

    ~Impl() {
        if (watcher.joinable()) {
            const char stop = 0;
            (void)!write(wake[1], &stop, 1);
            watcher.join();
        }
        if (wake[0] >= 0) close(wake[0]);
        if (wake[1] >= 0) close(wake[1]);
        if (watch) {
            g_watchDisplay.store(nullptr);
            XCloseDisplay(watch);
        }
        // Everything that holds the driver goes before it, and the driver (its OpenGL context)
        // before the window it draws into.
        if (!context.IsNull()) context->RemoveAll(false);
        shapes.clear();
        lines.Nullify();
        axes.Nullify();
        context.Nullify();
        if (!view.IsNull()) view->Remove();
        view.Nullify();
        window.Nullify();
        viewer.Nullify();
        driver.Nullify();
        if (!connection.IsNull()) {
            if (child) XDestroyWindow(connection->GetDisplay(), child);
            XSync(connection->GetDisplay(), False);
        }
        connection.Nullify();
    }

    // The body and what of it an owner stands for, in the kernel's numbering.
    ViewHit HitOf(const Handle(SelectMgr_EntityOwner) & owner) const {
        ViewHit hit;
        if (owner.IsNull()) return hit;
        const auto at = std::find_if(shapes.begin(), shapes.end(), [&](const Handle(AIS_Shape) & s) {
            return s.get() == owner->Selectable().get();
        });
        if (at == shapes.end()) return hit;
        const int body = static_cast<int>(at - shapes.begin());
        Handle(StdSelect_BRepOwner) brep = Handle(StdSelect_BRepOwner)::DownCast(owner);
        if (brep.IsNull() || !brep->HasShape()) return hit;
        const TopoDS_Shape& sub = brep->Shape();
        const geom::detail::Topology& topo = geom::detail::Topo(bodies[body].shape);
        if (sub.ShapeType() == TopAbs_FACE) {
            hit.kind = ViewHit::Kind::kFace;
            hit.index = topo.faces.FindIndex(sub) - 1;
        } else if (sub.ShapeType() == TopAbs_EDGE) {
            hit.kind = ViewHit::Kind::kEdge;
            hit.index = topo.edges.FindIndex(sub) - 1;
        } else {
            hit.kind = ViewHit::Kind::kBody;
        }
        // A seam or a pole is no edge of the body.
        if (hit.kind != ViewHit::Kind::kBody && hit.index < 0) return ViewHit();
        hit.body = body;
        return hit;
    }

    bool Accepts(const Handle(SelectMgr_EntityOwner) & owner) const {
        const ViewHit hit = HitOf(owner);
        if (hit.kind == ViewHit::Kind::kNone) return false;
        return !filter || filter(hit);
    }

    void Watch() {
        pollfd fds[2] = {{ConnectionNumber(watch), POLLIN, 0}, {wake[0], POLLIN, 0}};
        for (;;) {
            while (XPending(watch)) {
                XEvent e;
                XNextEvent(watch, &e);
                if (e.type == Expose && e.xexpose.count == 0 && exposed) exposed();
            }
            if (poll(fds, 2, -1) < 0) continue;
            if (fds[1].revents) return;
            if (fds[0].revents & (POLLERR | POLLHUP)) return;
        }
    }
};

OcctView::OcctView(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

OcctView::~OcctView() = default;

std::unique_ptr<OcctView> OcctView::Start(const char* display, unsigned long parent, int x, int y, int width,
                                          int height, std::function<void()> exposed, std::string* why) {
    auto impl = std::make_unique<Impl>();
    if (!parent) {
        *why = "the main window has no X window";
        return nullptr;
    }
    try {
        Display* d = GlDisplay(display);
        if (!d) {
            *why = "the display cannot be opened";
            return nullptr;
        }
        g_viewDisplay.store(d);
        impl->connection = new Aspect_DisplayConnection(d);
        static const bool handler = (g_previousHandler = XSetErrorHandler(OnXError), true);
        (void)handler;
        impl->driver = new OpenGl_GraphicDriver(impl->connection, false);
        if (!impl->driver->InitContext()) {
            *why = "no OpenGL context on the display";
            return nullptr;
        }
        // The window in the visual the driver chose, without input of its own: the pointer and
        // the keys go on to the main window's X window, where the window system takes them.
        XVisualInfo* visual = impl->connection->GetDefaultVisualInfoX();
        const int screen = DefaultScreen(d);
        XSetWindowAttributes a{};
        a.colormap = XCreateColormap(d, RootWindow(d, screen),
                                     visual ? visual->visual : DefaultVisual(d, screen), AllocNone);
        a.border_pixel = 0;
        a.background_pixmap = None;
        impl->child = XCreateWindow(d, parent, x, y, static_cast<unsigned>(std::max(1, width)),
                                    static_cast<unsigned>(std::max(1, height)), 0,
                                    visual ? visual->depth : DefaultDepth(d, screen), InputOutput,
                                    visual ? visual->visual : DefaultVisual(d, screen),
                                    CWColormap | CWBorderPixel | CWBackPixmap, &a);
        impl->parent = parent;
        XMapWindow(d, impl->child);
        XSync(d, False);

        impl->viewer = new V3d_Viewer(impl->driver);
        // Lit as the host's pictures are: some ambient light, a key light from above left in front
        // and a fill along the line of sight, both moving with the view.
        Handle(V3d_AmbientLight) ambient = new V3d_AmbientLight(Quantity_NOC_WHITE);
        ambient->SetIntensity(0.25f);
        Handle(V3d_DirectionalLight) key =
            new V3d_DirectionalLight(gp_Dir(0.4, -0.6, -0.7), Quantity_NOC_WHITE, Standard_True);
        key->SetIntensity(0.5f);
        Handle(V3d_DirectionalLight) fill =
            new V3d_DirectionalLight(gp_Dir(0, 0, -1), Quantity_NOC_WHITE, Standard_True);
        fill->SetIntensity(0.3f);
        for (const Handle(V3d_Light) & light :
             {Handle(V3d_Light)(ambient), Handle(V3d_Light)(key), Handle(V3d_Light)(fill)}) {
            impl->viewer->AddLight(light);
            impl->viewer->SetLightOn(light);
        }
        impl->view = impl->viewer->CreateView();
        impl->window = new Xw_Window(impl->connection, static_cast<Aspect_Drawable>(impl->child));
        impl->view->SetWindow(impl->window);
        impl->view->Camera()->SetProjectionType(Graphic3d_Camera::Projection_Orthographic);
        // NX's background: light grey-blue, darker at the bottom.
        impl->view->SetBgGradientColors(Colour(0.86, 0.89, 0.95), Colour(0.64, 0.69, 0.80),
                                        Aspect_GradientFillMethod_Vertical, false);
        impl->context = new AIS_InteractiveContext(impl->viewer);
        impl->context->SetDisplayMode(AIS_Shaded, false);
        impl->context->SetAutomaticHilight(true);
        for (const Prs3d_TypeOfHighlight kind :
             {Prs3d_TypeOfHighlight_Dynamic, Prs3d_TypeOfHighlight_LocalDynamic}) {
            const Handle(Prs3d_Drawer)& style = impl->context->HighlightStyle(kind);
            style->SetColor(Colour(1.0, 0.55, 0.05));
            style->SetDisplayMode(AIS_Shaded);
            style->SetTransparency(0);
            // Lit up in the highlight's own colour, whatever the light on the face.
            style->SetupOwnShadingAspect();
            style->ShadingAspect()->SetColor(Colour(1.0, 0.55, 0.05));
            style->ShadingAspect()->Aspect()->SetShadingModel(Graphic3d_TypeOfShadingModel_Unlit);
            // An edge lit up three pixels wide, as the screen images draw it.
            style->SetWireAspect(new Prs3d_LineAspect(Colour(1.0, 0.55, 0.05), Aspect_TOL_SOLID, 3.0));
        }
        Impl* raw = impl.get();
        impl->context->AddFilter(
            new Filter([raw](const Handle(SelectMgr_EntityOwner) & o) { return raw->Accepts(o); }));

        impl->exposed = std::move(exposed);
        impl->watch = XOpenDisplay(display);
        if (impl->watch && pipe(impl->wake) == 0) {
            g_watchDisplay.store(impl->watch);
            XSelectInput(impl->watch, impl->child, ExposureMask);
            XSync(impl->watch, False);
            impl->watcher = std::thread([raw] { raw->Watch(); });
        }
    } catch (const Standard_Failure& e) {
        *why = std::string("Open CASCADE: ") + e.GetMessageString();
        return nullptr;
    }
    return std::unique_ptr<OcctView>(new OcctView(std::move(impl)));
}

void OcctView::Place(unsigned long parent, int x, int y, int width, int height) {
    Impl& m = *impl_;
    Display* d = m.connection->GetDisplay();
    if (parent && parent != m.parent) {
        XReparentWindow(d, m.child, parent, x, y);
        XMapWindow(d, m.child);
        m.parent = parent;
    }
    XMoveResizeWindow(d, m.child, x, y, static_cast<unsigned>(std::max(1, width)),
                      static_cast<unsigned>(std::max(1, height)));
    XSync(d, False);
    m.view->MustBeResized();
}

void OcctView::SetBodies(const std::vector<ViewBody>& bodies, const std::vector<std::vector<Vec3>>& lines) {
    Impl& m = *impl_;
    const bool same =
        bodies.size() == m.bodies.size() &&
        std::equal(bodies.begin(), bodies.end(), m.bodies.begin(), [](const ViewBody& a, const ViewBody& b) {
            return a.shape.Id() == b.shape.Id() && a.colour == b.colour && a.opacity == b.opacity;
        });
    if (same) return;
    for (const Handle(AIS_Shape) & s : m.shapes)
        m.context->Remove(s, false);
    m.shapes.clear();
    m.bodies = bodies;
    m.modes.clear();
    m.box.SetVoid();
    for (const ViewBody& b : bodies) {
        const TopoDS_Shape& shape = b.shape.Data()->shape;
        Handle(AIS_Shape) s = new AIS_Shape(shape);
        // The body's colour under the light, with a little shine.
        const Quantity_Color colour = Colour(b.colour[0], b.colour[1], b.colour[2]);
        Graphic3d_MaterialAspect material(Graphic3d_NameOfMaterial_UserDefined);
        material.SetAmbientColor(colour);
        material.SetDiffuseColor(colour);
        material.SetSpecularColor(Quantity_Color(0.1, 0.1, 0.1, Quantity_TOC_RGB));
        material.SetShininess(0.3f);
        s->SetMaterial(material);
        if (b.opacity < 1) s->SetTransparency(1 - std::clamp(b.opacity, 0.0, 1.0));
        // The edges drawn over the faces, as NX shows a shaded body.
        s->Attributes()->SetFaceBoundaryDraw(true);
        s->Attributes()->SetFaceBoundaryAspect(
            new Prs3d_LineAspect(Colour(0.08, 0.08, 0.1), Aspect_TOL_SOLID, 1.0));
        // Shown with a selection mode, then none: shown without one it can never be picked.
        m.context->Display(s, AIS_Shaded, kModeBody, false);
        m.context->Deactivate(s);
        m.shapes.push_back(s);
        BRepBndLib::Add(shape, m.box);
    }
    if (!m.lines.IsNull()) m.context->Remove(m.lines, false);
    m.lines.Nullify();
    std::vector<Lines::Line> drawn;
    for (const auto& l : lines)
        drawn.push_back({l, Colour(0.08, 0.08, 0.1), 1.0});
    if (!drawn.empty()) {
        m.lines = new Lines(std::move(drawn));
        m.context->Display(m.lines, 0, -1, false);
    }
}

void OcctView::SetAxes(bool show, const Vec3& origin, const Vec3& x, const Vec3& y, double length) {
    Impl& m = *impl_;
    if (!m.axes.IsNull()) m.context->Remove(m.axes, false);
    m.axes.Nullify();
    if (!show) return;
    auto unit = [](const Vec3& v) {
        const double n = std::hypot(v[0], v[1], v[2]);
        return n > 0 ? Vec3{v[0] / n, v[1] / n, v[2] / n} : v;
    };
    const Vec3 ax = unit(x), ay = unit(y);
    const Vec3 az =
        unit({ax[1] * ay[2] - ax[2] * ay[1], ax[2] * ay[0] - ax[0] * ay[2], ax[0] * ay[1] - ax[1] * ay[0]});
    const Vec3 dirs[3] = {ax, ay, az};
    const Quantity_Color colours[3] = {Colour(0.85, 0.1, 0.1), Colour(0.1, 0.65, 0.1),
                                       Colour(0.1, 0.25, 0.9)};
    std::vector<Lines::Line> lines;
    for (int k = 0; k < 3; ++k)
        lines.push_back({{origin,
                          {origin[0] + dirs[k][0] * length, origin[1] + dirs[k][1] * length,
                           origin[2] + dirs[k][2] * length}},
                         colours[k],
                         3.0});
    m.axes = new Lines(std::move(lines));
    m.context->Display(m.axes, 0, -1, false);
    m.context->SetZLayer(m.axes, Graphic3d_ZLayerId_Topmost);
}

void OcctView::SetPicking(const std::vector<ViewModes>& modes, ViewFilter filter) {
    Impl& m = *impl_;
    m.filter = std::move(filter);
    for (size_t k = 0; k < m.shapes.size(); ++k) {
        const ViewModes want = k < modes.size() ? modes[k] : ViewModes();
        const ViewModes had = k < m.modes.size() ? m.modes[k] : ViewModes();
        const Handle(AIS_Shape)& s = m.shapes[k];
        const std::pair<bool ViewModes::*, int> table[] = {
            {&ViewModes::faces, kModeFace}, {&ViewModes::edges, kModeEdge}, {&ViewModes::body, kModeBody}};
        for (const auto& [flag, mode] : table) {
            if (want.*flag == had.*flag) continue;
            if (want.*flag) {
                m.context->Activate(s, mode);
                // The sensitivity is the side of the square about the pointer.
                if (mode == kModeEdge) m.context->SetSelectionSensitivity(s, mode, 2 * kEdgePixels);
            } else {
                m.context->Deactivate(s, mode);
            }
        }
    }
    m.modes = modes;
    m.modes.resize(m.shapes.size());
}

ViewHit OcctView::Detect(int x, int y) {
    Impl& m = *impl_;
    m.context->MoveTo(x, y, m.view, true);
    if (!m.context->HasDetected()) return ViewHit();
    // The detected owner is the first of the sorted picks the filter takes: its point too.
    const Handle(StdSelect_ViewerSelector3d)& selector = m.context->MainSelector();
    for (int i = 1; i <= selector->NbPicked(); ++i) {
        const Handle(SelectMgr_EntityOwner) owner = selector->Picked(i);
        if (!m.Accepts(owner)) continue;
        ViewHit hit = m.HitOf(owner);
        const gp_Pnt p = selector->PickedPoint(i);
        hit.point = {p.X(), p.Y(), p.Z()};
        // On a face, the point on the surface rather than on its facets.
        if (hit.kind == ViewHit::Kind::kFace || hit.kind == ViewHit::Kind::kBody) {
            Vec3 origin, direction;
            SightLine(x, y, &origin, &direction);
            for (const geom::RayHit& r : geom::Ray(m.bodies[hit.body].shape, origin, direction, 1e7))
                if (hit.kind == ViewHit::Kind::kBody || r.face == hit.index) {
                    hit.point = r.point;
                    break;
                }
        }
        return hit;
    }
    return ViewHit();
}

void OcctView::ClearHighlight() {
    impl_->context->ClearDetected(true);
}

void OcctView::SightLine(int x, int y, Vec3* origin, Vec3* direction) const {
    const Impl& m = *impl_;
    Standard_Real px, py, pz;
    m.view->Convert(x, y, px, py, pz);
    const Handle(Graphic3d_Camera)& camera = m.view->Camera();
    const gp_Dir towards(camera->Eye().XYZ() - camera->Center().XYZ());
    const double back = 1e6;
    *origin = {px + back * towards.X(), py + back * towards.Y(), pz + back * towards.Z()};
    *direction = {-towards.X(), -towards.Y(), -towards.Z()};
}

Vec3 OcctView::OnMiddlePlane(int x, int y) const {
    const Impl& m = *impl_;
    Standard_Real px, py, pz;
    m.view->Convert(x, y, px, py, pz);
    const Handle(Graphic3d_Camera)& camera = m.view->Camera();
    const gp_Dir t(camera->Eye().XYZ() - camera->Center().XYZ());
    const gp_Pnt c = camera->Center();
    const double depth = (px - c.X()) * t.X() + (py - c.Y()) * t.Y() + (pz - c.Z()) * t.Z();
    return {px - depth * t.X(), py - depth * t.Y(), pz - depth * t.Z()};
}

double OcctView::ModelSize() const {
    const Impl& m = *impl_;
    if (m.box.IsVoid()) return 1;
    double lo[3], hi[3];
    m.box.Get(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
    return std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2], 1e-6});
}

void OcctView::Look(const Vec3& towards, const Vec3& up) {
    Impl& m = *impl_;
    m.context->ClearDetected(false);
    m.view->SetProj(towards[0], towards[1], towards[2]);
    m.view->SetUp(up[0], up[1], up[2]);
    Fit();
}

void OcctView::Fit() {
    Impl& m = *impl_;
    m.context->ClearDetected(false);
    if (m.box.IsVoid())
        m.view->FitAll(0.05, false);
    else
        m.view->FitAll(m.box, 0.05, false);
}

void OcctView::Turn(double a, double b) {
    Impl& m = *impl_;
    if (m.box.IsVoid()) return;
    m.context->ClearDetected(false);
    const gp_Pnt c = (m.box.CornerMin().XYZ() + m.box.CornerMax().XYZ()) / 2;
    m.view->Rotate(a, -b, 0, c.X(), c.Y(), c.Z(), true);
}

void OcctView::Pan(int dx, int dy) {
    impl_->context->ClearDetected(false);
    impl_->view->Pan(dx, -dy, 1, true);
}

void OcctView::ZoomAt(int x, int y, double factor) {
    Impl& m = *impl_;
    m.context->ClearDetected(false);
    Standard_Real x0, y0, z0, x1, y1, z1;
    m.view->Convert(x, y, x0, y0, z0);
    m.view->SetZoom(factor, true);
    m.view->Convert(x, y, x1, y1, z1);
    // The point under the pointer stays where it is.
    const Handle(Graphic3d_Camera)& camera = m.view->Camera();
    const gp_Vec shift(x0 - x1, y0 - y1, z0 - z1);
    camera->SetEyeAndCenter(camera->Eye().Translated(shift), camera->Center().Translated(shift));
    m.view->Invalidate();
}

void OcctView::Draw() {
    impl_->view->Redraw();
}

} // namespace nxhost

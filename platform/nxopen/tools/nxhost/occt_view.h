// The graphics window's picture through Open CASCADE's visualization: an OpenGL driver on the
// host's X display, a viewer and view on an X window inside the main window's, the session's
// bodies as interactive shapes with selection modes, highlighting under the pointer and picking.
// No OCCT type appears here, so the host's window code compiles without OCCT's headers.
#pragma once

#include "platform/nxopen/geom/kernel.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nxhost {

using Vec3 = std::array<double, 3>;

// A body as the view shows it: its shape (moved into place), colour and opacity (1 opaque).
struct ViewBody {
    nxopen::geom::Shape shape;
    std::array<double, 3> colour{0.6, 0.6, 0.6};
    double opacity = 1;
};

// What the pointer is over: a face or an edge of a body (its index in the kernel's numbering), or
// the body as a whole; the point on it.
struct ViewHit {
    enum class Kind { kNone, kFace, kEdge, kBody } kind = Kind::kNone;
    int body = -1, index = -1;
    Vec3 point{};
};

// What each body may be picked as; the filter then says yes or no to each candidate.
struct ViewModes {
    bool faces = false, edges = false, body = false;
};
using ViewFilter = std::function<bool(const ViewHit&)>;

class OcctView {
public:
    // A view in an X window made inside parent (an X window of the display) at the rectangle;
    // null with the reason when no OpenGL context can be had there. exposed is called (from a
    // thread of the view's) when the window needs drawing again.
    static std::unique_ptr<OcctView> Start(const char* display, unsigned long parent, int x, int y, int width,
                                           int height, std::function<void()> exposed, std::string* why);
    ~OcctView();
    OcctView(const OcctView&) = delete;
    OcctView& operator=(const OcctView&) = delete;

    // The window moved or sized (or its parent made again).
    void Place(unsigned long parent, int x, int y, int width, int height);
    // Shows these bodies (and lines such as symbolic threads, not pickable) instead of those
    // before; the same shapes again change nothing.
    void SetBodies(const std::vector<ViewBody>& bodies, const std::vector<std::vector<Vec3>>& lines);
    // The orientation handle as three axes from the origin (X red, Y green, Z blue), drawn over
    // the model; none when show is false.
    void SetAxes(bool show, const Vec3& origin, const Vec3& x, const Vec3& y, double length);
    // What can be picked from now on, per body in SetBodies' order.
    void SetPicking(const std::vector<ViewModes>& modes, ViewFilter filter);
    // The nearest pickable thing under the window point, highlighted; nothing clears the
    // highlight.
    ViewHit Detect(int x, int y);
    void ClearHighlight();

    // The line of sight through a window point (origin in front of the model, unit direction
    // into it), and the point where it meets the plane through the view's middle.
    void SightLine(int x, int y, Vec3* origin, Vec3* direction) const;
    Vec3 OnMiddlePlane(int x, int y) const;
    // The model's size across the view (for the handle's axes).
    double ModelSize() const;

    // The view operations: from a direction towards the viewer with the given up, then fitted;
    // fitted to the bodies; turned about the model's middle by a about the screen's up and b
    // about its right (radians); moved by pixels; zoomed by the factor about a window point.
    // Each clears the highlight (drawn over the model, it would show through what now hides it);
    // the pointer's next move finds what is under it.
    void Look(const Vec3& towards, const Vec3& up);
    void Fit();
    void Turn(double a, double b);
    void Pan(int dx, int dy);
    void ZoomAt(int x, int y, double factor);

    void Draw();

private:
    struct Impl;
    explicit OcctView(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace nxhost

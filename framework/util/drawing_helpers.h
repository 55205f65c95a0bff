// Small 2D drawing helpers of the dialogs, controls, splash screen and 2D polygons: colour and font
// texts read from string resources (and the fonts made from them), the point transform of
// a 2D placement, the curve handles of a polygon vertex, a scaled quadrilateral, an elliptic arc
// added to a path or drawn, and a back buffer for a window.
//
// Colour and font texts (the language library holds them; only their syntax is fixed):
// - colour: "red;green;blue", three decimal integers and nothing after the third ("0;128;255");
// - font: a decimal point size, optionally one separator character and a decimal weight ("12",
//   "12;700"); neither may be 0.
#pragma once

#include "api/wrappers/qvh_wrappers.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/mfc/gdi_objects.h"
#include "platform/mfc/wnd.h"

#include <cstdint>
#include <string>
#include <utility>

namespace persistence::util {

// The main window of the current thread's application object, null when there is none.
CWnd* GetAppMainWnd();

// The string resource along the resource chain; false when there is none.
bool LoadResourceText(UINT id, std::string& out);

// The readers of the texts themselves. A number needs at least one digit.
// Colour: red | green << 8 | blue << 16, each modulo 256.
bool ParseColorSpec(const char* text, COLORREF* color);
// Font: the size is stored once it was read and is not 0, even when the weight then fails. Numbers
// that do not fit an int are refused.
bool ParseFontSpec(const char* text, int* size, int* weight);

bool LoadColorSpec(UINT id, COLORREF* color);
// The same as an opaque GDI+ colour 0xFFRRGGBB.
bool LoadColorSpecARGB(UINT id, Gdiplus::Color* color);
Gdiplus::Color GetColorSpecOr(UINT id, const Gdiplus::Color& fallback);
bool LoadFontSpec(UINT id, int* size, int* weight);
// (size, weight), or the fallback.
std::pair<int, int> GetFontSpecOr(UINT id, std::pair<int, int> fallback);

// A GDI font of the face name (string faceId) and the font text (string specId), measured
// against the main window's device context (the screen's without one), attached to font.
bool CreateFontFromSpec(UINT faceId, UINT specId, CFont& font);
// Height, weight 400, DEFAULT_CHARSET, OUT_TT_ONLY_PRECIS, ANTIALIASED_QUALITY, VARIABLE_PITCH and
// the face name (at most 31 characters); every other field 0.
bool MakeLogFontFromResource(UINT faceId, LONG height, LOGFONTA* font);
// A new GDI+ font the caller deletes, or null.
Gdiplus::Font* CreateGdiplusFontFromSpec(UINT faceId, UINT specId);

struct PlacementTransform {
    float scaleX = 1;
    float scaleY = 1;
    float angle = 0; // radians
    float offsetX = 0;
    float offsetY = 0;
    BYTE inverse = 0;
};

// Forward: scaled, turned by the angle, then moved by the offset; inverse undoes exactly that.
Gdiplus::PointF& TransformPlacementPoint(Gdiplus::PointF& result, const Gdiplus::PointF& point,
                                         const PlacementTransform& transform);

enum VertexHandleMode : int32_t { kHandleCorner = 0, kHandleSmooth = 1, kHandleSmoothHalf = 2 };

struct HandleSettings {
    int32_t mode = kHandleCorner;
    float factor = 0;
};

struct PolygonVertex {
    float x = 0;
    float y = 0;
    int32_t handleMode = kHandleCorner;
    Gdiplus::PointF firstHandle;
    Gdiplus::PointF secondHandle;
    float handleFactor = 0;
};

// With settings the vertex takes their mode and factor. Corner: both handles (0, 0). Smooth: the
// first handle is (second - first) x factor (0.5 in mode 2), the second its negation; a missing
// point is the vertex's own position. Other modes keep the handles.
void UpdateVertexHandles(PolygonVertex& vertex, const HandleSettings* settings, const Gdiplus::PointF* first,
                         const Gdiplus::PointF* second);

// Each point times 1000 / divisor (unchanged for a divisor of 0).
void ScaleQuadPoints(Gdiplus::PointF out[4], const Gdiplus::PointF in[4], float divisor);

class EllipticArc {
public:
    float radiusX = 0;
    float radiusY = 0;
    float rotation = 0;   // radians
    float startAngle = 0; // radians
    float sweepAngle = 0; // radians
    BYTE fullEllipse = 0;
    BYTE circle = 0;
    float centreX = 0;
    float centreY = 0;

    float GetRadiusY() const { return circle ? radiusX : radiusY; }
    float GetStartAngle() const { return fullEllipse ? 0.0f : startAngle; }
    float GetSweepAngle() const { return fullEllipse ? 6.2831855f : sweepAngle; }

    // The arc in the units scaled by 1000 / divisor, turned by +rotation about its centre; what
    // the path held before is left as it was. A failure stays in the path's status.
    void AddToPath(Gdiplus::GraphicsPath& path, float divisor) const;
    // The arc drawn with the pen; the world transform is the same afterwards.
    void Draw(Gdiplus::Graphics& graphics, const Gdiplus::Pen& pen, float divisor) const;
};

// A back buffer for the window's client area held by the wrapper (which takes the engine's one
// reference). A null window does nothing and answers 0. With a shared target a back buffer sharing
// it is tried first; without one, or when that fails, a back buffer of the window's own, whose
// failure code is returned.
HRESULT CreateBackBufferForWindow(qornvis::qvhBackBufferWrapper& wrapper, HWND window, BackBuffer_* shared);

} // namespace persistence::util

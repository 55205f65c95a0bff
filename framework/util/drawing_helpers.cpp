#include "framework/util/drawing_helpers.h"

#include "engine/render/back_buffer.h"
#include "platform/gdi/font.h"
#include "platform/gdi/gdi.h"
#include "platform/mfc/winapp.h"
#include "platform/user32/user32.h"
#include "platform/win32/crt.h"
#include "platform/win32/modules.h"
#include "platform/win32/resources.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace persistence::util {

namespace {

constexpr float kDegreesPerRadian = 57.295776f;

// One decimal integer at text; false without a digit.
bool ReadInteger(const char*& text, long* value) {
    char* end = nullptr;
    *value = std::strtol(text, &end, 10);
    if (end == text) return false;
    text = end;
    return true;
}

// The device context the font helpers measure against, released when it ends.
class MeasuringDC {
public:
    MeasuringDC() {
        CWnd* main = GetAppMainWnd();
        window_ = main ? main->GetSafeHwnd() : nullptr;
        dc_ = ::GetDC(window_);
    }
    ~MeasuringDC() {
        if (dc_) ::ReleaseDC(window_, dc_);
    }
    MeasuringDC(const MeasuringDC&) = delete;
    MeasuringDC& operator=(const MeasuringDC&) = delete;
    HDC Get() const { return dc_; }
    int PixelsOf(int points) const { return MulDiv(points, dc_ ? ::GetDeviceCaps(dc_, LOGPIXELSY) : 96, 72); }

private:
    HWND window_ = nullptr;
    HDC dc_ = nullptr;
};

float ScaleFactor(float divisor) {
    return divisor == 0 ? 1.0f : 1000.0f / divisor;
}

} // namespace

CWnd* GetAppMainWnd() {
    CWinApp* app = AfxGetApp();
    return app ? app->GetMainWnd() : nullptr;
}

bool LoadResourceText(UINT id, std::string& out) {
    HINSTANCE module = AfxFindResourceHandle(MAKEINTRESOURCEA(static_cast<WORD>(id / 16 + 1)), RT_STRING);
    char buffer[1024];
    const int length = LoadStringA(module, id, buffer, sizeof buffer);
    if (length <= 0) return false;
    out.assign(buffer, static_cast<size_t>(length));
    return true;
}

bool ParseColorSpec(const char* text, COLORREF* color) {
    if (!text || !color) return false;
    long red = 0, green = 0, blue = 0;
    if (!ReadInteger(text, &red) || *text++ != ';') return false;
    if (!ReadInteger(text, &green) || *text++ != ';') return false;
    if (!ReadInteger(text, &blue) || *text != '\0') return false;
    *color = static_cast<COLORREF>((red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16);
    return true;
}

// A font number must also fit an int: a longer one would wrap, even to 0.
bool FitsInt(long value) {
    return value >= INT_MIN && value <= INT_MAX;
}

bool ParseFontSpec(const char* text, int* size, int* weight) {
    if (!text || !size || !weight) return false;
    long value = 0;
    if (!ReadInteger(text, &value) || value == 0 || !FitsInt(value)) return false;
    *size = static_cast<int>(value);
    if (*text == '\0') {
        *weight = 400;
        return true;
    }
    ++text; // the separator, whatever it is
    if (!ReadInteger(text, &value) || value == 0 || !FitsInt(value)) return false;
    *weight = static_cast<int>(value);
    return true;
}

bool LoadColorSpec(UINT id, COLORREF* color) {
    std::string text;
    return LoadResourceText(id, text) && ParseColorSpec(text.c_str(), color);
}

bool LoadColorSpecARGB(UINT id, Gdiplus::Color* color) {
    COLORREF value = 0;
    if (!color || !LoadColorSpec(id, &value)) return false;
    color->SetValue(0xFF000000u | (value & 0xFF) << 16 | (value & 0xFF00) | (value >> 16 & 0xFF));
    return true;
}

Gdiplus::Color GetColorSpecOr(UINT id, const Gdiplus::Color& fallback) {
    Gdiplus::Color color;
    return LoadColorSpecARGB(id, &color) ? color : fallback;
}

bool LoadFontSpec(UINT id, int* size, int* weight) {
    std::string text;
    return LoadResourceText(id, text) && ParseFontSpec(text.c_str(), size, weight);
}

std::pair<int, int> GetFontSpecOr(UINT id, std::pair<int, int> fallback) {
    int size = 0, weight = 0;
    return LoadFontSpec(id, &size, &weight) ? std::pair{size, weight} : fallback;
}

bool CreateFontFromSpec(UINT faceId, UINT specId, CFont& font) {
    std::string face;
    int size = 0, weight = 0;
    if (!LoadResourceText(faceId, face) || !LoadFontSpec(specId, &size, &weight)) return false;
    MeasuringDC dc;
    HFONT handle = CreateFontA(-dc.PixelsOf(size), 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                               OUT_TT_ONLY_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, 0, face.c_str());
    if (!handle) return false;
    if (font.Attach(handle)) return true;
    ::DeleteObject(handle);
    return false;
}

bool MakeLogFontFromResource(UINT faceId, LONG height, LOGFONTA* font) {
    std::string face;
    if (!font || !LoadResourceText(faceId, face)) return false;
    std::memset(font, 0, sizeof *font);
    font->lfHeight = height;
    font->lfWeight = 400;
    font->lfCharSet = DEFAULT_CHARSET;
    font->lfOutPrecision = OUT_TT_ONLY_PRECIS;
    font->lfQuality = ANTIALIASED_QUALITY;
    font->lfPitchAndFamily = VARIABLE_PITCH;
    face.copy(font->lfFaceName, sizeof font->lfFaceName - 1);
    return true;
}

Gdiplus::Font* CreateGdiplusFontFromSpec(UINT faceId, UINT specId) {
    int size = 0, weight = 0;
    if (!LoadFontSpec(specId, &size, &weight)) return nullptr;
    MeasuringDC dc;
    LOGFONTA description;
    if (!MakeLogFontFromResource(faceId, -dc.PixelsOf(size), &description)) return nullptr;
    description.lfWeight = weight;
    return new Gdiplus::Font(dc.Get(), &description);
}

Gdiplus::PointF& TransformPlacementPoint(Gdiplus::PointF& result, const Gdiplus::PointF& point,
                                         const PlacementTransform& t) {
    const float c = std::cos(t.angle), s = std::sin(t.angle);
    if (!t.inverse) {
        if (t.angle == 0) {
            result = Gdiplus::PointF(t.offsetX + point.X * t.scaleX, t.offsetY + point.Y * t.scaleY);
        } else {
            const float x = point.X * t.scaleX, y = point.Y * t.scaleY;
            result = Gdiplus::PointF(t.offsetX + (x * c - y * s), t.offsetY + (y * c + x * s));
        }
        return result;
    }
    const float u = point.X - t.offsetX, v = point.Y - t.offsetY;
    if (t.angle == 0)
        result = Gdiplus::PointF(u / t.scaleX, v / t.scaleY);
    else
        result = Gdiplus::PointF((u * c + v * s) / t.scaleX, (v * c - u * s) / t.scaleY);
    return result;
}

void UpdateVertexHandles(PolygonVertex& vertex, const HandleSettings* settings, const Gdiplus::PointF* first,
                         const Gdiplus::PointF* second) {
    if (settings) {
        vertex.handleMode = settings->mode;
        vertex.handleFactor = settings->factor;
    }
    if (vertex.handleMode == kHandleCorner) {
        vertex.firstHandle = vertex.secondHandle = Gdiplus::PointF(0, 0);
        return;
    }
    if (vertex.handleMode != kHandleSmooth && vertex.handleMode != kHandleSmoothHalf) return;
    const Gdiplus::PointF own(vertex.x, vertex.y);
    const Gdiplus::PointF a = first ? *first : own, b = second ? *second : own;
    const float f = vertex.handleMode == kHandleSmoothHalf ? 0.5f : vertex.handleFactor;
    vertex.firstHandle = Gdiplus::PointF((b.X - a.X) * f, (b.Y - a.Y) * f);
    vertex.secondHandle = Gdiplus::PointF(-vertex.firstHandle.X, -vertex.firstHandle.Y);
}

void ScaleQuadPoints(Gdiplus::PointF out[4], const Gdiplus::PointF in[4], float divisor) {
    const float k = ScaleFactor(divisor);
    for (int i = 0; i < 4; ++i)
        out[i] = Gdiplus::PointF(in[i].X * k, in[i].Y * k);
}

void EllipticArc::AddToPath(Gdiplus::GraphicsPath& path, float divisor) const {
    const float k = ScaleFactor(divisor);
    const float cx = centreX * k, cy = centreY * k, rx = radiusX * k, ry = GetRadiusY() * k;
    Gdiplus::Matrix turn;
    if (rotation != 0) {
        turn.Translate(cx, cy);
        turn.Rotate(-rotation * kDegreesPerRadian);
        turn.Translate(-cx, -cy);
        path.Transform(&turn);
    }
    path.AddArc(cx - rx, cy - ry, 2 * rx, 2 * ry, GetStartAngle() * kDegreesPerRadian,
                GetSweepAngle() * kDegreesPerRadian);
    if (rotation != 0) {
        turn.Invert();
        path.Transform(&turn);
    }
}

void EllipticArc::Draw(Gdiplus::Graphics& graphics, const Gdiplus::Pen& pen, float divisor) const {
    const float k = ScaleFactor(divisor);
    const float cx = centreX * k, cy = centreY * k, rx = radiusX * k, ry = GetRadiusY() * k;
    const float degrees = rotation * kDegreesPerRadian;
    if (rotation != 0) {
        graphics.TranslateTransform(cx, cy);
        graphics.RotateTransform(degrees);
        graphics.TranslateTransform(-cx, -cy);
    }
    graphics.DrawArc(&pen, cx - rx, cy - ry, 2 * rx, 2 * ry, GetStartAngle() * kDegreesPerRadian,
                     GetSweepAngle() * kDegreesPerRadian);
    if (rotation != 0) {
        graphics.TranslateTransform(cx, cy);
        graphics.RotateTransform(-degrees);
        graphics.TranslateTransform(-cx, -cy);
    }
}

HRESULT CreateBackBufferForWindow(qornvis::qvhBackBufferWrapper& wrapper, HWND window, BackBuffer_* shared) {
    if (!window) return 0;
    BackBuffer_* created = nullptr;
    // A target that cannot be shared still leaves the window a back buffer of its own.
    if (!shared || FAILED(CreateSharedBackBuffer(window, shared, &created, nullptr)) || !created) {
        created = nullptr;
        const HRESULT hr = CreateBackBuffer(window, &created, nullptr);
        if (FAILED(hr) || !created) return FAILED(hr) ? hr : E_FAIL;
    }
    wrapper.Attach(created, false);
    return 0;
}

} // namespace persistence::util

// The control's private host interface: IWQ5PlayerPrivate4 for hosts that show their own engine
// objects in the control (the converter's view), and the sink the host receives the control's
// mouse and message traffic through. Both sides are our own libraries, so the types are plain
// C++; only the engine layout numbers of the handshake are a protocol both sides check.
#pragma once

#include "engine/scene/records/background_record.h"
#include "platform/com/objbase.h"
#include "platform/com/unknown.h"
#include "platform/d3dx9/d3dx9math.h"

#include <cstdint>
#include <string>
#include <vector>

class AllGlobals_;
class Light_;
class Object_;
class Texture_;
struct RenderRequest;
namespace Gdiplus {
class Bitmap;
class Image;
} // namespace Gdiplus

namespace player {

// {3C4AC751-E917-4FB2-95D7-BA40C4C6D9FE}
inline constexpr IID IID_IWQ5PlayerPrivate4{
    0x3C4AC751, 0xE917, 0x4FB2, {0x95, 0xD7, 0xBA, 0x40, 0xC4, 0xC6, 0xD9, 0xFE}};

// The engine layout numbers AttachHostEngine passes: the sizes and versions of the engine
// structures both sides must agree on before they share one engine.
inline constexpr LONG kHostLayoutGlobalsSize = 364; // the engine globals, AllGlobals_
inline constexpr LONG kHostLayoutSecondSize = 448;
inline constexpr LONG kHostLayoutThirdSize = 288;
inline constexpr LONG kHostLayoutVersion = 9;
inline constexpr LONG kHostLayoutFifth = 32;

inline constexpr bool MatchesHostLayout(LONG a, LONG b, LONG c, LONG d, LONG e) {
    return a == kHostLayoutGlobalsSize && b == kHostLayoutSecondSize && c == kHostLayoutThirdSize &&
           d == kHostLayoutVersion && e == kHostLayoutFifth;
}

// What a pick at a point found, handed to the sink's mouse operations.
struct PickResult {
    int32_t hit = 0;         // non-zero when something was hit
    int32_t objectIndex = 0; // in the host object list
    int32_t partIndex = 0;
    int32_t pickValue = 0;       // the engine pick's further result
    void* materialOut = nullptr; // filled by the engine's pick
    void* textureOut = nullptr;
    int32_t* twoResults = nullptr;
    float point[3] = {0, 0, 0};
    Object_* object = nullptr; // null when nothing was hit
};

// The view description exchanged in five blocks of 16 bytes.
struct HostViewVectors {
    float eye[3];
    float target[3];
    float up[3];
    float extents[2][4]; // left, right, top, bottom
    float further[3];
};
static_assert(sizeof(HostViewVectors) == 80);

// The output rectangle of an overlay.
struct HostOverlayRect {
    float left, right, top, bottom;
    uint32_t word;
};
static_assert(sizeof(HostOverlayRect) == 20);

// Where the host wants an overlay; the control lays it out before every frame and writes the
// rectangle into the host's record. Lengths are pixels, or fractions of the client size.
struct HostOverlay {
    float x0, x1, y0, y1; // left, right, top, bottom
    float w;              // distance along the direction for the 3D anchor
    float direction[3];
    float base[3]; // anchor = base + w x direction
    float offsetX, offsetY;
    float relativeWidth, relativeHeight; // for distance scaling
    float referenceWidth, referenceHeight;
    float referenceSize; // for distance scaling
    BYTE fractions;      // lengths are fractions of the client size
    BYTE heightFollowsWidth;
    BYTE anchored; // at a 3D point
    BYTE scaleWithDistance;
    BYTE unused1;
    BYTE fromRight;
    BYTE fromBottom;
    BYTE unused2;
    HostOverlayRect* output; // the host's; null for none
    // An overlay an object stream brought: the control's item of the background description that
    // the layout places (null for the host's).
    OverlayItem* item = nullptr;
};

// The background a host gives: an engine texture group description whose textures the control
// loads by name (the description's own texture list is replaced by what loaded), and the mode
// word, 256 once a host set the background.
inline constexpr uint32_t kHostBackgroundMode = 256;
struct HostBackground {
    BackgroundDesc desc{};
    std::vector<std::string> textureNames; // empty names are skipped
    uint32_t mode = 0;
};

// A predefined viewing: fifteen words of viewing data and the viewing's name.
struct HostViewing {
    float camera[3];
    float target[3];
    float up[3];
    float left, right, top, bottom;
    float nearDistance, farDistance;
    std::string name;
};

// The picture RenderIntoImage draws the scene into, at the image's size; the result word gets
// the GDI+ status of a size query that failed (0 otherwise).
struct HostImageTarget {
    Gdiplus::Image* image = nullptr;
    int32_t result = 0;
};

class IWQ5PlayerMouseHook;
class IWQ5PlayerRenderHook;

// The input hook a host sets with SetInputHook, for a host that drives or records the control
// itself; no reference counting. Its operations in slot order; the control calls neither slot 2
// nor slot 7.
class IWQ5PlayerInputHook {
public:
    // Whether this paint is recorded; true: the recorder writes the word the paint's end gets.
    virtual bool RecordThisPaint(DWORD* outputWord) = 0;
    // After the paint, with the word of RecordThisPaint (0 for a paint not recorded).
    virtual void EndPaint(DWORD outputWord) = 0;
    virtual void Reserved2() = 0;
    // The cursor the control sets: a cursor type of wq5CursorTypes, or a system cursor's
    // identifier (32512 the arrow, 32514 the wait cursor).
    virtual void CursorSet(LONG cursor) = 0;
    // A tooltip shown with its text at the hover position (client coordinates); a null text and
    // (0, 0) when it is hidden.
    virtual void ToolTip(const OLECHAR* text, POINT position) = 0;
    // The key's state in place of the system's: pressed when the low byte is not 0.
    virtual SHORT KeyState(int virtualKey) = 0;
    // The pointer in place of the system's, in screen coordinates.
    virtual void CursorPosition(POINT* point) = 0;
    virtual void Reserved7() = 0;
    // Before every paint of the control window.
    virtual void BeginPaint() = 0;
    // At the very end of every paint, in every case.
    virtual void FinishPaint() = 0;
    // Before the scene bounds are computed: whether pending part parameters may be applied.
    virtual bool MayApplyPartParameters() = 0;

protected:
    ~IWQ5PlayerInputHook() = default;
};

// The sink a host sets with SetEventSink; no reference counting. Points are in screen
// coordinates.
class IWQ5PlayerPrivate4Events {
public:
    // True: the host took the press; the control starts none of its own navigation.
    virtual bool OnLeftButtonDown(POINT point, const PickResult& pick) = 0;
    virtual bool OnRightButtonDown(POINT point, const PickResult& pick) = 0;
    virtual bool OnDoubleClick(POINT point, const PickResult& pick) = 0;
    // First for every message of the control window; true: handled, *result is the answer.
    virtual bool FilterMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) = 0;
    // True: the pick takes whole objects.
    virtual bool PickWholeObjects(POINT point) = 0;

protected:
    ~IWQ5PlayerPrivate4Events() = default;
};

// Asked of the control by IID_IWQ5PlayerPrivate4 (the control offers it once the host interface
// work lands); slots 3 to 48 follow IUnknown's three in this order.
struct IWQ5PlayerPrivate4 : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE AttachHostEngine(AllGlobals_* globals, LONG layout1, LONG layout2,
                                                       LONG layout3, LONG layout4, LONG layout5) = 0;
    virtual HRESULT STDMETHODCALLTYPE ReleaseScene() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetObjects(Object_* const* objects, LONG count, BOOL* done) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved6(LONG a, LONG b, LONG c, void* out) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved7(void* pointer) = 0;
    virtual HRESULT STDMETHODCALLTYPE Invalidate() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetEventSink(IWQ5PlayerPrivate4Events* sink) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetMouseHook(IWQ5PlayerMouseHook* hook) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetMouseCapture(BOOL capture) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetViewProjection(D3DXMATRIX* matrix) = 0;
    virtual HRESULT STDMETHODCALLTYPE ScreenToViewport(LONG x, LONG y, float* viewport) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetLightSets(const std::vector<std::vector<Light_*>>* sets) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetHostLights(const std::vector<Light_*>* lights) = 0;
    virtual HRESULT STDMETHODCALLTYPE PickAt(const POINT* point, DWORD flags, PickResult* result) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetEngineSwitch(LONG index, BOOL on) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetShadowPlane(const D3DXVECTOR4* plane) = 0; // two vectors or null
    virtual HRESULT STDMETHODCALLTYPE RefreshScene() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetVersion(LONG* major, LONG* minor, LONG* revision, LONG* build) = 0;
    virtual HRESULT STDMETHODCALLTYPE ObjectChanged(Object_* object) = 0;
    virtual HRESULT STDMETHODCALLTYPE RemoveObjectRecord(Object_* object, LONG recordId) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetObjectsEx(Object_* const* objects, LONG count, BYTE keep,
                                                   BOOL* done) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetBackground(const HostBackground* background) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetBackground(HostBackground* background) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetRenderHook(IWQ5PlayerRenderHook* hook) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRenderRequest(RenderRequest** request) = 0;
    virtual HRESULT STDMETHODCALLTYPE SyncViewFromEngine() = 0;
    virtual HRESULT STDMETHODCALLTYPE RenderIntoImage(HostImageTarget* target) = 0;
    virtual HRESULT STDMETHODCALLTYPE ActivateControl() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetViewVectors(HostViewVectors* vectors) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetViewVectors(const HostViewVectors* vectors) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPredefinedViewings(const HostViewing** first, LONG* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetPredefinedViewings(const std::vector<HostViewing>* viewings) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetOverlays(const std::vector<HostOverlay>* overlays) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetOverlayRect(LONG index, HostOverlayRect* rect) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetShadowUpdateFlags(BYTE automatic, BYTE second) = 0;
    virtual HRESULT STDMETHODCALLTYPE HasLightSets(BYTE* has) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetEngineStartError(const char** text) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetInputHook(IWQ5PlayerInputHook* hook) = 0;
    virtual HRESULT STDMETHODCALLTYPE RenderToBitmap(Gdiplus::Bitmap** bitmap) = 0;
    virtual HRESULT STDMETHODCALLTYPE ReleaseTexture(Texture_* texture) = 0;
    virtual HRESULT STDMETHODCALLTYPE TextureToBitmap(Texture_* texture, Gdiplus::Bitmap** bitmap) = 0;
    virtual HRESULT STDMETHODCALLTYPE ShowToolTip() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetHostValue(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetEngineValues(LONG* first, LONG* second) = 0;
    virtual HRESULT STDMETHODCALLTYPE ForwardMouseWheel(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetTextureFallbackBase(const char* base) = 0;

protected:
    ~IWQ5PlayerPrivate4() = default;
};

} // namespace player

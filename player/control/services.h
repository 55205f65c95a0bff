// IWQ5ContextCallbacks, through which the converter hooks into the control's context menu and
// asks for the control's state; the per-control snapping settings the move-with-snap reads; and
// the small services the control's members share.
#pragma once

#include "platform/com/objbase.h"
#include "platform/d3dx9/d3dx9math.h"
#include "player/control/interfaces.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>

namespace player {

class CPreviewCtrl;

// {57223E73-C79D-11D3-B027-00A0C9251384}
inline constexpr IID IID_IWQ5ContextCallbacks{
    0x57223E73, 0xC79D, 0x11D3, {0xB0, 0x27, 0x00, 0xA0, 0xC9, 0x25, 0x13, 0x84}};

// Called with the user data and the menu before the context menu shows.
using ContextMenuCallback = void (*)(void* userData, HMENU menu);
// Called for the commands 40000 to 40256: user data, notification code, command id, the control
// of the message and the handled flag (true before the call).
using ContextCommandCallback = void (*)(void* userData, WORD code, WORD command, HWND control, BOOL* handled);
// The host's status text (or null) and address (or null).
using HostStatusCallback = void (*)(void* userData, const char* text, const char* address);
// The host's progress callback: false cancels the running operation.
using ContextProgressCallback = bool (*)(void* userData, const char* text);

inline constexpr WORD kFirstContextCommand = 40000, kLastContextCommand = 40256;

struct IWQ5ContextCallbacks : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetContextCallbacks(void* userData, ContextMenuCallback menu,
                                                          ContextCommandCallback command) = 0;
    // The control state record (the caller frees it with CoTaskMemFree); null and 0 without one.
    virtual HRESULT STDMETHODCALLTYPE GetControlState(BYTE** data, ULONG* size) = 0;
    virtual HRESULT STDMETHODCALLTYPE HasControlState(BOOL* has) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetStatusCallback(void* userData, HostStatusCallback callback) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetProgressCallback(void* userData,
                                                          ContextProgressCallback callback) = 0;
};

// The control's side: a tear-off sharing the control's identity.
class ContextCallbacks final : public IWQ5ContextCallbacks {
public:
    explicit ContextCallbacks(CPreviewCtrl& control) : control_(control) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE SetContextCallbacks(void* userData, ContextMenuCallback menu,
                                                  ContextCommandCallback command) override;
    HRESULT STDMETHODCALLTYPE GetControlState(BYTE** data, ULONG* size) override;
    HRESULT STDMETHODCALLTYPE HasControlState(BOOL* has) override;
    HRESULT STDMETHODCALLTYPE SetStatusCallback(void* userData, HostStatusCallback callback) override;
    HRESULT STDMETHODCALLTYPE SetProgressCallback(void* userData, ContextProgressCallback callback) override;

private:
    CPreviewCtrl& control_;
};

// The snapping switch and settings of a control, as a new control starts them. The snap angle
// and the snap distance of the snapping members are maxRotation and maxDistance.
struct SnapParameters {
    bool enabled = true;
    bool onPoints = false, onEdges = false, onAreas = true, onMagnets = false;
    bool exactObjects = false, boundingBoxes = true, turnBackToWall = true;
    float maxRotation = 1.5707964f; // radians
    float maxDistance = 0.5f;
    float maxBoxIntersection = 1.0f;
    LONG ghostMode = wq5SnapedAsGhosts;
    float ghostTransparency = 0.3f;
};

// A running thumbnail read (further_members.cpp).
struct ThumbnailJob;

// The earliest start and the latest end over count (start, end) pairs, and the index of the
// first pair spanning both; 0 when there is none or no pair at all.
int32_t FindSpanningSubAnimation(size_t count, const std::function<std::pair<float, float>(size_t)>& range,
                                 float* start, float* end);
// The same over 40-byte sub-animation records (start time at byte 4, end time at byte 8).
int32_t FindSpanningSubAnimation(std::span<const BYTE> records, float* start, float* end);
// Row vector times matrix, translation in the fourth row, no division by w.
D3DXVECTOR3 TransformPoint(const D3DXVECTOR3& point, const D3DXMATRIX& matrix);
// Whether the file can be opened for reading (shared reading and writing).
bool FileExists(const std::string& file);
// Runs write on a new temporary file beside target and moves it over target when write
// succeeded; otherwise the temporary file goes and target stays as it was.
bool WriteFileReplacing(const std::string& target, const std::function<bool(const std::string&)>& write);

} // namespace player

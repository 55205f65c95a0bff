// The viewing members and the text forms scripts read: the current and the predefined viewings,
// the animation parameters, all formatted with the "C" numeric locale.
#include "player/control/text_outputs.h"

#include "engine/scene/view.h"
#include "player/control/control.h"

#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <locale.h>

namespace player {

// Formats like printf but with a point as the decimal sign, whatever the user's locale. With a
// decimal comma, 0.5 would become "0,5" and could not be told from two values in the
// comma-separated texts built here.
std::string FormatC(const char* format, ...) {
    // Only this thread's numeric locale changes, and only while formatting.
    locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr));
    // If the "C" locale can't be made, the text is formatted in the current one instead of
    // failing.
    locale_t previous = c ? uselocale(c) : static_cast<locale_t>(nullptr);
    va_list arguments;
    va_start(arguments, format);
    // The first vsnprintf uses up the argument list, so the second pass needs a copy taken
    // beforehand.
    va_list again;
    va_copy(again, arguments);
    char buffer[2048];
    const int length = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    std::string text;
    // The length returned is the one the whole text needs, without the terminator: 2047 still fits
    // the buffer, 2048 takes the second pass. A negative length, a formatting error, leaves the
    // text empty.
    if (length >= 0 && static_cast<size_t>(length) < sizeof buffer) {
        text.assign(buffer, static_cast<size_t>(length));
    } else if (length >= 0) {
        // Names taken from an object file can make a text longer than the buffer: never cut it.
        text.resize(static_cast<size_t>(length) + 1);
        // The string was made one longer to hold the terminator, which the next resize removes
        // again.
        std::vsnprintf(text.data(), text.size(), format, again);
        text.resize(static_cast<size_t>(length));
    }
    va_end(again);
    va_end(arguments);
    if (c) {
        // The thread must leave the locale before it is freed; a locale still in use may not be
        // released.
        uselocale(previous);
        freelocale(c);
    }
    return text;
}

namespace {

const char* TrueFalse(bool value) {
    return value ? "true" : "false";
}

float Distance(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    const D3DXVECTOR3 d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

// One 32-byte kind-273 record: VRP, Eye, tangent of half the view angle, parallel flag.
struct ShortViewing {
    float vrp[3], eye[3], tangent;
    int32_t parallel;
};
// Records are copied bytewise out of the set, so the layout is the stored format: seven floats and
// one 32-bit flag, 8 x 4 = 32 bytes. A field added or reordered would misread each record.
static_assert(sizeof(ShortViewing) == 32);

// One 60-byte kind-281 record.
struct LongViewing {
    float camera[3], target[3], up[3], left, right, top, bottom, nearDistance, farDistance;
};
// Fifteen floats, 15 x 4 = 60 bytes, copied bytewise like the short record.
static_assert(sizeof(LongViewing) == 60);

// The name of viewing i in a language from a names text: entries of a two-letter language code
// and the name, each ended by 0x01, the viewings in order and every viewing with the same number
// of languages. Empty when the text has no name for it.
std::string ViewingName(const std::string& names, uint32_t count, uint32_t i, const std::string& language) {
    std::vector<std::string> entries;
    std::string current;
    for (char ch : names) {
        // A zero byte ends the list even if the string goes on, and a last entry without its 0x01
        // is dropped.
        if (ch == '\0') break;
        if (ch == '\x01') {
            entries.push_back(std::move(current));
            // A moved-from string has no defined content, so it is cleared before the next entry.
            current.clear();
        } else {
            current.push_back(ch);
        }
    }
    // Names are used only if they divide evenly among the viewings. With i below count this also
    // keeps the index below inside the list.
    if (count == 0 || entries.empty() || entries.size() % count != 0) return {};
    const size_t perViewing = entries.size() / count;
    for (size_t k = 0; k < perViewing; ++k) {
        // With two viewings and the entries ENFront, DEVorn, ENBack, DEHinten there are two per
        // viewing, so viewing 1 looks at entries 2 and 3 and finds "Hinten" for DE.
        const std::string& entry = entries[i * perViewing + k];
        // An entry that is only a language code counts as no name.
        if (entry.size() > 2 && EqualNoCase(entry.substr(0, 2), language)) return entry.substr(2);
    }
    return {};
}

} // namespace

// The tangent is derived from the view window, not stored: half the window's width over the
// distance from camera to target. A window from -2 to 2 at distance 4 gives 0.5. With the camera
// on the target it is 0, which avoids a division by zero.
HRESULT CPreviewCtrl::GetViewing3D(FLOAT* VRPx, FLOAT* VRPy, FLOAT* VRPz, FLOAT* EyeX, FLOAT* EyeY,
                                   FLOAT* EyeZ, FLOAT* tanViewAngleHalf, VARIANT_BOOL* result) {
    if (!VRPx || !VRPy || !VRPz || !EyeX || !EyeY || !EyeZ || !tanViewAngleHalf || !result) return E_POINTER;
    *VRPx = view_.target.x, *VRPy = view_.target.y, *VRPz = view_.target.z;
    *EyeX = view_.camera.x, *EyeY = view_.camera.y, *EyeZ = view_.camera.z;
    const float distance = Distance(view_.camera, view_.target);
    *tanViewAngleHalf = distance > 0 ? (view_.right - view_.left) * 0.5f / distance : 0.0f;
    *result = VARIANT_TRUE;
    return S_OK;
}

HRESULT CPreviewCtrl::GetViewing3DEx(FLOAT* VRPx, FLOAT* VRPy, FLOAT* VRPz, FLOAT* EyeX, FLOAT* EyeY,
                                     FLOAT* EyeZ, FLOAT* tanViewAngleHalf, VARIANT_BOOL* parallel,
                                     VARIANT_BOOL* result) {
    // Only the extra pointer is checked here, as GetViewing3D checks the others. The flag is
    // written only after that call succeeded.
    if (!parallel) return E_POINTER;
    const HRESULT hr = GetViewing3D(VRPx, VRPy, VRPz, EyeX, EyeY, EyeZ, tanViewAngleHalf, result);
    if (SUCCEEDED(hr)) *parallel = parallelProjection_ ? VARIANT_TRUE : VARIANT_FALSE;
    return hr;
}

// Gives the target, the eye, the tangent and then true or false, separated by commas, or an empty
// text when the viewing can't be read.
HRESULT CPreviewCtrl::GetViewing3DExAsString(BSTR* result) {
    if (!result) return E_POINTER;
    float v[7] = {};
    VARIANT_BOOL parallel = VARIANT_FALSE, ok = VARIANT_FALSE;
    if (FAILED(GetViewing3DEx(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &parallel, &ok)) || !ok)
        return ToBstr({}, result);
    return ToBstr(FormatC("%g, %g, %g, %g, %g, %g, %g, %s", v[0], v[1], v[2], v[3], v[4], v[5], v[6],
                          TrueFalse(parallel != 0)),
                  result);
}

HRESULT CPreviewCtrl::SetViewing3D(FLOAT VRPx, FLOAT VRPy, FLOAT VRPz, FLOAT EyeX, FLOAT EyeY, FLOAT EyeZ,
                                   FLOAT tanViewAngleHalf, VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    // This form has no projection argument, so it always returns to perspective. Unlike
    // SetViewing3DEx it also works before there is a window.
    parallelProjection_ = false;
    const bool ok = SetViewing({VRPx, VRPy, VRPz}, {EyeX, EyeY, EyeZ}, tanViewAngleHalf, false);
    *result = ok ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CPreviewCtrl::SetViewing3DEx(FLOAT VRPx, FLOAT VRPy, FLOAT VRPz, FLOAT EyeX, FLOAT EyeY, FLOAT EyeZ,
                                     FLOAT tanViewAngleHalf, VARIANT_BOOL parallel, VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    *result = VARIANT_FALSE;
    // Without a window neither the projection nor the view changes, and the result stays
    // VARIANT_FALSE although the call succeeds.
    if (!HasWindow()) return S_OK;
    parallelProjection_ = parallel != VARIANT_FALSE;
    const bool ok = SetViewing({VRPx, VRPy, VRPz}, {EyeX, EyeY, EyeZ}, tanViewAngleHalf, false);
    *result = ok ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CPreviewCtrl::GetPredefinedViewing(LONG viewingID, FLOAT* VRPx, FLOAT* VRPy, FLOAT* VRPz, FLOAT* EyeX,
                                           FLOAT* EyeY, FLOAT* EyeZ, FLOAT* tanViewAngleHalf,
                                           VARIANT_BOOL* parallel, VARIANT_BOOL* result) {
    if (!VRPx || !VRPy || !VRPz || !EyeX || !EyeY || !EyeZ || !tanViewAngleHalf || !parallel || !result)
        return E_POINTER;
    *result = VARIANT_FALSE;
    // Only the set's short records answer, and only until the viewing list was built from it.
    const PredefinedViewingSet* set = currentViewings_.get();
    // A negative id is ruled out before the cast to unsigned. The record must also lie wholly in
    // the bytes present: id 2 needs 3 x 32 = 96 of them. When there is no answer, only the result
    // is written.
    if (!set || viewingID < 0 || static_cast<uint32_t>(viewingID) >= set->count ||
        set->shortRecords.size() < (static_cast<size_t>(viewingID) + 1) * sizeof(ShortViewing))
        return S_OK;
    ShortViewing r;
    // Copied instead of read through a cast pointer, since the bytes need not be aligned for
    // floats.
    std::memcpy(&r, set->shortRecords.data() + static_cast<size_t>(viewingID) * sizeof r, sizeof r);
    *VRPx = r.vrp[0], *VRPy = r.vrp[1], *VRPz = r.vrp[2];
    *EyeX = r.eye[0], *EyeY = r.eye[1], *EyeZ = r.eye[2];
    *tanViewAngleHalf = r.tangent;
    *parallel = r.parallel ? VARIANT_TRUE : VARIANT_FALSE;
    *result = VARIANT_TRUE;
    return S_OK;
}

// Uses the same text form as GetViewing3DExAsString, so a script can parse both alike.
HRESULT CPreviewCtrl::GetPredefinedViewingAsString(LONG viewingID, BSTR* result) {
    if (!result) return E_POINTER;
    float v[7] = {};
    VARIANT_BOOL parallel = VARIANT_FALSE, ok = VARIANT_FALSE;
    if (FAILED(GetPredefinedViewing(viewingID, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &parallel,
                                    &ok)) ||
        !ok)
        return ToBstr({}, result);
    return ToBstr(FormatC("%g, %g, %g, %g, %g, %g, %g, %s", v[0], v[1], v[2], v[3], v[4], v[5], v[6],
                          TrueFalse(parallel != 0)),
                  result);
}

// Fails if the control can't start or has no current object. An object without animation is no
// failure: the call succeeds with VARIANT_FALSE and leaves the other outputs alone. The length is
// the time span over the frame rate, so 30 to 120 at rate 30 gives 3, and a rate of 0 gives length
// 0.
HRESULT CPreviewCtrl::GetAnimationParameters(FLOAT* Length, FLOAT* FramesPerSecond, LONG* SubAnimCount,
                                             VARIANT_BOOL* result) {
    if (!Length || !FramesPerSecond || !SubAnimCount || !result) return E_POINTER;
    if (!StartUp()) return E_FAIL;
    const ObjectEntry* entry = objects_.Find(objects_.current);
    if (!entry) return E_FAIL;
    const AnimationState& a = entry->animation;
    if (!a.hasAnimation || a.subAnimationCount <= 0) {
        *result = VARIANT_FALSE;
        return S_OK;
    }
    *Length = a.frameRate != 0 ? (a.endTime - a.startTime) / a.frameRate : 0.0f;
    *FramesPerSecond = a.frameRate;
    *SubAnimCount = a.subAnimationCount;
    *result = VARIANT_TRUE;
    return S_OK;
}

// A span of 90 at rate 30 with two sub-animations reads "3, 30, 2".
HRESULT CPreviewCtrl::GetAnimationParametersAsString(BSTR* result) {
    if (!result) return E_POINTER;
    float length = 0, rate = 0;
    LONG count = 0;
    VARIANT_BOOL ok = VARIANT_FALSE;
    if (FAILED(GetAnimationParameters(&length, &rate, &count, &ok)) || !ok) return ToBstr({}, result);
    return ToBstr(FormatC("%g, %g, %d", length, rate, static_cast<int>(count)), result);
}

HRESULT CPreviewCtrl::GetSubAnimationInfoAsString(LONG Index, BSTR* result) {
    if (!result) return E_POINTER;
    BSTR name = nullptr;
    float start = 0, end = 0;
    VARIANT_BOOL ok = VARIANT_FALSE;
    if (FAILED(GetSubAnimationInfo(Index, &name, &start, &end, &ok)) || !ok) {
        // The name belongs to this method and is released on both paths; SysFreeString accepts
        // null.
        SysFreeString(name);
        return ToBstr({}, result);
    }
    // The name must be copied before its BSTR is released.
    const std::string text = FromBstr(name);
    SysFreeString(name);
    return ToBstr(FormatC("\"%s\", %g, %g", text.c_str(), start, end), result);
}

// Turns the pending set into the list of viewings and then drops the set. A further call without a
// new set returns at once and keeps the list.
void CPreviewCtrl::BuildPredefinedViewings() {
    if (!currentViewings_) return;
    // A pending view change goes to the engine before the heights below are taken from
    // engineView_.
    if (viewChanged_ && !explicitViewing_) ApplyViewToEngine();
    viewings_.clear();
    const PredefinedViewingSet& set = *currentViewings_;
    // The height follows from a width and the viewport's aspect; without a back buffer the
    // client rectangle's (300 x 200 without one).
    auto height = [this](float width) {
        // The viewport's own aspect is tried first. In a client area of 300 x 200 a width of 6
        // gives 4, and an empty area uses the same 2/3 ratio instead of dividing by zero.
        float out = 0;
        if (engineView_ && backBuffer_ &&
            SUCCEEDED(ScaleByViewportAspect(engineView_, backBuffer_, width, &out)))
            return out;
        RECT client{0, 0, 300, 200};
        if (HasWindow()) GetClientRect(m_hWnd, &client);
        const LONG w = client.right - client.left, h = client.bottom - client.top;
        return w > 0 && h > 0 ? width * static_cast<float>(h) / static_cast<float>(w) : width * 2 / 3;
    };
    for (uint32_t i = 0; i < set.count; ++i) {
        HostViewing v{};
        // Short records win over long ones. Each size check covers the whole record i, so a set
        // with fewer bytes than its count promises is not read past its end.
        if (set.shortRecords.size() >= (i + 1) * sizeof(ShortViewing)) {
            ShortViewing r;
            std::memcpy(&r, set.shortRecords.data() + i * sizeof r, sizeof r);
            const D3DXVECTOR3 eye(r.eye[0], r.eye[1], r.eye[2]), vrp(r.vrp[0], r.vrp[1], r.vrp[2]);
            std::memcpy(v.camera, r.eye, sizeof v.camera);
            std::memcpy(v.target, r.vrp, sizeof v.target);
            // World z made perpendicular to the line of sight.
            D3DXVECTOR3 direction = vrp - eye, up(0, 0, 1);
            const float length =
                std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
            if (length > 0) {
                direction /= length;
                // Removes from up its part along the line of sight. For direction (0.6, 0, -0.8)
                // that part is -0.8, which leaves (0.48, 0, 0.36), and dividing by its length 0.6
                // gives (0.8, 0, 0.6).
                const float along = up.x * direction.x + up.y * direction.y + up.z * direction.z;
                up -= direction * along;
                const float upLength = std::sqrt(up.x * up.x + up.y * up.y + up.z * up.z);
                // Looking straight up or down leaves nothing of z, so y serves as up.
                up = upLength > kNearZero ? up / upLength : D3DXVECTOR3(0, 1, 0);
            }
            v.up[0] = up.x, v.up[1] = up.y, v.up[2] = up.z;
            // Half the window's width: tangent 0.5 at distance 10 gives 5, a window from -5 to 5.
            const float w = r.tangent * length;
            v.left = -w, v.right = w;
            const float h = height(2 * w) / 2;
            v.top = h, v.bottom = -h;
            // A short record has no clipping distances, so fixed ones are used.
            v.nearDistance = 0.5f, v.farDistance = 10.0f;
        } else if (set.longRecords.size() >= (i + 1) * sizeof(LongViewing)) {
            LongViewing r;
            std::memcpy(&r, set.longRecords.data() + i * sizeof r, sizeof r);
            std::memcpy(v.camera, r.camera, sizeof v.camera);
            std::memcpy(v.target, r.target, sizeof v.target);
            std::memcpy(v.up, r.up, sizeof v.up);
            v.left = r.left, v.right = r.right;
            // Keeps the stored width and vertical centre but fits the height to the viewport. Left
            // -3, right 3, top 3 and bottom 1 at 3:2 become top 4 and bottom 0.
            const float middle = (r.top + r.bottom) / 2, h = height(r.right - r.left) / 2;
            v.top = middle + h, v.bottom = middle - h;
            v.nearDistance = r.nearDistance, v.farDistance = r.farDistance;
        } else {
            // The first viewing without a record ends the list, which may then be shorter than the
            // count.
            break;
        }
        v.name = set.hasNames ? ViewingName(set.names, set.count, i, language_) : std::string();
        // Unnamed viewings are numbered from 0, matching the ids.
        if (v.name.empty()) v.name = FormatC("View %d", static_cast<int>(i));
        viewings_.push_back(std::move(v));
    }
    // Must stay last, because set refers to the object released here. From now on
    // GetPredefinedViewing has no answer.
    currentViewings_.reset();
}

bool CPreviewCtrl::SetViewing(const D3DXVECTOR3& target, const D3DXVECTOR3& camera, float tangent,
                              bool keep) {
    // With keep, a view that was set explicitly stays as it is. Otherwise the view is replaced,
    // but only a call without keep marks it as explicit.
    if (!(keep && explicitViewing_)) {
        view_.camera = camera;
        view_.target = target;
        const float w = Distance(camera, target) * tangent;
        view_.left = -w, view_.right = w;
        RECT client{0, 0, 300, 200};
        if (HasWindow()) GetClientRect(m_hWnd, &client);
        // An empty client area would divide by zero below, so the default size replaces it.
        if (client.right - client.left <= 0 || client.bottom - client.top <= 0) client = RECT{0, 0, 300, 200};
        const float h = w * static_cast<float>(client.bottom - client.top) /
                        static_cast<float>(client.right - client.left);
        view_.top = h, view_.bottom = -h;
        // The order is left, right, top, bottom.
        savedViewWindow_[0] = view_.left, savedViewWindow_[1] = view_.right;
        savedViewWindow_[2] = view_.top, savedViewWindow_[3] = view_.bottom;
        viewChanged_ = true;
        if (!keep) explicitViewing_ = true;
    }
    // The up vector follows the current psi; the rig follows the camera.
    view_.SetAnglesDegrees(view_.Phi(), view_.Psi());
    ReleaseLights();
    if (HasWindow()) Redraw();
    return true;
}

} // namespace player

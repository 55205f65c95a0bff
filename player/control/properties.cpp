// The control's properties: what each stores, its value before any put, and what a put does.
#include "platform/com/errorinfo.h"
#include "platform/gdi/olecolor.h"
#include "platform/user32/user32.h"
#include "platform/win32/files.h"
#include "platform/win32/text.h"
#include "platform/win32/time.h"
#include "player/control/control.h"
#include "player/control/settings.h"
#include "player/control/strings.h"
#include "player/control/text_outputs.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace player {
namespace {

// The dispatch ids the puts notify with.
enum : DISPID {
    // The negative numbers are the stock OLE dispatch ids that containers recognise on any
    // control; the positive ones are the control's own. Each goes both to Notify and, where the
    // property is saved, into the table below, so the two uses stay in step through these names.
    kAppearance = -520,
    kBackColor = -501,
    kBackStyle = -502,
    kBorderStyle = -504,
    kEnabled = -514,
    kTexturePath = 0x1,
    kDisplayMode = 0x3,
    kButtonVREnabled = 0x6,
    kObjectURL = 0x9,
    kAnimPlaying = 0xB,
    kObjectUID = 0xC,
    kPhi = 0xD,
    kPsi = 0xE,
    kHideControls = 0x11,
    kHideScrollBars = 0x12,
    kBackPictureURL = 0x13,
    kZoom = 0x14,
    kPanX = 0x15,
    kPanY = 0x16,
    kSaveFilesWithDocument = 0x17,
    kLanguage = 0x18,
    kTooltipTimeout = 0x19,
    kLocalSaveAllowed = 0x1A,
    kFilter = 0x1B,
    kFlatTexturePath = 0x1C,
    kAnimateOnClick = 0x1D,
    kKeepSpinning = 0x1F,
    kSpinPhi = 0x20,
    kSpinPsi = 0x21,
    kEnabledMenus = 0x22,
    kBackPicMode = 0x23,
    kDelayBeforeLoad = 0x24,
    kDelayAfterPreview = 0x25,
    kMenuNameForPreview = 0x26,
    kMenuNameFor3D = 0x27,
    kAnimSpeed = 0x28,
    kWalkthrough = 0x29,
    kIncrementalDisplay = 0x2A,
    kPreviewMode = 0x2B,
    kBackPicOffsetX = 0x2C,
    kBackPicOffsetY = 0x2D,
    kMultiSample = 0xD6,
};

constexpr DWORD kLanguageHelpContext = 9472;

} // namespace

// Texts cross the interface as BSTR and are kept in the thread code page.
std::string FromBstr(BSTR value) {
    // A null BSTR counts as an empty string, as COM has it. The length comes from SysStringLen and
    // not from a terminator, so a text with embedded zeros is converted whole.
    if (!value) return {};
    return platform::win32::Utf16ToCodePage(CP_THREAD_ACP, std::u16string_view(value, SysStringLen(value)));
}

// On success the caller owns the new string and frees it with SysFreeString. An empty text still
// gives an allocated string of length zero, so a null from SysAllocStringLen means that memory ran
// out.
HRESULT ToBstr(const std::string& text, BSTR* result) {
    if (!result) return E_POINTER;
    const std::u16string wide = platform::win32::CodePageToUtf16(CP_THREAD_ACP, text);
    *result = SysAllocStringLen(wide.c_str(), static_cast<UINT>(wide.size()));
    return *result ? S_OK : E_OUTOFMEMORY;
}

namespace {

// VARIANT_TRUE is -1, with all bits set. Casting a C++ true would give 1, which a caller comparing
// with VARIANT_TRUE would take for something else.
VARIANT_BOOL Bool(bool value) {
    return value ? VARIANT_TRUE : VARIANT_FALSE;
}

// The common ending of the simple getters. The cast lets one body serve flags, numbers and the
// interface's enumerations, which the control keeps as its own types.
template <class T, class U> HRESULT Give(T* result, U value) {
    if (!result) return E_POINTER;
    *result = static_cast<T>(value);
    return S_OK;
}

// Works byte by byte in the C locale. The cast to unsigned char is needed because tolower is
// undefined for negative values, which a char above 127 can be.
std::string Lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Searching backwards from position 0 tests the start of the text and nothing else. An empty
// prefix matches every text, so callers have to deal with that case themselves.
bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

// The rest of path after base (both compared in lower case, base without its "file://"), with
// leading separators skipped and backslashes turned into slashes; false when path is not below it.
bool RelativeTo(const std::string& path, std::string base, std::string* rest) {
    // Only base is lowered here; path must arrive in lower case already, as get_BackPictureURL
    // passes it. With base "C:/Tex" and path "c:/tex/sub/a.jpg" the rest is "sub/a.jpg".
    base = Lower(base);
    if (StartsWith(base, "file://")) base.erase(0, 7);
    // An empty base would match every path, so a folder that was never set is refused here. On a
    // refusal rest is left untouched.
    if (base.empty() || !StartsWith(path, base)) return false;
    size_t start = base.size();
    // The base may be stored with or without a closing separator; the rest comes out without a
    // leading one either way.
    while (start < path.size() && (path[start] == '/' || path[start] == '\\'))
        ++start;
    *rest = path.substr(start);
    std::replace(rest->begin(), rest->end(), '\\', '/');
    return true;
}

using platform::atl::PropertyEntry;
// One row for each saved property: name, dispatch id and the variant type of its value.
// Enumerations and the colour travel as VT_I4, angles, zoom and pan as VT_R4. ObjectUID and
// AnimSpeed have ids above but no row, so they can be notified yet are not saved. The place of a
// new row matters, as the note near the end of the table shows.
const PropertyEntry kMap[] = {
    {u"Appearance", kAppearance, VT_I4, nullptr},
    {u"BackColor", kBackColor, VT_I4, nullptr},
    {u"BackStyle", kBackStyle, VT_I4, nullptr},
    {u"BorderStyle", kBorderStyle, VT_I4, nullptr},
    {u"Enabled", kEnabled, VT_BOOL, nullptr},
    {u"VisuDLL", 0x2, VT_BSTR, nullptr},
    {u"DisplayMode", kDisplayMode, VT_I4, nullptr},
    {u"ButtonRayTraceEnabled", 0x5, VT_BOOL, nullptr},
    {u"ButtonVREnabled", kButtonVREnabled, VT_BOOL, nullptr},
    {u"ObjectURL", kObjectURL, VT_BSTR, nullptr},
    {u"TextureBaseURL", 0xA, VT_BSTR, nullptr},
    {u"AnimPlaying", kAnimPlaying, VT_BOOL, nullptr},
    {u"Phi", kPhi, VT_R4, nullptr},
    {u"Psi", kPsi, VT_R4, nullptr},
    {u"LoadObjectMenuEnabled", 0xF, VT_BOOL, nullptr},
    {u"PopupMenuEnabled", 0x10, VT_BOOL, nullptr},
    {u"HideControls", kHideControls, VT_BOOL, nullptr},
    {u"HideScrollBars", kHideScrollBars, VT_BOOL, nullptr},
    {u"BackPictureURL", kBackPictureURL, VT_BSTR, nullptr},
    {u"Zoom", kZoom, VT_R4, nullptr},
    {u"PanX", kPanX, VT_R4, nullptr},
    {u"PanY", kPanY, VT_R4, nullptr},
    {u"SaveFilesWithDocument", kSaveFilesWithDocument, VT_BOOL, nullptr},
    {u"Language", kLanguage, VT_BSTR, nullptr},
    {u"TooltipTimeout", kTooltipTimeout, VT_I4, nullptr},
    {u"LocalSaveAllowed", kLocalSaveAllowed, VT_BOOL, nullptr},
    {u"Filter", kFilter, VT_BOOL, nullptr},
    {u"FlatTexturePath", kFlatTexturePath, VT_BOOL, nullptr},
    {u"AnimateOnClick", kAnimateOnClick, VT_BOOL, nullptr},
    {u"KeepSpinning", kKeepSpinning, VT_BOOL, nullptr},
    {u"SpinPhi", kSpinPhi, VT_R4, nullptr},
    {u"SpinPsi", kSpinPsi, VT_R4, nullptr},
    {u"EnabledMenus", kEnabledMenus, VT_I4, nullptr},
    {u"BackPicMode", kBackPicMode, VT_I4, nullptr},
    {u"DelayBeforeLoad", kDelayBeforeLoad, VT_I4, nullptr},
    {u"DelayAfterPreview", kDelayAfterPreview, VT_I4, nullptr},
    {u"MenuNameForPreview", kMenuNameForPreview, VT_BSTR, nullptr},
    {u"MenuNameFor3D", kMenuNameFor3D, VT_BSTR, nullptr},
    {u"Walkthrough", kWalkthrough, VT_BOOL, nullptr},
    {u"IncrementalDisplay", kIncrementalDisplay, VT_BOOL, nullptr},
    {u"PreviewMode", kPreviewMode, VT_I4, nullptr},
    {u"BackPicOffsetX", kBackPicOffsetX, VT_I4, nullptr},
    {u"BackPicOffsetY", kBackPicOffsetY, VT_I4, nullptr},
    // VRPx to EyeZ join here, before Lights, and InhibitLocalTextures after it, when their members land.
    {u"Lights", 0x35, VT_I4, nullptr},
    {u"MultiSample", kMultiSample, VT_I4, nullptr},
};

} // namespace

// The span only refers to kMap, which is private to this unit; the table's contents are not
// copied.
const std::span<const PropertyEntry> kPersistedProperties(kMap);

// Turns the requested number of samples into the one used. Zero or less leaves the choice to the
// antialiasing flag: 9 when on, 0 when off. An explicit request overrides the flag: 1 means no
// multisampling and gives 0, 2 to 16 are taken as they are, and 32 is cut to 16.
LONG EffectiveSampleCount(LONG request, bool antialiasing) {
    if (request <= 0) return antialiasing ? 9 : 0;
    return request < 2 ? 0 : std::min<LONG>(request, 16);
}

// Only the low five bits choose the word, so flags above them do not disturb the choice: 0x25 is
// masked to 5 and gives 0x20102. Values without a case, such as 3 or 8, take the default.
LONG RenderModeWord(LONG displayMode) {
    switch (displayMode & 0x1F) {
    case 0:
    case 16:
        return 0x20101;
    case 1:
        return 0x20005;
    case 2:
        return 0x20004;
    case 4:
    case 5:
    case 6:
    case 7:
    case 20:
    case 21:
    case 22:
    case 23:
        return 0x20102;
    default:
        return 0x20000;
    }
}

// ---------------------------------------------------------------------------------------------
// Helpers

void CPreviewCtrl::Notify(DISPID dispid) {
    // While the container has frozen events the notification is dropped, not kept for later.
    // Callers store the new value first, so a listener that reads the property back from inside
    // the notification sees the change.
    if (FreezeCount() == 0) platform::com::FireOnChanged(PropertyNotifyPoint(), dispid);
}

// Only queues a repaint; the painting comes with a later WM_PAINT, without erasing the background
// first. While EnableUpdate holds drawing back nothing is queued, and the call that brings its
// count to zero asks for the repaint instead.
void CPreviewCtrl::Redraw() {
    if (m_hWnd && drawingSuspended_ == 0) InvalidateRect(m_hWnd, nullptr, FALSE);
}

// Needs a window, so the puts test HasWindow before calling. A border with the flat look sets
// WS_BORDER alone, a border with the 3D look adds WS_EX_CLIENTEDGE, and without a border both go,
// whatever flat_ says.
void CPreviewCtrl::ApplyFrameStyles() {
    const LONG style = GetWindowLongA(m_hWnd, GWL_STYLE);
    const LONG exStyle = GetWindowLongA(m_hWnd, GWL_EXSTYLE);
    LONG newStyle = style, newExStyle = exStyle;
    if (border_) {
        newStyle |= WS_BORDER;
        newExStyle = flat_ ? (exStyle & ~WS_EX_CLIENTEDGE) : (exStyle | WS_EX_CLIENTEDGE);
    } else {
        newStyle &= ~WS_BORDER;
        newExStyle &= ~WS_EX_CLIENTEDGE;
    }
    // Both words are worked out from the current ones, so unrelated style bits survive, and a word
    // that did not change is not written.
    if (newStyle != style) SetWindowLongA(m_hWnd, GWL_STYLE, newStyle);
    if (newExStyle != exStyle) SetWindowLongA(m_hWnd, GWL_EXSTYLE, newExStyle);
    if (drawingSuspended_ == 0) RequestViewChange();
}

// Any nonzero value counts as true, so a caller passing 1 is served like one passing VARIANT_TRUE.
// Putting the present value does nothing at all: no notification, no dirty mark, no repaint. The
// last two arguments choose what follows a real change.
HRESULT CPreviewCtrl::PutFlag(bool& flag, VARIANT_BOOL value, DISPID dispid, bool dirty, bool redraw) {
    const bool on = value != 0;
    if (on == flag) return S_OK;
    flag = on;
    Notify(dispid);
    if (dirty) MarkDirty();
    if (redraw) Redraw();
    return S_OK;
}

// Takes any value, without a range check. It neither marks the control dirty nor repaints;
// PutOffset is the counterpart that does both.
HRESULT CPreviewCtrl::PutNumber(LONG& stored, LONG value, DISPID dispid) {
    if (value == stored) return S_OK;
    stored = value;
    Notify(dispid);
    return S_OK;
}

// The comparison is made after conversion to the code page, so it is exact and minds case. A null
// BSTR clears the text.
HRESULT CPreviewCtrl::PutText(std::string& stored, BSTR value, DISPID dispid) {
    const std::string text = FromBstr(value);
    if (text == stored) return S_OK;
    stored = text;
    Notify(dispid);
    return S_OK;
}

// Holds what is put before there is a view. The first such put creates the record, and from then
// on the getters read from it; CreateView takes it away when it applies it.
PendingViewing& CPreviewCtrl::PendingRecord() {
    if (!pending_) pending_ = std::make_unique<PendingViewing>();
    return *pending_;
}

HRESULT CPreviewCtrl::ReportLanguageError() {
    return ReportMemberError(kStringLanguageLength, {}, kLanguageHelpContext, E_INVALIDARG);
}

// The result points into the entry or part itself, so a put can write through it. It is null when
// the table has entries but the current index names none, or when there is no table and nothing
// drawn is animated. With a table, the current entry's state is given even if another entry is the
// animated one.
AnimationState* CPreviewCtrl::CurrentAnimation() {
    if (objects_.Count() > 0) {
        ObjectEntry* entry = objects_.Find(objects_.current);
        return entry ? &entry->animation : nullptr;
    }
    // Without a table: the first animated object drawn.
    const int32_t part = FirstAnimatedPart();
    return part >= 0 ? PartAnimation(static_cast<size_t>(part)) : nullptr;
}

// Brings the control back to showing nothing. The order matters: whatever refers to the objects is
// put back, released or ended while the table still has them, and only then is the table reset.
// objectUrl_ is left alone; put_ObjectURL decides about it afterwards.
void CPreviewCtrl::UnloadAll() {
    frameStatisticsOn_ = false;
    ResetFrameStatistics();
    // Only the materials are put back. allTransparent_ and displayMode_ keep their values, so the
    // chosen mode outlives the objects.
    if (allTransparent_) RestoreSavedMaterials();

    // Asks for the repaint directly and not through Redraw, so the request is made even while
    // EnableUpdate holds drawing back.
    if (HasWindow()) InvalidateRect(m_hWnd, nullptr, FALSE);
    ReleaseEntryResources();
    // A drag in progress goes with its record: a later record at the same index is not moved.
    DiscardObjectDrag();
    objects_.Reset();
    sceneSetUp_ = false;
    // Nothing shown is nothing saved: the kept data and the object file's copy go with the objects.
    ForgetKeptObject();
    // Removes the copy from disk, then forgets its path, so the next unload does not try to delete
    // the same file again. A failed deletion is ignored.
    if (!currentObjectCopy_.empty()) DeleteFileA(currentObjectCopy_.c_str());
    currentObjectCopy_.clear();
    // Both flags are cleared before the update of the animation controls, so that it finds them
    // already saying that nothing is animated.
    hasAnimation_ = false;
    animationsRunning_ = false;
    UpdateAnimationControls();
}

// Takes over the view of a loaded scene and lays on it what was put before it existed. A
// predefined viewing in the record wins over everything else there. Otherwise the points come
// first, then the angles, then zoom and pan.
void CPreviewCtrl::CreateView(const ViewDescription& view) {
    const AngleLimits limits = view_.limits; // a script's angle ranges outlive the view
    view_ = view;
    view_.limits = limits;
    // Must be set before the puts at the end: without it put_Phi and the others would store into a
    // new pending record and not into the view.
    viewExists_ = true;
    viewChanged_ = true;
    // Moving the record out makes sure it is applied once, and makes the getters answer from the
    // view from here on, since they look at pending_ first.
    std::unique_ptr<PendingViewing> pending = std::move(pending_);
    if (!pending) {
        // The same angles that get_Phi and get_Psi report while there is neither a view nor a
        // record.
        view_.SetAnglesDegrees(225.0f, 30.0f);
        return;
    }
    if (pending->flags & PendingViewing::kPredefined) {
        ApplyPredefinedViewing(pending->viewingId);
        return;
    }
    // The two points are taken only when their flags are set; otherwise those of the given view
    // stay. Angles, zoom and pan have no flag, so the record's values are applied even if a script
    // put just one of them.
    if (pending->flags & PendingViewing::kTarget) view_.target = pending->target;
    if (pending->flags & PendingViewing::kSecondPoint) view_.camera = pending->secondPoint;
    // Both angles at once: from a camera straight above the target, phi alone cannot be kept.
    view_.SetAnglesDegrees(pending->phi, pending->psi);
    // A put whose value the view already has returns early for angles and zoom. Any other goes the
    // full way, with notification, dirty mark and repaint.
    put_Phi(pending->phi);
    put_Psi(pending->psi);
    put_Zoom(pending->zoom);
    put_PanX(pending->panX);
    put_PanY(pending->panY);
}

// ---------------------------------------------------------------------------------------------
// Frame and colours

HRESULT CPreviewCtrl::get_Appearance(wq5Appearance* result) {
    return Give(result, flat_ ? wq5AppearanceFlat : wq5Appearance3D);
}

HRESULT CPreviewCtrl::put_Appearance(wq5Appearance value) {
    // Zero is flat and any other value is 3D; none is refused.
    const bool flat = value == 0;
    if (flat == flat_) return S_OK;
    flat_ = flat;
    Notify(kAppearance);
    if (HasWindow()) ApplyFrameStyles();
    return S_OK;
}

HRESULT CPreviewCtrl::get_BackColor(OLE_COLOR* result) {
    return Give(result, backColor_);
}

HRESULT CPreviewCtrl::put_BackColor(OLE_COLOR value) {
    COLORREF color = 0;
    // An OLE_COLOR may name a system colour instead of an RGB value. It is resolved now and the
    // result stored, so the getter returns the RGB colour and a later change of the system colours
    // is not followed.
    const HRESULT hr = OleTranslateColor(value, nullptr, &color);
    if (FAILED(hr)) return hr;
    if (color == backColor_) return S_OK;
    backColor_ = color;
    // The float copy must always match backColor_. Each channel goes from 0..255 to 0..1, so
    // RGB(255, 128, 0) becomes 1.0, about 0.502 and 0.0, with an opaque alpha.
    backColorFloat_[0] = static_cast<float>(GetRValue(color)) / 255.0f;
    backColorFloat_[1] = static_cast<float>(GetGValue(color)) / 255.0f;
    backColorFloat_[2] = static_cast<float>(GetBValue(color)) / 255.0f;
    backColorFloat_[3] = 1.0f;
    // Before there is a window the colour is stored silently, without notification or dirty mark.
    if (HasWindow()) {
        Notify(kBackColor);
        MarkDirty();
        Redraw();
    }
    return S_OK;
}

HRESULT CPreviewCtrl::get_BackStyle(wq5BackStyle* result) {
    return Give(result, transparent_ ? wq5BackStyleTransparent : wq5BackStyleOpaque);
}

HRESULT CPreviewCtrl::put_BackStyle(wq5BackStyle value) {
    // Unlike the appearance and the border style, a value outside the enumeration is refused and
    // nothing changes. Of the two allowed, 0 is transparent and 1 opaque.
    if (value != 0 && value != 1) return E_INVALIDARG;
    const bool transparent = value == 0;
    if (transparent == transparent_) return S_OK;
    transparent_ = transparent;
    Notify(kBackStyle);
    MarkDirty();
    return S_OK;
}

HRESULT CPreviewCtrl::get_BorderStyle(wq5BorderStyle* result) {
    return Give(result, border_ ? wq5BorderStyleSingle : wq5BorderStyleNone);
}

HRESULT CPreviewCtrl::put_BorderStyle(wq5BorderStyle value) {
    // Only 1 gives a border; every other value removes it without an error.
    const bool border = value == 1;
    if (border == border_) return S_OK;
    border_ = border;
    Notify(kBorderStyle);
    if (HasWindow()) ApplyFrameStyles();
    return S_OK;
}

HRESULT CPreviewCtrl::get_Enabled(VARIANT_BOOL* result) {
    return Give(result, Bool(enabled_));
}

HRESULT CPreviewCtrl::put_Enabled(VARIANT_BOOL value) {
    const bool enabled = value != 0;
    if (enabled == enabled_) return S_OK;
    enabled_ = enabled;
    // Disabling makes the user interface dead at once. Enabling goes back to what the container's
    // ambient property says, so a container that wants a dead interface still gets one.
    uiDead_ = enabled ? AmbientUIDead() : true;
    Notify(kEnabled);
    return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Texts and addresses

HRESULT CPreviewCtrl::get_TexturePath(BSTR* result) {
    return ToBstr(texturePath_, result);
}

HRESULT CPreviewCtrl::put_TexturePath(BSTR value) {
    const std::string path = FromBstr(value);
    if (path == texturePath_) return S_OK;
    // Nothing is resolved again here. put_BackPictureURL looks into this folder at the moment of
    // its own put, so the folder has to be set before an address that should be found in it.
    texturePath_ = path;
    Notify(kTexturePath);
    MarkDirty();
    return S_OK;
}

// A property without storage: the getter always gives an empty string and the put accepts any
// value and drops it. It has a row in the table, so a value can arrive from saved data and must
// not fail.
HRESULT CPreviewCtrl::get_VisuDLL(BSTR* result) {
    return ToBstr({}, result);
}
HRESULT CPreviewCtrl::put_VisuDLL(BSTR) {
    return S_OK;
}
HRESULT CPreviewCtrl::get_ObjectUID(BSTR* result) {
    return ToBstr({}, result);
}
HRESULT CPreviewCtrl::put_ObjectUID(BSTR) {
    return S_OK;
}
HRESULT CPreviewCtrl::get_VRDeviceAvailable(VARIANT_BOOL* result) {
    return Give(result, VARIANT_FALSE);
}
// Reads as false whatever was put, since the put below keeps nothing.
HRESULT CPreviewCtrl::get_ButtonRayTraceEnabled(VARIANT_BOOL* result) {
    return Give(result, VARIANT_FALSE);
}
HRESULT CPreviewCtrl::put_ButtonRayTraceEnabled(VARIANT_BOOL) {
    return S_OK;
}

HRESULT CPreviewCtrl::get_TextureBaseURL(BSTR* result) {
    return ToBstr(textureBaseUrl_, result);
}

// Stored without comparison, notification or dirty mark. Its use here is in get_BackPictureURL,
// which shortens a local picture's path against it.
HRESULT CPreviewCtrl::put_TextureBaseURL(BSTR value) {
    textureBaseUrl_ = FromBstr(value);
    return S_OK;
}

HRESULT CPreviewCtrl::get_ObjectURL(BSTR* result) {
    if (!result) return E_POINTER;
    // Indexes without an entry are passed over, as Find gives null for them, and an entry counts
    // only once its object is there. With fewer than two loaded objects, or no valid current
    // entry, the answer is the address that was put.
    int32_t loaded = 0;
    for (int32_t i = 0; i < objects_.Count(); ++i)
        if (const ObjectEntry* entry = objects_.Find(i); entry && entry->object) ++loaded;
    if (loaded < 2 || !objects_.Find(objects_.current)) return ToBstr(objectUrl_, result);
    // The key of the current object's model in the object cache; the cache comes with the
    // loading work, so no model is cached yet.
    return ToBstr({}, result);
}

HRESULT CPreviewCtrl::put_ObjectURL(BSTR value) {
    const std::string url = FromBstr(value);
    // Clearing an address that is already empty must not reach UnloadAll, which would throw away
    // objects added to the table by other means, such as AddObject.
    if (objectUrl_.empty() && url.empty()) return S_OK;
    UnloadAll();
    EnsureEngineStarted(false);
    if (url == objectUrl_) return S_OK;
    objectUrl_ = url;
    if (!url.empty()) {
        // Only marks the load as due. If the view exists it starts at the end of this method;
        // otherwise the mark stays set for later.
        loadPending_ = true;
        if (HasWindow()) InvalidateRect(m_hWnd, nullptr, TRUE);
    } else {
        // No address: the load that waited for the old one (at its start-up wait too) is off.
        loadPending_ = false;
        EndLoadDelay();
        if (FreezeCount() == 0) {
            Notify(kObjectURL);
            Notify(kObjectUID);
        }
    }
    if (viewExists_ && loadPending_) StartPendingLoad();
    return S_OK;
}

// Can be called at any time, as it does nothing unless a wait is running. The flag is cleared even
// without a window, where there is no timer to stop.
void CPreviewCtrl::EndLoadDelay() {
    if (!loadDelayed_) return;
    loadDelayed_ = false;
    if (HasWindow()) KillTimer(m_hWnd, kTimerDelayBeforeLoad);
}

// The mark is cleared first, so one put leads to one load. The entry must be filled in before
// StartObjectLoad, which is given nothing but its index.
void CPreviewCtrl::StartPendingLoad() {
    loadPending_ = false;
    EndLoadDelay();
    const int32_t id = objects_.Allocate();
    ObjectEntry* entry = objects_.Find(id);
    entry->visible = true;
    entry->wanted = true;
    entry->url = objectUrl_;
    // The new entry becomes the current one only if the current index names no entry, so a valid
    // selection is not taken away.
    if (!objects_.Find(objects_.current)) objects_.current = id;
    StartObjectLoad(id);
}

HRESULT CPreviewCtrl::get_BackPictureURL(BSTR* result) {
    if (!result) return E_POINTER;
    if (backPictureUrl_.empty()) return ToBstr({}, result);
    const bool fileUrl = StartsWith(Lower(backPictureUrl_), "file://");
    if (!fileUrl && !FileExists(backPictureUrl_)) return ToBstr(backPictureUrl_, result);
    const std::string path = Lower(fileUrl ? backPictureUrl_.substr(7) : backPictureUrl_);
    std::string rest;
    if (RelativeTo(path, textureBaseUrl_, &rest) || RelativeTo(path, texturePath_, &rest))
        return ToBstr(rest, result);
    return ToBstr(backPictureUrl_, result);
}

HRESULT CPreviewCtrl::put_BackPictureURL(BSTR value) {
    const std::string url = FromBstr(value);
    // An inline picture is shown at once and never stored as an address; one that does not
    // decode keeps the background as it was.
    if (StartsWith(url, "data:")) return TakeDataUrlBackground(url) ? S_OK : E_INVALIDARG;
    // The running download and the picture belong to the loading work; the address goes.
    backPictureUrl_.clear();
    // The old picture's state goes before the new address is looked at, so putting an empty
    // address leaves no picture behind.
    backPictureReady_ = false;
    pendingDataPicture_.clear();
    ReleaseCachedPicture();
    if (!url.empty()) {
        backPictureUrl_ = url;
        if (!texturePath_.empty()) {
            // An address naming an existing file below the texture folder is kept as a file
            // address. The 7 is the length of the prefix, so the whole may have at most 519
            // characters; a longer one keeps the address as it was put.
            const std::string local = texturePath_ + "/" + url;
            if (FileExists(local) && local.size() + 7 <= 519) backPictureUrl_ = "file://" + local;
        }
    }
    // Setting an address moves the mode from constant to once; the other modes are kept. No
    // notification goes out for this change of mode.
    if (!backPictureUrl_.empty() && backPicMode_ == wq5BackPicModeConstant) backPicMode_ = wq5BackPicModeOnce;
    // The put succeeds even if StartUp fails: the address stays stored and just no load is started
    // here.
    if (!backPictureUrl_.empty() && StartUp()) StartBackPictureLoad();
    return S_OK;
}

HRESULT CPreviewCtrl::get_MenuNameForPreview(BSTR* result) {
    return ToBstr(menuNameForPreview_, result);
}

HRESULT CPreviewCtrl::put_MenuNameForPreview(BSTR value) {
    return PutText(menuNameForPreview_, value, kMenuNameForPreview);
}

HRESULT CPreviewCtrl::get_MenuNameFor3D(BSTR* result) {
    return ToBstr(menuNameFor3D_, result);
}

HRESULT CPreviewCtrl::put_MenuNameFor3D(BSTR value) {
    return PutText(menuNameFor3D_, value, kMenuNameFor3D);
}

HRESULT CPreviewCtrl::get_Language(BSTR* result) {
    return ToBstr(language_, result);
}

HRESULT CPreviewCtrl::put_Language(BSTR value) {
    // Exactly two characters are asked for. Null is an error here and not an empty text, so the
    // language cannot be cleared by a put.
    if (!value || SysStringLen(value) != 2) return ReportLanguageError();
    std::string language = FromBstr(value);
    // Case does not count as a change: "de" over a stored "DE" does nothing. A new language is
    // stored in capitals, so "fr" reads back as "FR".
    if (Lower(language) == Lower(language_)) return S_OK;
    for (char& c : language)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    language_ = language;
    Notify(kLanguage);
    // Saved like every other property that changed.
    MarkDirty();
    return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Display

HRESULT CPreviewCtrl::get_DisplayMode(wq5DisplayMode* result) {
    return Give(result, displayMode_);
}

HRESULT CPreviewCtrl::put_DisplayMode(wq5DisplayMode value) {
    // Bits 8 to 15 are dropped before the comparison, so 0x1205 and 5 are the same mode, and the
    // getter returns the masked value.
    const LONG mode = static_cast<LONG>(value) & ~0xFF00;
    if (mode == displayMode_) return S_OK;
    displayMode_ = mode;
    // renderMode_ is derived from the mode and has to be renewed with it.
    renderMode_ = RenderModeWord(mode);
    const bool transparent = (mode & wq5DispFlagAlltrans) != 0;
    // The materials are touched only when the transparency flag flips. Going from one transparent
    // mode to another leaves them as they are.
    if (transparent != allTransparent_) {
        allTransparent_ = transparent;
        if (transparent)
            MakeAllTransparent();
        else
            RestoreSavedMaterials();
    }
    Notify(kDisplayMode);
    MarkDirty();
    Redraw();
    return S_OK;
}

HRESULT CPreviewCtrl::get_ButtonVREnabled(VARIANT_BOOL* result) {
    return Give(result, Bool(buttonVR_));
}
HRESULT CPreviewCtrl::put_ButtonVREnabled(VARIANT_BOOL value) {
    return PutFlag(buttonVR_, value, kButtonVREnabled, false, false);
}

HRESULT CPreviewCtrl::get_LoadObjectMenuEnabled(VARIANT_BOOL* result) {
    return Give(result, Bool(loadObjectMenu_));
}
HRESULT CPreviewCtrl::put_LoadObjectMenuEnabled(VARIANT_BOOL value) {
    // Stored without notification or dirty mark, like the popup menu and local save flags below.
    loadObjectMenu_ = value != 0;
    return S_OK;
}
HRESULT CPreviewCtrl::get_PopupMenuEnabled(VARIANT_BOOL* result) {
    return Give(result, Bool(popupMenu_));
}
HRESULT CPreviewCtrl::put_PopupMenuEnabled(VARIANT_BOOL value) {
    popupMenu_ = value != 0;
    return S_OK;
}
HRESULT CPreviewCtrl::get_LocalSaveAllowed(VARIANT_BOOL* result) {
    return Give(result, Bool(localSave_));
}
HRESULT CPreviewCtrl::put_LocalSaveAllowed(VARIANT_BOOL value) {
    localSave_ = value != 0;
    return S_OK;
}

HRESULT CPreviewCtrl::get_HideControls(VARIANT_BOOL* result) {
    return Give(result, Bool(hideControls_));
}
HRESULT CPreviewCtrl::put_HideControls(VARIANT_BOOL value) {
    // The flag has to be set before RelayOut, which arranges the window anew. RelayOut and the
    // update of the animation controls run even when the value did not change.
    const HRESULT put = PutFlag(hideControls_, value, kHideControls, true, true);
    RelayOut();
    // Controls shown again show the state of the animation, not the disabled state they were
    // made in.
    SyncAnimationControls();
    return put;
}
HRESULT CPreviewCtrl::get_HideScrollBars(VARIANT_BOOL* result) {
    return Give(result, Bool(hideScrollBars_));
}
HRESULT CPreviewCtrl::put_HideScrollBars(VARIANT_BOOL value) {
    const HRESULT put = PutFlag(hideScrollBars_, value, kHideScrollBars, true, true);
    RelayOut();
    return put;
}

HRESULT CPreviewCtrl::get_SaveFilesWithDocument(VARIANT_BOOL* result) {
    return Give(result, Bool(saveFilesWithDocument_));
}
HRESULT CPreviewCtrl::put_SaveFilesWithDocument(VARIANT_BOOL value) {
    return PutFlag(saveFilesWithDocument_, value, kSaveFilesWithDocument, true, false);
}

HRESULT CPreviewCtrl::get_TooltipTimeout(LONG* result) {
    return Give(result, tooltipTimeout_);
}
HRESULT CPreviewCtrl::put_TooltipTimeout(LONG value) {
    return PutNumber(tooltipTimeout_, value, kTooltipTimeout);
}

HRESULT CPreviewCtrl::get_Filter(VARIANT_BOOL* result) {
    return Give(result, Bool(antialiasing_));
}
HRESULT CPreviewCtrl::put_Filter(VARIANT_BOOL value) {
    const bool on = value != 0;
    if (on == antialiasing_) return S_OK;
    // The count under the old setting is taken before the flag changes, so the notice gets both.
    // With a request of 0, turning the filter on goes from 0 to 9; with a request of 4 both counts
    // are 4.
    const LONG samples = EffectiveSampleCount(Globals().multiSampleRequest, antialiasing_);
    antialiasing_ = on;
    ShowSmoothingNotice(samples, EffectiveSampleCount(Globals().multiSampleRequest, antialiasing_),
                        !HasWindow());
    // Without a window the flag is stored silently, as with the background colour.
    if (HasWindow()) {
        Redraw();
        Notify(kFilter);
        MarkDirty();
    }
    return S_OK;
}

HRESULT CPreviewCtrl::get_FlatTexturePath(VARIANT_BOOL* result) {
    return Give(result, Bool(flatTexturePath_));
}
HRESULT CPreviewCtrl::put_FlatTexturePath(VARIANT_BOOL value) {
    return PutFlag(flatTexturePath_, value, kFlatTexturePath, false, false);
}
HRESULT CPreviewCtrl::get_AnimateOnClick(VARIANT_BOOL* result) {
    return Give(result, Bool(animateOnClick_));
}
HRESULT CPreviewCtrl::put_AnimateOnClick(VARIANT_BOOL value) {
    return PutFlag(animateOnClick_, value, kAnimateOnClick, false, false);
}
HRESULT CPreviewCtrl::get_IncrementalDisplay(VARIANT_BOOL* result) {
    return Give(result, Bool(incrementalDisplay_));
}
HRESULT CPreviewCtrl::put_IncrementalDisplay(VARIANT_BOOL value) {
    return PutFlag(incrementalDisplay_, value, kIncrementalDisplay, false, false);
}
HRESULT CPreviewCtrl::get_PreviewMode(LONG* result) {
    return Give(result, previewMode_);
}
HRESULT CPreviewCtrl::put_PreviewMode(LONG value) {
    return PutNumber(previewMode_, value, kPreviewMode);
}
HRESULT CPreviewCtrl::get_EnabledMenus(LONG* result) {
    return Give(result, enabledMenus_);
}
HRESULT CPreviewCtrl::put_EnabledMenus(LONG value) {
    return PutNumber(enabledMenus_, value, kEnabledMenus);
}
HRESULT CPreviewCtrl::get_DelayBeforeLoad(LONG* result) {
    return Give(result, delayBeforeLoad_);
}
HRESULT CPreviewCtrl::put_DelayBeforeLoad(LONG value) {
    return PutNumber(delayBeforeLoad_, value, kDelayBeforeLoad);
}
HRESULT CPreviewCtrl::get_DelayAfterPreview(LONG* result) {
    return Give(result, delayAfterPreview_);
}
HRESULT CPreviewCtrl::put_DelayAfterPreview(LONG value) {
    return PutNumber(delayAfterPreview_, value, kDelayAfterPreview);
}

HRESULT CPreviewCtrl::get_HasThumbnail(VARIANT_BOOL* result) {
    return Give(result, Bool(hasThumbnail_));
}

HRESULT CPreviewCtrl::get_Walkthrough(VARIANT_BOOL* result) {
    return Give(result, Bool(walkthrough_));
}
HRESULT CPreviewCtrl::put_Walkthrough(VARIANT_BOOL value) {
    return PutFlag(walkthrough_, value, kWalkthrough, false, HasWindow());
}

HRESULT CPreviewCtrl::get_BackPicMode(wq5BackPicModes* result) {
    return Give(result, backPicMode_);
}
HRESULT CPreviewCtrl::put_BackPicMode(wq5BackPicModes value) {
    // Taken without comparison or range check, so putting the present mode also marks the control
    // dirty, notifies and repaints.
    backPicMode_ = value;
    MarkDirty();
    Notify(kBackPicMode);
    Redraw();
    return S_OK;
}

HRESULT CPreviewCtrl::get_BackPicOffsetX(LONG* result) {
    return Give(result, backPicOffsetX_);
}
HRESULT CPreviewCtrl::put_BackPicOffsetX(LONG value) {
    return PutOffset(backPicOffsetX_, value, kBackPicOffsetX);
}
HRESULT CPreviewCtrl::get_BackPicOffsetY(LONG* result) {
    return Give(result, backPicOffsetY_);
}
HRESULT CPreviewCtrl::put_BackPicOffsetY(LONG value) {
    return PutOffset(backPicOffsetY_, value, kBackPicOffsetY);
}

// The background is rebuilt with its picture (background work); the offsets are stored.
HRESULT CPreviewCtrl::PutOffset(LONG& stored, LONG value, DISPID dispid) {
    if (value == stored) return S_OK;
    stored = value;
    MarkDirty();
    Notify(dispid);
    Redraw();
    return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Spinning

HRESULT CPreviewCtrl::get_KeepSpinning(VARIANT_BOOL* result) {
    return Give(result, Bool(keepSpinning_));
}
HRESULT CPreviewCtrl::put_KeepSpinning(VARIANT_BOOL value) {
    keepSpinning_ = value != 0;
    // Switching off also clears both speeds, so switching on again does not bring the old spin
    // back; a speed has to be put anew. Switching on alone leaves the speeds as they are.
    if (!keepSpinning_) spinPhi_ = spinPsi_ = 0;
    Notify(kKeepSpinning);
    return S_OK;
}

HRESULT CPreviewCtrl::get_SpinPhi(FLOAT* result) {
    return Give(result, Degrees(spinPhi_));
}
HRESULT CPreviewCtrl::get_SpinPsi(FLOAT* result) {
    return Give(result, Degrees(spinPsi_));
}

HRESULT CPreviewCtrl::PutSpin(float& speed, float degreesPerSecond, DISPID dispid) {
    // Speeds cross the interface in degrees per second and are kept in radians, normalised, so the
    // getter may not return exactly the number put.
    speed = NormaliseSpinSpeed(Radians(degreesPerSecond));
    // Both axes share this one start tick, so both reference angles are taken anew even though
    // only one speed changes. The getters are used because they also answer before there is a
    // view.
    spinStartTick_ = Now();
    float phi = 0, psi = 0;
    get_Phi(&phi);
    get_Psi(&psi);
    spinReferencePhi_ = Radians(phi), spinReferencePsi_ = Radians(psi);
    // The limit is about 0.006 degrees per second. A speed above it, in either direction, turns
    // spinning on; a smaller one does not turn it off, as the other axis may still move.
    if (std::fabs(speed) > 1e-4f) keepSpinning_ = true;
    Notify(dispid);
    RequestViewChange();
    return S_OK;
}

HRESULT CPreviewCtrl::put_SpinPhi(FLOAT value) {
    return PutSpin(spinPhi_, value, kSpinPhi);
}
HRESULT CPreviewCtrl::put_SpinPsi(FLOAT value) {
    return PutSpin(spinPsi_, value, kSpinPsi);
}

// ---------------------------------------------------------------------------------------------
// The view

HRESULT CPreviewCtrl::get_Phi(FLOAT* result) {
    // The pending record comes first, so a script reads back what it put before the view existed.
    // Without a record and a view the default is given. The other view getters choose in the same
    // order.
    if (!result) return E_POINTER;
    *result = pending_ ? pending_->phi : viewExists_ ? view_.Phi() : 225.0f;
    return S_OK;
}

HRESULT CPreviewCtrl::get_Psi(FLOAT* result) {
    if (!result) return E_POINTER;
    *result = pending_ ? pending_->psi : viewExists_ ? view_.Psi() : 30.0f;
    return S_OK;
}

// Both angles are always set together, the unchanged one being passed through by the caller.
// dispid tells which of them was put, and only that axis gets a new spin reference, in radians.
HRESULT CPreviewCtrl::PutAngles(float phi, float psi, DISPID dispid) {
    view_.SetAnglesDegrees(phi, psi);
    const float angle = Radians(dispid == kPhi ? phi : psi);
    if (dispid == kPhi)
        spinReferencePhi_ = angle;
    else
        spinReferencePsi_ = angle;
    spinStartTick_ = 0;
    Notify(dispid);
    viewChanged_ = true;
    ReleaseLights(); // the rig follows the camera

    MarkDirty();
    Redraw();
    return S_OK;
}

HRESULT CPreviewCtrl::put_Phi(FLOAT value) {
    // Before there is a view the angle is only recorded, without notification or limits;
    // CreateView applies it later.
    if (!viewExists_) {
        PendingRecord().phi = value;
        return S_OK;
    }
    if (value == view_.Phi()) return S_OK;
    return PutAngles(value, view_.Psi(), kPhi);
}

HRESULT CPreviewCtrl::put_Psi(FLOAT value) {
    if (!viewExists_) {
        PendingRecord().psi = value;
        return S_OK;
    }
    if (value == view_.Psi()) return S_OK;
    return PutAngles(view_.Phi(), value, kPsi);
}

HRESULT CPreviewCtrl::get_Zoom(FLOAT* result) {
    if (!result) return E_POINTER;
    *result = pending_ ? pending_->zoom : viewExists_ ? view_.Zoom() : 1.0f;
    return S_OK;
}

HRESULT CPreviewCtrl::put_Zoom(FLOAT value) {
    // Cleared before the value is checked, so even a zoom that is then ignored ends the explicit
    // viewing.
    explicitViewing_ = false;
    float zoom = 1.0f;
    // A value ClampZoom refuses is ignored with S_OK; otherwise the adjusted zoom is used from
    // here on. The pending record therefore holds an adjusted zoom, while angles and pan are
    // recorded as put.
    if (!ClampZoom(value, &zoom)) return S_OK;
    if (!viewExists_) {
        PendingRecord().zoom = zoom;
        return S_OK;
    }
    if (zoom == view_.Zoom()) return S_OK;
    if (!view_.SetZoom(zoom)) return E_INVALIDARG;
    viewChanged_ = true;
    Notify(kZoom);
    MarkDirty();
    Redraw();
    return S_OK;
}

HRESULT CPreviewCtrl::get_PanX(FLOAT* result) {
    if (!result) return E_POINTER;
    *result = pending_ ? pending_->panX : viewExists_ ? view_.PanX() : 0.0f;
    return S_OK;
}

HRESULT CPreviewCtrl::get_PanY(FLOAT* result) {
    if (!result) return E_POINTER;
    *result = pending_ ? pending_->panY : viewExists_ ? view_.PanY() : 0.0f;
    return S_OK;
}

HRESULT CPreviewCtrl::put_PanX(FLOAT value) {
    // Panning, unlike zooming, neither notifies nor marks the control dirty, and it asks for a
    // repaint even when the value is the same.
    explicitViewing_ = false;
    if (!viewExists_) {
        PendingRecord().panX = value;
        return S_OK;
    }
    if (view_.PanX() != value) view_.SetPanX(value);
    viewChanged_ = true;
    Redraw();
    return S_OK;
}

HRESULT CPreviewCtrl::put_PanY(FLOAT value) {
    explicitViewing_ = false;
    if (!viewExists_) {
        PendingRecord().panY = value;
        return S_OK;
    }
    if (view_.PanY() != value) view_.SetPanY(value);
    viewChanged_ = true;
    Redraw();
    return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Animation

HRESULT CPreviewCtrl::get_ObjectHasAnimation(VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    // Start-up has to succeed before the animation state is read. On failure the result is left
    // unwritten.
    if (!StartUp()) return E_FAIL;
    *result = Bool(hasAnimation_);
    return S_OK;
}

HRESULT CPreviewCtrl::get_CurrentTime(FLOAT* result) {
    if (!result) return E_POINTER;
    if (!StartUp()) return E_FAIL;
    // With a table, a current index that names no entry is an error. Without one, having no
    // animated object is an ordinary state and reads as time 0.
    if (objects_.Count() > 0) {
        const AnimationState* state = CurrentAnimation();
        if (!state) return E_FAIL;
        *result = state->currentTime;
        return S_OK;
    }
    const AnimationState* state = CurrentAnimation();
    *result = state ? state->currentTime : 0.0f;
    return S_OK;
}

HRESULT CPreviewCtrl::put_CurrentTime(FLOAT value) {
    if (!StartUp()) return E_FAIL;
    AnimationState* state = CurrentAnimation();
    if (!state) return E_FAIL;
    // Moves the start tick so that the clock, counted from it at the present speed, arrives at
    // value right now. With start time 0 and speed 2, putting 3 gives 1500 ms, so the tick becomes
    // now minus 1500. The added 0.5 rounds to the nearest millisecond. A state with all three
    // fields zero has no running clock to move and only gets its time.
    if (state->startTick != 0 || state->currentTime != 0 || state->startTime != 0) {
        const double elapsed = (static_cast<double>(value) - state->startTime) / state->speed * 1000.0 + 0.5;
        // A time before the start time gives a negative result, which is raised to 0 so that the
        // clock starts now. The upper limit is the largest 32-bit value, since converting a double
        // beyond it would be undefined. The unsigned subtraction may wrap round, which a later
        // difference of ticks undoes.
        state->startTick = Now() - static_cast<uint32_t>(std::clamp(elapsed, 0.0, 4294967295.0));
    }
    state->currentTime = value;
    UpdateAnimationSlider();
    if (drawingSuspended_ == 0) Redraw();
    return S_OK;
}

HRESULT CPreviewCtrl::get_AnimSpeed(FLOAT* result) {
    if (!result) return E_POINTER;
    if (!StartUp()) return E_FAIL;
    // The speed belongs to the current table entry alone; the first animated part drawn is not
    // consulted here. Without a current entry the getter gives 0, while the put fails.
    const ObjectEntry* entry = objects_.Find(objects_.current);
    *result = entry ? entry->animation.speed : 0.0f;
    return S_OK;
}

HRESULT CPreviewCtrl::put_AnimSpeed(FLOAT value) {
    if (!StartUp()) return E_FAIL;
    ObjectEntry* entry = objects_.Find(objects_.current);
    if (!entry) return E_FAIL;
    AnimationState& state = entry->animation;
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // speeds. put_CurrentTime divides by the speed and relies on this.
    if (value == state.speed || !(value > 0)) return S_OK;
    if (state.currentTime == 0) {
        state.speed = value;
    } else {
        // Keeps the animation where it is when the speed changes. With start time 0 and 2000 ms
        // run at speed 1, the position is 2; at speed 4 put_CurrentTime(2) sets the clock to 500
        // ms, which again gives 2. The new speed must be stored before that call, which divides by
        // it.
        const float elapsed = static_cast<float>(Now() - state.startTick) / 1000.0f;
        const float oldSpeed = state.speed;
        state.speed = value;
        put_CurrentTime(elapsed * oldSpeed + state.startTime);
    }
    if (FreezeCount() == 0) Notify(kAnimSpeed);
    return S_OK;
}

HRESULT CPreviewCtrl::get_AnimPlaying(VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    // Does not start the engine. The test for a negative part must come first, as -1 cast to
    // size_t would be a huge index.
    const int32_t part = FirstAnimatedPart();
    *result = Bool(part >= 0 && PartAnimation(static_cast<size_t>(part))->playing);
    return S_OK;
}

HRESULT CPreviewCtrl::put_AnimPlaying(VARIANT_BOOL value) {
    // Before there is a window the wish is only remembered, so get_AnimPlaying does not show it
    // yet.
    if (!HasWindow()) {
        autoplayRequest_ = value != 0;
        return S_OK;
    }
    // Starting and stopping act on the first animated displayed entry; without one, nothing.
    const int32_t part = FirstAnimatedPart();
    if (part < 0) return S_OK;
    if (value)
        StartPartAnimation(part);
    else
        StopPartAnimation(part);
    return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Sampling

HRESULT CPreviewCtrl::get_MultiSample(LONG* result) {
    // Gives the request as stored, not the number of samples worked out from it. It lives in the
    // globals, so it is the same for every control that shares them.
    return Give(result, Globals().multiSampleRequest);
}

HRESULT CPreviewCtrl::put_MultiSample(LONG value) {
    ControlGlobals& globals = Globals();
    if (value == globals.multiSampleRequest) return S_OK;
    // Noted before the early return below, so the wish stays with this control even when the
    // shared request is not changed. In that case get_MultiSample goes on giving the old number.
    multiSampleWanted_ = value > 1;
    // With several controls the request stays: restarting the engine would pull it from under
    // the others.
    if (globals.gdiplusToken == 0 || __atomic_load_n(&globals.instances, __ATOMIC_SEQ_CST) != 1) return S_OK;
    // Stored before the restart, so the engine comes up with the new request already in place.
    globals.multiSampleRequest = value;
    if (engineUser_ && !noDirect3D_) {
        ExitEngine();
        // The shared count and this control's own flag have to change together, and before
        // EnsureEngineStarted, so that the control is no longer counted as a user when the engine
        // is started again.
        __atomic_sub_fetch(&globals.engineUsers, 1, __ATOMIC_SEQ_CST);
        engineUser_ = false;
        EnsureEngineStarted(false);
    }
    return S_OK;
}

// ---------------------------------------------------------------------------------------------
// The object table

HRESULT CPreviewCtrl::AddObject(BSTR urlOrFile, LONG* result) {
    if (!result) return E_POINTER;
    // Only reserves an entry and notes its address. No load is started, and the entry is not
    // marked visible or wanted as StartPendingLoad does. The index returned is what the other
    // table methods take.
    const int32_t id = objects_.Allocate();
    objects_.Find(id)->url = FromBstr(urlOrFile);
    *result = id;
    return S_OK;
}

HRESULT CPreviewCtrl::DeleteAllObjects() {
    // Entries still being loaded are spared, so the table need not be empty afterwards. The same
    // test decides whether a drag has to end, and that happens before the entry it moves is
    // deleted.
    const auto kept = [this](int32_t id) { return EntryBeingLoaded(id); };
    EndDragOfDeletedEntry(!kept(objects_.dragged));
    objects_.DeleteAll(kept);
    ForgetPressOnDeletedEntry();
    hasAnimation_ = false;
    RecomputeAnimationsRunning();
    UpdateAnimationControls();
    return S_OK;
}

HRESULT CPreviewCtrl::DeleteGroupWithObjects(LONG groupID, VARIANT_BOOL* result) {
    if (!result) return E_POINTER;
    // The deletion reports only whether it worked, not which entries went. The indexes in use are
    // noted first, and those without an entry afterwards are the freed ones.
    std::vector<int32_t> before;
    for (int32_t id = 0; id < objects_.Count(); ++id)
        if (objects_.Find(id)) before.push_back(id);
    // Asked while the table still knows the nesting. The drag ends both when the dragged entry
    // lies in the group and when the dragged entry is a group that holds this one.
    if (const ObjectEntry* group = objects_.Find(groupID); group && group->group) {
        const int32_t moving = objects_.dragged;
        EndDragOfDeletedEntry(objects_.Contains(groupID, moving) || objects_.Contains(moving, groupID));
    }
    // A failed deletion is reported through the result with S_OK, so a script gets false and no
    // exception.
    if (!objects_.DeleteGroupWithObjects(groupID)) {
        *result = VARIANT_FALSE;
        return S_OK;
    }
    // What downloads into a freed entry goes with it, before the index is handed out again.
    for (const int32_t id : before)
        if (!objects_.Find(id)) ForgetEntryDownloads(id);
    ForgetPressOnDeletedEntry();
    RequestViewChange();
    // Worked out anew, since animated objects outside the group may remain.
    hasAnimation_ = FirstAnimatedPart() >= 0;
    RecomputeAnimationsRunning();
    UpdateAnimationControls();
    *result = VARIANT_TRUE;
    return S_OK;
}

// The calls nest: after two calls with false it takes two with true before drawing resumes. A
// surplus true is ignored, so the count never falls below zero. The repaint at zero makes up for
// those that Redraw left out meanwhile.
HRESULT CPreviewCtrl::EnableUpdate(VARIANT_BOOL updateEnabled) {
    if (!updateEnabled)
        ++drawingSuspended_;
    else if (drawingSuspended_ > 0)
        --drawingSuspended_;
    if (drawingSuspended_ == 0) Redraw();
    return S_OK;
}

HRESULT CPreviewCtrl::DisableUserMovements(LONG newMask, LONG* result) {
    // Tested before the mask is replaced, so a call without a place for the old mask changes
    // nothing. The old mask is returned so that the caller can put it back later.
    if (!result) return E_POINTER;
    *result = userMovementMask_;
    userMovementMask_ = newMask;
    return S_OK;
}

HRESULT CPreviewCtrl::DisableEvents(LONG eventMask) {
    // Replaces the whole mask and does not add to it. A caller that wants to keep the events
    // already disabled reads them with GetDisabledEvents first.
    events_.eventMask = eventMask;
    return S_OK;
}

HRESULT CPreviewCtrl::GetDisabledEvents(LONG* result) {
    return Give(result, events_.eventMask);
}

} // namespace player

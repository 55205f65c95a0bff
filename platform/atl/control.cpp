/*
 * Implements the OLE side of a control once, so that a concrete control supplies only its
 * description, drawing, verbs and message handling. A container first gives a site, then either
 * activates the control in place, which creates a window, or has it drawn through Draw or as a
 * metafile. Activation climbs from in-place active to UI active, and deactivation goes down in
 * reverse order. Properties are read and written through the control's own IDispatch for each form
 * of storage. Changes set dirty_ and end in FireViewChange, which repaints the window or tells the
 * container's view sink.
 */
#include "platform/atl/control.h"

#include "platform/atl/classinfo.h"

#include "platform/com/objbase.h"
#include "platform/com/olereg.h"
#include "platform/gdi/metafile.h"
#include "platform/win32/locale.h"

#include <algorithm>

namespace platform::atl {
namespace {

// The new object gets its reference before the old one loses its own, so storing the same pointer
// again cannot destroy it in between. A null value just empties the slot.
template <class I> void Keep(I*& slot, I* value) {
    if (value) value->AddRef();
    if (slot) slot->Release();
    slot = value;
}

// The slot is emptied before Release, because Release may run foreign code that comes back here
// and must not find the old pointer.
template <class I> void Drop(I*& slot) {
    if (slot) {
        I* old = slot;
        slot = nullptr;
        old->Release();
    }
}

// HIMETRIC (0.01 mm) to pixels of a 96 dpi device.
LONG HimetricToPixels(LONG himetric) {
    // Adding 1270, half of 2540, rounds a positive size to the nearest pixel, and long long keeps
    // the product from overflowing. 2540 units, one inch, give 96; 1000 units give 97270 / 2540 =
    // 38.
    return static_cast<LONG>((static_cast<long long>(himetric) * 96 + 1270) / 2540);
}

template <class I> bool Answers(REFIID riid) {
    return com::object_detail::Names<I>(riid);
}

} // namespace

ControlCore::ControlCore(const ControlDescription& description)
    : description_(description), propertyNotify_(Self(), IID_IPropertyNotifySink),
      events_(Self(), *description.events), extent_(description.extent) {
    AddConnectionPoint(&propertyNotify_);
    AddConnectionPoint(&events_);
}

ControlCore::~ControlCore() {
    if (m_hWnd) {
        // DestroyWindow sends messages before it returns, so the window's user data is zeroed
        // first and no longer holds a value while they arrive.
        SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, 0);
        ::DestroyWindow(m_hWnd);
        m_hWnd = nullptr;
    }
    for (IAdviseSink*& sink : adviseSinks_)
        Drop(sink);
    for (IAdviseSink*& sink : dataSinks_)
        Drop(sink);
    Drop(viewSink_);
    Drop(inPlaceSite_);
    Drop(ambient_);
    Drop(site_);
}

// Returns the pointer without adding a reference, so that is left to the caller. Each interface
// needs its own cast, because the bases sit at different addresses within the object; null means
// that none of them matches.
void* ControlCore::FindCoreInterface(REFIID riid) {
    if (Answers<IViewObjectEx>(riid)) return static_cast<IViewObjectEx*>(this);
    if (Answers<IOleInPlaceObject>(riid)) return static_cast<IOleInPlaceObject*>(this);
    if (Answers<IOleInPlaceActiveObject>(riid)) return static_cast<IOleInPlaceActiveObject*>(this);
    if (Answers<IOleControl>(riid)) return static_cast<IOleControl*>(this);
    if (Answers<IOleObject>(riid)) return static_cast<IOleObject*>(this);
    if (Answers<IPersistStreamInit>(riid)) return static_cast<IPersistStreamInit*>(this);
    if (Answers<IPersistStorage>(riid)) return static_cast<IPersistStorage*>(this);
    if (Answers<ISpecifyPropertyPages>(riid)) return static_cast<ISpecifyPropertyPages*>(this);
    if (Answers<IQuickActivate>(riid)) return static_cast<IQuickActivate*>(this);
    if (Answers<IDataObject>(riid)) return static_cast<IDataObject*>(this);
    if (Answers<IProvideClassInfo2>(riid)) return static_cast<IProvideClassInfo2*>(this);
    if (Answers<IConnectionPointContainer>(riid)) return static_cast<IConnectionPointContainer*>(this);
    if (Answers<IPersistPropertyBag>(riid)) return static_cast<IPersistPropertyBag*>(this);
    if (Answers<IObjectSafety>(riid)) return static_cast<IObjectSafety*>(this);
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// IOleObject

HRESULT ControlCore::SetClientSite(IOleClientSite* site) {
    Keep(site_, site);
    // The old ambient dispatch goes before the new site is asked. A site without IDispatch, or a
    // null site, thus leaves ambient_ null, and GetAmbientProperty fails from then on.
    Drop(ambient_);
    if (site) {
        void* dispatch = nullptr;
        // The reference that QueryInterface adds is the one ambient_ holds, so no further AddRef
        // follows.
        if (SUCCEEDED(site->QueryInterface(IID_IDispatch, &dispatch)))
            ambient_ = static_cast<IDispatch*>(dispatch);
    }
    return S_OK;
}

HRESULT ControlCore::GetClientSite(IOleClientSite** out) {
    if (!out) return E_POINTER;
    *out = site_;
    if (site_) site_->AddRef();
    return S_OK;
}

// The order matters: deactivation still needs inPlaceSite_, so that is dropped only afterwards,
// and saving comes before the sinks hear OnClose. OLECLOSE_PROMPTSAVE saves without asking, and
// any option besides the two tested skips the save.
HRESULT ControlCore::Close(DWORD saveOption) {
    if (m_hWnd && site_) site_->OnShowWindow(FALSE);
    InPlaceDeactivate();
    if (dirty_ && site_ && (saveOption == OLECLOSE_SAVEIFDIRTY || saveOption == OLECLOSE_PROMPTSAVE)) {
        site_->SaveObject();
        // The loop walks a copy, since a sink may call Advise during its notification and make the
        // original vector reallocate.
        for (IAdviseSink* sink : std::vector<IAdviseSink*>(adviseSinks_))
            if (sink) sink->OnSave();
    }
    Drop(inPlaceSite_);
    for (IAdviseSink* sink : std::vector<IAdviseSink*>(adviseSinks_))
        if (sink) sink->OnClose();
    return S_OK;
}

HRESULT ControlCore::GetMoniker(DWORD, DWORD, IMoniker** out) {
    if (out) *out = nullptr;
    return E_NOTIMPL;
}

HRESULT ControlCore::GetClipboardData(DWORD, IDataObject** out) {
    if (out) *out = nullptr;
    return E_NOTIMPL;
}

// The site, window and rectangle passed in are ignored; activation works with the site from
// SetClientSite and the rectangle that site reports.
HRESULT ControlCore::DoVerb(LONG verb, LPMSG, IOleClientSite*, LONG, HWND, LPCRECT) {
    switch (verb) {
    case OLEIVERB_PRIMARY:
    case OLEIVERB_SHOW:
    case OLEIVERB_UIACTIVATE:
    case OLEIVERB_INPLACEACTIVATE:
        return InPlaceActivate(verb);
    case OLEIVERB_HIDE:
        UIDeactivate();
        if (m_hWnd) ShowWindow(m_hWnd, SW_HIDE);
        return S_OK;
    case OLEIVERB_DISCARDUNDOSTATE:
        return S_OK;
    case OLEIVERB_PROPERTIES: {
        if (!site_) return E_UNEXPECTED;
        void* control = nullptr;
        if (FAILED(site_->QueryInterface(IID_IOleControlSite, &control))) return E_NOTIMPL;
        const HRESULT hr = static_cast<IOleControlSite*>(control)->ShowPropertyFrame();
        static_cast<IOleControlSite*>(control)->Release();
        return hr;
    }
    default:
        if (verb > 0) {
            const HRESULT hr = OnVerb(verb);
            // OLEOBJ_S_INVALIDVERB is a success code, so it has to be compared by value; a FAILED
            // test would miss it.
            if (hr != OLEOBJ_S_INVALIDVERB) return hr;
            // An unknown verb acts as the primary one and says so.
            const HRESULT activated = InPlaceActivate(OLEIVERB_PRIMARY);
            return FAILED(activated) ? activated : OLEOBJ_S_INVALIDVERB;
        }
        return E_NOTIMPL;
    }
}

// Climbs through the stages in order: find the in-place site, become in-place active, have a
// window, become UI active. A stage already reached is skipped, so a second call on an active
// control mostly just shows the window again.
HRESULT ControlCore::InPlaceActivate(LONG verb) {
    if (!site_) return E_UNEXPECTED;
    if (!inPlaceSite_) {
        void* site = nullptr;
        if (FAILED(site_->QueryInterface(IID_IOleInPlaceSite, &site))) return E_FAIL;
        inPlaceSite_ = static_cast<IOleInPlaceSite*>(site);
    }
    if (!inPlaceActive_) {
        // Compared with S_OK because a container refuses with S_FALSE, which SUCCEEDED would take
        // for consent.
        if (inPlaceSite_->CanInPlaceActivate() != S_OK) {
            Drop(inPlaceSite_);
            return E_FAIL;
        }
        inPlaceActive_ = true;
        inPlaceSite_->OnInPlaceActivate();
    }
    // GetWindowContext may fill these with references of our own, so each way out below has to
    // release them.
    IOleInPlaceFrame* frame = nullptr;
    IOleInPlaceUIWindow* document = nullptr;
    if (!m_hWnd) {
        HWND parent = nullptr;
        RECT clip{};
        OLEINPLACEFRAMEINFO info{};
        info.cb = sizeof info;
        if (FAILED(inPlaceSite_->GetWindow(&parent)) ||
            FAILED(inPlaceSite_->GetWindowContext(&frame, &document, &position_, &clip, &info))) {
            if (frame) frame->Release();
            if (document) document->Release();
            return E_FAIL;
        }
        if (!Create(parent, position_, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN)) {
            if (frame) frame->Release();
            if (document) document->Release();
            return E_FAIL;
        }
    } else {
        ShowWindow(m_hWnd, SW_SHOW);
    }
    HRESULT hr = S_OK;
    // OLEIVERB_INPLACEACTIVATE is left out: it shows the window but takes neither the focus nor
    // the frame's active object.
    const bool wantsUI = verb == OLEIVERB_PRIMARY || verb == OLEIVERB_SHOW || verb == OLEIVERB_UIACTIVATE;
    if (wantsUI && !uiActive_) {
        // The frame is still null if the window existed before this call. The rectangles go into
        // locals here, so position_ keeps its value.
        if (!frame) {
            RECT position{}, clip{};
            OLEINPLACEFRAMEINFO info{};
            info.cb = sizeof info;
            inPlaceSite_->GetWindowContext(&frame, &document, &position, &clip, &info);
        }
        // Set before the callback so that a UIDeactivate made from within OnUIActivate takes
        // effect instead of returning early. The flag is tested again afterwards, which covers
        // both a failed callback and such a deactivation.
        uiActive_ = true;
        hr = inPlaceSite_->OnUIActivate();
        if (FAILED(hr)) uiActive_ = false;
        if (uiActive_) {
            // The focus stays where it is if a child window of the control already has it.
            if (m_hWnd && !IsChild(m_hWnd, GetFocus())) SetFocus(m_hWnd);
            auto* active = static_cast<IOleInPlaceActiveObject*>(this);
            if (frame) frame->SetActiveObject(active, nullptr);
            if (document) document->SetActiveObject(active, nullptr);
        }
    }
    if (frame) frame->Release();
    if (document) document->Release();
    site_->ShowObject();
    return hr;
}

HRESULT ControlCore::EnumVerbs(IEnumOLEVERB** out) {
    return OleRegEnumVerbs(*description_.clsid, out);
}

HRESULT ControlCore::GetUserClassID(CLSID* out) {
    if (!out) return E_POINTER;
    *out = *description_.clsid;
    return S_OK;
}

HRESULT ControlCore::GetUserType(DWORD form, LPOLESTR* out) {
    return OleRegGetUserType(*description_.clsid, form, out);
}

HRESULT ControlCore::SetExtent(DWORD aspect, SIZEL* size) {
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (!size) return E_POINTER;
    // An unchanged size neither marks the control dirty nor repaints it. The window is not resized
    // here; that happens when the container calls SetObjectRects.
    if (size->cx != extent_.cx || size->cy != extent_.cy) {
        extent_ = *size;
        dirty_ = true;
        FireViewChange();
    }
    return S_OK;
}

HRESULT ControlCore::GetExtent(DWORD aspect, SIZEL* size) {
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (!size) return E_POINTER;
    *size = extent_;
    return S_OK;
}

// The cookie is the slot's index plus one, so 0 never names a connection. Unadvise empties a slot
// but does not erase it, which keeps the other cookies valid. After cookies 1, 2 and 3, dropping 2
// makes the next sink get 2 again.
HRESULT ControlCore::Advise(IAdviseSink* sink, DWORD* cookie) {
    if (!sink || !cookie) return E_INVALIDARG;
    auto slot = std::find(adviseSinks_.begin(), adviseSinks_.end(), nullptr);
    if (slot == adviseSinks_.end()) slot = adviseSinks_.insert(adviseSinks_.end(), nullptr);
    sink->AddRef();
    *slot = sink;
    *cookie = static_cast<DWORD>(slot - adviseSinks_.begin()) + 1;
    return S_OK;
}

HRESULT ControlCore::Unadvise(DWORD cookie) {
    if (cookie == 0 || cookie > adviseSinks_.size() || !adviseSinks_[cookie - 1]) return OLE_E_NOCONNECTION;
    Drop(adviseSinks_[cookie - 1]);
    return S_OK;
}

HRESULT ControlCore::EnumAdvise(IEnumSTATDATA** out) {
    if (out) *out = nullptr;
    return E_NOTIMPL;
}

HRESULT ControlCore::GetMiscStatus(DWORD aspect, DWORD* status) {
    if (!status) return E_POINTER;
    return OleRegGetMiscStatus(*description_.clsid, aspect, status);
}

// ---------------------------------------------------------------------------------------------
// In-place objects

HRESULT ControlCore::GetWindow(HWND* out) {
    if (!out) return E_POINTER;
    *out = m_hWnd;
    return m_hWnd ? S_OK : E_FAIL;
}

// The UI state goes first, then the window, and the container is told last. The flag is cleared
// before DestroyWindow, so a call that comes back in during destruction returns at once.
// inPlaceSite_ is kept for the next activation; Close drops it.
HRESULT ControlCore::InPlaceDeactivate() {
    if (!inPlaceActive_) return S_OK;
    UIDeactivate();
    inPlaceActive_ = false;
    if (m_hWnd) DestroyWindow();
    if (inPlaceSite_) inPlaceSite_->OnInPlaceDeactivate();
    return S_OK;
}

HRESULT ControlCore::UIDeactivate() {
    if (!uiActive_) return S_OK;
    // Cleared before the container is called, so a nested UIDeactivate does nothing.
    uiActive_ = false;
    if (inPlaceSite_) {
        IOleInPlaceFrame* frame = nullptr;
        IOleInPlaceUIWindow* document = nullptr;
        RECT position{}, clip{};
        OLEINPLACEFRAMEINFO info{};
        info.cb = sizeof info;
        if (SUCCEEDED(inPlaceSite_->GetWindowContext(&frame, &document, &position, &clip, &info))) {
            // Null takes the control's active object away from document and frame, undoing what
            // InPlaceActivate registered.
            if (document) document->SetActiveObject(nullptr, nullptr);
            if (frame) frame->SetActiveObject(nullptr, nullptr);
        }
        if (frame) frame->Release();
        if (document) document->Release();
        inPlaceSite_->OnUIDeactivate(FALSE);
    }
    return S_OK;
}

HRESULT ControlCore::SetObjectRects(LPCRECT position, LPCRECT) {
    if (!position) return E_POINTER;
    // Remembered even without a window, because Draw falls back on it when no bounds are given.
    // The clip rectangle is not used.
    position_ = *position;
    if (m_hWnd)
        SetWindowPos(m_hWnd, nullptr, position->left, position->top, position->right - position->left,
                     position->bottom - position->top, SWP_NOZORDER | SWP_NOACTIVATE);
    return S_OK;
}

HRESULT ControlCore::TranslateAccelerator(LPMSG) {
    // S_FALSE tells the container that the key was not used here, so it goes on handling the
    // message.
    return S_FALSE;
}

// ---------------------------------------------------------------------------------------------
// IOleControl

HRESULT ControlCore::OnAmbientPropertyChange(DISPID dispid) {
    OnAmbientChanged(dispid);
    return S_OK;
}

// Freezes nest, and a thaw without a matching freeze is ignored so the count cannot drop below
// zero. While it is above zero, PropertyChanged sends no change notice and RequestEdit agrees
// without asking the sinks.
HRESULT ControlCore::FreezeEvents(BOOL freeze) {
    if (freeze)
        ++freezeCount_;
    else if (freezeCount_ > 0)
        --freezeCount_;
    return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Views

HRESULT ControlCore::Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC dc, LPCRECTL bounds, LPCRECTL,
                          ViewContinueProc, ULONG_PTR) {
    if (aspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    if (!dc) return E_INVALIDARG;
    // Null bounds are accepted only while a window exists, since position_ then describes where
    // the control lies.
    RECT rect = position_;
    if (bounds)
        rect = RECT{bounds->left, bounds->top, bounds->right, bounds->bottom};
    else if (!m_hWnd)
        return E_INVALIDARG;
    OnDraw(dc, rect);
    return S_OK;
}

HRESULT ControlCore::SetAdvise(DWORD aspects, DWORD advf, IAdviseSink* sink) {
    // There is a single view sink: a new one replaces the old, and null removes it.
    Keep(viewSink_, sink);
    viewAspects_ = aspects;
    viewAdvf_ = advf;
    return S_OK;
}

HRESULT ControlCore::GetAdvise(DWORD* aspects, DWORD* advf, IAdviseSink** sink) {
    if (aspects) *aspects = viewAspects_;
    if (advf) *advf = viewAdvf_;
    if (sink) {
        *sink = viewSink_;
        if (viewSink_) viewSink_->AddRef();
    }
    return S_OK;
}

HRESULT ControlCore::GetExtent(DWORD aspect, LONG, DVTARGETDEVICE*, LPSIZEL size) {
    return GetExtent(aspect, size);
}

HRESULT ControlCore::GetViewStatus(DWORD* status) {
    if (!status) return E_POINTER;
    *status = ViewStatus();
    return S_OK;
}

HRESULT ControlCore::QueryHitPoint(DWORD aspect, LPCRECT bounds, POINT point, LONG, DWORD* result) {
    if (!result || !bounds) return E_POINTER;
    if (aspect != DVASPECT_CONTENT) return E_FAIL;
    // Left and top belong to the rectangle, right and bottom do not. With a width from 0 to 100, x
    // = 99 is a hit and x = 100 is outside.
    const bool inside = point.x >= bounds->left && point.x < bounds->right && point.y >= bounds->top &&
                        point.y < bounds->bottom;
    *result = inside ? HITRESULT_HIT : HITRESULT_OUTSIDE;
    return S_OK;
}

HRESULT ControlCore::QueryHitRect(DWORD aspect, LPCRECT bounds, LPCRECT location, LONG, DWORD* result) {
    if (!result || !bounds || !location) return E_POINTER;
    if (aspect != DVASPECT_CONTENT) return E_FAIL;
    // The rectangles must share some area. Spans 0 to 10 and 10 to 20 only touch: the larger
    // start, 10, is not below the smaller end, 10, so they do not meet.
    const bool meets = std::max(bounds->left, location->left) < std::min(bounds->right, location->right) &&
                       std::max(bounds->top, location->top) < std::min(bounds->bottom, location->bottom);
    *result = meets ? HITRESULT_HIT : HITRESULT_OUTSIDE;
    return S_OK;
}

HRESULT ControlCore::GetNaturalExtent(DWORD aspect, LONG, DVTARGETDEVICE*, HDC, DVEXTENTINFO* info,
                                      LPSIZEL size) {
    if (!info || !size) return E_POINTER;
    // Only content sizing is answered, with the current extent; the container's proposed size is
    // not consulted.
    if (aspect != DVASPECT_CONTENT || info->dwExtentMode != DVEXTENT_CONTENT) return E_NOTIMPL;
    *size = extent_;
    return S_OK;
}

// ---------------------------------------------------------------------------------------------
// IQuickActivate

HRESULT ControlCore::QuickActivate(QACONTAINER* container, QACONTROL* control) {
    // Does in one call what a container would otherwise do through several interfaces. Both
    // structure sizes are checked before anything is written, so a shorter structure from the
    // caller is not overrun.
    if (!container || !control) return E_POINTER;
    if (container->cbSize < sizeof(QACONTAINER) || control->cbSize < sizeof(QACONTROL)) return E_INVALIDARG;
    SetClientSite(container->pClientSite);
    if (container->pAdviseSink) SetAdvise(DVASPECT_CONTENT, 0, container->pAdviseSink);
    // Zero is the "not connected" value a container sees if it passed no sink.
    control->dwEventCookie = 0;
    control->dwPropNotifyCookie = 0;
    if (container->pPropertyNotifySink)
        propertyNotify_.Advise(container->pPropertyNotifySink, &control->dwPropNotifyCookie);
    if (container->pUnkEventSink) events_.Advise(container->pUnkEventSink, &control->dwEventCookie);
    DWORD misc = 0;
    GetMiscStatus(DVASPECT_CONTENT, &misc);
    control->dwMiscStatus = misc;
    control->dwViewStatus = ViewStatus();
    control->dwPointerActivationPolicy = 0;
    return S_OK;
}

HRESULT ControlCore::SetContentExtent(LPSIZEL size) {
    return SetExtent(DVASPECT_CONTENT, size);
}

HRESULT ControlCore::GetContentExtent(LPSIZEL size) {
    return GetExtent(DVASPECT_CONTENT, size);
}

// ---------------------------------------------------------------------------------------------
// IDataObject

HRESULT ControlCore::QueryGetData(FORMATETC* format) {
    if (!format) return E_POINTER;
    if (format->cfFormat != CF_ENHMETAFILE) return DV_E_FORMATETC;
    if (format->dwAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
    // tymed is a set of bits, so a caller may offer several media as long as the enhanced metafile
    // is among them.
    if (!(format->tymed & TYMED_ENHMF)) return DV_E_TYMED;
    return S_OK;
}

HRESULT ControlCore::GetData(FORMATETC* format, STGMEDIUM* medium) {
    if (!medium) return E_POINTER;
    const HRESULT hr = QueryGetData(format);
    if (FAILED(hr)) return hr;
    // The frame is the extent in 0.01 mm, which is what HIMETRIC is.
    const RECT frame{0, 0, extent_.cx, extent_.cy};
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
    if (!dc) return E_OUTOFMEMORY;
    // The frame is measured in HIMETRIC but OnDraw works in pixels, hence the conversion. An
    // extent of 2540 by 2540 is drawn into 96 by 96 pixels.
    OnDraw(dc, RECT{0, 0, HimetricToPixels(extent_.cx), HimetricToPixels(extent_.cy)});
    HENHMETAFILE metafile = CloseEnhMetaFile(dc);
    if (!metafile) return E_OUTOFMEMORY;
    medium->tymed = TYMED_ENHMF;
    medium->hEnhMetaFile = metafile;
    // A null pUnkForRelease passes ownership of the metafile to the receiver, whose
    // ReleaseStgMedium deletes it.
    medium->pUnkForRelease = nullptr;
    return S_OK;
}

HRESULT ControlCore::GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) {
    if (out) out->ptd = nullptr;
    return E_NOTIMPL;
}

// Uses the same cookie scheme as Advise, on a list of its own. The requested format and flags are
// ignored, as SendOnDataChange announces one fixed format.
HRESULT ControlCore::DAdvise(FORMATETC*, DWORD, IAdviseSink* sink, DWORD* cookie) {
    if (!sink || !cookie) return E_INVALIDARG;
    auto slot = std::find(dataSinks_.begin(), dataSinks_.end(), nullptr);
    if (slot == dataSinks_.end()) slot = dataSinks_.insert(dataSinks_.end(), nullptr);
    sink->AddRef();
    *slot = sink;
    *cookie = static_cast<DWORD>(slot - dataSinks_.begin()) + 1;
    return S_OK;
}

HRESULT ControlCore::DUnadvise(DWORD cookie) {
    if (cookie == 0 || cookie > dataSinks_.size() || !dataSinks_[cookie - 1]) return OLE_E_NOCONNECTION;
    Drop(dataSinks_[cookie - 1]);
    return S_OK;
}

void ControlCore::SendOnDataChange(DWORD) {
    for (IAdviseSink* sink : std::vector<IAdviseSink*>(dataSinks_)) {
        // Slots emptied by DUnadvise stay in the list as null.
        if (!sink) continue;
        FORMATETC format{static_cast<CLIPFORMAT>(CF_ENHMETAFILE), nullptr, DVASPECT_CONTENT, -1, TYMED_ENHMF};
        // The medium is sent empty, so a sink that wants the picture has to fetch it with GetData.
        STGMEDIUM empty{};
        // Holds the sink for the length of its call, in case it unadvises itself there.
        sink->AddRef();
        sink->OnDataChange(&format, &empty);
        sink->Release();
    }
}

// ---------------------------------------------------------------------------------------------
// Persistence

HRESULT ControlCore::GetProperty(const PropertyEntry& entry, VARIANT* value) {
    // Reading goes through the control's own Invoke, so saving sees the same value as any
    // automation client. The caller clears the variant.
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    return ControlDispatch()->Invoke(entry.dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                                     value, nullptr, nullptr);
}

HRESULT ControlCore::PutProperty(const PropertyEntry& entry, const VARIANT& value) {
    VARIANT argument = value; // Invoke does not change its arguments
    // A property put has to name its one argument DISPID_PROPERTYPUT. The copy above is shallow,
    // so ownership of any string or object stays with the caller's variant.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{&argument, &named, 1, 1};
    return ControlDispatch()->Invoke(entry.dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT,
                                     &params, nullptr, nullptr, nullptr);
}

HRESULT ControlCore::GetClassID(CLSID* out) {
    if (!out) return E_POINTER;
    *out = *description_.clsid;
    return S_OK;
}

HRESULT ControlCore::Load(LPSTREAM stream) {
    if (!stream) return E_POINTER;
    // Read into a local so that a failed load leaves extent_ unchanged.
    SIZEL extent = extent_;
    const HRESULT hr =
        ReadPropertyStream(stream, &extent, description_.properties,
                           [this](const PropertyEntry& e, const VARIANT& v) { return PutProperty(e, v); });
    if (FAILED(hr)) return hr;
    extent_ = extent;
    // Has to come after the properties are set, because a setter that calls PropertyChanged marks
    // the control dirty again.
    dirty_ = false;
    FireViewChange();
    return S_OK;
}

HRESULT ControlCore::Save(LPSTREAM stream, BOOL clearDirty) {
    if (!stream) return E_POINTER;
    const HRESULT hr =
        WritePropertyStream(stream, extent_, description_.properties,
                            [this](const PropertyEntry& e, VARIANT* v) { return GetProperty(e, v); });
    // A failed save, or one the caller does not count as the current state, keeps the control
    // dirty.
    if (SUCCEEDED(hr) && clearDirty) dirty_ = false;
    return hr;
}

HRESULT ControlCore::GetSizeMax(ULARGE_INTEGER* size) {
    return PropertyStreamSize(
        description_.properties, [this](const PropertyEntry& e, VARIANT* v) { return GetProperty(e, v); },
        size);
}

HRESULT ControlCore::InitNew() {
    // A fresh control counts as dirty, so Close with OLECLOSE_SAVEIFDIRTY saves it even if nothing
    // was changed.
    dirty_ = true;
    return S_OK;
}

HRESULT ControlCore::InitNew(IStorage* storage) {
    if (!storage) return E_POINTER;
    return InitNew();
}

HRESULT ControlCore::Load(IStorage* storage) {
    if (!storage) return E_POINTER;
    IStream* stream = nullptr;
    // The stream name must match the one Save creates, or stored controls no longer load.
    HRESULT hr = storage->OpenStream(u"Contents", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &stream);
    if (FAILED(hr)) return hr;
    hr = Load(stream);
    stream->Release();
    return hr;
}

HRESULT ControlCore::Save(IStorage* storage, BOOL sameAsLoad) {
    if (!storage) return E_POINTER;
    IStream* stream = nullptr;
    HRESULT hr = storage->CreateStream(u"Contents", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                       &stream);
    if (FAILED(hr)) return hr;
    // sameAsLoad takes the place of clearDirty: writing a copy to another storage leaves the
    // control dirty.
    hr = Save(stream, sameAsLoad);
    stream->Release();
    return hr;
}

HRESULT ControlCore::Load(IPropertyBag* bag, IErrorLog* log) {
    if (!bag) return E_POINTER;
    // Only the listed properties travel through a bag; unlike the stream form, extent_ is neither
    // read nor written. A property that cannot be read or set does not fail the load.
    for (const PropertyEntry& entry : description_.properties) {
        VARIANT value{};
        value.vt = entry.vt; // the bag converts its text to the property's type
        // A missing property keeps its value; one that does not convert was told to the log.
        if (SUCCEEDED(bag->Read(entry.name, &value, log))) PutProperty(entry, value);
        VariantClear(&value);
    }
    dirty_ = false;
    FireViewChange();
    return S_OK;
}

HRESULT ControlCore::Save(IPropertyBag* bag, BOOL clearDirty, BOOL) {
    if (!bag) return E_POINTER;
    for (const PropertyEntry& entry : description_.properties) {
        VARIANT value;
        VariantInit(&value);
        HRESULT hr = GetProperty(entry, &value);
        if (SUCCEEDED(hr)) hr = bag->Write(entry.name, &value);
        VariantClear(&value);
        // Stops at the first failure; entries written before it remain in the bag and dirty_ stays
        // set.
        if (FAILED(hr)) return hr;
    }
    if (clearDirty) dirty_ = false;
    return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Pages, safety, class information

HRESULT ControlCore::GetPages(CAUUID* pages) {
    if (!pages) return E_POINTER;
    // Several properties may share a page, so each page is listed once, in order of first use:
    // pages A, B, A give A, B. Properties without a page are passed over.
    std::vector<GUID> distinct;
    for (const PropertyEntry& entry : description_.properties)
        if (entry.page && std::find(distinct.begin(), distinct.end(), *entry.page) == distinct.end())
            distinct.push_back(*entry.page);
    pages->cElems = 0;
    pages->pElems = nullptr;
    if (distinct.empty()) return S_OK;
    // COM's task allocator is required because the caller frees the array with CoTaskMemFree.
    auto* elems = static_cast<GUID*>(CoTaskMemAlloc(distinct.size() * sizeof(GUID)));
    if (!elems) return E_OUTOFMEMORY;
    std::copy(distinct.begin(), distinct.end(), elems);
    pages->cElems = static_cast<ULONG>(distinct.size());
    pages->pElems = elems;
    return S_OK;
}

HRESULT ControlCore::GetInterfaceSafetyOptions(REFIID riid, DWORD* supported, DWORD* enabled) {
    if (!supported || !enabled) return E_POINTER;
    // The query only finds out whether the object has the interface, and its reference is returned
    // at once. The options themselves are kept in one safety_ value for the whole object, not per
    // interface.
    void* probe = nullptr;
    const HRESULT hr = Self()->QueryInterface(riid, &probe);
    if (FAILED(hr)) {
        *supported = *enabled = 0;
        return hr;
    }
    static_cast<IUnknown*>(probe)->Release();
    *supported = INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA;
    *enabled = safety_;
    return S_OK;
}

HRESULT ControlCore::SetInterfaceSafetyOptions(REFIID riid, DWORD mask, DWORD enabled) {
    void* probe = nullptr;
    if (FAILED(Self()->QueryInterface(riid, &probe))) return E_NOINTERFACE;
    static_cast<IUnknown*>(probe)->Release();
    constexpr DWORD kKnown = INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA;
    if (mask & ~kKnown) return E_FAIL;
    const HRESULT hr = CanSetSafety(riid, mask, enabled);
    if (FAILED(hr)) return hr;
    // Only bits in the mask change. With safety_ 1, mask 2 and enabled 2 the result is 3; mask 1
    // with enabled 0 then leaves 2.
    safety_ = (enabled & mask) | (safety_ & ~mask);
    return S_OK;
}

HRESULT ControlCore::GetClassInfo(ITypeInfo** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Both tables are dereferenced below, so a control described without either of them has no
    // class information.
    if (!description_.dispatchTable || !description_.eventTable) return E_NOTIMPL;
    return CreateClassInfo(*description_.clsid, *description_.dispatchTable, *description_.eventTable, out);
}

HRESULT ControlCore::GetGUID(DWORD kind, GUID* out) {
    if (!out) return E_POINTER;
    // The only kind answered is the default event interface, the same one events_ was built with.
    if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID) return E_INVALIDARG;
    *out = *description_.events;
    return S_OK;
}

// ---------------------------------------------------------------------------------------------
// What the control's own code calls

void ControlCore::PropertyChanged(DISPID dispid) {
    dirty_ = true;
    // Only this notice is held back by a freeze; the dirty mark and the repaint happen regardless.
    if (freezeCount_ == 0) com::FireOnChanged(propertyNotify_, dispid);
    FireViewChange();
}

bool ControlCore::RequestEdit(DISPID dispid) {
    // A frozen control gets true at once, without any sink being asked.
    return freezeCount_ > 0 || com::FireOnRequestEdit(propertyNotify_, dispid);
}

void ControlCore::FireViewChange() {
    // With a window the control repaints itself through WM_PAINT; without one the container does
    // the drawing and has to be told.
    if (m_hWnd) {
        InvalidateRect(m_hWnd, nullptr, TRUE);
    } else if (viewSink_) {
        IAdviseSink* sink = viewSink_;
        // The sink may call SetAdvise from within OnViewChange and so release viewSink_; the extra
        // reference keeps it alive until the call returns.
        sink->AddRef();
        sink->OnViewChange(DVASPECT_CONTENT, -1);
        sink->Release();
    }
}

void ControlCore::FireEvent(DISPID dispid, std::span<VARIANT> args) {
    // Invoke takes its arguments last first.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    events_.Fire<IDispatch>([&](IDispatch* sink) {
        // Each sink gets a fresh result, which is cleared unread; the call's HRESULT is not looked
        // at either.
        VARIANT result;
        VariantInit(&result);
        sink->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &result, nullptr,
                     nullptr);
        VariantClear(&result);
    });
}

HRESULT ControlCore::GetAmbientProperty(DISPID dispid, VARIANT* value) {
    if (!value) return E_POINTER;
    // Done before the first failure return below, so value then holds a valid empty variant.
    VariantInit(value);
    if (!ambient_) return E_FAIL;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    return ambient_->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, value,
                            nullptr, nullptr);
}

bool ControlCore::AmbientUserMode() {
    VARIANT value;
    // With no answer from the container the control assumes it is running, not being designed.
    // AmbientUIDead falls back to false, so in both cases a silent container gets a working
    // control.
    if (FAILED(GetAmbientProperty(DISPID_AMBIENT_USERMODE, &value))) return true;
    const bool on =
        SUCCEEDED(VariantChangeType(&value, &value, 0, VT_BOOL)) ? value.boolVal != VARIANT_FALSE : true;
    VariantClear(&value);
    return on;
}

bool ControlCore::AmbientUIDead() {
    VARIANT value;
    if (FAILED(GetAmbientProperty(DISPID_AMBIENT_UIDEAD, &value))) return false;
    // A value that does not convert to a boolean also counts as false.
    const bool on =
        SUCCEEDED(VariantChangeType(&value, &value, 0, VT_BOOL)) && value.boolVal != VARIANT_FALSE;
    VariantClear(&value);
    return on;
}

bool ControlCore::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                       LRESULT& result) {
    // The filter comes first and can take any message, WM_PAINT included; whatever neither it nor
    // the paint branch handles goes to OnWindowMessage.
    if (FilterWindowMessage(window, message, wParam, lParam, result)) return true;
    if (message == WM_PAINT) {
        PAINTSTRUCT paint{};
        // BeginPaint and EndPaint run even if there is nothing to draw on, because they validate
        // the update region; otherwise Windows would keep sending WM_PAINT.
        HDC dc = BeginPaint(window, &paint);
        RECT client{};
        GetClientRect(window, &client);
        // OnDraw gets the whole client area, not just the invalid part; the device context clips
        // the rest.
        if (dc) OnDraw(dc, client);
        EndPaint(window, &paint);
        result = 0;
        return true;
    }
    return OnWindowMessage(window, message, wParam, lParam, result);
}

} // namespace platform::atl

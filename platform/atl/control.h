// The control bases: CComControl gives a control the behaviour hosts expect of a control of this
// framework, so that a control only adds its dual interface, its drawing, its property map and its
// events.
//
//     class Viewer final : public platform::atl::CComControl<Viewer, DispatchImpl<Viewer, IViewer, &kTable>>
//     { public:
//         Viewer() : CComControl(kDescription) {}
//         void OnDraw(HDC dc, const RECT& bounds) override;
//         ...
//     };
//
// What the bases do (docs/atl.md):
// - IOleObject: the client site (and its IDispatch for ambient properties), verbs (primary, show,
//   UI-activate and in-place activate activate in place; hide; properties asks the site's
//   IOleControlSite), Close, extents in HIMETRIC for the content aspect, advise sinks, user type,
//   misc status and verbs from the class store.
// - In-place activation with the control's own window only (no windowless negotiation): the site
//   gives its window and the position, the control window is made there as a child and shown;
//   UI activation tells the site and makes the control the frame's active object.
// - IViewObjectEx: Draw of the content aspect through OnDraw, one view advise sink, hit tests
//   against the bounds, the view status of ViewStatus().
// - IOleControl: a freeze count (FreezeEvents adds one for TRUE and takes one for FALSE); while it
//   is above 0 no property-change notification is sent. Ambient property changes reach
//   OnAmbientChanged.
// - IQuickActivate: the site, the view sink, the property-notify and event sinks in one call.
// - IDataObject: GetData of CF_ENHMETAFILE (TYMED_ENHMF): a metafile of OnDraw over the extent.
// - Persistence of the property map (propmap.h) through a stream, the "Contents" stream of a
//   storage and a property bag; the needs-saving flag is the answer of IsDirty.
// - ISpecifyPropertyPages: the distinct pages of the property map, in map order.
// - IObjectSafety: one set of options for every interface the control has (docs/atl.md).
// - IProvideClassInfo2: a coclass of the dual interface and the events interface (classinfo.h),
//   the events interface as the default source.
// - Connection points for IPropertyNotifySink and the events interface; FireEvent calls every
//   event sink's Invoke with the arguments in their natural order.
#pragma once

#include "platform/atl/module.h"
#include "platform/atl/propmap.h"
#include "platform/atl/window.h"
#include "platform/com/connpt.h"
#include "platform/com/control.h"
#include "platform/com/oleembed.h"
#include "platform/com/persist.h"

#include <span>
#include <vector>

namespace platform::atl {

struct ControlDescription {
    const CLSID* clsid;
    const IID* events; // the dispatch interface of its events, its default source
    std::span<const PropertyEntry> properties;
    SIZEL extent; // the initial extent, HIMETRIC
    // The member tables of the dual interface and of the events, for the class information
    // (IProvideClassInfo::GetClassInfo); without them the control has none.
    const com::DispatchTable* dispatchTable = nullptr;
    const com::DispatchTable* eventTable = nullptr;
};

class ControlCore : public IOleObject,
                    public IOleInPlaceObject,
                    public IOleInPlaceActiveObject,
                    public IOleControl,
                    public IViewObjectEx,
                    public IQuickActivate,
                    public IDataObject,
                    public IPersistStreamInit,
                    public IPersistStorage,
                    public IPersistPropertyBag,
                    public ISpecifyPropertyPages,
                    public IObjectSafety,
                    public IProvideClassInfo2,
                    public com::ConnectionPointContainerImpl,
                    public CWindowImpl {
public:
    // IOleObject
    HRESULT STDMETHODCALLTYPE SetClientSite(IOleClientSite* pClientSite) override;
    HRESULT STDMETHODCALLTYPE GetClientSite(IOleClientSite** ppClientSite) override;
    HRESULT STDMETHODCALLTYPE SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Close(DWORD dwSaveOption) override;
    HRESULT STDMETHODCALLTYPE SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** ppmk) override;
    HRESULT STDMETHODCALLTYPE InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetClipboardData(DWORD, IDataObject** ppDataObject) override;
    HRESULT STDMETHODCALLTYPE DoVerb(LONG iVerb, LPMSG lpmsg, IOleClientSite* pActiveSite, LONG lindex,
                                     HWND hwndParent, LPCRECT lprcPosRect) override;
    HRESULT STDMETHODCALLTYPE EnumVerbs(IEnumOLEVERB** ppEnumOleVerb) override;
    HRESULT STDMETHODCALLTYPE Update() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE IsUpToDate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetUserClassID(CLSID* pClsid) override;
    HRESULT STDMETHODCALLTYPE GetUserType(DWORD dwFormOfType, LPOLESTR* pszUserType) override;
    HRESULT STDMETHODCALLTYPE SetExtent(DWORD dwDrawAspect, SIZEL* psizel) override;
    HRESULT STDMETHODCALLTYPE GetExtent(DWORD dwDrawAspect, SIZEL* psizel) override;
    HRESULT STDMETHODCALLTYPE Advise(IAdviseSink* pAdvSink, DWORD* pdwConnection) override;
    HRESULT STDMETHODCALLTYPE Unadvise(DWORD dwConnection) override;
    HRESULT STDMETHODCALLTYPE EnumAdvise(IEnumSTATDATA** ppenumAdvise) override;
    HRESULT STDMETHODCALLTYPE GetMiscStatus(DWORD dwAspect, DWORD* pdwStatus) override;
    HRESULT STDMETHODCALLTYPE SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

    // IOleWindow, IOleInPlaceObject, IOleInPlaceActiveObject
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* phwnd) override;
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE InPlaceDeactivate() override;
    HRESULT STDMETHODCALLTYPE UIDeactivate() override;
    HRESULT STDMETHODCALLTYPE SetObjectRects(LPCRECT lprcPosRect, LPCRECT lprcClipRect) override;
    HRESULT STDMETHODCALLTYPE ReactivateAndUndo() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG lpmsg) override;
    HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }

    // IOleControl
    HRESULT STDMETHODCALLTYPE GetControlInfo(CONTROLINFO*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnMnemonic(MSG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnAmbientPropertyChange(DISPID dispID) override;
    HRESULT STDMETHODCALLTYPE FreezeEvents(BOOL bFreeze) override;

    // IViewObject, IViewObject2, IViewObjectEx
    HRESULT STDMETHODCALLTYPE Draw(DWORD dwDrawAspect, LONG lindex, void* pvAspect, DVTARGETDEVICE* ptd,
                                   HDC hdcTargetDev, HDC hdcDraw, LPCRECTL lprcBounds, LPCRECTL lprcWBounds,
                                   ViewContinueProc pfnContinue, ULONG_PTR dwContinue) override;
    HRESULT STDMETHODCALLTYPE GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Freeze(DWORD, LONG, void*, DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unfreeze(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetAdvise(DWORD aspects, DWORD advf, IAdviseSink* pAdvSink) override;
    HRESULT STDMETHODCALLTYPE GetAdvise(DWORD* pAspects, DWORD* pAdvf, IAdviseSink** ppAdvSink) override;
    HRESULT STDMETHODCALLTYPE GetExtent(DWORD dwDrawAspect, LONG lindex, DVTARGETDEVICE* ptd,
                                        LPSIZEL lpsizel) override;
    HRESULT STDMETHODCALLTYPE GetRect(DWORD, LPRECTL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetViewStatus(DWORD* pdwStatus) override;
    HRESULT STDMETHODCALLTYPE QueryHitPoint(DWORD dwAspect, LPCRECT pRectBounds, POINT ptlLoc,
                                            LONG lCloseHint, DWORD* pHitResult) override;
    HRESULT STDMETHODCALLTYPE QueryHitRect(DWORD dwAspect, LPCRECT pRectBounds, LPCRECT pRectLoc,
                                           LONG lCloseHint, DWORD* pHitResult) override;
    HRESULT STDMETHODCALLTYPE GetNaturalExtent(DWORD dwAspect, LONG lindex, DVTARGETDEVICE* ptd,
                                               HDC hicTargetDev, DVEXTENTINFO* pExtentInfo,
                                               LPSIZEL pSizel) override;

    // IQuickActivate
    HRESULT STDMETHODCALLTYPE QuickActivate(QACONTAINER* pQaContainer, QACONTROL* pQaControl) override;
    HRESULT STDMETHODCALLTYPE SetContentExtent(LPSIZEL pSizel) override;
    HRESULT STDMETHODCALLTYPE GetContentExtent(LPSIZEL pSizel) override;

    // IDataObject
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* pformatetcIn, STGMEDIUM* pmedium) override;
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* pformatetc) override;
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* pformatetcOut) override;
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC* pformatetc, DWORD advf, IAdviseSink* pAdvSink,
                                      DWORD* pdwConnection) override;
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD dwConnection) override;
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

    // IPersist, IPersistStreamInit, IPersistStorage, IPersistPropertyBag
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* pClassID) override;
    HRESULT STDMETHODCALLTYPE IsDirty() override { return dirty_ ? S_OK : S_FALSE; }
    HRESULT STDMETHODCALLTYPE Load(LPSTREAM pStm) override;
    HRESULT STDMETHODCALLTYPE Save(LPSTREAM pStm, BOOL fClearDirty) override;
    HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER* pCbSize) override;
    HRESULT STDMETHODCALLTYPE InitNew() override;
    HRESULT STDMETHODCALLTYPE InitNew(IStorage* pStg) override;
    HRESULT STDMETHODCALLTYPE Load(IStorage* pStg) override;
    HRESULT STDMETHODCALLTYPE Save(IStorage* pStgSave, BOOL fSameAsLoad) override;
    HRESULT STDMETHODCALLTYPE SaveCompleted(IStorage*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE HandsOffStorage() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Load(IPropertyBag* pPropBag, IErrorLog* pErrorLog) override;
    HRESULT STDMETHODCALLTYPE Save(IPropertyBag* pPropBag, BOOL fClearDirty,
                                   BOOL fSaveAllProperties) override;

    // ISpecifyPropertyPages
    HRESULT STDMETHODCALLTYPE GetPages(CAUUID* pPages) override;

    // IObjectSafety
    HRESULT STDMETHODCALLTYPE GetInterfaceSafetyOptions(REFIID riid, DWORD* pdwSupportedOptions,
                                                        DWORD* pdwEnabledOptions) override;
    HRESULT STDMETHODCALLTYPE SetInterfaceSafetyOptions(REFIID riid, DWORD dwOptionSetMask,
                                                        DWORD dwEnabledOptions) override;

    // IProvideClassInfo, IProvideClassInfo2
    HRESULT STDMETHODCALLTYPE GetClassInfo(ITypeInfo** ppTI) override;
    HRESULT STDMETHODCALLTYPE GetGUID(DWORD dwGuidKind, GUID* pGUID) override;

    // The control's state for its own code.
    bool InPlaceActive() const { return inPlaceActive_; }
    bool UIActive() const { return uiActive_; }
    LONG FreezeCount() const { return freezeCount_; }
    SIZEL Extent() const { return extent_; }
    DWORD SafetyOptions() const { return safety_; }
    void SetDirty(bool dirty) { dirty_ = dirty; }

protected:
    explicit ControlCore(const ControlDescription& description);
    ~ControlCore() override;

    // The control's part.
    virtual void OnDraw(HDC dc, const RECT& bounds) = 0;
    virtual IDispatch* ControlDispatch() = 0;
    virtual DWORD ViewStatus() { return VIEWSTATUS_OPAQUE | VIEWSTATUS_SOLIDBKGND; }
    virtual void OnAmbientChanged(DISPID dispid) {}
    // A verb of the control's own (a positive number); OLEOBJ_S_INVALIDVERB when it has none.
    virtual HRESULT OnVerb(LONG verb) { return OLEOBJ_S_INVALIDVERB; }
    // Whether the options may be set for this interface (the control may refuse some).
    virtual HRESULT CanSetSafety(REFIID riid, DWORD mask, DWORD enabled) { return S_OK; }
    // Every message of the control window, before anything else; true ends the dispatch.
    virtual bool FilterWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                     LRESULT& result) {
        return false;
    }
    // Messages of the control window other than WM_PAINT.
    virtual bool OnWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
        return false;
    }

    // After a property changed: needs saving, a property-change notification unless frozen, and
    // the view redrawn.
    void PropertyChanged(DISPID dispid);
    // Whether the sinks let the property change (always while frozen).
    bool RequestEdit(DISPID dispid);
    // Redraws the window, or tells the view sink when there is none.
    void FireViewChange();
    // Tells the data advise sinks that the data changed.
    void SendOnDataChange(DWORD advf = 0);
    // Calls every event sink; args in the event's parameter order.
    void FireEvent(DISPID dispid, std::span<VARIANT> args = {});
    // An ambient property from the site's IDispatch; E_FAIL without one.
    HRESULT GetAmbientProperty(DISPID dispid, VARIANT* value);
    bool AmbientUserMode(); // true when the site does not say
    bool AmbientUIDead();   // false when the site does not say

    com::ConnectionPoint& PropertyNotifyPoint() { return propertyNotify_; }
    com::ConnectionPoint& EventPoint() { return events_; }

    // The interface of the bases that answers riid, without a reference; null for none.
    void* FindCoreInterface(REFIID riid);

private:
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) final;
    HRESULT InPlaceActivate(LONG verb);
    HRESULT GetProperty(const PropertyEntry& entry, VARIANT* value);
    HRESULT PutProperty(const PropertyEntry& entry, const VARIANT& value);
    IUnknown* Self() { return static_cast<IOleObject*>(this); }

    ControlDescription description_;
    com::ConnectionPoint propertyNotify_;
    com::ConnectionPoint events_;
    IOleClientSite* site_ = nullptr;
    IDispatch* ambient_ = nullptr;
    IOleInPlaceSite* inPlaceSite_ = nullptr;
    std::vector<IAdviseSink*> adviseSinks_; // IOleObject::Advise, by cookie - 1
    std::vector<IAdviseSink*> dataSinks_;   // IDataObject::DAdvise, by cookie - 1
    IAdviseSink* viewSink_ = nullptr;
    DWORD viewAspects_ = 0, viewAdvf_ = 0;
    SIZEL extent_;
    RECT position_{};
    LONG freezeCount_ = 0;
    DWORD safety_ = 0;
    bool dirty_ = false;
    bool inPlaceActive_ = false;
    bool uiActive_ = false;
};

// A control of class Derived over its dual interface (a DispatchImpl entry).
template <class Derived, class Dual> class CComControl : public Delegating<ControlCore, Dual> {
    using DualInterface = com::object_detail::InterfaceOf<Dual>;

protected:
    explicit CComControl(const ControlDescription& description)
        : Delegating<ControlCore, Dual>(description) {}

    void* FindInterfacePointer(REFIID riid) override {
        if (com::object_detail::Names<DualInterface>(riid)) return static_cast<DualInterface*>(this);
        return this->FindCoreInterface(riid);
    }
    IUnknown* Identity() override { return static_cast<DualInterface*>(this); }
    IDispatch* ControlDispatch() override { return static_cast<DualInterface*>(this); }
};

} // namespace platform::atl

// Embedding and control interfaces between a control and its host, in their slot order: the
// object and its client site (IOleObject, IOleClientSite, IOleContainer), in-place activation
// (IOleWindow, IOleInPlaceObject, IOleInPlaceActiveObject, IOleInPlaceSite(Ex), IOleInPlaceUIWindow,
// IOleInPlaceFrame), controls (IOleControl, IOleControlSite, IQuickActivate), views (IViewObject,
// IViewObject2, IViewObjectEx), data transfer (IDataObject, IEnumFORMATETC, IEnumSTATDATA,
// IAdviseSink(Ex), ReleaseStgMedium), property pages (ISpecifyPropertyPages, IPropertyPage(2),
// IPropertyPageSite) and the ambient property ids a site answers through IDispatch.
//
// platform/com sits below the window and drawing layers, so the handle and message types these
// interfaces pass (HRGN, HPALETTE, HBITMAP, HENHMETAFILE, HACCEL, MSG, LOGPALETTE) are only named
// here; platform/gdi and platform/user32 define them. Monikers and bind contexts are named as well:
// IMoniker and IBindCtx are declared with the running object table.
#pragma once

#include "platform/com/connpt.h"
#include "platform/com/control.h"
#include "platform/com/olereg.h"
#include "platform/com/storage.h"

// Handle types defined by platform/gdi and platform/user32 (the same types, declared once more).
struct HRGN__;
using HRGN = HRGN__*;
// An incomplete struct per handle kind makes the handles distinct pointer types, so passing an
// HBITMAP where an HPALETTE is wanted does not compile. Repeating an alias in another header is
// legal C++ as long as both name the same type.
struct HPALETTE__;
using HPALETTE = HPALETTE__*;
struct HBITMAP__;
using HBITMAP = HBITMAP__*;
struct HENHMETAFILE__;
using HENHMETAFILE = HENHMETAFILE__*;
struct HACCEL__;
using HACCEL = HACCEL__*;
// The interfaces below pass pointers to this type, for which the incomplete declaration is enough.
// Code that reads a message's fields must include the header that defines it.
struct MSG;
using LPMSG = MSG*;
struct LOGPALETTE;
using OLE_COLOR = DWORD;

// With these incomplete types the compiler cannot see that they derive from IUnknown, so
// converting such a pointer to IUnknown* or calling Release through it needs the full definition.
struct IMoniker;
struct IBindCtx;
struct IFont;
struct IBindHost;
struct IOleUndoManager;

struct POINTL {
    LONG x;
    LONG y;
};
// A separate type from RECT even where the fields agree: IViewObject::Draw takes RECTL bounds
// while the in-place interfaces take RECT, and pointers to the two do not convert implicitly.
struct RECTL {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
using LPRECTL = RECTL*;
using LPCRECTL = const RECTL*;
using SIZEL = SIZE;
using LPSIZEL = SIZEL*;
// The container side of IOleControlSite::TransformCoords. It is floating point because container
// units such as points or inches can be fractional, while the HIMETRIC side is whole numbers in a
// POINTL.
struct POINTF {
    float x;
    float y;
};

using CLIPFORMAT = WORD;
using HMETAFILEPICT = HGLOBAL;
using HOLEMENU = HGLOBAL;
using BORDERWIDTHS = RECT;
using LPBORDERWIDTHS = RECT*;
using LPCBORDERWIDTHS = const RECT*;

// Counted array of GUIDs in task memory (the caller frees pElems).
struct CAUUID {
    // Counts elements, not bytes: three property pages give cElems 3 and a block of 3 * 16 = 48
    // bytes.
    ULONG cElems;
    GUID* pElems;
};

// {00000100-0000-0000-C000-000000000046}
inline constexpr IID IID_IEnumUnknown{
    0x00000100, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {00000103-0000-0000-C000-000000000046}
inline constexpr IID IID_IEnumFORMATETC{
    0x00000103, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {00000105-0000-0000-C000-000000000046}
inline constexpr IID IID_IEnumSTATDATA{
    0x00000105, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {0000010D-0000-0000-C000-000000000046}
inline constexpr IID IID_IViewObject{
    0x0000010D, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {0000010E-0000-0000-C000-000000000046}
inline constexpr IID IID_IDataObject{
    0x0000010E, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {0000010F-0000-0000-C000-000000000046}
inline constexpr IID IID_IAdviseSink{
    0x0000010F, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {00000112-0000-0000-C000-000000000046}
inline constexpr IID IID_IOleObject{
    0x00000112, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {00000113-0000-0000-C000-000000000046}
inline constexpr IID IID_IOleInPlaceObject{
    0x00000113, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {00000114-0000-0000-C000-000000000046}
inline constexpr IID IID_IOleWindow{
    0x00000114, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {00000115-0000-0000-C000-000000000046}
inline constexpr IID IID_IOleInPlaceUIWindow{
    0x00000115, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {00000116-0000-0000-C000-000000000046}
inline constexpr IID IID_IOleInPlaceFrame{
    0x00000116, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {00000117-0000-0000-C000-000000000046}
inline constexpr IID IID_IOleInPlaceActiveObject{
    0x00000117, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {00000118-0000-0000-C000-000000000046}
inline constexpr IID IID_IOleClientSite{
    0x00000118, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {00000119-0000-0000-C000-000000000046}
inline constexpr IID IID_IOleInPlaceSite{
    0x00000119, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {0000011A-0000-0000-C000-000000000046}
inline constexpr IID IID_IParseDisplayName{
    0x0000011A, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {0000011B-0000-0000-C000-000000000046}
inline constexpr IID IID_IOleContainer{
    0x0000011B, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {00000127-0000-0000-C000-000000000046}
inline constexpr IID IID_IViewObject2{
    0x00000127, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {3AF24290-0C96-11CE-A0CF-00AA00600AB8}
inline constexpr IID IID_IAdviseSinkEx{
    0x3AF24290, 0x0C96, 0x11CE, {0xA0, 0xCF, 0x00, 0xAA, 0x00, 0x60, 0x0A, 0xB8}};
// {3AF24292-0C96-11CE-A0CF-00AA00600AB8}
inline constexpr IID IID_IViewObjectEx{
    0x3AF24292, 0x0C96, 0x11CE, {0xA0, 0xCF, 0x00, 0xAA, 0x00, 0x60, 0x0A, 0xB8}};
// {9C2CAD80-3424-11CF-B670-00AA004CD6D8}
inline constexpr IID IID_IOleInPlaceSiteEx{
    0x9C2CAD80, 0x3424, 0x11CF, {0xB6, 0x70, 0x00, 0xAA, 0x00, 0x4C, 0xD6, 0xD8}};
// {B196B288-BAB4-101A-B69C-00AA00341D07}
inline constexpr IID IID_IOleControl{
    0xB196B288, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
// {B196B289-BAB4-101A-B69C-00AA00341D07}
inline constexpr IID IID_IOleControlSite{
    0xB196B289, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
// {B196B28B-BAB4-101A-B69C-00AA00341D07}
inline constexpr IID IID_ISpecifyPropertyPages{
    0xB196B28B, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
// {B196B28D-BAB4-101A-B69C-00AA00341D07}
inline constexpr IID IID_IPropertyPage{
    0xB196B28D, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
// {B196B290-BAB4-101A-B69C-00AA00341D07}
inline constexpr IID IID_IPropertyPageSite{
    0xB196B290, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
// {01E44665-24AC-101B-84ED-08002B2EC713}
inline constexpr IID IID_IPropertyPage2{
    0x01E44665, 0x24AC, 0x101B, {0x84, 0xED, 0x08, 0x00, 0x2B, 0x2E, 0xC7, 0x13}};
// {CF51ED10-62FE-11CF-BF86-00A0C9034836}
inline constexpr IID IID_IQuickActivate{
    0xCF51ED10, 0x62FE, 0x11CF, {0xBF, 0x86, 0x00, 0xA0, 0xC9, 0x03, 0x48, 0x36}};

// ---------------------------------------------------------------------------------------------
// Result codes.
constexpr HRESULT OLE_E_ADVF = static_cast<HRESULT>(0x80040001);
// An HRESULT packs a failure bit, a facility and a code: 0x80040002 is failure, facility 4
// (interface-specific) and code 2. Facility 4 codes take their meaning from the interface that
// returns them. The cast is there because the literal does not fit a signed 32-bit value.
constexpr HRESULT OLE_E_ENUM_NOMORE = static_cast<HRESULT>(0x80040002);
constexpr HRESULT OLE_E_ADVISENOTSUPPORTED = static_cast<HRESULT>(0x80040003);
constexpr HRESULT OLE_E_NOCONNECTION = static_cast<HRESULT>(0x80040004);
constexpr HRESULT OLE_E_NOTRUNNING = static_cast<HRESULT>(0x80040005);
constexpr HRESULT OLE_E_NOCACHE = static_cast<HRESULT>(0x80040006);
constexpr HRESULT OLE_E_BLANK = static_cast<HRESULT>(0x80040007);
constexpr HRESULT OLE_E_CLASSDIFF = static_cast<HRESULT>(0x80040008);
constexpr HRESULT OLE_E_CANT_GETMONIKER = static_cast<HRESULT>(0x80040009);
constexpr HRESULT OLE_E_CANT_BINDTOSOURCE = static_cast<HRESULT>(0x8004000A);
constexpr HRESULT OLE_E_STATIC = static_cast<HRESULT>(0x8004000B);
constexpr HRESULT OLE_E_PROMPTSAVECANCELLED = static_cast<HRESULT>(0x8004000C);
constexpr HRESULT OLE_E_INVALIDRECT = static_cast<HRESULT>(0x8004000D);
constexpr HRESULT OLE_E_WRONGCOMPOBJ = static_cast<HRESULT>(0x8004000E);
constexpr HRESULT OLE_E_INVALIDHWND = static_cast<HRESULT>(0x8004000F);
constexpr HRESULT OLE_E_NOT_INPLACEACTIVE = static_cast<HRESULT>(0x80040010);
constexpr HRESULT OLE_E_CANTCONVERT = static_cast<HRESULT>(0x80040011);
constexpr HRESULT OLE_E_NOSTORAGE = static_cast<HRESULT>(0x80040012);
// The success forms have the top bit clear, so SUCCEEDED accepts them and a caller that cares must
// compare the value. EnumVerbs, for example, may answer OLE_S_USEREG to send the caller to the
// registry for the verbs.
constexpr HRESULT OLE_S_USEREG = static_cast<HRESULT>(0x00040000);
constexpr HRESULT OLE_S_STATIC = static_cast<HRESULT>(0x00040001);
constexpr HRESULT OLE_S_MAC_CLIPFORMAT = static_cast<HRESULT>(0x00040002);
constexpr HRESULT DV_E_FORMATETC = static_cast<HRESULT>(0x80040064);
constexpr HRESULT DV_E_DVTARGETDEVICE = static_cast<HRESULT>(0x80040065);
constexpr HRESULT DV_E_STGMEDIUM = static_cast<HRESULT>(0x80040066);
constexpr HRESULT DV_E_STATDATA = static_cast<HRESULT>(0x80040067);
// This code and the three after it tell which field of a FORMATETC was refused: lindex, tymed,
// cfFormat or dwAspect.
constexpr HRESULT DV_E_LINDEX = static_cast<HRESULT>(0x80040068);
constexpr HRESULT DV_E_TYMED = static_cast<HRESULT>(0x80040069);
constexpr HRESULT DV_E_CLIPFORMAT = static_cast<HRESULT>(0x8004006A);
constexpr HRESULT DV_E_DVASPECT = static_cast<HRESULT>(0x8004006B);
// GetCanonicalFormatEtc's answer when the canonical format is the same as the one passed in, so
// the receiver has nothing further to compare.
constexpr HRESULT DATA_S_SAMEFORMATETC = static_cast<HRESULT>(0x00040130);
constexpr HRESULT VIEW_E_DRAW = static_cast<HRESULT>(0x80040140);
// Shares code 0x140 with VIEW_E_DRAW; the top bit alone tells them apart, so compare the whole
// value and not just the low word.
constexpr HRESULT VIEW_S_ALREADY_FROZEN = static_cast<HRESULT>(0x00040140);
constexpr HRESULT OLEOBJ_E_INVALIDVERB = static_cast<HRESULT>(0x80040181);
// The success form of the invalid verb has code 0x180 while the failure form has 0x181, so
// flipping the top bit does not turn one into the other: 0x00040181 is OLEOBJ_S_CANNOT_DOVERB_NOW.
constexpr HRESULT OLEOBJ_S_INVALIDVERB = static_cast<HRESULT>(0x00040180);
constexpr HRESULT OLEOBJ_S_CANNOT_DOVERB_NOW = static_cast<HRESULT>(0x00040181);
constexpr HRESULT OLEOBJ_S_INVALIDHWND = static_cast<HRESULT>(0x00040182);
constexpr HRESULT INPLACE_E_NOTUNDOABLE = static_cast<HRESULT>(0x800401A0);
constexpr HRESULT INPLACE_E_NOTOOLSPACE = static_cast<HRESULT>(0x800401A1);
constexpr HRESULT INPLACE_S_TRUNCATED = static_cast<HRESULT>(0x000401A0);
// Facility 10 holds control errors, whose low word is a Basic run-time error number, here 5.
constexpr HRESULT CTL_E_ILLEGALFUNCTIONCALL = static_cast<HRESULT>(0x800A0005);

// ---------------------------------------------------------------------------------------------
// Aspects, media, advise flags and directions of data transfer.
constexpr DWORD DVASPECT_CONTENT = 1;
// Aspects are single bits so that IViewObject::SetAdvise can take several at once; content plus
// icon is 1 | 4 = 5. A FORMATETC describes one aspect.
constexpr DWORD DVASPECT_THUMBNAIL = 2;
constexpr DWORD DVASPECT_ICON = 4;
constexpr DWORD DVASPECT_DOCPRINT = 8;
// These two support flicker-free drawing in two passes: opaque parts front to back, each clipped
// out of what follows, then transparent parts back to front.
constexpr DWORD DVASPECT_OPAQUE = 16;
constexpr DWORD DVASPECT_TRANSPARENT = 32;

// A FORMATETC may combine these bits, so TYMED_HGLOBAL | TYMED_ISTREAM = 5 accepts either medium.
// A STGMEDIUM carries exactly one, since its value selects the union member.
constexpr DWORD TYMED_NULL = 0;
constexpr DWORD TYMED_HGLOBAL = 1;
constexpr DWORD TYMED_FILE = 2;
constexpr DWORD TYMED_ISTREAM = 4;
constexpr DWORD TYMED_ISTORAGE = 8;
constexpr DWORD TYMED_GDI = 16;
constexpr DWORD TYMED_MFPICT = 32;
constexpr DWORD TYMED_ENHMF = 64;

constexpr DWORD ADVF_NODATA = 1;
// Combined with ADVF_ONLYONCE (2 | 4 = 6) this asks for one notification at once, after which the
// connection ends by itself.
constexpr DWORD ADVF_PRIMEFIRST = 2;
constexpr DWORD ADVF_ONLYONCE = 4;
constexpr DWORD ADVFCACHE_NOHANDLER = 8;
constexpr DWORD ADVFCACHE_FORCEBUILTIN = 16;
constexpr DWORD ADVFCACHE_ONSAVE = 32;
// Pairs with ADVF_NODATA: the sink gets notifications without data while the source runs, then the
// data itself in a last one as the source shuts down.
constexpr DWORD ADVF_DATAONSTOP = 64;

// Picks which list EnumFormatEtc returns: the formats GetData can supply, or with DATADIR_SET
// those that SetData accepts.
constexpr DWORD DATADIR_GET = 1;
constexpr DWORD DATADIR_SET = 2;

// A target device: offsets into tdData of the driver, device and port names and the device mode.
struct DVTARGETDEVICE {
    DWORD tdSize;
    WORD tdDriverNameOffset;
    WORD tdDeviceNameOffset;
    WORD tdPortNameOffset;
    WORD tdExtDevmodeOffset;
    // Declared with one element but really the start of a variable tail. sizeof and plain
    // assignment miss the names and device mode stored there, so a copy must take tdSize bytes.
    BYTE tdData[1];
};

struct FORMATETC {
    CLIPFORMAT cfFormat;
    DVTARGETDEVICE* ptd; // null: the screen
    DWORD dwAspect;      // DVASPECT_*
    LONG lindex;         // -1: all of it
    DWORD tymed;         // TYMED_* bits the caller accepts
};
using LPFORMATETC = FORMATETC*;

struct IStorage;
// A medium and who releases it: null pUnkForRelease means the receiver owns the data
// (ReleaseStgMedium frees it), else releasing that object frees it.
struct STGMEDIUM {
    // Says which union member is live, and ReleaseStgMedium goes by it. Set it together with the
    // handle, because a mismatch would free the handle as the wrong kind.
    DWORD tymed;
    union {
        HBITMAP hBitmap;
        // Global memory that contains a METAFILEPICT, not a metafile handle itself; the handle
        // sits inside that block.
        HMETAFILEPICT hMetaFilePict;
        HENHMETAFILE hEnhMetaFile;
        HGLOBAL hGlobal;
        LPOLESTR lpszFileName;
        IStream* pstm;
        IStorage* pstg;
    };
    // Copying a STGMEDIUM copies pointers, not data or references. Of two such copies just one may
    // go to ReleaseStgMedium, or the same data is released twice.
    IUnknown* pUnkForRelease;
};
using LPSTGMEDIUM = STGMEDIUM*;

struct IAdviseSink;
struct STATDATA {
    FORMATETC formatetc;
    DWORD advf;
    // An entry obtained from an enumerator carries a reference under the usual COM rule for
    // returned pointers, so the receiver releases the sink.
    IAdviseSink* pAdvSink;
    // The cookie that DAdvise or Advise gave out, to be passed back to DUnadvise or Unadvise on
    // the same object.
    DWORD dwConnection;
};

// Frees what the medium holds and empties it (tymed TYMED_NULL): with pUnkForRelease set, only
// that object is released. Global memory is freed, streams and storages released, a file name's
// file deleted and its text freed; bitmaps and enhanced metafiles go to the deleter platform/gdi
// installs (SetGdiMediumDeleter). A null medium is ignored.
void ReleaseStgMedium(LPSTGMEDIUM pmedium);

namespace platform::com {
// Who frees TYMED_GDI and TYMED_ENHMF media: platform/gdi, which owns those handles, installs it
// when its handle table starts. Without one such media are left alone.
using GdiMediumDeleter = void (*)(DWORD tymed, void* handle);
// A function pointer set at run time lets this lower layer free drawing handles without linking to
// the layer above. Both handle kinds arrive as void*, so the deleter needs the tymed argument to
// choose how to delete them.
void SetGdiMediumDeleter(GdiMediumDeleter deleter);
} // namespace platform::com

// ---------------------------------------------------------------------------------------------
// Slot order: IUnknown (3), Next, Skip, Reset, Clone.
struct IEnumUnknown : IUnknown {
    // Returns S_OK when celt elements were delivered and S_FALSE when fewer were left, so a loop
    // must go by the count. With 5 elements and celt 3 the calls yield 3, then 2 with S_FALSE.
    // pceltFetched may be null when celt is 1. The caller releases the pointers received.
    virtual HRESULT STDMETHODCALLTYPE Next(ULONG celt, IUnknown** rgelt, ULONG* pceltFetched) = 0;
    virtual HRESULT STDMETHODCALLTYPE Skip(ULONG celt) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
    // The copy starts at the current position, not at the beginning, and then advances
    // independently of this enumerator.
    virtual HRESULT STDMETHODCALLTYPE Clone(IEnumUnknown** ppenum) = 0;

protected:
    // Protected, so delete through an interface pointer does not compile and lifetime goes through
    // Release. It is not virtual because a virtual destructor would take vtable slots and break
    // the slot order that callers rely on.
    ~IEnumUnknown() = default;
};
// Ties the interface to its direct base and its id, which the QueryInterface in object.h looks up.
// Naming a more distant base would stop an object from answering for the interface left out.
WQ5_COM_INTERFACE(IEnumUnknown, IUnknown, IID_IEnumUnknown);

// Slot order: IUnknown (3), Next, Skip, Reset, Clone.
struct IEnumFORMATETC : IUnknown {
    // A non-null ptd in a returned element is task memory that the caller frees, in addition to
    // the array it supplied itself.
    virtual HRESULT STDMETHODCALLTYPE Next(ULONG celt, FORMATETC* rgelt, ULONG* pceltFetched) = 0;
    virtual HRESULT STDMETHODCALLTYPE Skip(ULONG celt) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
    virtual HRESULT STDMETHODCALLTYPE Clone(IEnumFORMATETC** ppenum) = 0;

protected:
    ~IEnumFORMATETC() = default;
};
WQ5_COM_INTERFACE(IEnumFORMATETC, IUnknown, IID_IEnumFORMATETC);

// Slot order: IUnknown (3), Next, Skip, Reset, Clone.
struct IEnumSTATDATA : IUnknown {
    // Elements come back holding resources: the receiver releases pAdvSink and frees a non-null
    // formatetc.ptd.
    virtual HRESULT STDMETHODCALLTYPE Next(ULONG celt, STATDATA* rgelt, ULONG* pceltFetched) = 0;
    virtual HRESULT STDMETHODCALLTYPE Skip(ULONG celt) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
    virtual HRESULT STDMETHODCALLTYPE Clone(IEnumSTATDATA** ppenum) = 0;

protected:
    ~IEnumSTATDATA() = default;
};
WQ5_COM_INTERFACE(IEnumSTATDATA, IUnknown, IID_IEnumSTATDATA);

// Slot order: IUnknown (3), OnDataChange, OnViewChange, OnRename, OnSave, OnClose.
struct IAdviseSink : IUnknown {
    // The notifications return nothing, so a source cannot learn that a sink failed. The medium
    // stays the source's property: the sink copies what it wants during the call and does not
    // release it. With ADVF_NODATA the medium is empty.
    virtual void STDMETHODCALLTYPE OnDataChange(FORMATETC* pFormatetc, STGMEDIUM* pStgmed) = 0;
    virtual void STDMETHODCALLTYPE OnViewChange(DWORD dwAspect, LONG lindex) = 0;
    virtual void STDMETHODCALLTYPE OnRename(IMoniker* pmk) = 0;
    virtual void STDMETHODCALLTYPE OnSave() = 0;
    // Tells the holder that the object is leaving the running state, which is the moment to drop
    // connections to it.
    virtual void STDMETHODCALLTYPE OnClose() = 0;

protected:
    ~IAdviseSink() = default;
};
WQ5_COM_INTERFACE(IAdviseSink, IUnknown, IID_IAdviseSink);

// Slot order: IAdviseSink (8), OnViewStatusChange.
struct IAdviseSinkEx : IAdviseSink {
    // Carries VIEWSTATUS_* bits. It lands in slot 8, counting from 0, after IUnknown's 3 and the 5
    // notifications of IAdviseSink.
    virtual void STDMETHODCALLTYPE OnViewStatusChange(DWORD dwViewStatus) = 0;

protected:
    ~IAdviseSinkEx() = default;
};
// The base is IAdviseSink, so an object that lists this interface alone also answers
// IID_IAdviseSink with the same pointer.
WQ5_COM_INTERFACE(IAdviseSinkEx, IAdviseSink, IID_IAdviseSinkEx);

// Slot order: IUnknown (3), GetData, GetDataHere, QueryGetData, GetCanonicalFormatEtc, SetData,
// EnumFormatEtc, DAdvise, DUnadvise, EnumDAdvise.
struct IDataObject : IUnknown {
    // The object allocates the medium and fills in the whole STGMEDIUM; the caller frees it with
    // ReleaseStgMedium. In GetDataHere the caller brings the medium and the object writes into it.
    virtual HRESULT STDMETHODCALLTYPE GetData(FORMATETC* pformatetcIn, STGMEDIUM* pmedium) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC* pformatetc, STGMEDIUM* pmedium) = 0;
    // Checks a format without rendering it, so a drop target can test formats cheaply. S_OK does
    // not guarantee that a later GetData succeeds, for instance when memory runs out.
    virtual HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* pformatetc) = 0;
    // Lets a receiver notice that two requests give the same rendering, such as one for a printer
    // and one for the screen, and fetch the data once.
    virtual HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC* pformatectIn,
                                                            FORMATETC* pformatetcOut) = 0;
    // With fRelease TRUE a successful call hands the medium to the object, which then releases it.
    // With FALSE, or after a failure, the caller still owns it.
    virtual HRESULT STDMETHODCALLTYPE SetData(FORMATETC* pformatetc, STGMEDIUM* pmedium, BOOL fRelease) = 0;
    virtual HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD dwDirection, IEnumFORMATETC** ppenumFormatEtc) = 0;
    // The object keeps a reference to the sink until DUnadvise is called with the cookie, so a
    // sink that holds the object in turn must disconnect to break the cycle.
    virtual HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC* pformatetc, DWORD advf, IAdviseSink* pAdvSink,
                                              DWORD* pdwConnection) = 0;
    virtual HRESULT STDMETHODCALLTYPE DUnadvise(DWORD dwConnection) = 0;
    virtual HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA** ppenumAdvise) = 0;

protected:
    ~IDataObject() = default;
};
WQ5_COM_INTERFACE(IDataObject, IUnknown, IID_IDataObject);
using LPDATAOBJECT = IDataObject*;

// ---------------------------------------------------------------------------------------------
// Verbs, close options, monikers and misc status of IOleObject.
constexpr LONG OLEIVERB_PRIMARY = 0;
// Negative numbers are verbs with a fixed meaning; 0 and up are the object's own, as listed by
// EnumVerbs. Verb 0 is what a double click normally runs.
constexpr LONG OLEIVERB_SHOW = -1;
constexpr LONG OLEIVERB_OPEN = -2;
constexpr LONG OLEIVERB_HIDE = -3;
// Goes further than OLEIVERB_INPLACEACTIVATE: the object also shows its menus and tools and takes
// the keyboard, whereas plain in-place activation just gives it a live window.
constexpr LONG OLEIVERB_UIACTIVATE = -4;
constexpr LONG OLEIVERB_INPLACEACTIVATE = -5;
constexpr LONG OLEIVERB_DISCARDUNDOSTATE = -6;
constexpr LONG OLEIVERB_PROPERTIES = -7;

constexpr DWORD OLEVERBATTRIB_NEVERDIRTIES = 1;
constexpr DWORD OLEVERBATTRIB_ONCONTAINERMENU = 2;

// The close options are alternatives, not bits. When saving is called for, the object asks its
// client site through SaveObject rather than writing to storage on its own.
constexpr DWORD OLECLOSE_SAVEIFDIRTY = 0;
constexpr DWORD OLECLOSE_NOSAVE = 1;
constexpr DWORD OLECLOSE_PROMPTSAVE = 2;

constexpr DWORD OLEWHICHMK_UNKNOWN = 0;
// These select a moniker: the container's, the object's relative to it, or the full one composed
// of both. They are plain choices even though 1 | 2 equals 3.
constexpr DWORD OLEWHICHMK_CONTAINER = 1;
constexpr DWORD OLEWHICHMK_OBJREL = 2;
constexpr DWORD OLEWHICHMK_OBJFULL = 3;

// Says how far GetMoniker may go: report an existing moniker, create one, or drop it. Again plain
// values, so 3 is not a combination of 1 and 2.
constexpr DWORD OLEGETMONIKER_ONLYIFTHERE = 1;
constexpr DWORD OLEGETMONIKER_FORCEASSIGN = 2;
constexpr DWORD OLEGETMONIKER_UNASSIGN = 3;
constexpr DWORD OLEGETMONIKER_TEMPFORUSER = 4;

// Bits that combine into the word returned by GetMiscStatus and in QACONTROL::dwMiscStatus. For
// example 0x1 | 0x80 | 0x100 = 0x181 describes a control that redraws on resize, activates
// inside-out and wants to be active while visible.
constexpr DWORD OLEMISC_RECOMPOSEONRESIZE = 0x1;
constexpr DWORD OLEMISC_ONLYICONIC = 0x2;
constexpr DWORD OLEMISC_INSERTNOTREPLACE = 0x4;
constexpr DWORD OLEMISC_STATIC = 0x8;
constexpr DWORD OLEMISC_CANTLINKINSIDE = 0x10;
constexpr DWORD OLEMISC_CANLINKBYOLE1 = 0x20;
constexpr DWORD OLEMISC_ISLINKOBJECT = 0x40;
constexpr DWORD OLEMISC_INSIDEOUT = 0x80;
// Asks the container to activate the control whenever it is shown, not just on a click, and is
// used together with OLEMISC_INSIDEOUT.
constexpr DWORD OLEMISC_ACTIVATEWHENVISIBLE = 0x100;
constexpr DWORD OLEMISC_RENDERINGISDEVICEINDEPENDENT = 0x200;
constexpr DWORD OLEMISC_INVISIBLEATRUNTIME = 0x400;
constexpr DWORD OLEMISC_ALWAYSRUN = 0x800;
constexpr DWORD OLEMISC_ACTSLIKEBUTTON = 0x1000;
constexpr DWORD OLEMISC_ACTSLIKELABEL = 0x2000;
constexpr DWORD OLEMISC_NOUIACTIVATE = 0x4000;
constexpr DWORD OLEMISC_ALIGNABLE = 0x8000;
constexpr DWORD OLEMISC_SIMPLEFRAME = 0x10000;
// Changes the setup order: the container calls SetClientSite before it loads or initialises the
// control, so the control can already read ambient properties while loading.
constexpr DWORD OLEMISC_SETCLIENTSITEFIRST = 0x20000;
constexpr DWORD OLEMISC_IMEMODE = 0x40000;
constexpr DWORD OLEMISC_IGNOREACTIVATEWHENVISIBLE = 0x80000;
constexpr DWORD OLEMISC_WANTSTOMENUMERGE = 0x100000;
constexpr DWORD OLEMISC_SUPPORTSMULTILEVELUNDO = 0x200000;

// IOleContainer::EnumObjects flags.
constexpr DWORD OLECONTF_EMBEDDINGS = 1;
// The first three bits choose kinds of objects and the last two narrow the result: 1 | 2 | 4 = 7
// lists all three kinds, and adding 16 limits that to running ones.
constexpr DWORD OLECONTF_LINKS = 2;
constexpr DWORD OLECONTF_OTHERS = 4;
constexpr DWORD OLECONTF_ONLYUSER = 8;
constexpr DWORD OLECONTF_ONLYIFRUNNING = 16;

struct IOleContainer;
struct IOleClientSite;

// Slot order: IUnknown (3), ParseDisplayName.
struct IParseDisplayName : IUnknown {
    // pchEaten receives the number of characters consumed, so a caller parsing a compound name
    // knows where the rest begins, or how far parsing got before it failed.
    virtual HRESULT STDMETHODCALLTYPE ParseDisplayName(IBindCtx* pbc, LPOLESTR pszDisplayName,
                                                       ULONG* pchEaten, IMoniker** ppmkOut) = 0;

protected:
    ~IParseDisplayName() = default;
};
WQ5_COM_INTERFACE(IParseDisplayName, IUnknown, IID_IParseDisplayName);

// Slot order: IParseDisplayName (4), EnumObjects, LockContainer.
struct IOleContainer : IParseDisplayName {
    virtual HRESULT STDMETHODCALLTYPE EnumObjects(DWORD grfFlags, IEnumUnknown** ppenum) = 0;
    // Calls with TRUE and FALSE must balance. The lock keeps the container running while one of
    // its embedded objects is in use, even if the user has closed it.
    virtual HRESULT STDMETHODCALLTYPE LockContainer(BOOL fLock) = 0;

protected:
    ~IOleContainer() = default;
};
WQ5_COM_INTERFACE(IOleContainer, IParseDisplayName, IID_IOleContainer);

// Slot order: IUnknown (3), SaveObject, GetMoniker, GetContainer, ShowObject, OnShowWindow,
// RequestNewObjectLayout.
struct IOleClientSite : IUnknown {
    // Called by the object, and the site answers by calling back into that object's persistence
    // interface. The object must therefore be ready to be saved before it makes this call.
    virtual HRESULT STDMETHODCALLTYPE SaveObject() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetMoniker(DWORD dwAssign, DWORD dwWhichMoniker, IMoniker** ppmk) = 0;
    // A site without a container interface fails with a null pointer, so a control must cope
    // without one. On success the control releases the pointer.
    virtual HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** ppContainer) = 0;
    virtual HRESULT STDMETHODCALLTYPE ShowObject() = 0;
    // Concerns the object's own separate window, not in-place display; the container uses it to
    // hatch the object's picture while that window is open.
    virtual HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL fShow) = 0;
    virtual HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() = 0;

protected:
    ~IOleClientSite() = default;
};
WQ5_COM_INTERFACE(IOleClientSite, IUnknown, IID_IOleClientSite);
using LPOLECLIENTSITE = IOleClientSite*;

// Slot order: IUnknown (3), SetClientSite, GetClientSite, SetHostNames, Close, SetMoniker,
// GetMoniker, InitFromData, GetClipboardData, DoVerb, EnumVerbs, Update, IsUpToDate,
// GetUserClassID, GetUserType, SetExtent, GetExtent, Advise, Unadvise, EnumAdvise, GetMiscStatus,
// SetColorScheme.
struct IOleObject : IUnknown {
    // The object holds a reference to its site and the container holds the object. Passing null at
    // shutdown breaks this cycle; without it neither side would reach a count of 0.
    virtual HRESULT STDMETHODCALLTYPE SetClientSite(IOleClientSite* pClientSite) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetClientSite(IOleClientSite** ppClientSite) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetHostNames(LPCOLESTR szContainerApp, LPCOLESTR szContainerObj) = 0;
    virtual HRESULT STDMETHODCALLTYPE Close(DWORD dwSaveOption) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetMoniker(DWORD dwWhichMoniker, IMoniker* pmk) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetMoniker(DWORD dwAssign, DWORD dwWhichMoniker, IMoniker** ppmk) = 0;
    virtual HRESULT STDMETHODCALLTYPE InitFromData(IDataObject* pDataObject, BOOL fCreation,
                                                   DWORD dwReserved) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetClipboardData(DWORD dwReserved, IDataObject** ppDataObject) = 0;
    // The site, parent window and rectangle serve this activation; pActiveSite can differ from the
    // site set by SetClientSite. lpmsg is the message that caused the verb, or null when there was
    // none.
    virtual HRESULT STDMETHODCALLTYPE DoVerb(LONG iVerb, LPMSG lpmsg, IOleClientSite* pActiveSite,
                                             LONG lindex, HWND hwndParent, LPCRECT lprcPosRect) = 0;
    virtual HRESULT STDMETHODCALLTYPE EnumVerbs(IEnumOLEVERB** ppEnumOleVerb) = 0;
    virtual HRESULT STDMETHODCALLTYPE Update() = 0;
    // Answers S_FALSE when the object is out of date. SUCCEEDED is true for that as well, so test
    // against S_OK.
    virtual HRESULT STDMETHODCALLTYPE IsUpToDate() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetUserClassID(CLSID* pClsid) = 0;
    // The returned text is task memory, which the caller frees with CoTaskMemFree.
    virtual HRESULT STDMETHODCALLTYPE GetUserType(DWORD dwFormOfType, LPOLESTR* pszUserType) = 0;
    // Extents are in HIMETRIC units of 0.01 mm, not pixels. One inch is 2540 units, so 96 pixels
    // at 96 dpi are passed as 2540.
    virtual HRESULT STDMETHODCALLTYPE SetExtent(DWORD dwDrawAspect, SIZEL* psizel) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetExtent(DWORD dwDrawAspect, SIZEL* psizel) = 0;
    // Delivers the rename, save and close notifications. Data changes come through
    // IDataObject::DAdvise and view changes through IViewObject::SetAdvise, so a container may
    // need three separate connections.
    virtual HRESULT STDMETHODCALLTYPE Advise(IAdviseSink* pAdvSink, DWORD* pdwConnection) = 0;
    virtual HRESULT STDMETHODCALLTYPE Unadvise(DWORD dwConnection) = 0;
    virtual HRESULT STDMETHODCALLTYPE EnumAdvise(IEnumSTATDATA** ppenumAdvise) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetMiscStatus(DWORD dwAspect, DWORD* pdwStatus) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetColorScheme(LOGPALETTE* pLogpal) = 0;

protected:
    ~IOleObject() = default;
};
WQ5_COM_INTERFACE(IOleObject, IUnknown, IID_IOleObject);
using LPOLEOBJECT = IOleObject*;

// ---------------------------------------------------------------------------------------------
// In-place activation.

// Slot order: IUnknown (3), GetWindow, ContextSensitiveHelp.
struct IOleWindow : IUnknown {
    // Fails for a control that is active without a window, so check the result before using
    // *phwnd.
    virtual HRESULT STDMETHODCALLTYPE GetWindow(HWND* phwnd) = 0;
    virtual HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL fEnterMode) = 0;

protected:
    ~IOleWindow() = default;
};
WQ5_COM_INTERFACE(IOleWindow, IUnknown, IID_IOleWindow);

// Slot order: IOleWindow (5), InPlaceDeactivate, UIDeactivate, SetObjectRects, ReactivateAndUndo.
struct IOleInPlaceObject : IOleWindow {
    // An object that is UI active first leaves that state, then removes its window and tells the
    // site through OnInPlaceDeactivate. UIDeactivate does just the first part and leaves the
    // object in-place active.
    virtual HRESULT STDMETHODCALLTYPE InPlaceDeactivate() = 0;
    virtual HRESULT STDMETHODCALLTYPE UIDeactivate() = 0;
    // Both rectangles are in the parent window's client coordinates, and the object shows where
    // they overlap. Position (0,0,200,100) with clip (0,0,150,100) keeps the layout 200 wide but
    // shows 150 of it.
    virtual HRESULT STDMETHODCALLTYPE SetObjectRects(LPCRECT lprcPosRect, LPCRECT lprcClipRect) = 0;
    virtual HRESULT STDMETHODCALLTYPE ReactivateAndUndo() = 0;

protected:
    ~IOleInPlaceObject() = default;
};
WQ5_COM_INTERFACE(IOleInPlaceObject, IOleWindow, IID_IOleInPlaceObject);

// Declared ahead because two interfaces refer to each other: SetActiveObject below takes this one,
// and its ResizeBorder takes IOleInPlaceUIWindow.
struct IOleInPlaceActiveObject;

// Slot order: IOleWindow (5), GetBorder, RequestBorderSpace, SetBorderSpace, SetActiveObject.
struct IOleInPlaceUIWindow : IOleWindow {
    virtual HRESULT STDMETHODCALLTYPE GetBorder(LPRECT lprectBorder) = 0;
    // Step two of a negotiation: the object reads the area with GetBorder, asks for room here,
    // then claims it with SetBorderSpace. The values are widths along the edges, not coordinates:
    // top 30 with zeros elsewhere asks for a 30-pixel strip along the top.
    virtual HRESULT STDMETHODCALLTYPE RequestBorderSpace(LPCBORDERWIDTHS pborderwidths) = 0;
    // Null and zero widths differ: null means that the object has no tools and the container may
    // keep its own, while four zeros ask for the container's tools to be removed without replacing
    // them.
    virtual HRESULT STDMETHODCALLTYPE SetBorderSpace(LPCBORDERWIDTHS pborderwidths) = 0;
    // Passing null on UI deactivation withdraws the object; otherwise the window would go on
    // holding and calling an object that is no longer active.
    virtual HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject* pActiveObject,
                                                      LPCOLESTR pszObjName) = 0;

protected:
    ~IOleInPlaceUIWindow() = default;
};
WQ5_COM_INTERFACE(IOleInPlaceUIWindow, IOleWindow, IID_IOleInPlaceUIWindow);

// Slot order: IOleWindow (5), TranslateAccelerator, OnFrameWindowActivate, OnDocWindowActivate,
// ResizeBorder, EnableModeless.
struct IOleInPlaceActiveObject : IOleWindow {
    // S_OK means that the key was used and the caller drops the message; S_FALSE means that it
    // should be processed as usual. Both pass SUCCEEDED.
    virtual HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG lpmsg) = 0;
    virtual HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL fActivate) = 0;
    virtual HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL fActivate) = 0;
    // The object reacts by repeating the border negotiation on pUIWindow. fFrameWindow tells
    // whether that is the frame or a document window.
    virtual HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT prcBorder, IOleInPlaceUIWindow* pUIWindow,
                                                   BOOL fFrameWindow) = 0;
    virtual HRESULT STDMETHODCALLTYPE EnableModeless(BOOL fEnable) = 0;

protected:
    ~IOleInPlaceActiveObject() = default;
};
WQ5_COM_INTERFACE(IOleInPlaceActiveObject, IOleWindow, IID_IOleInPlaceActiveObject);

// Widths of the File, Edit, Container, Object, Window and Help menu groups.
struct OLEMENUGROUPWIDTHS {
    // Numbers of menu items, not pixels. The container fills elements 0, 2 and 4 and the object 1,
    // 3 and 5. A container with one item in each of its groups leaves {1, 0, 1, 0, 1, 0}, from
    // which the object works out where to insert its own.
    LONG width[6];
};
using LPOLEMENUGROUPWIDTHS = OLEMENUGROUPWIDTHS*;

// Slot order: IOleInPlaceUIWindow (9), InsertMenus, SetMenu, RemoveMenus, SetStatusText,
// EnableModeless, TranslateAccelerator.
struct IOleInPlaceFrame : IOleInPlaceUIWindow {
    virtual HRESULT STDMETHODCALLTYPE InsertMenus(HMENU hmenuShared, LPOLEMENUGROUPWIDTHS lpMenuWidths) = 0;
    // holemenu is the descriptor built from the group widths, used to route menu commands to the
    // container or the object. Null handles bring back the container's own menu.
    virtual HRESULT STDMETHODCALLTYPE SetMenu(HMENU hmenuShared, HOLEMENU holemenu,
                                              HWND hwndActiveObject) = 0;
    // The container takes its submenus back out of the shared menu. The object calls this before
    // destroying that menu, or the container's submenus would be destroyed with it.
    virtual HRESULT STDMETHODCALLTYPE RemoveMenus(HMENU hmenuShared) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetStatusText(LPCOLESTR pszStatusText) = 0;
    // Brackets a modal dialog: FALSE before showing it and TRUE afterwards, also on error paths,
    // or the frame's modeless windows stay disabled.
    virtual HRESULT STDMETHODCALLTYPE EnableModeless(BOOL fEnable) = 0;
    virtual HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG lpmsg, WORD wID) = 0;

protected:
    ~IOleInPlaceFrame() = default;
};
WQ5_COM_INTERFACE(IOleInPlaceFrame, IOleInPlaceUIWindow, IID_IOleInPlaceFrame);

// Filled in by GetWindowContext so that the object can try a key on the container's accelerators.
// The table still belongs to the container, and the object does not destroy it.
struct OLEINPLACEFRAMEINFO {
    UINT cb; // sizeof(OLEINPLACEFRAMEINFO), set by the caller
    BOOL fMDIApp;
    HWND hwndFrame;
    HACCEL haccel;
    UINT cAccelEntries;
};
using LPOLEINPLACEFRAMEINFO = OLEINPLACEFRAMEINFO*;

// Slot order: IOleWindow (5), CanInPlaceActivate, OnInPlaceActivate, OnUIActivate,
// GetWindowContext, Scroll, OnUIDeactivate, OnInPlaceDeactivate, DiscardUndoState,
// DeactivateAndUndo, OnPosRectChange.
struct IOleInPlaceSite : IOleWindow {
    // The site refuses with S_FALSE, which passes SUCCEEDED. The usual order is this call,
    // OnInPlaceActivate, GetWindowContext and OnUIActivate; leaving runs OnUIDeactivate before
    // OnInPlaceDeactivate.
    virtual HRESULT STDMETHODCALLTYPE CanInPlaceActivate() = 0;
    virtual HRESULT STDMETHODCALLTYPE OnInPlaceActivate() = 0;
    virtual HRESULT STDMETHODCALLTYPE OnUIActivate() = 0;
    // The frame and document pointers carry references that the object releases. A null document
    // pointer means that the document window and the frame window are the same.
    virtual HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** ppFrame,
                                                       IOleInPlaceUIWindow** ppDoc, LPRECT lprcPosRect,
                                                       LPRECT lprcClipRect,
                                                       LPOLEINPLACEFRAMEINFO lpFrameInfo) = 0;
    virtual HRESULT STDMETHODCALLTYPE Scroll(SIZE scrollExtant) = 0;
    // fUndoable TRUE says that the object kept undo state, which lets the container call
    // ReactivateAndUndo. DiscardUndoState is the opposite direction, telling the container that no
    // undo is left.
    virtual HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL fUndoable) = 0;
    virtual HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() = 0;
    virtual HRESULT STDMETHODCALLTYPE DiscardUndoState() = 0;
    virtual HRESULT STDMETHODCALLTYPE DeactivateAndUndo() = 0;
    // A request, not a report: the site decides and answers with SetObjectRects, perhaps with
    // another rectangle, so the object waits for that call before moving its window.
    virtual HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT lprcPosRect) = 0;

protected:
    ~IOleInPlaceSite() = default;
};
WQ5_COM_INTERFACE(IOleInPlaceSite, IOleWindow, IID_IOleInPlaceSite);

// OnInPlaceActivateEx flags.
constexpr DWORD ACTIVATE_WINDOWLESS = 1;

// Slot order: IOleInPlaceSite (15), OnInPlaceActivateEx, OnInPlaceDeactivateEx, RequestUIActivate.
struct IOleInPlaceSiteEx : IOleInPlaceSite {
    // Takes the place of OnInPlaceActivate. *pfNoRedraw returns TRUE when the picture on screen is
    // still right, which spares the control a repaint; ACTIVATE_WINDOWLESS reports activation
    // without a window.
    virtual HRESULT STDMETHODCALLTYPE OnInPlaceActivateEx(BOOL* pfNoRedraw, DWORD dwFlags) = 0;
    virtual HRESULT STDMETHODCALLTYPE OnInPlaceDeactivateEx(BOOL fNoRedraw) = 0;
    virtual HRESULT STDMETHODCALLTYPE RequestUIActivate() = 0;

protected:
    ~IOleInPlaceSiteEx() = default;
};
WQ5_COM_INTERFACE(IOleInPlaceSiteEx, IOleInPlaceSite, IID_IOleInPlaceSiteEx);

// ---------------------------------------------------------------------------------------------
// Controls.

constexpr DWORD CTRLINFO_EATS_RETURN = 1;
// Tells the container not to use Escape for its Cancel button while this control has the focus;
// CTRLINFO_EATS_RETURN does the same for Enter and the default button.
constexpr DWORD CTRLINFO_EATS_ESCAPE = 2;

// The control's mnemonics (an accelerator table it owns) and the keys it keeps for itself.
struct CONTROLINFO {
    ULONG cb; // sizeof(CONTROLINFO), set by the caller
    HACCEL hAccel;
    USHORT cAccel;
    DWORD dwFlags; // CTRLINFO_*
};
using LPCONTROLINFO = CONTROLINFO*;

// Slot order: IUnknown (3), GetControlInfo, OnMnemonic, OnAmbientPropertyChange, FreezeEvents.
struct IOleControl : IUnknown {
    // Containers may cache the answer, so a control whose mnemonics change calls
    // IOleControlSite::OnControlInfoChanged to have it read again.
    virtual HRESULT STDMETHODCALLTYPE GetControlInfo(CONTROLINFO* pCI) = 0;
    virtual HRESULT STDMETHODCALLTYPE OnMnemonic(MSG* pMsg) = 0;
    // Carries just the id; the control fetches the new value from its site's IDispatch.
    // DISPID_UNKNOWN (-1) means that several may have changed and all the cached ones are to be
    // read again.
    virtual HRESULT STDMETHODCALLTYPE OnAmbientPropertyChange(DISPID dispID) = 0;
    // Freezes nest, so events resume after as many FALSE calls as there were TRUE calls.
    virtual HRESULT STDMETHODCALLTYPE FreezeEvents(BOOL bFreeze) = 0;

protected:
    ~IOleControl() = default;
};
WQ5_COM_INTERFACE(IOleControl, IUnknown, IID_IOleControl);

// TransformCoords flags.
constexpr DWORD XFORMCOORDS_POSITION = 0x1;
// One of POSITION or SIZE goes with one direction: a size turned into container units is 0x2 | 0x4
// = 6. They differ because a position depends on the container's origin and axis direction, while
// a size is just scaled.
constexpr DWORD XFORMCOORDS_SIZE = 0x2;
constexpr DWORD XFORMCOORDS_HIMETRICTOCONTAINER = 0x4;
constexpr DWORD XFORMCOORDS_CONTAINERTOHIMETRIC = 0x8;

// Slot order: IUnknown (3), OnControlInfoChanged, LockInPlaceActive, GetExtendedControl,
// TransformCoords, TranslateAccelerator, OnFocus, ShowPropertyFrame.
struct IOleControlSite : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE OnControlInfoChanged() = 0;
    virtual HRESULT STDMETHODCALLTYPE LockInPlaceActive(BOOL fLock) = 0;
    // Gives the container's wrapper around the control, through which container-supplied
    // properties such as a name or position are reached.
    virtual HRESULT STDMETHODCALLTYPE GetExtendedControl(IDispatch** ppDisp) = 0;
    // Both pointers are needed in either direction; the direction flag decides which one is read
    // and which one is written.
    virtual HRESULT STDMETHODCALLTYPE TransformCoords(POINTL* pPtlHimetric, POINTF* pPtfContainer,
                                                      DWORD dwFlags) = 0;
    virtual HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG* pMsg, DWORD grfModifiers) = 0;
    virtual HRESULT STDMETHODCALLTYPE OnFocus(BOOL fGotFocus) = 0;
    // Success means that the container showed the property dialog itself; on failure the control
    // shows its own.
    virtual HRESULT STDMETHODCALLTYPE ShowPropertyFrame() = 0;

protected:
    ~IOleControlSite() = default;
};
WQ5_COM_INTERFACE(IOleControlSite, IUnknown, IID_IOleControlSite);

// QACONTAINER::dwAmbientFlags.
constexpr DWORD QACONTAINER_SHOWHATCHING = 0x1;
constexpr DWORD QACONTAINER_SHOWGRABHANDLES = 0x2;
// The flags carry Boolean ambient properties in one word, matching the DISPID_AMBIENT_* ids of the
// same name. For instance 0x4 | 0x20 = 0x24 stands for user mode with auto-clipping.
constexpr DWORD QACONTAINER_USERMODE = 0x4;
constexpr DWORD QACONTAINER_DISPLAYASDEFAULT = 0x8;
constexpr DWORD QACONTAINER_UIDEAD = 0x10;
constexpr DWORD QACONTAINER_AUTOCLIP = 0x20;
constexpr DWORD QACONTAINER_MESSAGEREFLECT = 0x40;
constexpr DWORD QACONTAINER_SUPPORTSMNEMONICS = 0x80;

// What a container hands a control in one call instead of the separate setup calls.
struct QACONTAINER {
    ULONG cbSize; // sizeof(QACONTAINER), set by the container
    // The interface pointers here are lent for the duration of the call, so a control that keeps
    // one adds its own reference.
    IOleClientSite* pClientSite;
    IAdviseSinkEx* pAdviseSink;
    IPropertyNotifySink* pPropertyNotifySink;
    IUnknown* pUnkEventSink;
    DWORD dwAmbientFlags; // QACONTAINER_*
    OLE_COLOR colorFore;
    OLE_COLOR colorBack;
    IFont* pFont;
    IOleUndoManager* pUndoMgr;
    DWORD dwAppearance;
    LONG lcid;
    HPALETTE hpal;
    IBindHost* pBindHost;
    IOleControlSite* pOleControlSite;
    IServiceProvider* pServiceProvider;
};

// What the control answers: its status bits and the cookies of the sinks it connected.
struct QACONTROL {
    ULONG cbSize; // sizeof(QACONTROL), set by the container
    DWORD dwMiscStatus;
    DWORD dwViewStatus;
    // The container later passes this to the event connection point's Unadvise. A container that
    // receives it does not call Advise for the same sink, or events would arrive twice.
    DWORD dwEventCookie;
    DWORD dwPropNotifyCookie;
    DWORD dwPointerActivationPolicy;
};

// Slot order: IUnknown (3), QuickActivate, SetContentExtent, GetContentExtent.
struct IQuickActivate : IUnknown {
    // Comes before the control is loaded or initialised, since it supplies the site and the
    // ambient values that loading may depend on.
    virtual HRESULT STDMETHODCALLTYPE QuickActivate(QACONTAINER* pQaContainer, QACONTROL* pQaControl) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetContentExtent(LPSIZEL pSizel) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetContentExtent(LPSIZEL pSizel) = 0;

protected:
    ~IQuickActivate() = default;
};
WQ5_COM_INTERFACE(IQuickActivate, IUnknown, IID_IQuickActivate);

// ---------------------------------------------------------------------------------------------
// Views.

// IViewObjectEx::GetViewStatus bits.
constexpr DWORD VIEWSTATUS_OPAQUE = 1;
// Refines VIEWSTATUS_OPAQUE, so a control with a solid background reports 1 | 2 = 3. This lets the
// container skip erasing behind it.
constexpr DWORD VIEWSTATUS_SOLIDBKGND = 2;
constexpr DWORD VIEWSTATUS_DVASPECTOPAQUE = 4;
constexpr DWORD VIEWSTATUS_DVASPECTTRANSPARENT = 8;
constexpr DWORD VIEWSTATUS_SURFACE = 16;
constexpr DWORD VIEWSTATUS_3DSURFACE = 32;

// QueryHitPoint / QueryHitRect answers.
constexpr DWORD HITRESULT_OUTSIDE = 0;
// The answers rise from a miss to a direct hit. HITRESULT_CLOSE depends on the lCloseHint distance
// that the caller passes, which helps in selecting thin or small objects.
constexpr DWORD HITRESULT_TRANSPARENT = 1;
constexpr DWORD HITRESULT_CLOSE = 2;
constexpr DWORD HITRESULT_HIT = 3;

constexpr DWORD DVEXTENT_CONTENT = 0;
// Asks for a size that fits whole items, such as a list box that ends on a full line, whereas
// DVEXTENT_CONTENT asks for the best size for the content near the proposed one.
constexpr DWORD DVEXTENT_INTEGRAL = 1;

struct DVEXTENTINFO {
    ULONG cb;           // sizeof(DVEXTENTINFO)
    DWORD dwExtentMode; // DVEXTENT_*
    SIZEL sizelProposed;
};

// Asked now and then during a long Draw; FALSE stops the drawing (VIEW_E_DRAW).
using ViewContinueProc = BOOL (*)(ULONG_PTR dwContinue);

// Slot order: IUnknown (3), Draw, GetColorSet, Freeze, Unfreeze, SetAdvise, GetAdvise.
struct IViewObject : IUnknown {
    // lprcWBounds is null unless hdcDraw is a metafile, where it gives the window origin and
    // extent. The object leaves the device context as it found it, since the container goes on
    // drawing with it.
    virtual HRESULT STDMETHODCALLTYPE Draw(DWORD dwDrawAspect, LONG lindex, void* pvAspect,
                                           DVTARGETDEVICE* ptd, HDC hdcTargetDev, HDC hdcDraw,
                                           LPCRECTL lprcBounds, LPCRECTL lprcWBounds,
                                           ViewContinueProc pfnContinue, ULONG_PTR dwContinue) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetColorSet(DWORD dwDrawAspect, LONG lindex, void* pvAspect,
                                                  DVTARGETDEVICE* ptd, HDC hicTargetDev,
                                                  LOGPALETTE** ppColorSet) = 0;
    // Until Unfreeze is called with the returned cookie, Draw repeats the same picture, which
    // keeps a view steady over several passes such as printing in bands.
    virtual HRESULT STDMETHODCALLTYPE Freeze(DWORD dwDrawAspect, LONG lindex, void* pvAspect,
                                             DWORD* pdwFreeze) = 0;
    virtual HRESULT STDMETHODCALLTYPE Unfreeze(DWORD dwFreeze) = 0;
    // Has no cookie, because a view holds a single sink: a new call replaces the previous sink,
    // and null removes it.
    virtual HRESULT STDMETHODCALLTYPE SetAdvise(DWORD aspects, DWORD advf, IAdviseSink* pAdvSink) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetAdvise(DWORD* pAspects, DWORD* pAdvf, IAdviseSink** ppAdvSink) = 0;

protected:
    ~IViewObject() = default;
};
WQ5_COM_INTERFACE(IViewObject, IUnknown, IID_IViewObject);

// Slot order: IViewObject (9), GetExtent.
struct IViewObject2 : IViewObject {
    // Can be answered from a cached view without running the object, which IOleObject::GetExtent
    // may require.
    virtual HRESULT STDMETHODCALLTYPE GetExtent(DWORD dwDrawAspect, LONG lindex, DVTARGETDEVICE* ptd,
                                                LPSIZEL lpsizel) = 0;

protected:
    ~IViewObject2() = default;
};
WQ5_COM_INTERFACE(IViewObject2, IViewObject, IID_IViewObject2);

// Slot order: IViewObject2 (10), GetRect, GetViewStatus, QueryHitPoint, QueryHitRect,
// GetNaturalExtent.
struct IViewObjectEx : IViewObject2 {
    virtual HRESULT STDMETHODCALLTYPE GetRect(DWORD dwAspect, LPRECTL pRect) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetViewStatus(DWORD* pdwStatus) = 0;
    // The container asks the object because a shape without a window may not fill its rectangle.
    // pRectBounds and ptlLoc must use the same coordinate system.
    virtual HRESULT STDMETHODCALLTYPE QueryHitPoint(DWORD dwAspect, LPCRECT pRectBounds, POINT ptlLoc,
                                                    LONG lCloseHint, DWORD* pHitResult) = 0;
    virtual HRESULT STDMETHODCALLTYPE QueryHitRect(DWORD dwAspect, LPCRECT pRectBounds, LPCRECT pRectLoc,
                                                   LONG lCloseHint, DWORD* pHitResult) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetNaturalExtent(DWORD dwAspect, LONG lindex, DVTARGETDEVICE* ptd,
                                                       HDC hicTargetDev, DVEXTENTINFO* pExtentInfo,
                                                       LPSIZEL pSizel) = 0;

protected:
    ~IViewObjectEx() = default;
};
WQ5_COM_INTERFACE(IViewObjectEx, IViewObject2, IID_IViewObjectEx);

// ---------------------------------------------------------------------------------------------
// Property pages.

// Slot order: IUnknown (3), GetPages.
struct ISpecifyPropertyPages : IUnknown {
    // The ids are class ids of the pages, in display order. On success the caller frees the pElems
    // array even though it supplied the CAUUID itself.
    virtual HRESULT STDMETHODCALLTYPE GetPages(CAUUID* pPages) = 0;

protected:
    ~ISpecifyPropertyPages() = default;
};
WQ5_COM_INTERFACE(ISpecifyPropertyPages, IUnknown, IID_ISpecifyPropertyPages);

// IPropertyPageSite::OnStatusChange flags.
constexpr DWORD PROPPAGESTATUS_DIRTY = 0x1;
// Asks the frame to have the page validated, which normally means an Apply; PROPPAGESTATUS_DIRTY
// merely makes it refresh the state of its Apply button.
constexpr DWORD PROPPAGESTATUS_VALIDATE = 0x2;
constexpr DWORD PROPPAGESTATUS_CLEAN = 0x4;

// Texts in task memory, freed by the caller of GetPageInfo.
struct PROPPAGEINFO {
    ULONG cb; // sizeof(PROPPAGEINFO)
    LPOLESTR pszTitle;
    // The page's preferred size in pixels; a frame with several pages uses it to make room for the
    // largest.
    SIZE size;
    LPOLESTR pszDocString;
    LPOLESTR pszHelpFile;
    DWORD dwHelpContext;
};

// Slot order: IUnknown (3), OnStatusChange, GetLocaleID, GetPageContainer, TranslateAccelerator.
struct IPropertyPageSite : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE OnStatusChange(DWORD dwFlags) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetLocaleID(LCID* pLocaleID) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPageContainer(IUnknown** ppUnk) = 0;
    // For keys that the page itself did not use, such as Tab leaving its last field, so that the
    // frame can move the focus on.
    virtual HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG* pMsg) = 0;

protected:
    ~IPropertyPageSite() = default;
};
WQ5_COM_INTERFACE(IPropertyPageSite, IUnknown, IID_IPropertyPageSite);

// Slot order: IUnknown (3), SetPageSite, Activate, Deactivate, GetPageInfo, SetObjects, Show,
// Move, IsPageDirty, Apply, Help, TranslateAccelerator.
struct IPropertyPage : IUnknown {
    // Comes before the other calls and is made again with null at the end, so that the page
    // releases the site and the reference cycle with the frame is broken.
    virtual HRESULT STDMETHODCALLTYPE SetPageSite(IPropertyPageSite* pPageSite) = 0;
    virtual HRESULT STDMETHODCALLTYPE Activate(HWND hWndParent, LPCRECT pRect, BOOL bModal) = 0;
    virtual HRESULT STDMETHODCALLTYPE Deactivate() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPageInfo(PROPPAGEINFO* pPageInfo) = 0;
    // Comes before Activate. Several objects mean that one page edits them together; a count of 0
    // tells the page to release those it holds.
    virtual HRESULT STDMETHODCALLTYPE SetObjects(ULONG cObjects, IUnknown** ppUnk) = 0;
    virtual HRESULT STDMETHODCALLTYPE Show(UINT nCmdShow) = 0;
    virtual HRESULT STDMETHODCALLTYPE Move(LPCRECT pRect) = 0;
    // S_OK means changed and S_FALSE unchanged. SUCCEEDED is true for both, so compare with S_OK.
    virtual HRESULT STDMETHODCALLTYPE IsPageDirty() = 0;
    virtual HRESULT STDMETHODCALLTYPE Apply() = 0;
    virtual HRESULT STDMETHODCALLTYPE Help(LPCOLESTR pszHelpDir) = 0;
    virtual HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG* pMsg) = 0;

protected:
    ~IPropertyPage() = default;
};
WQ5_COM_INTERFACE(IPropertyPage, IUnknown, IID_IPropertyPage);

// Slot order: IPropertyPage (14), EditProperty.
struct IPropertyPage2 : IPropertyPage {
    // Moves the focus to the field for this property. It is slot 14 counting from 0, after
    // IUnknown's 3 and IPropertyPage's 11 methods.
    virtual HRESULT STDMETHODCALLTYPE EditProperty(DISPID dispID) = 0;

protected:
    ~IPropertyPage2() = default;
};
WQ5_COM_INTERFACE(IPropertyPage2, IPropertyPage, IID_IPropertyPage2);

// ---------------------------------------------------------------------------------------------
// Ambient properties: what a control asks its site's IDispatch for.
constexpr DISPID DISPID_AMBIENT_BACKCOLOR = -701;
// A container need not support a given id. When the property get fails, the control falls back to
// a default of its own instead of failing.
constexpr DISPID DISPID_AMBIENT_DISPLAYNAME = -702;
constexpr DISPID DISPID_AMBIENT_FONT = -703;
constexpr DISPID DISPID_AMBIENT_FORECOLOR = -704;
constexpr DISPID DISPID_AMBIENT_LOCALEID = -705;
constexpr DISPID DISPID_AMBIENT_MESSAGEREFLECT = -706;
constexpr DISPID DISPID_AMBIENT_SCALEUNITS = -707;
constexpr DISPID DISPID_AMBIENT_TEXTALIGN = -708;
// TRUE while the container runs its document and FALSE while the user designs it; controls
// commonly stay passive in the second case.
constexpr DISPID DISPID_AMBIENT_USERMODE = -709;
constexpr DISPID DISPID_AMBIENT_UIDEAD = -710;
constexpr DISPID DISPID_AMBIENT_SHOWGRABHANDLES = -711;
constexpr DISPID DISPID_AMBIENT_SHOWHATCHING = -712;
constexpr DISPID DISPID_AMBIENT_DISPLAYASDEFAULT = -713;
constexpr DISPID DISPID_AMBIENT_SUPPORTSMNEMONICS = -714;
constexpr DISPID DISPID_AMBIENT_AUTOCLIP = -715;
constexpr DISPID DISPID_AMBIENT_APPEARANCE = -716;
// The numbers are not contiguous: -717 to -724 and -729 to -731 are not declared here, so a range
// test would accept ids without a name.
constexpr DISPID DISPID_AMBIENT_CODEPAGE = -725;
constexpr DISPID DISPID_AMBIENT_PALETTE = -726;
constexpr DISPID DISPID_AMBIENT_CHARSET = -727;
constexpr DISPID DISPID_AMBIENT_TRANSFERPRIORITY = -728;
constexpr DISPID DISPID_AMBIENT_RIGHTTOLEFT = -732;
constexpr DISPID DISPID_AMBIENT_TOPTOBOTTOM = -733;
constexpr DISPID DISPID_AMBIENT_OFFLINEIFNOTCONNECTED = -5501;
constexpr DISPID DISPID_AMBIENT_SILENT = -5502;
constexpr DISPID DISPID_AMBIENT_DLCONTROL = -5512;
constexpr DISPID DISPID_AMBIENT_USERAGENT = -5513;

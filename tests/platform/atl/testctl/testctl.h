// The test control's contract: its class ids, its dual interface and its events, shared by the
// control library testctl.ocx and the programs that host it.
#pragma once

#include "platform/com/dispatch.h"

// {C9379AB3-9C6B-4382-AA7A-C36865C44387}
inline constexpr CLSID CLSID_TestCtl{
    0xC9379AB3, 0x9C6B, 0x4382, {0xAA, 0x7A, 0xC3, 0x68, 0x65, 0xC4, 0x43, 0x87}};
// The version-1 class, emulated by CLSID_TestCtl through TreatAs.
// {C6A35FCD-1EEE-4B27-9392-577C0F1F0013}
inline constexpr CLSID CLSID_TestCtlOld{
    0xC6A35FCD, 0x1EEE, 0x4B27, {0x93, 0x92, 0x57, 0x7C, 0x0F, 0x1F, 0x00, 0x13}};
// {9F441F38-765A-42D4-B7B7-2FA8AE0886E7}
inline constexpr IID IID_ITestCtl{
    0x9F441F38, 0x765A, 0x42D4, {0xB7, 0xB7, 0x2F, 0xA8, 0xAE, 0x08, 0x86, 0xE7}};
// {8B42F6F0-26D2-453A-AED8-F8D0DF4DD15B}
inline constexpr IID DIID_TestCtlEvents{
    0x8B42F6F0, 0x26D2, 0x453A, {0xAE, 0xD8, 0xF8, 0xD0, 0xDF, 0x4D, 0xD1, 0x5B}};
// {8FA81FE6-2DEB-4C7C-9E3E-0C0E816A6BC5}
inline constexpr GUID LIBID_TestCtlLib{
    0x8FA81FE6, 0x2DEB, 0x4C7C, {0x9E, 0x3E, 0x0C, 0x0E, 0x81, 0x6A, 0x6B, 0xC5}};
// The page that edits Caption and Count.
// {AB2FFE6F-0179-49DB-A98C-0DD556E873F8}
inline constexpr CLSID CLSID_TestCtlPage{
    0xAB2FFE6F, 0x0179, 0x49DB, {0xA9, 0x8C, 0x0D, 0xD5, 0x56, 0xE8, 0x73, 0xF8}};

inline constexpr char kTestCtlProgID[] = "WQ5Test.TestCtl";
inline constexpr char kTestCtlVersionedProgID[] = "WQ5Test.TestCtl.1";

// Dispatch ids of ITestCtl.
enum TestCtlDispid : DISPID {
    kDispidCaption = 1,   // BSTR
    kDispidCount = 2,     // LONG
    kDispidRatio = 3,     // DOUBLE
    kDispidEnabled = 4,   // VARIANT_BOOL
    kDispidBackColor = 5, // ULONG (a COLORREF)
    kDispidClick = 6,     // Click(x, y): fires Clicked(x, y)
    kDispidNotify = 7,    // Notify(text): fires Changed(text)
    kDispidSum = 8,       // Sum(a, [b = 10]) -> a + b
    kDispidFail = 9,      // Fail(description): fails with E_FAIL and that description
};
// Dispatch ids of the events.
enum TestCtlEventDispid : DISPID { kEventClicked = 1, kEventChanged = 2 };

// Slot order: IDispatch (7), then the members in dispatch-id order.
struct ITestCtl : IDispatch {
    virtual HRESULT STDMETHODCALLTYPE get_Caption(BSTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Caption(BSTR value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Count(LONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Count(LONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Ratio(DOUBLE* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Ratio(DOUBLE value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Enabled(VARIANT_BOOL* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_Enabled(VARIANT_BOOL value) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_BackColor(ULONG* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_BackColor(ULONG value) = 0;
    virtual HRESULT STDMETHODCALLTYPE Click(LONG x, LONG y) = 0;
    virtual HRESULT STDMETHODCALLTYPE Notify(BSTR text) = 0;
    virtual HRESULT STDMETHODCALLTYPE Sum(LONG a, LONG b, LONG* result) = 0;
    virtual HRESULT STDMETHODCALLTYPE Fail(BSTR description) = 0;

protected:
    ~ITestCtl() = default;
};
WQ5_COM_INTERFACE(ITestCtl, IDispatch, IID_ITestCtl);

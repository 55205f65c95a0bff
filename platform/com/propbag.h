// Property bags: IPropertyBag and IErrorLog in their slot order, and a property bag kept in memory
// (what a host fills from an object's parameters and what a control saves its properties to).
#pragma once

#include "platform/com/dispatch.h"
#include "platform/com/variant.h"

#include <string>
#include <vector>

// {55272A00-42CB-11CE-8135-00AA004BB851}
inline constexpr IID IID_IPropertyBag{
    0x55272A00, 0x42CB, 0x11CE, {0x81, 0x35, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51}};
// {3127CA40-446E-11CE-8135-00AA004BB851}
inline constexpr IID IID_IErrorLog{
    0x3127CA40, 0x446E, 0x11CE, {0x81, 0x35, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51}};

// Slot order: IUnknown (3), AddError.
struct IErrorLog : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE AddError(LPCOLESTR pszPropName, EXCEPINFO* pExcepInfo) = 0;

protected:
    ~IErrorLog() = default;
};
WQ5_COM_INTERFACE(IErrorLog, IUnknown, IID_IErrorLog);

// Slot order: IUnknown (3), Read, Write.
struct IPropertyBag : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Read(LPCOLESTR pszPropName, VARIANT* pVar, IErrorLog* pErrorLog) = 0;
    virtual HRESULT STDMETHODCALLTYPE Write(LPCOLESTR pszPropName, VARIANT* pVar) = 0;

protected:
    ~IPropertyBag() = default;
};
WQ5_COM_INTERFACE(IPropertyBag, IUnknown, IID_IPropertyBag);

namespace platform::com {

// A property bag in memory. Names compare without case (ASCII); Write replaces a value and keeps
// its place. Read of a name not in the bag gives E_INVALIDARG; with pVar->vt VT_EMPTY it gives the
// value as stored, else the value changed to pVar->vt. A value that does not change gives the
// change's error (DISP_E_TYPEMISMATCH, DISP_E_OVERFLOW) and, with an error log, one AddError for
// the property whose scode is that error.
HRESULT CreateMemoryPropertyBag(IPropertyBag** bag);
// The names in the bag, in the order they were first written (for tests and for saving a bag).
// Empty for a bag that is not one of CreateMemoryPropertyBag's.
std::vector<std::u16string> PropertyBagNames(IPropertyBag* bag);

} // namespace platform::com

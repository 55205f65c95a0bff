// The class information a control gives through IProvideClassInfo: a coclass whose two
// implemented interfaces are the control's dual interface (the default) and its events interface
// (the default source), so a host can find the names of the events it is to receive.
#pragma once

#include "platform/com/dispatch_table.h"

namespace platform::atl {

// A new coclass type information (one reference for the caller); it counts as a lock of the module.
HRESULT CreateClassInfo(REFCLSID clsid, const com::DispatchTable& dual, const com::DispatchTable& events,
                        ITypeInfo** out);
// The coclass of an object that is no control: its dual interface alone, no source.
HRESULT CreateClassInfo(REFCLSID clsid, const com::DispatchTable& dual, ITypeInfo** out);

} // namespace platform::atl

// The framework's COM adapter ("comadapter.dspwrapper"): a framework object that carries a COM
// IDispatch, so that scripts can hold a COM object like any framework object.
#pragma once

#include "platform/catalog/api/mz_unknown.h"

struct IDispatch;

struct mzIComDispatchWrapper : mzIUnknown {
    MZ_INTERFACE_ID(mzIComDispatchWrapper)
    // The wrapped object with a reference for the caller (null when none); 1 when there is none.
    /* 3 */ virtual mzStatus wrappedDispatch(IDispatch** out) = 0;
    /* 4 */ virtual mzStatus isWrapping(bool* result) = 0;
    // Wraps the object (null lets go of the one held); the wrapper holds a reference.
    /* 5 */ virtual mzStatus wrapDispatch(IDispatch* object) = 0;

protected:
    ~mzIComDispatchWrapper() = default;
};

// A script array as the scripts hand it to a member: a dispatch object whose type information
// lists one variable per element (in element order), each read by a property get, as a browser's
// script engine passes an array to a control.
#pragma once

#include "platform/com/dispatch.h"

#include <vector>

namespace pagehost {

// Arrays longer than this are not passed: type information counts its variables in 16 bits.
constexpr size_t kMaxScriptArrayLength = 0xFFFF;

// A new array object holding copies of the values (one reference for the caller); E_INVALIDARG
// for more than kMaxScriptArrayLength values.
HRESULT CreateScriptArray(const std::vector<VARIANT>& values, IDispatch** result);

} // namespace pagehost

// Texts the control's members hand out: BSTR conversion in the thread code page and numbers
// formatted with the "C" numeric locale, so a script always sees a decimal point.
#pragma once

#include "platform/com/bstr.h"

#include <string>

namespace player {

// Texts cross the interface as BSTR and are kept in the thread code page.
std::string FromBstr(BSTR value);
HRESULT ToBstr(const std::string& text, BSTR* result);
// printf formatting into a 2048-character buffer with the thread's numeric locale "C" meanwhile
// (the locale is restored afterwards).
std::string FormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace player

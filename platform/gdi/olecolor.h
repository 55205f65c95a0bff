// OLE_COLOR, the colour type of control properties, and its translation to a COLORREF. It lives
// with the drawing layer because a system colour is read from the system colour table.
#pragma once

#include "platform/gdi/gdi.h"

using OLE_COLOR = DWORD;

// 0x00bbggrr is a plain colour and 0x80000000 | index a system colour (COLOR_*); 0x01000000 |
// index (a palette index) and 0x02bbggrr (a palette-relative colour) are passed through as they
// are, since no palettes are realised here (hpal is not consulted). E_INVALIDARG for a system
// colour index without a colour or any other high byte; pColorRef may be null (a validity check).
HRESULT OleTranslateColor(OLE_COLOR clr, HPALETTE hpal, COLORREF* pColorRef);

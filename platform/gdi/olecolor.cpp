/*
 * Dispatches on the colour's high byte and stores the result only at the end, so a failed call
 * leaves the caller's variable untouched.
 */
#include "platform/gdi/olecolor.h"

#include "platform/gdi/draw.h"

HRESULT OleTranslateColor(OLE_COLOR clr, HPALETTE, COLORREF* pColorRef) {
    COLORREF result = 0;
    switch (clr >> 24) {
    case 0x00:
    case 0x01: // palette index; the index must fit in 16 bits
    case 0x02:
        // 0x0100FFFF passes; 0x01010000 fails.
        if ((clr >> 24) == 0x01 && (clr & 0x00FF0000u)) return E_INVALIDARG;
        result = clr;
        break;
    case 0x80: {
        const int index = static_cast<int>(clr & 0x00FFFFFFu);
        // The brush lookup decides validity, because a returned colour of 0 could also be plain
        // black.
        if (!GetSysColorBrush(index)) return E_INVALIDARG;
        result = GetSysColor(index);
        break;
    }
    default:
        return E_INVALIDARG;
    }
    if (pColorRef) *pColorRef = result;
    return S_OK;
}

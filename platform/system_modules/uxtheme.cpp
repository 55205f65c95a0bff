/*
 * Fixed, stateless answers: OpenThemeData gives null, which CloseThemeData accepts, while it
 * refuses any other handle.
 */
#include "platform/system_modules/uxtheme.h"

BOOL IsAppThemed() {
    return FALSE;
}

BOOL IsThemeActive() {
    return FALSE;
}

HTHEME OpenThemeData(HWND, LPCWSTR) {
    return nullptr;
}

HRESULT DrawThemeBackground(HTHEME, HDC, int, int, const RECT*, const RECT*) {
    return E_HANDLE;
}

HRESULT CloseThemeData(HTHEME hTheme) {
    return hTheme ? E_HANDLE : S_OK;
}

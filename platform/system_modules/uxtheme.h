// UxTheme: the application is not themed. IsAppThemed and IsThemeActive answer FALSE, so callers
// keep their classic drawing; the theme calls refuse to work without a theme.
#pragma once

#include "platform/win32/base.h"

using HTHEME = void*;

BOOL IsAppThemed();
BOOL IsThemeActive();
// Null: no theme data for any class list.
HTHEME OpenThemeData(HWND hwnd, LPCWSTR pszClassList);
// E_HANDLE for every theme (none is ever opened); nothing is drawn.
HRESULT DrawThemeBackground(HTHEME hTheme, HDC hdc, int iPartId, int iStateId, const RECT* pRect,
                            const RECT* pClipRect);
HRESULT CloseThemeData(HTHEME hTheme);

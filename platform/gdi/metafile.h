// Enhanced metafiles: a device context that records the drawing calls made on it, and playback of
// the record into any DC, mapped onto a rectangle. Metafiles live in memory only; nothing reads or
// writes metafile files or bytes.
#pragma once

#include "platform/gdi/draw.h"

WQ5_DECLARE_HANDLE(HENHMETAFILE);

// A recording DC (GetObjectType answers OBJ_ENHMETADC). The reference DC (null: the screen) gives
// the device units and GetDeviceCaps' answers (a printer's, or else the screen's): rect, the picture
// frame in 0.01 mm, or null to frame whatever is drawn. A file
// name is refused (ERROR_NOT_SUPPORTED): disk metafiles are not kept. The description is not kept.
HDC CreateEnhMetaFileW(HDC hdcRef, LPCWSTR lpFilename, const RECT* lpRect, LPCWSTR lpDescription);
HDC CreateEnhMetaFileA(HDC hdcRef, LPCSTR lpFilename, const RECT* lpRect, LPCSTR lpDescription);
inline HDC CreateEnhMetaFile(HDC hdcRef, LPCSTR lpFilename, const RECT* lpRect, LPCSTR lpDescription) {
    return CreateEnhMetaFileA(hdcRef, lpFilename, lpRect, lpDescription);
}
// Ends the recording, deletes the DC and answers the metafile (null for a DC that does not record).
HENHMETAFILE CloseEnhMetaFile(HDC hdc);
// Draws the metafile with its frame mapped onto rect (logical coordinates of hdc). The DC's state
// is saved before and restored after; the DC's clip bounds the picture.
BOOL PlayEnhMetaFile(HDC hdc, HENHMETAFILE hmf, const RECT* lprect);
BOOL DeleteEnhMetaFile(HENHMETAFILE hmf);

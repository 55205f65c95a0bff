// Printer device contexts. There are no printers: a printer DC draws into page bitmaps (A4 at 150
// dots per inch) and the document goes to the output named in DOCINFO: one PDF when the name ends
// in ".pdf" (each page one image of the page, at the page's physical size), else one PNG file per
// page, "<output>.<page number>.png" from 1.
#pragma once

#include "platform/gdi/gdi.h"

struct DOCINFOW {
    int cbSize;
    LPCWSTR lpszDocName;
    LPCWSTR lpszOutput; // the file the document is written to
    LPCWSTR lpszDatatype;
    DWORD fwType;
};
using DOCINFO = DOCINFOW;

constexpr int SP_ERROR = -1;

// A printer DC for any driver and device name; the DEVMODE is not read.
HDC CreateDCW(LPCWSTR pwszDriver, LPCWSTR pwszDevice, LPCWSTR pszPort, const void* pdm);
// Starts a document; answers a job number above 0, or SP_ERROR (no output named, or a document
// already started).
int StartDocW(HDC hdc, const DOCINFOW* lpdi);
inline int StartDoc(HDC hdc, const DOCINFOW* lpdi) {
    return StartDocW(hdc, lpdi);
}
// A new page, white; drawing goes onto it until EndPage writes it out.
int StartPage(HDC hdc);
int EndPage(HDC hdc);
// Finishes the document (the PDF is complete once EndDoc answers).
int EndDoc(HDC hdc);
int AbortDoc(HDC hdc);

namespace platform::testing {
// The raster capabilities printer DCs answer (default: those of a page bitmap, stretching
// included), for callers that must handle a device without some of them; ResetAll restores them.
void SetPrinterRasterCaps(int caps);
} // namespace platform::testing

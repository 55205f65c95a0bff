// Printer DCs over page bitmaps, written out as PNG pages or one PDF through cairo.
#include "platform/gdi/print.h"

#include "platform/base/utf.h"
#include "platform/gdi/bitmap_access.h"
#include "platform/gdi/objects_internal.h"
#include "platform/testing/seams.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <string>

namespace {
// Pages are bitmaps: blits and stretches work as on the screen.
constexpr int kPageRasterCaps =
    RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_BIGFONT | RC_STRETCHBLT | RC_STRETCHDIB;
std::atomic<int> g_rasterCaps{kPageRasterCaps};
void ResetRasterCaps() {
    g_rasterCaps = kPageRasterCaps;
}
} // namespace

namespace platform::testing {
void SetPrinterRasterCaps(int caps) {
    RegisterReset(&ResetRasterCaps);
    g_rasterCaps = caps;
}
} // namespace platform::testing

namespace platform::gdi::detail {

namespace {
constexpr int kDpi = 150;
constexpr double kPageWidthMm = 210, kPageHeightMm = 297; // A4
// Rounds to the nearest pixel at kDpi: 210 mm gives 1240.16, so 1240 pixels, and 297 mm gives
// 1753.94, so 1754.
int PagePixels(double mm) {
    return static_cast<int>(std::lround(mm / 25.4 * kDpi));
}
} // namespace

// State of one printer DC's document. started holds from StartDocW to Finish and inPage from
// StartPage to EndPage, so inPage implies started. One page bitmap serves all pages in turn;
// previous is the bitmap the DC held before it and is selected again in Finish. document is set
// only while a PDF is open.
struct PrintJob {
    int width = PagePixels(kPageWidthMm), height = PagePixels(kPageHeightMm);
    bool started = false, inPage = false;
    std::string output;
    bool pdf = false;
    cairo_surface_t* document = nullptr;
    int pages = 0;
    HBITMAP page = nullptr;
    HGDIOBJ previous = nullptr;

    ~PrintJob() {
        if (document) cairo_surface_destroy(document);
    }
};

// The printable area equals the physical page, so a caller working out margins finds none; indexes
// not listed, the physical offsets among them, answer 0.
int PrinterCaps(const PrintJob& job, int index) {
    switch (index) {
    case TECHNOLOGY:
        return DT_RASPRINTER;
    case HORZRES:
    case PHYSICALWIDTH:
        return job.width;
    case VERTRES:
    case PHYSICALHEIGHT:
        return job.height;
    case HORZSIZE:
        return static_cast<int>(kPageWidthMm);
    case VERTSIZE:
        return static_cast<int>(kPageHeightMm);
    case LOGPIXELSX:
    case LOGPIXELSY:
        return kDpi;
    case BITSPIXEL:
        return 32;
    case PLANES:
        return 1;
    case RASTERCAPS:
        return g_rasterCaps;
    default:
        return 0;
    }
}

namespace {

// The pointer is borrowed from the DC object, so callers hold TableMutex for as long as they use
// it. Null for an unknown handle and for a DC without a print job.
PrintJob* JobOf(HDC hdc) {
    DcObject* dc = FindDc(hdc);
    return dc && dc->print ? dc->print.get() : nullptr;
}

// Only ASCII letters are folded: "Report.PDF" counts as a PDF, "a.pdf.bak" does not.
bool EndsWithPdf(const std::string& s) {
    if (s.size() < 4) return false;
    std::string tail = s.substr(s.size() - 4);
    for (char& c : tail)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return tail == ".pdf";
}

// The page's pixels as a cairo image.
cairo_surface_t* PageImage(HBITMAP page) {
    BitmapPixels px;
    // Only 32-bit pages fit, since each row is copied unconverted into RGB24, which also takes 4
    // bytes per pixel and ignores the top one. The caller destroys the image returned.
    if (!GetBitmapPixels(page, &px) || px.bitCount != 32) return nullptr;
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, px.width, px.height);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return nullptr;
    }
    cairo_surface_flush(image);
    unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    // Copied row by row, because cairo chooses its own stride, which need not equal rowStep.
    for (LONG y = 0; y < px.height; ++y)
        std::memcpy(data + static_cast<ptrdiff_t>(y) * stride, px.top + y * px.rowStep,
                    static_cast<size_t>(px.width) * 4);
    cairo_surface_mark_dirty(image);
    return image;
}

} // namespace

} // namespace platform::gdi::detail

using platform::gdi::detail::PrintJob;

HDC CreateDCW(LPCWSTR, LPCWSTR, LPCWSTR, const void*) {
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return nullptr;
    std::lock_guard lock(platform::gdi::detail::TableMutex());
    platform::gdi::detail::FindDc(dc)->print = std::make_shared<PrintJob>();
    return dc;
}

int StartDocW(HDC hdc, const DOCINFOW* lpdi) {
    std::lock_guard lock(platform::gdi::detail::TableMutex());
    PrintJob* job = platform::gdi::detail::JobOf(hdc);
    // All these refusals come before the job is touched, so a second StartDocW leaves the running
    // document as it was.
    if (!job || job->started || !lpdi || !lpdi->lpszOutput || !lpdi->lpszOutput[0]) return SP_ERROR;
    job->output =
        platform::base::Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(lpdi->lpszOutput)));
    job->pdf = platform::gdi::detail::EndsWithPdf(job->output);
    if (job->pdf) {
        // PDF sizes are in points, 72 to the inch: 210 mm is about 595.3 points and 297 mm about
        // 841.9.
        job->document =
            cairo_pdf_surface_create(job->output.c_str(), platform::gdi::detail::kPageWidthMm / 25.4 * 72,
                                     platform::gdi::detail::kPageHeightMm / 25.4 * 72);
        // cairo reports failure through the status of the surface, not through a null pointer, and
        // a failed surface still has to be destroyed.
        if (cairo_surface_status(job->document) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(job->document);
            job->document = nullptr;
            return SP_ERROR;
        }
    }
    job->page = CreateBitmap(job->width, job->height, 1, 32, nullptr);
    if (!job->page) return SP_ERROR;
    job->previous = SelectObject(hdc, job->page);
    job->started = true;
    job->pages = 0;
    return 1;
}

int StartPage(HDC hdc) {
    std::lock_guard lock(platform::gdi::detail::TableMutex());
    PrintJob* job = platform::gdi::detail::JobOf(hdc);
    if (!job || !job->started || job->inPage) return SP_ERROR;
    const RECT all{0, 0, job->width, job->height};
    // The bitmap still holds the previous page's drawing, so it is wiped here.
    FillRect(hdc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    job->inPage = true;
    return 1;
}

int EndPage(HDC hdc) {
    std::lock_guard lock(platform::gdi::detail::TableMutex());
    PrintJob* job = platform::gdi::detail::JobOf(hdc);
    if (!job || !job->inPage) return SP_ERROR;
    // Cleared before the work that can fail, so a page that could not be written is over all the
    // same and StartPage can be called again.
    job->inPage = false;
    cairo_surface_t* image = platform::gdi::detail::PageImage(job->page);
    if (!image) return SP_ERROR;
    ++job->pages;
    bool ok;
    if (job->pdf) {
        cairo_t* cr = cairo_create(job->document);
        // The page's pixels cover the physical page.
        cairo_scale(cr, platform::gdi::detail::kPageWidthMm / 25.4 * 72 / job->width,
                    platform::gdi::detail::kPageHeightMm / 25.4 * 72 / job->height);
        // Set after the scale, because cairo fixes the placement of the source by the
        // transformation in force at this call.
        cairo_set_source_surface(cr, image, 0, 0);
        cairo_paint(cr);
        cairo_show_page(cr);
        ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
        cairo_destroy(cr);
    } else {
        // The number follows the whole name, extension included: output "scan.png" gives
        // "scan.png.1.png" for the first page.
        const std::string file = job->output + "." + std::to_string(job->pages) + ".png";
        ok = cairo_surface_write_to_png(image, file.c_str()) == CAIRO_STATUS_SUCCESS;
    }
    cairo_surface_destroy(image);
    return ok ? 1 : SP_ERROR;
}

namespace {
int Finish(HDC hdc, bool abort) {
    std::lock_guard lock(platform::gdi::detail::TableMutex());
    PrintJob* job = platform::gdi::detail::JobOf(hdc);
    if (!job || !job->started) return SP_ERROR;
    (void)abort; // what was written stays written; an open page is dropped
    bool ok = true;
    if (job->document) {
        // Finishing writes the rest of the file, so only the status after it tells whether the PDF
        // is complete; it has to be read before the surface is destroyed.
        cairo_surface_finish(job->document);
        ok = cairo_surface_status(job->document) == CAIRO_STATUS_SUCCESS;
        cairo_surface_destroy(job->document);
        job->document = nullptr;
    }
    // The page bitmap leaves the DC before it is deleted, as GDI does not delete a bitmap that is
    // still selected.
    SelectObject(hdc, job->previous);
    DeleteObject(job->page);
    job->page = nullptr;
    job->started = job->inPage = false;
    return ok ? 1 : SP_ERROR;
}
} // namespace

int EndDoc(HDC hdc) {
    return Finish(hdc, false);
}

int AbortDoc(HDC hdc) {
    return Finish(hdc, true);
}

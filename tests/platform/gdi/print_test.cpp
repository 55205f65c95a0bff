/*
 * Prints through a printer DC into files and inspects what was written. PrintPages draws between
 * StartDocW and EndDoc, with each page inside its own StartPage and EndPage. The output name picks
 * the format: a .pdf name gives one PDF, a name without extension one PNG for each page. Calls out
 * of that order, a missing output name and a DC that is no printer answer SP_ERROR.
 */
#include "platform/gdi/draw.h"
#include "platform/gdi/print.h"
#include "tests/support/shell_run.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

std::string TempFile(const std::string& name) {
    return (wq5test::ScratchFolder() / name).string();
}

// Each byte becomes one UTF-16 unit, which is right for ASCII paths.
std::u16string Wide(const std::string& s) {
    return {s.begin(), s.end()};
}

// What pdfinfo says about the file.
std::string PdfInfo(const std::string& file) {
    return wq5test::RunShell("pdfinfo '" + file + "' 2>&1").output;
}

void PrintPages(HDC dc, int pages) {
    for (int i = 0; i < pages; ++i) {
        ASSERT_GT(StartPage(dc), 0);
        // The box moves down 200 pixels a page, so the pages differ.
        const RECT box{100, 100 + 200 * i, 600, 300 + 200 * i};
        FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        ASSERT_GT(EndPage(dc), 0);
    }
}

TEST(PrinterDC, TwoPagesToPdfOfTheirPhysicalSize) {
    const std::string file = TempFile("printed.pdf");
    // A file left from an earlier run could otherwise pass for this one's output.
    std::remove(file.c_str());
    HDC dc = CreateDCW(u"WINSPOOL", u"Any printer", nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 150);
    // Pages are bitmaps: what a printing path asks before it sends pictures.
    EXPECT_EQ(GetDeviceCaps(dc, RASTERCAPS) & (RC_STRETCHBLT | RC_BITMAP64), RC_STRETCHBLT | RC_BITMAP64);
    // A4 at 150 dpi: 210 / 25.4 * 150 = 1240 and 297 / 25.4 * 150 = 1754.
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 1240);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 1754);
    EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), 210);
    const std::u16string output = Wide(file);
    DOCINFOW info{sizeof(DOCINFOW), u"Two pages", output.c_str(), nullptr, 0};
    EXPECT_EQ(StartPage(dc), SP_ERROR); // no document yet
    ASSERT_GT(StartDocW(dc, &info), 0);
    // The refused second start leaves the first document open for the pages below.
    EXPECT_EQ(StartDocW(dc, &info), SP_ERROR);
    PrintPages(dc, 2);
    ASSERT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    const std::string pdf = PdfInfo(file);
    EXPECT_NE(pdf.find("Pages:           2"), std::string::npos) << pdf;
    EXPECT_NE(pdf.find("Page size:       595.276 x 841.89 pts (A4)"), std::string::npos) << pdf;
}

TEST(PrinterDC, PagesToPngFilesAndRefusedDocuments) {
    const std::string base = TempFile("printed");
    HDC dc = CreateDCW(nullptr, u"Any printer", nullptr, nullptr);
    const std::u16string output = Wide(base);
    DOCINFOW info{sizeof(DOCINFOW), u"Pages", output.c_str(), nullptr, 0};
    ASSERT_GT(StartDocW(dc, &info), 0);
    PrintPages(dc, 2);
    ASSERT_GT(EndDoc(dc), 0);
    for (const char* page : {".1.png", ".2.png"}) {
        std::ifstream in(base + page, std::ios::binary);
        // 24 bytes reach to the end of the height: an 8-byte signature, 8 bytes of chunk length
        // and type, then two 4-byte sizes.
        unsigned char header[24] = {};
        in.read(reinterpret_cast<char*>(header), sizeof header);
        ASSERT_TRUE(in) << page;
        EXPECT_EQ(header[1], 'P');
        // IHDR: width and height, big-endian.
        EXPECT_EQ((header[18] << 8) | header[19], 1240);
        EXPECT_EQ((header[22] << 8) | header[23], 1754);
    }
    DOCINFOW none{sizeof(DOCINFOW), u"Nowhere", nullptr, nullptr, 0};
    EXPECT_EQ(StartDocW(dc, &none), SP_ERROR);
    // The refused start opened no document, so there is none to end.
    EXPECT_EQ(EndDoc(dc), SP_ERROR);
    DeleteDC(dc);
    HDC memory = CreateCompatibleDC(nullptr);
    EXPECT_EQ(StartDocW(memory, &info), SP_ERROR);
    DeleteDC(memory);
}

} // namespace

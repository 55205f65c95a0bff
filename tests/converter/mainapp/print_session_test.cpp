// Sessions with WQ5Converter about what a user sees of a model: printing it from the document menu
// and from the toolbar (the page read back from the PDF and as a picture), the print preview, and
// a COLLADA model whose pictures are not where it says.
#include "tests/converter/mainapp/mainapp_fixture.h"

#include "converter/app/conv_view.h"
#include "framework/controls/toolbar/qf_toolbar.h"
#include "platform/mfc/print_preview.h"
#include "platform/mfc/view_print.h"
#include "platform/user32/menus.h"
#include "tests/support/shell_run.h"
#include "tests/support/temp_dir.h"

#include <cstdio>
#include <cstdlib>

namespace mainapp {
namespace {

namespace drv = platform::testing;

constexpr UINT kPrintCommand = 57607;
constexpr UINT kPrintPreviewCommand = 57609;

// What a program prints when run with the command; empty when it cannot be run.
std::string Output(const std::string& command) {
    return wq5test::RunShell(command + " 2>&1").output;
}

// Whether a pixel is paper: white, or nearly so where the picture was smoothed.
bool Paper(uint32_t pixel) {
    return ((pixel >> 16) & 0xFF) > 240 && ((pixel >> 8) & 0xFF) > 240 && (pixel & 0xFF) > 240;
}

// The share of the area's pixels that are not paper.
double Covered(const drv::Image& image, const RECT& area) {
    size_t marked = 0, all = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x, ++all)
            marked += !Paper(image.At(x, y));
    return all ? static_cast<double>(marked) / static_cast<double>(all) : 0;
}

class ConverterPictures : public ConverterProgram {
protected:
    // The house of the samples (with or without its pictures) opened as a document by a drop on
    // the frame; its view, or null.
    Cwq5ConvChildView* OpenHouse(bool withPictures) {
        const fs::path folder = dir_.path() / "house";
        fs::create_directories(folder);
        for (const char* name : {"house.dae", "brick.png", "roof.png"})
            if (withPictures || std::string(name) == "house.dae")
                fs::copy_file(fs::path(WQ5_SAMPLES_DIR) / "house" / name, folder / name);
        EXPECT_TRUE(drv::DropFiles(Frame()->m_hWnd, POINT{200, 200}, {(folder / "house.dae").string()}));
        drv::PumpUntilIdle();
        const HWND active = reinterpret_cast<HWND>(::SendMessageA(
            ::GetDlgItem(Frame()->m_hWnd, static_cast<int>(AFX_IDW_PANE_FIRST)), WM_MDIGETACTIVE, 0, 0));
        auto* child = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(active));
        return child ? dynamic_cast<Cwq5ConvChildView*>(child->GetActiveView()) : nullptr;
    }
};

TEST_F(ConverterPictures, TheDocumentMenuAndTheToolbarPrintTheViewsPictureOnThePage) {
    platform::user32::SetAsyncKeyState(VK_SHIFT, true); // no load options
    ASSERT_TRUE(Start());
    Cwq5ConvChildView* view = OpenHouse(true);
    platform::user32::SetAsyncKeyState(VK_SHIFT, false);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetPlayer(), nullptr);

    // The document's menu offers printing and its preview.
    HMENU menu = ::GetMenu(Frame()->m_hWnd);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(drv::FindMenuCommand(menu, "Print..."), kPrintCommand);
    EXPECT_EQ(drv::FindMenuCommand(menu, "Print Preview"), kPrintPreviewCommand);

    // Printed from the menu into a PDF: one page of A4, the picture of the house on it.
    const fs::path pdf = dir_.path() / "house.pdf";
    platform::mfc::SetPrintOutput(pdf.string().c_str());
    Command(drv::FindMenuCommand(menu, "Print..."));
    ASSERT_TRUE(fs::exists(pdf));
    const std::string info = Output("pdfinfo '" + pdf.string() + "'");
    if (info.find("Pages:") == std::string::npos) GTEST_SKIP() << "pdfinfo did not run: " << info;
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
    EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
    const fs::path png = dir_.path() / "house-page";
    Output("pdftoppm -png -r 40 -singlefile '" + pdf.string() + "' '" + png.string() + "'");
    drv::Image page;
    ASSERT_TRUE(drv::ReadPng(png.string() + ".png", &page));
    drv::SaveImage(page, "converter_printed_page");
    // The picture fills the page's width with the view's proportions, centred on the page: white
    // bands above and below it, the scene (the view's grey and the house) between them.
    int first = -1, last = -1;
    for (int y = 0; y < page.height; ++y)
        if (Covered(page, RECT{0, y, page.width, y + 1}) > 0.5) {
            if (first < 0) first = y;
            last = y;
        }
    ASSERT_GT(first, 4);
    RECT client{};
    ::GetClientRect(view->m_hWnd, &client);
    EXPECT_NEAR(static_cast<double>(last - first + 1) / page.width,
                static_cast<double>(client.bottom) / client.right, 0.03);
    EXPECT_NEAR(first, page.height - 1 - last, 3);
    EXPECT_GT(Covered(page, RECT{0, first, page.width, last + 1}), 0.97);
    // The house itself, darker than the view's grey back colour, stands in the middle.
    const uint32_t grey = page.At(2, first + 2) & 0xFFFFFFu,
                   middle = page.At(page.width / 2, page.height / 2) & 0xFFFFFFu;
    EXPECT_FALSE(Paper(middle));
    EXPECT_NE(middle, grey);

    // The toolbar's print button prints the same page (here as a picture file).
    CQFToolbar* toolbar = Frame()->Toolbar();
    ASSERT_NE(toolbar, nullptr);
    int button = -1;
    for (int i = 0; i < toolbar->GetItemCount(); ++i)
        if (toolbar->Item(i).command == kPrintCommand) button = i;
    ASSERT_GE(button, 0);
    const QFToolbarItem& item = toolbar->Item(button);
    const fs::path pictures = dir_.path() / "again";
    platform::mfc::SetPrintOutput(pictures.string().c_str());
    drv::Click(toolbar->m_hWnd, POINT{item.x + 8, item.y + 8});
    drv::PumpUntilIdle();
    drv::Image again;
    ASSERT_TRUE(drv::ReadPng(pictures.string() + ".1.png", &again));
    EXPECT_GT(Covered(again, RECT{0, again.height / 2 - 20, again.width, again.height / 2 + 20}), 0.95);

    // The preview shows the page in the frame and closes again.
    Command(kPrintPreviewCommand);
    CWnd* preview = Frame()->GetDlgItem(AFX_IDW_PANE_FIRST);
    ASSERT_NE(preview, nullptr);
    EXPECT_NE(dynamic_cast<CPreviewView*>(preview), nullptr);
    drv::SaveSnapshot(Frame()->m_hWnd, "converter_print_preview");
    preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE, 0);
    drv::PumpUntilIdle();
    EXPECT_EQ(dynamic_cast<CPreviewView*>(Frame()->GetDlgItem(AFX_IDW_PANE_FIRST)), nullptr);
    platform::mfc::SetPrintOutput(nullptr);
}

// The house's pictures are not beside it: it shows the colours of its materials (white under
// the missing textures), not a black silhouette, in the view and in the material's preview; the
// status bar and the trace name the missing pictures.
TEST_F(ConverterPictures, AModelWhosePicturesAreMissingShowsItsMaterialColours) {
    platform::user32::SetAsyncKeyState(VK_SHIFT, true); // no load options
    ASSERT_TRUE(Start());
    Cwq5ConvChildView* view = OpenHouse(false);
    platform::user32::SetAsyncKeyState(VK_SHIFT, false);
    ASSERT_NE(view, nullptr);
    drv::PumpUntilIdle();
    drv::SaveSnapshot(Frame()->m_hWnd, "converter_missing_textures");
    const drv::Image shot = drv::Snapshot(view->m_hWnd);
    // The house covers the middle of the view: its lit faces are light, nothing of it is black.
    size_t house = 0, dark = 0, light = 0;
    for (int y = shot.height / 4; y < shot.height * 3 / 4; ++y)
        for (int x = shot.width / 4; x < shot.width * 3 / 4; ++x) {
            const uint32_t c = shot.At(x, y) & 0xFFFFFFu;
            if (c == 0xC0C0C0u) continue; // the view's back colour
            ++house;
            const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
            dark += r < 24 && g < 24 && b < 24;
            light += r > 150 && g > 150 && b > 150;
        }
    ASSERT_GT(house, 1000u);
    EXPECT_LT(dark, house / 20) << "a black silhouette";
    EXPECT_GT(light, house / 4);
    EXPECT_EQ(view->MissingTextures(), (std::vector<std::string>{"brick.png", "roof.png"}));
    CString status;
    Frame()->StatusBar().GetPaneText(0, status);
    EXPECT_NE(std::string(status.GetString()).find("brick.png, roof.png"), std::string::npos)
        << status.GetString();
}

} // namespace
} // namespace mainapp

// The converter's dialogs with the German language library: every text is translated and shown
// whole.
#include "converter/app/conversion_dialogs.h"
#include "converter/app/light_dialog.h"

#include "engine/scene/light.h"
#include "framework/util/drawing_helpers.h"
#include "platform/mfc/print_preview.h"
#include "tests/converter/app_dialogs/converter_dialog_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace pt = platform::testing;
using namespace convapp;

namespace {

// Starts the application with the German language library and compares dialog titles, button
// labels and status texts with fixed German strings. The fixture's constructor picks the library;
// Look drives one dialog through the base class's modal run and hands its findings back through
// pointers. The second test builds a frame, a view and a status bar by hand and reads the preview
// that opens over them. Both tests also list the texts that their controls cut off and save a
// snapshot.
class GermanDialogs : public convtest::ConverterDialogs {
protected:
    GermanDialogs() : ConverterDialogs(WQ5_LANGUAGE_1031, "WQ5Converter1031.dll") {}

    // Opens every page of the container, pictures it and answers the cut texts and the title.
    static void Look(CQFContainerDlg& dialog, const char* snapshot, std::vector<std::string>* cut,
                     CString* title) {
        // Capturing by reference holds because Run returns only after the modal loop has ended.
        // The window must be read in here, as it no longer exists once DoModal is back.
        Run(dialog, [&](HWND window) {
            pt::PumpUntilIdle();
            dialog.Container().ExpandAll();
            // The adjustment follows the expanding, and the queue is pumped again before anything
            // is read, so the texts are measured in the opened pages.
            dialog.RequestAdjust(true, true);
            pt::PumpUntilIdle();
            CWnd::FromHandle(window)->GetWindowText(*title);
            *cut = dlgtest::TextsCutOff(window);
            pt::SaveSnapshot(window, snapshot);
            // The script has to end the dialog itself; without a closing command DoModal would
            // keep waiting.
            Press(window, IDCANCEL);
        });
    }
};

TEST_F(GermanDialogs, TheOptionAndLightDialogsShowTheirGermanTextsWhole) {
    ASSERT_EQ(app_.GetLanguageId(), 1031);
    P3DParams params;
    InitP3DParams(&params);
    ConvDirectoryOptions directory;
    ConvSingleObjectOptions single;
    std::vector<std::string> folders{"a", "b"};
    LightDesc desc{};
    InitLightDesc(&desc);
    Light_* light = nullptr;
    ASSERT_TRUE(SUCCEEDED(CreateLight(&desc, &light)));
    struct Case {
        const char* snapshot;
        const char* title;
        // A factory per case lets one table hold different dialog classes, and each dialog exists
        // only during its own turn of the loop.
        std::function<CQFContainerDlg*()> make;
    } cases[] = {
        {"converter_folder_options_de", "Ordner konvertieren",
         [&] { return new CdlgWritePropsDirectory(&params, &directory); }},
        {"converter_object_options_de", "Objekt konvertieren",
         [&] { return new CdlgWritePropsSingleObject(&params, &single); }},
        {"converter_texture_folders_de", "Texturordner", [&] { return new CdlgTexturePaths(&folders); }},
        {"converter_light_de", "Licht", [&] { return new CdlgLightDesc(light, nullptr); }},
    };
    for (const Case& c : cases) {
        // The dialog is destroyed at the end of each turn, so the light dialog is gone before the
        // light it was given is released.
        std::unique_ptr<CQFContainerDlg> dialog(c.make());
        std::vector<std::string> cut;
        CString title;
        Look(*dialog, c.snapshot, &cut, &title);
        EXPECT_EQ(title, c.title);
        // Comparing with an empty list, not asking for emptiness, makes a failure print the texts
        // that were cut.
        EXPECT_EQ(cut, std::vector<std::string>()) << c.snapshot;
    }
    QVReleaseLight(&light);
    // The open dialog names the converter's own files in German too.
    std::string name;
    ASSERT_TRUE(persistence::util::LoadResourceText(kObjectFilterString, name));
    EXPECT_EQ(name, "Z3Q-Objekt");
}

// A view that prints two pages.
class TwoPageView : public CView {
public:
    void OnPrepareDC(CDC* dc, CPrintInfo* info) override {
        CView::OnPrepareDC(dc, info);
        // This must follow the base call, which sets the same flag itself. Pages 1 and 2 continue
        // and page 3 stops, which gives two pages. There is no info when the DC is prepared for
        // ordinary drawing.
        if (info) info->m_bContinuePrinting = info->m_nCurPage <= 2;
    }
};

TEST_F(GermanDialogs, ThePrintPreviewSpeaksGerman) {
    auto* frame = new CFrameWnd; // deletes itself with its window
    ASSERT_TRUE(frame->Create(nullptr, "Vorschau", WS_POPUP | WS_VISIBLE, CRect(0, 0, 700, 400)));
    const HWND frameWindow = frame->m_hWnd;
    auto* view = new TwoPageView;
    ASSERT_TRUE(
        view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), frame, AFX_IDW_PANE_FIRST));
    CStatusBar status;
    const UINT indicators[] = {ID_SEPARATOR};
    ASSERT_TRUE(status.Create(frame));
    status.SetIndicators(indicators, 1);
    frame->RecalcLayout();
    view->OnFilePrintPreview();
    // During the preview the preview view holds the pane id under which the two-page view was
    // created, so the lookup by that id finds it.
    auto* preview = dynamic_cast<CPreviewView*>(
        CWnd::FromHandlePermanent(::GetDlgItem(frameWindow, static_cast<int>(AFX_IDW_PANE_FIRST))));
    ASSERT_NE(preview, nullptr);
    const std::pair<UINT, const char*> labels[] = {
        {AFX_ID_PREVIEW_PRINT, "&Drucken..."},     {AFX_ID_PREVIEW_NEXT, "&Nächste Seite"},
        {AFX_ID_PREVIEW_PREV, "&Vorherige Seite"}, {AFX_ID_PREVIEW_NUMPAGE, "&Zwei Seiten"},
        {AFX_ID_PREVIEW_ZOOMIN, "Ver&größern"},    {AFX_ID_PREVIEW_ZOOMOUT, "Ver&kleinern"},
        {AFX_ID_PREVIEW_CLOSE, "&Schließen"},
    };
    for (const auto& [id, text] : labels) {
        CString shown;
        preview->GetToolBar()->GetButton(id)->GetWindowText(shown);
        EXPECT_EQ(shown, text);
    }
    CString pages;
    status.GetWindowText(pages);
    EXPECT_EQ(pages, "Seite 1");
    ::SendMessageA(preview->GetToolBar()->GetButton(AFX_ID_PREVIEW_NUMPAGE)->m_hWnd, BM_CLICK, 0, 0);
    // The click switches from one page to two: the button then offers the way back, and the status
    // text turns from a single page into a range.
    pt::PumpUntilIdle();
    CString button;
    preview->GetToolBar()->GetButton(AFX_ID_PREVIEW_NUMPAGE)->GetWindowText(button);
    EXPECT_EQ(button, "&Eine Seite");
    status.GetWindowText(pages);
    EXPECT_EQ(pages, "Seiten 1-2");
    // Every text fits its button.
    EXPECT_EQ(dlgtest::TextsCutOff(preview->GetToolBar()->m_hWnd), std::vector<std::string>());
    pt::SaveSnapshot(frameWindow, "converter_print_preview_de");
    ::DestroyWindow(frameWindow);
}

} // namespace

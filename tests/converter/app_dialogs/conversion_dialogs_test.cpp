// The conversion option dialogs, the progress dialog of a directory run and the open dialog's
// object file patterns.
#include "converter/app/conversion_dialogs.h"

#include "converter/drivers/conversion_drivers.h"
#include "framework/resources/resource_ids.h"
#include "tests/converter/app_dialogs/converter_dialog_fixture.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
namespace pt = platform::testing;
using namespace convapp;

namespace {

// Empty entries after the second are dropped in the join, but an empty second entry keeps its
// place: "a", "", "c", "d" gives ";c;d" with a leading separator.
TEST(TextureFolders, TheListBecomesTwoEntriesWithTheRestJoinedToTheSecond) {
    const struct {
        std::vector<std::string> in, out;
    } cases[] = {
        {{}, {"", ""}},
        {{"a"}, {"a", ""}},
        {{"a", "b"}, {"a", "b"}},
        {{"a", "b", "", "d"}, {"a", "b;d"}},
        {{"a", "", "c", "d"}, {"a", ";c;d"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> folders = c.in;
        NormalizeTextureFolders(folders);
        EXPECT_EQ(folders, c.out) << c.in.size();
    }
}

// A pattern is joined with ";" only if the list already has something in it. A filter is taken up
// to its second "|", with both bars turned into null characters; what follows is dropped, and with
// fewer than two bars nothing is appended.
TEST(ObjectPatterns, TheConverterAddsItsObjectFilesToTheOpenDialogsLists) {
    std::string patterns;
    AppendObjectPattern(patterns);
    EXPECT_EQ(patterns, "*.z3q");
    patterns = "*.x;*.3ds";
    AppendObjectPattern(patterns);
    EXPECT_EQ(patterns, "*.x;*.3ds;*.z3q");

    const struct {
        const char* filterString;
        std::string appended;
    } filters[] = {
        {"Z3Q Object |*.z3q||", std::string("Z3Q Object \0*.z3q\0", 18)},
        {"Objects|*.z3q", ""}, // one "|" only
        {"Objects", ""},
        {"|*.z3q|", std::string("\0*.z3q\0", 7)},
    };
    for (const auto& f : filters) {
        std::string filter = "base";
        AppendObjectFilter(filter, f.filterString);
        EXPECT_EQ(filter, "base" + f.appended) << f.filterString;
    }
}

// Gives each test freshly initialised params; the dialogs get a pointer to them, so the tests read
// results straight from this member.
class OptionDialogs : public convtest::ConverterDialogs {
protected:
    OptionDialogs() { InitP3DParams(&params); }
    // The page of the container with that template.
    static HWND Page(CQFContainerDlg& dialog, UINT templateId) {
        for (int i = 0; i < dialog.Container().GetPageCount(); ++i) {
            const QFPageRecord* page = dialog.Container().GetPage(i);
            // A record may have no window yet, so both the page object and its handle are checked
            // before the id counts as a match.
            if (page->wnd && page->wnd->m_hWnd && static_cast<UINT>(page->id) == templateId)
                return page->wnd->m_hWnd;
        }
        return nullptr;
    }
    P3DParams params{};
};

TEST_F(OptionDialogs, TheFolderDialogStacksItsPagesAndSwitchesTheDependentControls) {
    // The bits of valid say which settings apply. With this one off, field 517 is disabled but
    // still shows the stored 13.
    params.valid = 0xFFu & ~kValidXYZ; // the position bits off
    params.XYZBitCnt = 13;
    params.SharpEdgeOpt = 0;
    params.jpeg2000 = 0;
    ConvDirectoryOptions options;
    CdlgWritePropsDirectory dialog(&params, &options);
    // These start opposite to what is expected, so a callback that never runs cannot pass the
    // test.
    bool before = true, afterClick = false, angleAfterNever = true, angleAfterAlways = false;
    std::string xyzText;
    int pages = 0;
    CString title;
    const INT_PTR result = Run(dialog, [&](HWND window) {
        pt::PumpUntilIdle();
        pages = dialog.Container().GetPageCount();
        CWnd::FromHandle(window)->GetWindowText(title);
        HWND geo = Page(dialog, kGeoPage), tex = Page(dialog, kTexPage);
        ASSERT_NE(geo, nullptr);
        ASSERT_NE(tex, nullptr);
        ASSERT_NE(Page(dialog, kDirectoryPage), nullptr);
        // Opens the pages and lets the new layout settle, so that the snapshot shows their
        // controls.
        dialog.Container().ExpandAll();
        dialog.RequestAdjust(true, true);
        pt::PumpUntilIdle();
        pt::SaveSnapshot(window, "converter_folder_options");
        EXPECT_FALSE(Enabled(geo, 517));
        xyzText = Text(geo, 517);
        EXPECT_TRUE(Enabled(geo, 719));
        Click(geo, 717); // never sharp edges
        angleAfterNever = Enabled(geo, 719) || Enabled(geo, 726);
        // Turns on both 719 and 726 and makes SharpEdgeOpt 2 once the dialog is confirmed.
        Click(geo, 718);
        angleAfterAlways = Enabled(geo, 719) && Enabled(geo, 726);
        before = (params.valid & kValidJpeg2000) != 0;
        // The click sets the bit in params at once, while the dialog is still open.
        Click(tex, 1414);
        afterClick = (params.valid & kValidJpeg2000) != 0; // before the dialog is confirmed
        Press(window, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(title, "Convert a folder");
    EXPECT_EQ(xyzText, "13");
    EXPECT_EQ(params.XYZBitCnt, 13); // kept while its switch is off
    EXPECT_EQ(params.valid & kValidXYZ, 0u);
    EXPECT_FALSE(angleAfterNever);
    EXPECT_TRUE(angleAfterAlways);
    EXPECT_EQ(params.SharpEdgeOpt, 2);
    EXPECT_FALSE(before);
    EXPECT_TRUE(afterClick);
    EXPECT_EQ(params.jpeg2000, 1);
}

// Changes one setting on the single object page and one on the geometry page, then cancels;
// neither may reach options or params.
TEST_F(OptionDialogs, CancelLeavesTheOptionsAsTheyWere) {
    ConvSingleObjectOptions options;
    options.openwq5Player = 1;
    // A copy, because the dialog works on params itself through the pointer.
    const P3DParams before = params;
    CdlgWritePropsSingleObject dialog(&params, &options);
    int pages = 0;
    const INT_PTR result = Run(dialog, [&](HWND window) {
        pt::PumpUntilIdle();
        pages = dialog.Container().GetPageCount();
        dialog.Container().ExpandAll();
        dialog.RequestAdjust(true, true);
        pt::PumpUntilIdle();
        Click(Page(dialog, kSingleObjectPage), 511);
        Click(Page(dialog, kGeoPage), 717);
        Press(window, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(options.openwq5Player, 1);
    EXPECT_EQ(params.SharpEdgeOpt, before.SharpEdgeOpt);
    EXPECT_EQ(params.valid, before.valid);
}

// The list is brought to two entries for the two fields: "a", "b", "", "d" shows as "a" and "b;d".
TEST_F(OptionDialogs, TheTextureFolderPageShowsTwoFieldsAndWritesThemBack) {
    const struct {
        std::vector<std::string> folders;
        std::string first, second;
    } cases[] = {{{"a"}, "a", ""}, {{"a", "b", "", "d"}, "a", "b;d"}};
    for (const auto& c : cases) {
        std::vector<std::string> folders = c.folders;
        CdlgTexturePaths dialog(&folders);
        std::string first, second;
        Run(dialog, [&](HWND window) {
            pt::PumpUntilIdle();
            HWND page = Page(dialog, kTexturePathsPage);
            ASSERT_NE(page, nullptr);
            first = Text(page, 545);
            second = Text(page, 546);
            // Only the case with several folders is worth a picture; it also keeps the two runs
            // from using the same snapshot name.
            if (c.folders.size() > 1) pt::SaveSnapshot(window, "converter_texture_folders");
            ::SetWindowTextA(Item(page, 545), "/textures/own");
            Press(window, IDOK);
        });
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
        // The list comes back with two entries even when it went in with one: "a" alone ends as
        // the new folder and an empty string.
        EXPECT_EQ(folders, (std::vector<std::string>{"/textures/own", c.second}));
    }
}

// A page whose template is missing is dropped; the container shows the others.
class WithMissingPage : public CConvContainerDlg {
public:
    explicit WithMissingPage(P3DParams* params)
        : CConvContainerDlg(kWritePropsTitle, nullptr), params_(params) {}
    // Adds the same page class twice, so the template number alone decides the outcome: there is
    // no template 9999, and AddPage reports false for it.
    void AddPages() override {
        added.push_back(AddPage(new CdlgP3DParamsTEX(params_), 9999));
        added.push_back(AddPage(new CdlgP3DParamsTEX(params_), kTexPage));
    }
    std::vector<bool> added;

private:
    P3DParams* params_;
};

TEST_F(OptionDialogs, APageThatCannotBeMadeIsLeftOut) {
    WithMissingPage dialog(&params);
    int pages = 0;
    Run(dialog, [&](HWND window) {
        pt::PumpUntilIdle();
        pages = dialog.Container().GetPageCount();
        Press(window, IDCANCEL);
    });
    // Two entries also show that AddPages ran exactly once.
    EXPECT_EQ(dialog.added, (std::vector<bool>{false, true}));
    EXPECT_EQ(pages, 1);
}

// The bytes start at 0 and 1 and both boxes are clicked, so confirming has to flip them in
// opposite directions to 1 and 0, while cancelling leaves 0 and 1.
TEST_F(OptionDialogs, TheMaterialSaveOptionsEditTheTwoBytesInPlace) {
    for (const UINT end : {IDOK, IDCANCEL}) {
        BYTE category = 0, append = 1;
        Cwq5MatSaveOptionsDlg dialog(&category, &append);
        Run(dialog, [&](HWND window) {
            pt::PumpUntilIdle();
            Click(window, 575);
            Click(window, 576);
            Press(window, end);
        });
        EXPECT_EQ(category, end == IDOK ? 1 : 0) << end;
        EXPECT_EQ(append, end == IDOK ? 0 : 1) << end;
    }
}

// ShowLoadOptionsDialog makes its dialog itself, so there is no dialog object to give to Run and
// the test hooks the modal loop directly.
TEST_F(OptionDialogs, TheLoadOptionsHaveOnlyTheSharpEdges) {
    params.valid |= kValidSharpEdges;
    params.SharpEdgeOpt = 1;
    bool angle = true, hasPositionBits = true;
    pt::OnModalLoop([&](const platform::user32::ModalLoop& loop) {
        if (loop.kind != MSGF_DIALOGBOX) return;
        pt::PumpUntilIdle();
        // With SharpEdgeOpt at 1 the field 719 starts disabled; the click on 715 below then brings
        // the option to 0.
        angle = Enabled(loop.window, 719);
        hasPositionBits = Item(loop.window, 516) != nullptr;
        Click(loop.window, 715);
        Press(loop.window, IDOK);
    });
    const INT_PTR result = ShowLoadOptionsDialog(&params);
    // Removed before the checks, because the hook refers to locals of this test.
    pt::OnModalLoop(nullptr);
    EXPECT_EQ(result, IDOK);
    EXPECT_FALSE(angle);
    EXPECT_FALSE(hasPositionBits);
    EXPECT_EQ(params.SharpEdgeOpt, 0);
}

TEST_F(OptionDialogs, TheOpenDialogAddsTheConvertersObjectFilesAfterTheFrameworksLists) {
    Cwq5ConversionFileDialog dialog(TRUE, nullptr, nullptr, 0, nullptr, nullptr, IDD_FILE_PREVIEW, 0);
    std::string patterns;
    dialog.GetExtensions(patterns);
    // Makes sure that something comes before the converter's own pattern, and keeps the
    // subtraction below from wrapping around on a short string.
    ASSERT_GT(patterns.size(), 6u);
    EXPECT_EQ(patterns.substr(patterns.size() - 6), ";*.z3q");
    std::string filter;
    dialog.AppendFilter(filter);
    const std::string own = std::string("Z3Q Object \0*.z3q\0", 18);
    ASSERT_GT(filter.size(), own.size());
    EXPECT_EQ(filter.substr(filter.size() - own.size()), own);
}

// Returns the first folder that exists, or an empty path, on which the caller skips its test.
fs::path ModelsFolder() {
    for (const char* folder : {"/usr/share/assimp/models", "/usr/share/assimp-testmodels"})
        if (fs::is_directory(folder)) return folder;
    return {};
}

TEST_F(OptionDialogs, TheProgressDialogNamesEachFileOfADirectoryRun) {
    const fs::path models = ModelsFolder();
    if (models.empty()) GTEST_SKIP() << "assimp-testmodels is not installed";
    wq5test::EngineStopper stopper;
    wq5test::TempDir dir;
    const fs::path source = dir.path() / "models";
    // One model lies at the top and one in a subfolder, so the run has to descend to report both.
    fs::create_directories(source / "sub");
    fs::copy_file(models / "X" / "test.x", source / "test.x");
    fs::copy_file(models / "3DS" / "RotatingCube.3DS", source / "sub" / "RotatingCube.3ds");

    // Made with new because it is handed to CQFProgressDialog::Destroy at the end.
    CConvProgDialog* dialog = new CConvProgDialog;
    ASSERT_TRUE(dialog->Open(nullptr, 0, 0, false));
    const ConversionProgress shown = dialog->DriverProgress();
    std::vector<std::pair<std::string, std::string>> seen;
    int snapshots = 0;
    // Wraps the dialog's own callback. That one runs first, so the text fields already show the
    // pair when they are read, and its answer goes back to the driver unchanged.
    const ConversionProgress progress = [&](float value, const ConversionPathPair* pair) {
        const bool goOn = shown(value, pair);
        if (pair) {
            seen.emplace_back(Text(dialog->m_hWnd, kProgressSource), Text(dialog->m_hWnd, kProgressTarget));
            EXPECT_EQ(seen.back().first, pair->source);
            EXPECT_EQ(seen.back().second, pair->target);
        } else if (value > 0.3f && snapshots++ == 0) {
            pt::SaveSnapshot(dialog->m_hWnd, "converter_progress");
        }
        return goOn;
    };
    P3DParams params;
    InitP3DParams(&params);
    EXPECT_TRUE(
        ConvertDirectoryTree(source.string(), (dir.path() / "out").string(), params, nullptr, progress));
    // At least one report with names for each of the two copied models.
    EXPECT_GE(seen.size(), 2u);
    // A report without names keeps the ones shown.
    const std::string lastSource = Text(dialog->m_hWnd, kProgressSource);
    dialog->ShowFileNames(nullptr);
    EXPECT_EQ(Text(dialog->m_hWnd, kProgressSource), lastSource);
    EXPECT_GT(dialog->Bar().GetPos(), 0);
    CQFProgressDialog::Destroy(dialog);
}

} // namespace

// The converter's dialogs with the German language library: every text is translated and shown
// whole.
#include "converter/app/conversion_dialogs.h"
#include "converter/app/light_dialog.h"

#include "engine/scene/light.h"
#include "persistence/util/drawing_helpers.h"
#include "tests/converter/app_dialogs/converter_dialog_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace pt = platform::testing;
using namespace convapp;

namespace {

class GermanDialogs : public convtest::ConverterDialogs {
protected:
    GermanDialogs() : ConverterDialogs(WQ5_LANGUAGE_1031, "WQ5Converter1031.dll") {}

    // Opens every page of the container, pictures it and answers the cut texts and the title.
    static void Look(CQFContainerDlg& dialog, const char* snapshot, std::vector<std::string>* cut,
                     CString* title) {
        Run(dialog, [&](HWND window) {
            pt::PumpUntilIdle();
            dialog.Container().ExpandAll();
            dialog.RequestAdjust(true, true);
            pt::PumpUntilIdle();
            CWnd::FromHandle(window)->GetWindowText(*title);
            *cut = dlgtest::TextsCutOff(window);
            pt::SaveSnapshot(window, snapshot);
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
        std::unique_ptr<CQFContainerDlg> dialog(c.make());
        std::vector<std::string> cut;
        CString title;
        Look(*dialog, c.snapshot, &cut, &title);
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(cut, std::vector<std::string>()) << c.snapshot;
    }
    QVReleaseLight(&light);
    // The open dialog names the converter's own files in German too.
    std::string name;
    ASSERT_TRUE(persistence::util::LoadResourceText(kObjectFilterString, name));
    EXPECT_EQ(name, "Z3Q-Objekt");
}

} // namespace

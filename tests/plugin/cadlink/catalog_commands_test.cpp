// The catalog's interactive commands: loading a neutral file as a drawing or through the export
// handler, the export mode around the stored selections, the native check-in taken back, and the
// seamless tab.
#include "platform/nxopen/model/model.h"
#include "platform/nxopen/model/ops.h"
#include "platform/nxopen/nxopen/drawings.h"
#include "platform/nxopen/uf.h"
#include "platform/nxopen/uf_attr.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/geomcore/helpers.h"
#include "tests/platform/nxopen/fixture.h"
#include "tests/plugin/cadlink/commands_fixture.h"

namespace {

using cadlinktest::BlockDocument;
using cadlinktest::CommandsTest;
using wq5test::Lines;
namespace fs = std::filesystem;

class Catalog : public CommandsTest {
public:
    // What the stand-in root's commands answer.
    static void Answers(const std::string& command, cadlink::commandValuesT values) {
        cadlink::scriptingRootStandIn().results[command] = std::move(values);
    }
    static Lines Runs() {
        Lines out;
        for (const std::string& line : cadlink::seamRecord().calls)
            if (line.rfind("root run ", 0) == 0) out.push_back(line.substr(9));
        return out;
    }
    void ChooseFile(const std::string& path) {
        Answers("DisplayOpenFileDialog", {{"FileName", mzComVariantC(mzComStringC::fromUtf8(path.c_str()))}});
    }
    // Every loaded part as the host prints it, with the work and display parts.
    static std::string Session() {
        std::string out;
        for (NXOpen::BasePart* part : Parts()->ToArray())
            out += nxopen::test::Dump(part->Tag(), false);
        out += "work " + std::to_string(Parts()->Work() ? Parts()->Work()->Tag() : 0);
        out += " display " + std::to_string(Parts()->Display() ? Parts()->Display()->Tag() : 0);
        return out;
    }
    static size_t Calls(const char* name) {
        size_t n = 0;
        for (const auto& call : nxopen::test::Log())
            n += call.name == name;
        return n;
    }
    static std::string Args(const char* name) {
        for (const auto& call : nxopen::test::Log())
            if (call.name == name) return call.args;
        return "";
    }
    static Lines SeamlessCalls() {
        const mzIDispatchC host = mzIDispatchC::create("seamless.application");
        mzComVariantC calls;
        EXPECT_EQ(host.invokeByName(mzComStringC("Calls"), kInvokeMethod, mzComVariantArrayC(), calls), 0u);
        mzComVariantArrayC list;
        calls.getVariantArray(list);
        Lines out;
        for (int32_t i = 0; i < list.count(); ++i)
            out.push_back(list.at(i).asString().toUtf8());
        return out;
    }
    void UiOption(const std::string& line) {
        std::string text = cadlinktest::ReadFile(setupFolder / "cadlink.cfg");
        text.replace(text.find("[UI]\n"), 5, "[UI]\n" + line + "\n");
        cadlinktest::WriteFile(setupFolder / "cadlink.cfg", text);
    }
};

TEST_F(Catalog, ACancelledFileDialogEndsWithoutTouchingNx) {
    nxopen::test::SetLogging(true);
    nxopen::test::ClearLog();
    EXPECT_EQ(CallInt("loadTRV3"), 0);
    EXPECT_EQ(Runs(), (Lines{"DisplayOpenFileDialog Title=TRV3 Datei laden Folder="}));
    EXPECT_TRUE(nxopen::test::Log().empty());
    nxopen::test::SetLogging(false);
}

TEST_F(Catalog, APartGoesToTheExportHandlerAndTheUsersPartsComeBack) {
    NXOpen::Part* user = UserPart("user");
    NXOpen::Part* other = UserPart("other");
    Parts()->SetDisplay(user, true, false, nullptr);
    Parts()->SetWork(user);
    const std::string file = Document("block.trv3", BlockDocument("block"));
    ChooseFile(file);
    Answers("GetCadEnvironment", {{"Environment", mzComVariantC("NX-env")}});
    Answers("GetExportMode", {{"Mode", mzComVariantC("asm")}});
    Answers("GetExportHandler", {{"CommandName", mzComVariantC("ImportNeutral")}});
    // The handler opens the part elsewhere; the user's parts are shown again afterwards.
    cadlink::scriptingRootStandIn().during["ImportNeutral"] = [&] {
        Parts()->SetDisplay(other, true, false, nullptr);
        Parts()->SetWork(other);
    };
    cadlink::placementStandIn().open = true;
    EXPECT_EQ(CallInt("loadTRV3"), 0);
    EXPECT_EQ(
        Runs(),
        (Lines{"DisplayOpenFileDialog Title=TRV3 Datei laden Folder=", "GetCadEnvironment", "GetExportMode",
               "GetExportHandler Format=META3DV2 SubFormat=positive Mode=asm Environment=NX-env",
               "ImportNeutral FileName=" + file}));
    EXPECT_EQ(Parts()->Display(), user);
    EXPECT_EQ(Parts()->Work(), user);
    EXPECT_FALSE(cadlink::placementStandIn().open) << "an open placement is ended first";
}

TEST_F(Catalog, AFileWithoutAnExportHandlerGetsTheExportWarning) {
    const std::string file = Document("block.trv3", BlockDocument("block"));
    for (const char* name : {"", "  "}) {
        SCOPED_TRACE(std::string("'") + name + "'");
        cadlink::seamRecord().calls.clear();
        ChooseFile(file);
        Answers("GetCadEnvironment", {{"Environment", mzComVariantC("NX-env")}});
        Answers("GetExportMode", {{"Mode", mzComVariantC("asm")}});
        Answers("GetExportHandler", {{"CommandName", mzComVariantC(name)}});
        TviaCadXchg::creationWarningRecorderC warnings;
        EXPECT_EQ(CallInt("loadTRV3"), 0);
        EXPECT_EQ(Runs(),
                  (Lines{"DisplayOpenFileDialog Title=TRV3 Datei laden Folder=", "GetCadEnvironment",
                         "GetExportMode",
                         "GetExportHandler Format=META3DV2 SubFormat=positive Mode=asm Environment=NX-env"}))
            << "no nameless command runs";
        ASSERT_EQ(warnings.warnings().size(), 1u);
        EXPECT_EQ(warnings.warnings()[0].source, "Placement engine");
    }
}

TEST_F(Catalog, AFigureIsBuiltAsADrawingInDrafting) {
    core.control()->addMetaObjectClass("FIGURE");
    NXOpen::Part* sheet = Parts()->NewDisplay((work / "sheet.prt").string(), 1);
    sheet->DrawingSheets()->InsertSheet("SHEET", 8, 1.0, 1.0, 2);
    const std::string file =
        Document("figure.trv3", "FIGURE{NAME{\"F\"} FIGURITEMS{LINE{POINT{1.0 0.0} POINT{2.0 0.0}}}}");
    ChooseFile(file);
    nxopen::ui::ScreenPick pick;
    pick.position = {10, 0, 0};
    nxopen::test::UserInterface().picks.push_back(pick);
    EXPECT_EQ(CallInt("loadTRV3"), 1);
    EXPECT_EQ(Runs(), (Lines{"DisplayOpenFileDialog Title=TRV3 Datei laden Folder="}));
    int module = 0;
    UF_ask_application_module(&module);
    EXPECT_EQ(module, 2) << "drafting";
    size_t lines = 0;
    for (tag_t t : nxopen::model::Members(sheet->Tag(), nxopen::model::kTypeLine))
        lines += nxopen::model::M().Alive(t) != nullptr;
    EXPECT_EQ(lines, 1u);
}

TEST_F(Catalog, NxThatCannotTakeTheFileGetsTheExportWarning) {
    const std::string file = Document("block.trv3", BlockDocument("block"));
    const std::string junk = Document("junk.trv3", "not a neutral file {");
    const std::string expected =
        TviaCadComm::translateResourceText(mzComStringC("Msg_3dExport_004"))
            .arg(mzComStringC("NX"))
            .toUtf8() +
        "\n" + TviaCadComm::translateResourceText(mzComStringC("Msg_3dExport_005")).toUtf8();
    for (const bool locked : {true, false}) {
        TviaCadXchg::creationWarningRecorderC warnings;
        cadlink::seamRecord().calls.clear();
        ChooseFile(locked ? file : junk);
        nxopen::ui::S().locked = locked;
        EXPECT_EQ(CallInt("loadTRV3"), 0);
        nxopen::ui::S().locked = false;
        EXPECT_EQ(Runs().size(), 1u) << "no export command runs";
        ASSERT_EQ(warnings.warnings().size(), 1u);
        EXPECT_EQ(warnings.warnings()[0].source, "Placement engine");
        EXPECT_EQ(warnings.warnings()[0].message, expected);
    }
}

TEST_F(Catalog, ReplaceAsmPartReadsTheSelectionsInExportModeOne) {
    EXPECT_EQ(CallInt("ReplaceAsmPart"), 0);
    EXPECT_EQ(Runs(), (Lines{"SetExportMode Mode=1", "GetStoredSelections", "SetExportMode Mode=0"}));
}

TEST_F(Catalog, TheNativeCheckinLeavesNxAsItWas) {
    NXOpen::Part* user = UserPart("user");
    nxtest::Block(user, 0, 0, 0, 10, 10, 10);
    for (const bool failing : {false, true}) {
        const std::string before = Session();
        cadlink::checkinStandIn().errors =
            failing ? std::vector<std::string>{"A", "B"} : std::vector<std::string>{};
        // The check-in works on what NX has loaded.
        cadlink::checkinStandIn().during = [&] {
            nxtest::Block(user, 20, 0, 0, 5, 5, 5);
            UF_ATTR_value_t value{};
            value.type = UF_ATTR_string;
            char text[] = "yes";
            value.value.string = text;
            UF_ATTR_assign(user->Tag(), "CHECKED", value);
            Parts()->NewDisplay((work / "scratch.prt").string(), 1);
        };
        TviaCadXchg::creationWarningRecorderC warnings;
        cadlink::seamRecord().calls.clear();
        EXPECT_EQ(CallInt("nativeCheckIn"), failing ? 0 : 1);
        EXPECT_EQ(Session(), before);
        EXPECT_EQ(cadlink::seamRecord().calls, (Lines{"checkin BindToCad iface.rivu", "checkin Execute 1",
                                                      "checkin GetErrors", "checkin release"}));
        if (failing) {
            ASSERT_EQ(warnings.warnings().size(), 1u);
            EXPECT_EQ(warnings.warnings()[0].source, "File conversion");
            EXPECT_EQ(warnings.warnings()[0].message, "A\nB\n");
        } else {
            EXPECT_TRUE(warnings.warnings().empty());
        }
    }
}

TEST_F(Catalog, WithoutAnUndoMarkTheNativeCheckinUndoesNothing) {
    nxopen::test::SetLogging(true);
    nxopen::test::ClearLog();
    nxopen::test::FailCall("UF_UNDO_set_mark", 1600008);
    EXPECT_EQ(CallInt("nativeCheckIn"), 1);
    nxopen::test::ClearFailures();
    EXPECT_EQ(Calls("UF_UNDO_set_mark"), 1u);
    EXPECT_EQ(Calls("UF_UNDO_undo_to_mark"), 0u) << "no mark 0 to undo to";
    EXPECT_EQ(Calls("UF_UNDO_delete_mark"), 0u);
}

TEST_F(Catalog, TheSeamlessTabIsMadeOnceWithItsWindow) {
    UiOption("ToolbarName = Trovia");
    TviaCadXchg::creationWarningRecorderC warnings;
    nxopen::test::SetLogging(true);
    nxopen::test::ClearLog();
    EXPECT_EQ(CallInt("startSeamless"), 1);
    const std::string icon = (userFolder / "seamless_CAD_32x32.bmp").string();
    EXPECT_EQ(Calls("ResourceBarManager::Create"), 1u);
    EXPECT_NE(Args("ResourceBarManager::Create").find("Seamless"), std::string::npos)
        << Args("ResourceBarManager::Create");
    ASSERT_EQ(warnings.warnings().size(), 1u) << "a missing icon is reported";
    EXPECT_EQ(warnings.warnings()[0].level, 50);
    EXPECT_EQ(warnings.warnings()[0].source, "Seamless");
    EXPECT_EQ(warnings.warnings()[0].message, "Can't open Seamless icon file at " + icon);
    const Lines made = SeamlessCalls();
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(made[0], "createSeamlessWindow(RIVU)");
    EXPECT_EQ(made[1].rfind("setParentWindowHandle(", 0), 0u);
    EXPECT_EQ(made[2], "show()");
    EXPECT_EQ(Calls("ResourceBarManager::SetTabVisibility"), 1u);
    // A second call shows the same tab and makes nothing.
    nxopen::test::ClearLog();
    EXPECT_EQ(CallInt("startSeamless"), 1);
    EXPECT_EQ(Calls("ResourceBarManager::Create"), 0u);
    EXPECT_EQ(Calls("ResourceBarManager::ActivateTab"), 1u);
    EXPECT_EQ(SeamlessCalls(), made);
    nxopen::test::SetLogging(false);
}

TEST_F(Catalog, AnEmptyToolbarNameGivesAnUntitledTabWithTheUsersIcon) {
    cadlinktest::WriteFile(userFolder / "seamless_CAD_32x32.bmp", "BM");
    TviaCadXchg::creationWarningRecorderC warnings;
    nxopen::test::SetLogging(true);
    nxopen::test::ClearLog();
    EXPECT_EQ(CallInt("startSeamless"), 1);
    EXPECT_TRUE(warnings.warnings().empty());
    EXPECT_NE(Args("ResourceBarManager::Create").find("seamless_CAD_32x32.bmp"), std::string::npos)
        << Args("ResourceBarManager::Create");
    nxopen::test::SetLogging(false);
}

} // namespace

// The online command PlaceDocument: a 2D document builds the drawing, a 3D one goes to the native
// placement after the catalog's open placement dialog was closed, and the refusals (outside
// assembly mode, a negative part) and failures (the placement's error text) the catalog sees.
#include "platform/nxopen/nxopen/drawings.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/testing.h"
#include "platform/nxopen/ui/menubar.h"
#include "plugin/TviaCadComm/base/TviaCadXchg.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/TviaMetaApi/metaread/metaobject.h"
#include "plugin/proxy/core/commands/prxCommandSupport.h"
#include "plugin/proxy/core/prxDocument.h"
#include "plugin/proxy/online/commands/prxOnlineCommandManager.h"
#include "plugin/proxy/online/commands/prxPlaceDocumentCommand.h"
#include "tests/platform/nxopen/fixture.h"
#include "tests/plugin/proxy/core/catalog_package.h"
#include "tests/plugin/proxy/core/proxy_errors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace wq5test {
namespace {

using namespace TviaCadProxies;
using PlaceDocumentCommand = RIVU::PlaceDocumentCommand;
using Lines = std::vector<std::string>;

// Runs the placement command as a script would and compares its outcome as one line of text. The
// fixture replaces the command's hooks with lambdas that append to a shared call list, so the
// order of dialog query, dialog closing and placement can be read off afterwards. A test sets the
// fixture's flags and this button toggle first, then calls Run, which wraps a document text in a
// meta object, sets it as a parameter and executes. Hooks are set through a static function and
// outlive a single command, so the fixture's destructor puts the previous ones back.
void SetAssemblyMode(bool on) {
    nxopen::ui::FindButton("UG_APP_ASSEMBLIES")->toggle = on ? 0 : 1;
}

// The command with fakes of the plug-in's side, which record what they were asked.
class PlaceDocument : public CatalogPackageTest {
protected:
    PlaceDocument() {
        // This must come before a test builds its first metaObjectC in Run. Without
        // overwrite_existing, copy_file fails when the target is already there.
        std::filesystem::copy_file(WQ5_TEST_METATREE_MODULE,
                                   core.root() / "inst" / "bin" / "x86" / "64" / "TviaMetaApi.dll",
                                   std::filesystem::copy_options::overwrite_existing);
        for (const char* kind : {"PART", "FIGURE", "DRAWING"})
            core.control()->addMetaObjectClass(kind);
        // The lambdas capture this, so they may not stay installed longer than the fixture lives;
        // the hooks returned here are kept for the destructor.
        previous_ = PlaceDocumentCommand::setHooks(
            {[this] {
                 calls.push_back("open?");
                 return dialogOpen;
             },
             [this] { calls.push_back("end place"); },
             [this](const m3dDocumentC&, const mzComStringC& file, mzComStringC& errors) {
                 // The fake signals a failure in both ways at once: with placementError "e" it
                 // appends "e" and returns 1, with an empty one it appends nothing and returns 0.
                 calls.push_back("place " + file.toUtf8());
                 errors += mzComStringC::fromUtf8(placementError.c_str());
                 return placementError.empty() ? 0u : 1u;
             }});
        NXOpen::Part* work = nxtest::NewPart("/w/asm.prt");
        NXOpen::Session::GetSession()->Parts()->SetWork(work);
        NXOpen::Session::GetSession()->Parts()->SetDisplay(work, false, false, nullptr);
        // Created after the assembly became work and display part; its path is what the fake
        // placement records, as "place /w/p/x.prt".
        placed = nxtest::NewPart("/w/p/x.prt");
        SetAssemblyMode(true);
    }
    ~PlaceDocument() override { PlaceDocumentCommand::setHooks(std::move(previous_)); }

    // Runs the command on the document text; "answer N" or the error the script sees.
    std::string Run(const std::string& documentText) {
        // Kept in the fixture instead of a local, so the tree behind the dispatch outlives the
        // command and whatever still refers to its node.
        documents.push_back(std::make_unique<metaObjectC>(documentText.c_str(), 1, 0));
        EXPECT_TRUE(documents.back()->isValid()) << documentText;
        const ProxyPtrT<cadCommandC> command(new PlaceDocumentCommand);
        command->SetParameter(
            mzComStringC("MetaDocument"),
            mzComVariantC(TviaCadXchg::getDispatchFromMetaObject(documents.back()->getNode(), 0)));
        command->SetParameter(mzComStringC("CadDocument"),
                              proxyToVariant(ProxyPtrT<cadDocumentC>(new RIVU::Document(placed->Tag()))));
        try {
            // An exception of another type is not caught here and fails the test.
            return "answer " + std::to_string(command->Execute());
        } catch (const proxyExecuteComExceptionC& e) {
            return ErrorText(e);
        }
    }

    Lines calls;
    bool dialogOpen = false;
    std::string placementError;
    NXOpen::Part* placed = nullptr;
    std::vector<std::unique_ptr<metaObjectC>> documents;

private:
    PlaceDocumentCommand::hooksS previous_;
};

constexpr char kPart[] = "PART{NAME{\"x\"}}";
constexpr char kNegative[] = "PART{NAME{\"n\"} MTYP{NEG}}";
constexpr char kDrawing[] = "DRAWING{DRAWINGITEMS{FIGURE{FIGURITEMS{LINE{POINT{0.0 0.0} POINT{10.0 5.0}}}}}}";

TEST_F(PlaceDocument, IsRegisteredInTheOnlineCommandManagerWithItsParameters) {
    const ProxyPtrT<cadCommandManagerC> manager = RIVU::OnlineCommandManager::InitInstance();
    ASSERT_TRUE(manager);
    const ProxyPtrT<cadCommandC> command =
        manager->GetCommand(ProxyPtrT<cadScriptingRootC>(), mzComStringC("PlaceDocument"));
    ASSERT_TRUE(command);
    Lines names;
    const mzComVariantArrayC parameters = command->GetParameterNames();
    for (int32_t i = 0; i < parameters.count(); ++i) {
        mzComStringC name;
        parameters.at(i).toString(name);
        names.push_back(name.toUtf8());
    }
    // The vectors are compared element by element, so the order of the parameters counts as well
    // as their names.
    EXPECT_EQ(names,
              (Lines{"MetaDocument", "CadDocument", "CadDocumentFileName", "CadModelDefinition",
                     "CadModelDefinitionName", "CadModelRepresentation", "CadModelRepresentationName"}));
    RIVU::OnlineCommandManager::Teardown();
}

// A script that leaves out the document, or gives something else, is told which parameter it is.
TEST_F(PlaceDocument, AMissingOrWrongMetaDocumentIsNamed) {
    const struct {
        const char* what;
        mzComVariantC value;
        const char* said;
    } cases[] = {
        {"missing", mzComVariantC(), "PlaceDocument: the parameter \"MetaDocument\" is missing"},
        {"a text", mzComVariantC("x.trv3"),
         "Unknown Dispatch Type: the parameter \"MetaDocument\" of PlaceDocument is no meta object"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ProxyPtrT<cadCommandC> command(new PlaceDocumentCommand);
        // For the empty variant the parameter is not set at all, which is what makes it the
        // missing case.
        if (!c.value.isEmpty()) command->SetParameter(mzComStringC("MetaDocument"), c.value);
        std::string error;
        try {
            command->Execute();
        } catch (const proxyExecuteComExceptionC& e) {
            error = ErrorText(e);
        }
        // If Execute returns without raising, the error stays empty and this check fails. The
        // empty call list below it shows that the refusal comes before the dialog is asked about.
        EXPECT_NE(error.find(c.said), std::string::npos) << error;
        EXPECT_TRUE(calls.empty());
    }
}

TEST_F(PlaceDocument, APartClosesTheOpenDialogFirstAndIsPlacedNatively) {
    dialogOpen = true;
    EXPECT_EQ(Run(kPart), "answer 1");
    // The order is the point: an open dialog is ended before the placement starts. In the second
    // round nothing is open, so "end place" drops out.
    EXPECT_EQ(calls, (Lines{"open?", "end place", "place /w/p/x.prt"}));
    calls.clear();
    dialogOpen = false;
    EXPECT_EQ(Run(kPart), "answer 1");
    EXPECT_EQ(calls, (Lines{"open?", "place /w/p/x.prt"}));
}

TEST_F(PlaceDocument, RefusalsWarnAndAnswerZeroWithoutPlacing) {
    struct caseS {
        const char* what;
        const char* document;
        bool assemblyMode;
        int level;
        std::string warning;
    };
    const caseS cases[] = {
        {"outside assembly mode", kPart, false, 90, "No placement possible outside of assembly mode."},
        {"a negative part", kNegative, true, 25, "Negativbauteile"},
    };
    for (const caseS& c : cases) {
        SCOPED_TRACE(c.what);
        calls.clear();
        SetAssemblyMode(c.assemblyMode);
        // Made anew for each case, so the count of one warning below belongs to this run alone.
        TviaCadXchg::creationWarningRecorderC warnings;
        EXPECT_EQ(Run(c.document), "answer 0");
        // Looks at the start of the entry only: "end place" has the word at position 4 and passes,
        // "place /w/p/x.prt" has it at 0 and fails. Whether the dialog was asked about is left
        // open here.
        for (const std::string& call : calls)
            EXPECT_EQ(call.rfind("place", 0), std::string::npos) << call;
        const auto list = warnings.warnings();
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].level, c.level);
        EXPECT_EQ(list[0].source, "Proxy engine");
        EXPECT_NE(list[0].message.find(c.warning), std::string::npos) << list[0].message;
    }
}

TEST_F(PlaceDocument, AFailedPlacementWarnsAndRaisesTheMessageWithTheErrorText) {
    placementError = "e";
    TviaCadXchg::creationWarningRecorderC warnings;
    // Read from the resources at run time, so the expectation follows the wording there.
    const std::string failed = RIVU::resourceText("Msg_placement_016").toUtf8();
    // The command's code -1 reaches the script as the execute error 1.
    EXPECT_EQ(Run(kPart), "1 1 Platzierung '/w/p/x.prt': " + failed + " e");
    const auto list = warnings.warnings();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].level, 0);
    EXPECT_EQ(list[0].message, failed + " e");
}

TEST_F(PlaceDocument, OnAShownDrawingADrawingIsBuiltAndAPartSwitchesToTheModel) {
    NXOpen::Session::GetSession()
        ->Parts()
        ->Work()
        ->DrawingSheets()
        ->InsertSheet("SHEET1", 5, 1, 1, 1)
        ->Open();
    SetAssemblyMode(false);
    nxopen::test::SetLogging(true);
    // Returns the display state calls logged since the last look and clears the log, so each check
    // sees just the command before it.
    const auto states = [] {
        Lines out;
        for (const auto& call : nxopen::test::Log())
            if (call.name == "UF_DRAW_set_display_state") out.push_back(call.name + " " + call.args);
        nxopen::test::ClearLog();
        return out;
    };
    // Drops what the set-up above has logged.
    nxopen::test::ClearLog();
    EXPECT_EQ(Run(kDrawing), "answer 1");
    EXPECT_TRUE(calls.empty()) << "neither the dialog nor the placement is asked for a drawing";
    EXPECT_EQ(states(), (Lines{"UF_DRAW_set_display_state 2"}));
    EXPECT_EQ(Run(kPart), "answer 0") << "outside assembly mode";
    // The switch to state 1 happens although the placement is then refused, and the empty call
    // list shows the refusal comes before the dialog query.
    EXPECT_EQ(states(), (Lines{"UF_DRAW_set_display_state 1"}));
    EXPECT_TRUE(calls.empty());
}

} // namespace
} // namespace wq5test

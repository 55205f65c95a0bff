// Checked calls and their reports, the Teamcenter reporter, the work-part switch and the
// data-management preference scope.
#include "plugin/geomcore/cdlklib/ugtools.h"

#include "platform/nxopen/nxopen/pdm.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_part.h"
#include "plugin/TviaCore/loader/proxy_args.h"
#include "plugin/geomcore/helpers.h"
#include "tests/platform/nxopen/fixture.h"
#include "tests/plugin/geomcore/cdlklib/cdlk_fixture.h"

#include <stdexcept>

namespace {

using cdlktest::Session;

// Expected texts are built from ugFailMessage itself, so the tests check where the message lands
// and not its wording.
std::string Fail(int code) {
    return ugFailMessage(code).toUtf8();
}

class Reports : public Session {};
class ReportsAboveErrors : public Session {
public:
    // With 50000 the session drops error-level trace lines; the plain Session used by Reports
    // keeps them.
    ReportsAboveErrors() : Session(50000) {}
};

TEST_F(Reports, AFailedCallIsReportedInTheTraceTheSystemLogAndTheListingWindow) {
    // The system log and the listing window get the same text: code and place first, then the
    // message, then the call on a line of its own.
    const std::string report = "*** ERROR code 7 at line 42 in f.cpp:\n+++ " + Fail(7) + "\nUF_X(a);\n";
    // The user sees a report when status and flag are both non-zero. So {7, 0} is traced but not
    // shown, and {0, 1} does neither.
    struct Case {
        int status, flag;
        bool toUser;
    } cases[] = {{7, 1, true}, {7, 0, false}, {0, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "status " << c.status << " flag " << c.flag);
        nxopen::test::Reset();
        // The trace is read from this offset on, so lines of the cases before do not count.
        const size_t from = core.log().size();
        // The status comes back unchanged whatever the flag, so a caller can wrap a call and still
        // test its result.
        EXPECT_EQ(UF_CALL_CARE(c.status, "f.cpp", "void f()", 42, "UF_X(a)", c.flag), c.status);
        EXPECT_EQ(nxopen::test::Syslog(), c.toUser ? report : "");
        EXPECT_EQ(nxopen::test::Listing(), c.toUser ? report : "");
        // Status 7 with flag 1 expects two trace entries, flag 0 expects one, and status 0 none.
        // In the first entry the call stands before the error text, the reverse of the order the
        // user sees.
        wq5test::Lines expected;
        if (c.status != 0)
            expected.push_back("UF_X(a);*** ERROR code 7 at line 42 in f.cpp:\n+++ ;" + Fail(7));
        if (c.status != 0 && c.flag) expected.push_back("*** flush because of error state *** ->UF_X(a)");
        EXPECT_EQ(TraceAt(kTraceLevelError, from), expected);
    }
    EXPECT_EQ(reportUFCallError("f.cpp", "void f()", 42, "UF_X(a)", 0, 1), 0);
}

TEST_F(ReportsAboveErrors, ATraceLevelAbove40000StillReportsToTheUser) {
    const size_t from = core.log().size();
    EXPECT_EQ(UF_CALL_CARE(7, "f.cpp", "void f()", 42, "UF_X(a)", 1), 7);
    // The empty trace together with the two finds below shows that the report to the user does not
    // hang on the trace level.
    EXPECT_TRUE(TraceAt(kTraceLevelError, from).empty());
    EXPECT_NE(nxopen::test::Syslog().find("+++ " + Fail(7)), std::string::npos);
    EXPECT_NE(nxopen::test::Listing().find("UF_X(a);\n"), std::string::npos);
}

TEST_F(Reports, TheCheckedFormTracesTheBareCallAndReportsTheAttachedMessage) {
    // The scripted failure supplies the 7 expected below.
    nxopen::test::FailCall("UF_PART_set_display_part", 7);
    const size_t from = core.log().size();
    EXPECT_EQ(UF_CALL_MSG(UF_PART_set_display_part(0), "Could not show it."), 7);
    const wq5test::Lines info = TraceAt(kTraceLevelInfo, from);
    // Enter and leave lines carry the bare call; the attached message appears in the report alone,
    // quoted after the call.
    EXPECT_NE(std::find(info.begin(), info.end(), "Enter Call UF_PART_set_display_part(0)"), info.end());
    EXPECT_NE(std::find(info.begin(), info.end(), "Leave Call UF_PART_set_display_part(0) -> 7"), info.end());
    EXPECT_NE(nxopen::test::Syslog().find("UF_PART_set_display_part(0) - \"Could not show it.\";\n"),
              std::string::npos)
        << nxopen::test::Syslog();
}

TEST_F(Reports, TheTeamcenterReporterKeepsTheTextAndRaisesOnlyWhenAsked) {
    mzComStringC error("before");
    // Here 1 means success, even with the raise flag set, while UFMGR_CALL_CARE hands back the
    // status, 0. Neither touches the text on success, so "before" survives both calls.
    EXPECT_EQ(reportTcError("UF_UGMGR_x()", 0, 1, error), 1);
    EXPECT_EQ(error.toUtf8(), "before");
    EXPECT_EQ(UFMGR_CALL_CARE(0, "f.cpp", "f", 1, "UF_UGMGR_x()", 1, error), 0);
    EXPECT_EQ(error.toUtf8(), "before");

    // Raise flag 0: the failure is told by the result 0, and the old text is replaced by the
    // message for 7.
    EXPECT_EQ(reportTcError("UF_UGMGR_x()", 7, 0, error), 0);
    EXPECT_EQ(error.toUtf8(), Fail(7));
    const wq5test::Lines info = TraceAt(kTraceLevelInfo);
    EXPECT_NE(std::find(info.begin(), info.end(), "Teamcenter Error in UF_UGMGR_x(): " + Fail(7)),
              info.end());

    // Emptied first, so the text found after the exception must come from the failing call.
    error = mzComStringC();
    try {
        UFMGR_CALL_CARE(9, "f.cpp", "f", 1, "UF_UGMGR_y()", 1, error);
        ADD_FAILURE() << "not raised";
    } catch (const proxyExecuteExceptionC& e) {
        // The exception's code is 1, not the status 9; the status shows up only through its
        // message, and the call's text serves as category.
        EXPECT_EQ(e.code, 1);
        EXPECT_EQ(e.category.toUtf8(), "UF_UGMGR_y()");
        EXPECT_EQ(e.message.toUtf8(), Fail(9));
    }
    // The text is stored before the exception leaves, so a caller that catches it can read either
    // one.
    EXPECT_EQ(error.toUtf8(), Fail(9));
}

TEST_F(Reports, TeamcenterModeIsNXsAnswerAndAFailedQuestionReadsAsNo) {
    EXPECT_EQ(isTCActive(), 0);
    nxopen::test::SetTeamcenter(true);
    EXPECT_EQ(isTCActive(), 1);
    // Teamcenter is still switched on here, so the 0 comes from the failed call alone.
    nxopen::test::FailCall("UF_is_ugmanager_active", 7);
    EXPECT_EQ(isTCActive(), 0);
    EXPECT_EQ(nxopen::test::Syslog(), "") << "asked with report flag 0";
}

// --- workPartSwitchC

class Switch : public Session {};

TEST_F(Switch, APartNotBelowTheWorkPartBecomesTheDisplayPartAndTheOldOneComesBack) {
    // The part made last is on display, so b is made first and a becomes the part to return to.
    NXOpen::Part* b = nxtest::NewPart("b");
    NXOpen::Part* a = nxtest::NewPart("a");
    ASSERT_EQ(UF_PART_ask_display_part(), a->Tag());
    {
        workPartSwitchC scope(b->Tag());
        EXPECT_EQ(UF_PART_ask_display_part(), b->Tag());
        EXPECT_EQ(UF_ASSEM_ask_work_part(), b->Tag());
    }
    EXPECT_EQ(UF_PART_ask_display_part(), a->Tag());
    // Stack unwinding has to run the destructor, so the old part must come back on this way out
    // too.
    try {
        workPartSwitchC scope(b->Tag());
        throw std::runtime_error("leaves the scope");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(UF_PART_ask_display_part(), a->Tag());
    EXPECT_EQ(UF_ASSEM_ask_work_part(), a->Tag());

    // Tag 0 and the tag of the current work part both mean there is nothing to switch.
    for (tag_t same : {tag_t(0), a->Tag()}) {
        nxopen::test::SetLogging(true);
        nxopen::test::ClearLog();
        {
            workPartSwitchC scope(same);
            EXPECT_EQ(UF_PART_ask_display_part(), a->Tag());
            EXPECT_EQ(UF_ASSEM_ask_work_part(), a->Tag());
            // Checked inside the scope, so the log holds what the constructor called: no setter
            // may be among it.
            for (const auto& call : nxopen::test::Log())
                EXPECT_EQ(call.name.find("set_"), std::string::npos) << call.name << " for tag " << same;
        }
        EXPECT_EQ(UF_ASSEM_ask_work_part(), a->Tag());
    }
}

// --- nxSettingsC

class Settings : public Session {
public:
    NXOpen::Preferences::SessionPdm* Pdm() { return NXOpen::Session::GetSession()->Preferences()->Pdm(); }
};

TEST_F(Settings, UnderTeamcenterBothOptionsAreSetForTheScopeAndRestored) {
    // The item and its stored bytes come first, because the synchronise option takes effect only
    // if the part named by FileName exists.
    ConnectTeamcenter();
    ASSERT_EQ(admin->CreateItem({"4711", "Item", "A", "", "", 0, true, "4711.prt", 2}),
              nxopen::pdm::Status::kOk);
    ASSERT_EQ(admin->StoreBytes("@DB/4711/A", "part\n", 2), nxopen::pdm::Status::kOk);
    // The start values 1 and 2 differ from the options' 3 and 1, so a missed set and a missed
    // restore both show.
    Pdm()->SetUnpopulatedBehaviour(1);
    Pdm()->SetSynchroniseOnSave(2);
    // The option keys differ in case, and both are still taken.
    const auto options = Options({{"NxOption_01", "UnpopulatedBehaviour=3"},
                                  {"nxoption_02", "SynchroniseOnSave=1"},
                                  {"FileName", "@DB/4711/A"}});
    {
        nxSettingsC scope(options);
        EXPECT_EQ(Pdm()->UnpopulatedBehaviour(), 3);
        EXPECT_EQ(Pdm()->SynchroniseOnSave(), 1);
    }
    EXPECT_EQ(Pdm()->UnpopulatedBehaviour(), 1);
    EXPECT_EQ(Pdm()->SynchroniseOnSave(), 2);

    // Both names in the first case write the same preference, so 4 and then 5 gives 5. Option
    // names ignore case, unknown ones are skipped, and one without a value leaves the 1 set above.
    struct Case {
        const char* first;
        const char* second;
        int expected;
    } cases[] = {{"UnpopulatedBehaviour=4", "AddDatasetToItemWithoutNxDataset=5", 5},
                 {"unpopulatedbehaviour=6", "Something=7", 6},
                 {"UnpopulatedBehaviour=", "Other", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        metaObjectC document("PART{NAME{\"P2\"}}", 1, 0);
        const mDocumentCreationOptionsC more = getCreationOptions(document);
        for (const char* value : {c.first, c.second}) {
            const mDocumentCreationOptionSettingC setting = more.getSettings().add();
            setting.setKey(mzComStringC("NXOPTION"));
            setting.setValue(value);
        }
        // The scope ends with each pass and puts back 1, which the last case relies on.
        nxSettingsC scope(more);
        EXPECT_EQ(Pdm()->UnpopulatedBehaviour(), c.expected) << "the later setting wins";
    }
}

TEST_F(Settings, ASynchroniseOptionNeedsAnExistingPartAndAThrowingPreferencePutsBackTheFirst) {
    ConnectTeamcenter();
    Pdm()->SetUnpopulatedBehaviour(1);
    Pdm()->SetSynchroniseOnSave(2);
    {
        // Item 9999 was not created, so the synchronise option is passed over and the 2 stays.
        nxSettingsC scope(Options({{"NxOption_02", "SynchroniseOnSave=1"}, {"FileName", "@DB/9999/A"}}));
        EXPECT_EQ(Pdm()->SynchroniseOnSave(), 2) << "no such item";
    }
    ASSERT_EQ(admin->CreateItem({"4711", "Item", "A", "", "", 0, true, "4711.prt", 2}),
              nxopen::pdm::Status::kOk);
    ASSERT_EQ(admin->StoreBytes("@DB/4711/A", "part\n", 2), nxopen::pdm::Status::kOk);
    // The second preference's setter throws after the first is already set to 3. C++ runs no
    // destructor for an object whose constructor threw, so the 1 expected below cannot come from
    // ~nxSettingsC.
    nxopen::test::FailCall("SessionPdm::SetSynchroniseOnSave", 7, 1, 1, true);
    EXPECT_THROW(nxSettingsC(Options({{"NxOption_01", "UnpopulatedBehaviour=3"},
                                      {"NxOption_02", "SynchroniseOnSave=1"},
                                      {"FileName", "@DB/4711/A"}})),
                 NXOpen::NXException);
    EXPECT_EQ(Pdm()->UnpopulatedBehaviour(), 1);
    EXPECT_EQ(Pdm()->SynchroniseOnSave(), 2);
}

TEST_F(Settings, OutsideTeamcenterNothingIsTouched) {
    // ConnectTeamcenter is left out here. The log is read after the scope has closed, so it covers
    // construction and destruction.
    nxopen::test::SetLogging(true);
    {
        nxSettingsC scope(
            Options({{"NxOption_01", "UnpopulatedBehaviour=3"}, {"NxOption_02", "SynchroniseOnSave=1"}}));
    }
    for (const auto& call : nxopen::test::Log())
        EXPECT_EQ(call.name.find("SessionPdm::Set"), std::string::npos) << call.name;
    EXPECT_EQ(Pdm()->UnpopulatedBehaviour(), 0);
}

} // namespace

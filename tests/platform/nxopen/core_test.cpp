// The session core: fail texts, UF memory, variables and defaults, the call log and injected
// failures, the listing window and the system log, and the functions run after saves.
#include "tests/platform/nxopen/fixture.h"

#include "platform/nxopen/core/customer_defaults.h"
#include "platform/nxopen/nxopen/assemblies.h"
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_obj.h"
#include "platform/nxopen/uf_part.h"
#include "platform/nxopen/uf_ui.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

namespace t = nxopen::test;

// Calls UF and NXOpen functions and reads back what they left in the session through the hooks in
// t, such as the call log, the listing, the allocation count and the callback reasons. That state
// lasts for the whole test, so the order of steps matters: an injected failure or a log entry
// stays until it has struck or is cleared. The callback tests register plain functions that cannot
// reach the fixture, so these note what they saw in g_seen, which the Callbacks fixture empties
// for each test.
class Core : public nxtest::Fresh {};

TEST_F(Core, EveryCodeHasAFailTextThatFits) {
    // A code that is not known makes the call return non-zero but still has to give a text. A null
    // text means that only the length is checked.
    struct Case {
        int code;
        bool known;
        const char* text;
    } cases[] = {
        {0, true, "No error"},
        {1020001, true, "File not found"},
        {650030, true, nullptr},
        {512006, true, nullptr},
        {512044, true, nullptr},
        {674983, true, nullptr},
        {670028, true, nullptr},
        {nxopen::core::kErrInvalidTag, true, nullptr},
        {424242, false, "Unknown error code 424242"},
    };
    for (const Case& c : cases) {
        // 133 bytes hold 132 characters and the terminator. The fill with x means that a
        // terminator found in the buffer was written by the call.
        char buf[133];
        std::memset(buf, 'x', sizeof buf);
        EXPECT_EQ(UF_get_fail_message(c.code, buf) == 0, c.known) << c.code;
        EXPECT_LT(std::strlen(buf), 133u);
        EXPECT_GT(std::strlen(buf), 0u);
        if (c.text) {
            EXPECT_STREQ(buf, c.text);
        }
    }
}

TEST_F(Core, UFMemoryIsTrackedAndABadFreeIsCaught) {
    int status = 1;
    void* p = UF_allocate_memory(16, &status);
    EXPECT_EQ(status, 0);
    char* text = nullptr;
    t::SetCustomerDefault("UG_initialUnits", "Metric");
    ASSERT_EQ(UF_get_customer_default("UG_initialUnits", 0, &text), 0);
    EXPECT_STREQ(text, "Metric");
    // The block and the text of the default: the text is UF memory too, and the caller has to free
    // it.
    EXPECT_EQ(t::OutstandingAllocations(), 2u);
    UF_free(p);
    UF_free(text);
    EXPECT_EQ(t::OutstandingAllocations(), 0u);
    // The second free of p is recorded as a fault instead of ending the program, and names the
    // function that was called.
    UF_free(p); // twice
    ASSERT_EQ(t::MemoryFaults().size(), 1u);
    EXPECT_NE(t::MemoryFaults().front().find("UF_free"), std::string::npos);
    nxopen::core::H().memoryFaults.clear(); // seen; the fixture checks for others
    // Starts as a non-null value that is never dereferenced, so the null below must come from the
    // call. A default that does not exist is a success with a null text.
    char* missing = reinterpret_cast<char*>(1);
    ASSERT_EQ(UF_get_customer_default("NotADefault", 0, &missing), 0);
    EXPECT_EQ(missing, nullptr);
}

// The installed defaults are what a fresh session answers; a session's own replace them until the
// next reset.
TEST_F(Core, CustomerDefaultsAreTheInstalledOnesUntilTheSessionSetsItsOwn) {
    // The text is copied before it is freed. A null answer becomes "(none)", which keeps a missing
    // default apart from an empty one.
    const auto ask = [](const char* name) {
        char* text = nullptr;
        EXPECT_EQ(UF_get_customer_default(name, 0, &text), 0);
        const std::string value = text ? text : "(none)";
        UF_free(text);
        return value;
    };
    EXPECT_EQ(ask("UG_initialUnits"), "Metric");
    EXPECT_EQ(ask("Assemblies_DefaultReferenceSets"), "MODEL;Entire Part;Empty");
    EXPECT_EQ(ask("NoSuchDefault"), "(none)");
    t::SetCustomerDefault("UG_initialUnits", "English");
    EXPECT_EQ(ask("UG_initialUnits"), "English");
    t::Reset();
    EXPECT_EQ(ask("UG_initialUnits"), "Metric");

    // One rule to a line: a # line is skipped even with a colon in it, spaces and the carriage
    // return are trimmed, a line with no colon or no name is dropped, an empty value is kept, the
    // later of two equal names wins, and the last line needs no line end.
    const std::map<std::string, std::string> parsed = nxopen::core::ParseCustomerDefaults(
        "# comment: not a default\n\n  Name : spaced value \r\nno colon here\n: no name\nEmpty:\n"
        "Twice: first\nTwice: second\nLast: no line end");
    const std::map<std::string, std::string> expected = {
        {"Name", "spaced value"}, {"Empty", ""}, {"Twice", "second"}, {"Last", "no line end"}};
    EXPECT_EQ(parsed, expected);
}

TEST_F(Core, AnUndefinedVariableIsNullNotEmpty) {
    t::SetVariable("VELTRA_DATA", "/data");
    t::SetVariable("EMPTY", "");
    char* v = nullptr;
    ASSERT_EQ(UF_translate_variable("VELTRA_DATA", &v), 0);
    EXPECT_STREQ(v, "/data");
    ASSERT_EQ(UF_translate_variable("EMPTY", &v), 0);
    ASSERT_NE(v, nullptr);
    EXPECT_STREQ(v, "");
    ASSERT_EQ(UF_translate_variable("UNDEFINED", &v), 0);
    EXPECT_EQ(v, nullptr);
    // std::nullopt removes the variable, whereas the empty text above defines it as empty. The
    // call succeeds in both cases, so only the pointer tells them apart.
    t::SetVariable("VELTRA_DATA", std::nullopt);
    ASSERT_EQ(UF_translate_variable("VELTRA_DATA", &v), 0);
    EXPECT_EQ(v, nullptr);
}

TEST_F(Core, AnInjectedFailureStrikesOnItsUseAndShowsInTheLogWithItsArguments) {
    NXOpen::Part* part = nxtest::NewPart("log");
    const tag_t body = nxtest::Block(part, 0, 0, 0, 1, 2, 3)->GetBodies().front()->Tag();
    // The last number is the use that fails: the first call passes, the second returns 650030, the
    // third passes again.
    t::FailCall("UF_OBJ_set_color", 650030, 2);
    EXPECT_EQ(UF_OBJ_set_color(body, 6), 0);
    EXPECT_EQ(UF_OBJ_set_color(body, 186), 650030) << "the second use fails";
    EXPECT_EQ(UF_OBJ_set_color(body, 36), 0) << "once";
    // Without logging only the failure is recorded, with its call and arguments.
    ASSERT_EQ(t::Log().size(), 1u);
    EXPECT_EQ(t::Log()[0].name, "UF_OBJ_set_color");
    EXPECT_EQ(t::Log()[0].args, std::to_string(body) + ", 186");
    EXPECT_EQ(t::Log()[0].injected, 650030);
    UF_OBJ_disp_props_t props;
    ASSERT_EQ(UF_OBJ_ask_display_properties(body, &props), 0);
    EXPECT_EQ(props.color, 36) << "the failed call changed nothing";

    // As an exception, from a UF function and from an NXOpen member.
    t::ClearLog();
    t::SetLogging(true);
    // With true the failure is thrown as an NXException carrying the code and the text, even
    // though the function normally returns a status.
    t::FailCall("UF_MODL_ask_body_type", 1, 1, 1, true, "kernel busy");
    int type;
    try {
        UF_MODL_ask_body_type(body, &type);
        ADD_FAILURE() << "no exception";
    } catch (const NXOpen::NXException& e) {
        EXPECT_EQ(e.ErrorCode(), 1);
        EXPECT_STREQ(e.Message(), "kernel busy");
    }
    // A use of -1 makes the failure strike each time until ClearFailures. For a member of an
    // NXOpen class it arrives as an exception without being asked for.
    t::FailCall("ListingWindow::WriteFullline", 512006, 1, -1);
    NXOpen::ListingWindow* lw = NXOpen::Session::GetSession()->ListingWindow();
    lw->Open();
    for (int i = 0; i < 2; ++i)
        EXPECT_THROW(lw->WriteFullline("x"), NXOpen::NXException) << "every use";
    // The body type query, Open and the two writes make four; more entries are allowed, so the
    // checks look only at the first and the last.
    ASSERT_GE(t::Log().size(), 4u);
    EXPECT_EQ(t::Log()[0].name, "UF_MODL_ask_body_type");
    EXPECT_TRUE(t::Log()[0].threw);
    EXPECT_EQ(t::Log().back().name, "ListingWindow::WriteFullline");
    EXPECT_EQ(t::Log().back().args, "\"x\"");
    t::ClearFailures();
    lw->WriteFullline("line");
    // Only the line written after the failures were cleared is there, and WriteFullline has added
    // the line end itself.
    EXPECT_EQ(t::Listing(), "line\n");
}

TEST_F(Core, InitialiseTerminateCountsAndOutputs) {
    EXPECT_EQ(UF_initialize(), 0);
    EXPECT_EQ(UF_initialize(), 0);
    EXPECT_EQ(UF_terminate(), 0);
    // Calls are counted: 2 - 1 = 1, so the session still counts as initialised.
    EXPECT_EQ(t::InitializeCount(), 1);
    EXPECT_TRUE(UF_is_initialized());
    UF_print_syslog("first ", false);
    UF_print_syslog("second", true);
    EXPECT_EQ(t::Syslog(), "first second") << "no line ends added";
    EXPECT_NE(UF_UI_write_listing_window("closed"), 0) << "the listing window is not open";
    // Starts as true, so the false below must have been written by the call.
    logical open = true;
    UF_UI_is_listing_window_open(&open);
    EXPECT_FALSE(open);
    UF_UI_open_listing_window();
    UF_UI_write_listing_window("a");
    UF_UI_write_listing_window("b\n");
    // The UF call adds no line end, so "a" and "b\n" join into one line, and the text refused
    // while the window was closed is not there.
    EXPECT_EQ(t::Listing(), "ab\n");
    UF_UI_set_status("busy");
    UF_UI_set_prompt("pick");
    EXPECT_EQ(t::Status(), "busy");
    EXPECT_EQ(t::Prompt(), "pick");
    UF_TEXT_set_text_mode(2);
    int mode = 0;
    UF_TEXT_ask_text_mode(&mode);
    EXPECT_EQ(mode, 2);
}

} // namespace

namespace {

// What the registered functions saw, as "reason:tag" texts.
std::vector<std::string> g_seen;
// The id of RemoveSelf's own registration. It has to be filled in before the functions run,
// because RemoveSelf passes it on from inside the call.
void* g_self = nullptr;
// data points to the tag of the part. The plus shows that the user pointer came through: reason 2
// with tag 77 gives "2:77" without one and "2:77+" with one.
void Record(int reason, const void* data, void* user) {
    g_seen.push_back(std::to_string(reason) + ":" + std::to_string(*static_cast<const tag_t*>(data)) +
                     (user ? "+" : ""));
}
// Removes its own registration while the functions of its reason run.
void RemoveSelf(int reason, const void* data, void*) {
    g_seen.push_back("self " + std::to_string(reason));
    UF_remove_callback_function(g_self);
}

class Callbacks : public nxtest::Fresh {
protected:
    // The list is global and outlives a test. The fixture object is constructed anew for each
    // test, so clearing it here is enough.
    Callbacks() { g_seen.clear(); }
};

TEST_F(Callbacks, SavesRunTheFunctionsOfTheirReasonWithThePartsTag) {
    // Only the address matters: Record tests the pointer for null and never reads the value.
    int user = 0;
    void* ids[3] = {};
    const int reasons[3] = {2, 3, 8};
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(UF_add_callback_function(reasons[i], &Record, &user, &ids[i]), 0);
    EXPECT_EQ(t::CallbackReasons(), (std::vector<int>{2, 3, 8}));
    void* none = nullptr;
    // A null function is refused and no id is handed out.
    EXPECT_NE(UF_add_callback_function(2, nullptr, nullptr, &none), 0);
    EXPECT_FALSE(none);

    NXOpen::Part* child = nxtest::NewPart(nxtest::TempDir("callbacks") + "/child.prt");
    nxtest::Block(child, 0, 0, 0, 1, 1, 1);
    NXOpen::Part* top = nxtest::NewPart(nxtest::TempDir("callbacks") + "/top.prt");
    top->ComponentAssembly()->AddComponent(child, "", "CHILD", {}, {}, -1, nullptr);
    const std::string c = std::to_string(child->Tag()), p = std::to_string(top->Tag());
    top->Save(NXOpen::BasePart::SaveComponentsTrue, NXOpen::BasePart::CloseAfterSaveFalse)->Dispose();
    EXPECT_EQ(g_seen, (std::vector<std::string>{"8:" + c + "+", "2:" + p + "+"}))
        << "a component saved with its assembly, then the assembly";
    g_seen.clear();
    top->SaveAs(nxtest::TempDir("callbacks") + "/other.prt")->Dispose();
    // UF_PART_save and UF_PART_save_as take no part and work on the work part, so top has to be
    // made that first.
    ASSERT_EQ(UF_ASSEM_set_work_part(top->Tag()), 0);
    EXPECT_EQ(UF_PART_save(), 0);
    EXPECT_EQ(UF_PART_save_as((nxtest::TempDir("callbacks") + "/third.prt").c_str()), 0);
    EXPECT_EQ(g_seen, (std::vector<std::string>{"3:" + p + "+", "2:" + p + "+", "3:" + p + "+"}));
    g_seen.clear();
    // The failure goes into the save status and is not thrown: Save still returns an object that
    // has to be disposed of.
    t::FailCall("PartSaveStatus", 9);
    top->Save(NXOpen::BasePart::SaveComponentsFalse, NXOpen::BasePart::CloseAfterSaveFalse)->Dispose();
    EXPECT_TRUE(g_seen.empty()) << "a part not written is not reported";

    // ids[1] is the registration for reason 3, which leaves 2 and 8. The id is spent after this,
    // and using it again is an error.
    EXPECT_EQ(UF_remove_callback_function(ids[1]), 0);
    EXPECT_NE(UF_remove_callback_function(ids[1]), 0) << "removed already";
    EXPECT_NE(UF_remove_callback_function(nullptr), 0);
    EXPECT_EQ(t::CallbackReasons(), (std::vector<int>{2, 8}));
}

// RemoveSelf is registered first, so the removal happens while Record is still waiting its turn:
// the first run must reach it all the same, and the second must call Record alone.
TEST_F(Callbacks, AFunctionMayRemoveItselfWhileItsReasonRuns) {
    ASSERT_EQ(UF_add_callback_function(2, &RemoveSelf, nullptr, &g_self), 0);
    void* id = nullptr;
    ASSERT_EQ(UF_add_callback_function(2, &Record, nullptr, &id), 0);
    // The functions are run directly, with no part or save behind them. 77 and 78 can be any
    // numbers, since Record only prints the tag.
    t::RunCallbacks(2, 77);
    t::RunCallbacks(2, 78);
    EXPECT_EQ(g_seen, (std::vector<std::string>{"self 2", "2:77", "2:78"}));
    EXPECT_EQ(t::CallbackReasons(), (std::vector<int>{2}));
    t::Reset();
    EXPECT_TRUE(t::CallbackReasons().empty());
}

} // namespace

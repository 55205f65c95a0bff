/*
 * Tests the UF calls of a session against a running server: first in this process, then from
 * separate host processes. An administrator's client, admin_, prepares data and checks results on
 * its own connection, so what a UF call reports can be compared with what the server holds. The
 * server is up from SetUp on, but the session is not connected until a test calls Connect, which
 * lets the refusals before it be tested too. Lists and strings handed out by UF calls belong to
 * the caller and must be freed, because TearDown expects no outstanding allocation. The later
 * tests work with part files in the vault, made from templates and opened by encoded name.
 */
#include "tests/platform/nxopen/pdm/session_fixture.h"

#include "platform/nxopen/core/host.h"
#include "platform/nxopen/testing.h"
#include "platform/nxopen/uf_attr.h"
#include "platform/nxopen/uf_part.h"
#include "platform/nxopen/uf_ugmgr.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace core = nxopen::core;
using nxopen::pdm::Status;

// Gives the text of a return code, so a test can check the words a user would see; the buffer is
// copied into the returned string.
std::string FailText(int code) {
    char text[133];
    UF_get_fail_message(code, text);
    return text;
}

// Adds helpers that check their own UF call and return plain C++ values, leaving no UF memory for
// the test to free.
class Ugmgr : public pdmtest::SessionOnServer {
protected:
    std::vector<UF_UGMGR_tag_t> Contents(UF_UGMGR_tag_t folder) {
        int count = 0;
        UF_UGMGR_tag_t* tags = nullptr;
        EXPECT_EQ(UF_UGMGR_list_folder_contents(folder, &count, &tags), 0);
        // Copied before the free, since the tags live in the memory given back on the next line.
        // An empty folder gives an empty vector.
        std::vector<UF_UGMGR_tag_t> out(tags, tags + count);
        UF_free(tags);
        return out;
    }
    std::string FolderName(UF_UGMGR_tag_t folder) {
        char name[UF_UGMGR_NAME_BUFSIZE];
        EXPECT_EQ(UF_UGMGR_ask_folder_name(folder, name), 0);
        return name;
    }
};

TEST_F(Ugmgr, NamesWorkWithoutAServerAndOtherCallsNeedOne) {
    // Set to true so that the false checked below is the call's answer and not the starting value.
    logical active = true;
    ASSERT_EQ(UF_is_ugmanager_active(&active), 0);
    EXPECT_FALSE(active);
    char encoded[UF_UGMGR_ENCODED_BUFSIZE];
    ASSERT_EQ(UF_UGMGR_encode_part_filename("4711", "A", "UGALTREP", "light", encoded), 0);
    EXPECT_STREQ(encoded, "@DB/4711/A/UGALTREP/light");
    char number[UF_UGMGR_PARTNO_BUFSIZE], revision[UF_UGMGR_PARTREV_BUFSIZE], type[UF_UGMGR_FTYPE_BUFSIZE],
        name[UF_UGMGR_FNAME_BUFSIZE];
    ASSERT_EQ(UF_UGMGR_decode_part_file_name(encoded, number, revision, type, name), 0);
    EXPECT_STREQ(number, "4711");
    EXPECT_STREQ(revision, "A");
    EXPECT_STREQ(type, "UGALTREP");
    EXPECT_STREQ(name, "light");
    // With neither type nor name the result is the master's short form; decoding it writes an
    // empty type instead of leaving "UGALTREP" in the buffer.
    ASSERT_EQ(UF_UGMGR_encode_part_filename("4711", "A", nullptr, nullptr, encoded), 0);
    ASSERT_EQ(UF_UGMGR_decode_part_file_name(encoded, number, revision, type, name), 0);
    EXPECT_STREQ(type, "");
    char cli[UF_UGMGR_ENCODED_BUFSIZE], back[UF_UGMGR_ENCODED_BUFSIZE];
    // The command-line form is not compared as text here; what counts is that converting there and
    // back loses nothing.
    ASSERT_EQ(UF_UGMGR_convert_file_name_to_cli(encoded, cli), 0);
    ASSERT_EQ(UF_UGMGR_convert_name_from_cli(cli, back), 0);
    EXPECT_STREQ(back, encoded);

    // One has no "@DB/" prefix, one no revision and one an empty number. Decoding and converting
    // must agree on what a bad name is.
    for (const char* bad : {"/parts/bracket.prt", "@DB/4711", "@DB//A"}) {
        const int code = UF_UGMGR_decode_part_file_name(bad, number, revision, type, name);
        EXPECT_EQ(code, core::kErrPdmBadName) << bad;
        EXPECT_EQ(FailText(code), "Invalid encoded part file name");
        EXPECT_EQ(UF_UGMGR_convert_file_name_to_cli(bad, cli), core::kErrPdmBadName);
    }
    // A slash separates the fields, so "47/11" with revision A would read back as number 47,
    // revision 11 and type A.
    EXPECT_EQ(UF_UGMGR_encode_part_filename("47/11", "A", nullptr, nullptr, encoded), core::kErrPdmBadName);
    // As many characters as the buffer has bytes, so the terminator no longer fits. The name is
    // well formed, and the answer is therefore a bad argument, not a bad name, and the number is
    // not cut short.
    const std::string longNumber(UF_UGMGR_PARTNO_BUFSIZE, '1');
    EXPECT_EQ(
        UF_UGMGR_decode_part_file_name(("@DB/" + longNumber + "/A").c_str(), number, revision, type, name),
        core::kErrBadArgument);

    UF_UGMGR_tag_t tag = 0;
    // The server is running at this point; the calls fail because the session never connected to
    // it.
    EXPECT_EQ(UF_UGMGR_ask_part_tag("4711", &tag), core::kErrPdmNotConnected);
    EXPECT_EQ(UF_UGMGR_ask_root_folder(&tag), core::kErrPdmNotConnected);
    EXPECT_EQ(FailText(core::kErrPdmNotConnected), "The session is not connected to a Teamcenter server");
}

TEST_F(Ugmgr, ItemsAndRevisionsOfAConnectedSession) {
    Connect();
    logical active = false;
    ASSERT_EQ(UF_is_ugmanager_active(&active), 0);
    EXPECT_TRUE(active);
    ASSERT_EQ(admin_->CreateItem({"4711", "Item", "A", "bracket", "", 0, true, "", 0}), Status::kOk);
    ASSERT_EQ(admin_->AddRevision("4711", "B"), Status::kOk);

    // The 7 makes sure that the 0 for the missing item is written by the call.
    UF_UGMGR_tag_t part = 0, none = 7;
    ASSERT_EQ(UF_UGMGR_ask_part_tag("4711", &part), 0);
    EXPECT_NE(part, 0);
    // An unknown number is no error: the call returns 0 and the tag is 0, so a caller must test
    // the tag as well as the code.
    ASSERT_EQ(UF_UGMGR_ask_part_tag("4712", &none), 0);
    EXPECT_EQ(none, 0);
    int count = 0;
    UF_UGMGR_tag_t* revisions = nullptr;
    ASSERT_EQ(UF_UGMGR_list_part_revisions(part, &count, &revisions), 0);
    ASSERT_EQ(count, 2);
    std::vector<std::string> ids;
    for (int i = 0; i < count; ++i) {
        char id[UF_UGMGR_PARTREV_BUFSIZE];
        ASSERT_EQ(UF_UGMGR_ask_part_revision_id(revisions[i], id), 0);
        ids.push_back(id);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"A", "B"}));
    // The tag is of the wrong kind too, yet the answer is kErrBadArgument: a null output is
    // refused before the tag is looked at.
    EXPECT_EQ(UF_UGMGR_ask_part_revision_id(part, nullptr), core::kErrBadArgument);
    char id[UF_UGMGR_PARTREV_BUFSIZE];
    EXPECT_EQ(UF_UGMGR_ask_part_revision_id(part, id), core::kErrWrongType);
    // A pointer of its own, so the list in revisions is not overwritten before it is freed.
    UF_UGMGR_tag_t* none2 = nullptr;
    EXPECT_EQ(UF_UGMGR_list_part_revisions(revisions[0], &count, &none2), core::kErrWrongType);
    UF_free(revisions);
    // No object has this tag, which is told apart from a tag of the wrong kind. The list was freed
    // above, so revisions serves only as a place for output.
    EXPECT_EQ(UF_UGMGR_list_part_revisions(12345, &count, &revisions), core::kErrInvalidTag);

    // Generators count up per type; a revision follows the item's last one.
    char n1[UF_UGMGR_PARTNO_BUFSIZE], n2[UF_UGMGR_PARTNO_BUFSIZE], rev[UF_UGMGR_PARTREV_BUFSIZE];
    logical modifiable = false;
    // An empty type with no item type draws from the same counter as "Item". With counters of
    // their own both calls would give the first number, and the comparison below would fail.
    ASSERT_EQ(UF_UGMGR_assign_part_number("", nullptr, n1, &modifiable), 0);
    ASSERT_EQ(UF_UGMGR_assign_part_number("", "Item", n2, &modifiable), 0);
    EXPECT_LT(std::string(n1), std::string(n2));
    // The item has A and B, so C is next.
    ASSERT_EQ(UF_UGMGR_assign_part_rev("4711", nullptr, rev, &modifiable), 0);
    EXPECT_STREQ(rev, "C");

    logical lock = true;
    ASSERT_EQ(UF_UGMGR_ask_autolock_status(&lock), 0);
    EXPECT_FALSE(lock);
    ASSERT_EQ(UF_UGMGR_set_autolock_status(true), 0);
    ASSERT_EQ(UF_UGMGR_ask_autolock_status(&lock), 0);
    EXPECT_TRUE(lock);

    // The session ends when the server does.
    server_.Kill();
    // The first call after the kill finds the connection dead, and the session then counts as
    // inactive, without an explicit disconnect.
    EXPECT_EQ(UF_UGMGR_ask_part_tag("4711", &part), core::kErrPdmNotConnected);
    ASSERT_EQ(UF_is_ugmanager_active(&active), 0);
    EXPECT_FALSE(active);
}

TEST_F(Ugmgr, RevisionFilesCarryNXsFileTypesAndRevisionRulesAreTheSessions) {
    // Not zero at the start, so the check after the refused call shows that the count is cleared
    // on failure too.
    int count = 7;
    char** rules = nullptr;
    char rule[UF_UGMGR_NAME_BUFSIZE];
    EXPECT_EQ(UF_UGMGR_list_config_rules(&count, &rules), core::kErrPdmNotConnected);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(UF_UGMGR_ask_config_rule(rule), core::kErrPdmNotConnected);
    Connect();
    ASSERT_EQ(UF_UGMGR_list_config_rules(&count, &rules), 0);
    // These three rules are there on connecting, before any test has set its own.
    ASSERT_EQ(count, 3);
    EXPECT_STREQ(rules[0], "Latest Working");
    UF_free_string_array(count, rules);
    // The current rule is held apart from the list: "Released" is reported although the list has
    // just "Precise".
    nxopen::test::SetConfigRules({"Precise"}, "Released");
    ASSERT_EQ(UF_UGMGR_list_config_rules(&count, &rules), 0);
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(rules[0], "Precise");
    UF_free_string_array(count, rules);
    ASSERT_EQ(UF_UGMGR_ask_config_rule(rule), 0);
    EXPECT_STREQ(rule, "Released");
    nxopen::test::SetConfigRules({}, "");
    ASSERT_EQ(UF_UGMGR_list_config_rules(&count, &rules), 0);
    EXPECT_EQ(count, 0);
    // An empty list comes with a null pointer, so there is nothing to free.
    EXPECT_EQ(rules, nullptr);

    // The file 4711.prt is named but never stored in the vault; the listing below shows the
    // dataset all the same, since it does not ask whether files resolve.
    ASSERT_EQ(admin_->CreateItem({"4711", "Item", "A", "", "", 0, true, "4711.prt", 0}), Status::kOk);
    ASSERT_EQ(admin_->AddRevision("4711", "B"), Status::kOk);
    ASSERT_EQ(admin_->AddDataset("4711", "A", {"UGALTREP", "light", "", false, 0}), Status::kOk);
    ASSERT_EQ(admin_->AddDataset("4711", "A", {"DirectModel", "jt", "", false, 0}), Status::kOk);
    UF_UGMGR_tag_t part = 0;
    ASSERT_EQ(UF_UGMGR_ask_part_tag("4711", &part), 0);
    UF_UGMGR_tag_t* revisions = nullptr;
    ASSERT_EQ(UF_UGMGR_list_part_revisions(part, &count, &revisions), 0);
    ASSERT_EQ(count, 2);
    char **types = nullptr, **names = nullptr;
    ASSERT_EQ(UF_UGMGR_list_part_rev_files(revisions[0], &count, &types, &names), 0);
    std::vector<std::string> files;
    for (int i = 0; i < count; ++i)
        files.push_back(std::string(types[i]) + " " + names[i]);
    // The types UGMASTER and UGALTREP are shown as "master" and "altrep", while a type without
    // such a word, DirectModel, keeps its own. The two arrays run in parallel, so index i of both
    // describes one file.
    EXPECT_EQ(files, (std::vector<std::string>{"master 4711", "altrep light", "DirectModel jt"}));
    UF_free_string_array(count, types);
    UF_free_string_array(count, names);
    // Revision B was added without datasets, which gives success, a count of 0 and null arrays.
    ASSERT_EQ(UF_UGMGR_list_part_rev_files(revisions[1], &count, &types, &names), 0);
    EXPECT_EQ(count, 0) << "a revision without datasets";
    EXPECT_EQ(types, nullptr);
    EXPECT_EQ(UF_UGMGR_list_part_rev_files(part, &count, &types, &names), core::kErrWrongType);
    EXPECT_EQ(UF_UGMGR_list_part_rev_files(12345, &count, &types, &names), core::kErrInvalidTag);
    EXPECT_EQ(UF_UGMGR_list_part_rev_files(revisions[0], &count, nullptr, &names), core::kErrBadArgument);
    UF_free(revisions);
}

TEST_F(Ugmgr, FoldersWalkAndTakeNewItemsInTheDefaultFolder) {
    int64_t a = 0, b = 0;
    // Folder 1 is the root, as the contents read through the session below confirm.
    ASSERT_EQ(admin_->CreateFolder(1, "A", &a), Status::kOk);
    ASSERT_EQ(admin_->CreateFolder(a, "B", &b), Status::kOk);
    ASSERT_EQ(admin_->AddOtherEntry(1, "readme"), Status::kOk);
    Connect();
    UF_UGMGR_tag_t root = 0;
    ASSERT_EQ(UF_UGMGR_ask_root_folder(&root), 0);
    EXPECT_EQ(FolderName(root), "Root");
    const auto inRoot = Contents(root);
    ASSERT_EQ(inRoot.size(), 2u);
    int type = 0;
    ASSERT_EQ(UF_UGMGR_ask_object_type(inRoot[0], &type), 0);
    EXPECT_EQ(type, UF_UGMGR_type_folder);
    ASSERT_EQ(UF_UGMGR_ask_object_type(inRoot[1], &type), 0);
    EXPECT_EQ(type, UF_UGMGR_type_other);
    EXPECT_EQ(FolderName(inRoot[0]), "A");
    const auto inA = Contents(inRoot[0]);
    ASSERT_EQ(inA.size(), 1u);
    EXPECT_EQ(FolderName(inA[0]), "B");
    // Set through the session, yet it decides where the administrator's item goes on another
    // connection: the default folder is kept by the server, not by the session.
    ASSERT_EQ(UF_UGMGR_set_default_folder(inA[0]), 0);

    // The folder is given as 0, which means the default one, so the item must turn up in B.
    ASSERT_EQ(admin_->CreateItem({"5000", "Item", "A", "", "", 0, false, "", 0}), Status::kOk);
    const auto inB = Contents(inA[0]);
    ASSERT_EQ(inB.size(), 1u);
    ASSERT_EQ(UF_UGMGR_ask_object_type(inB[0], &type), 0);
    EXPECT_EQ(type, UF_UGMGR_type_part);
    UF_UGMGR_tag_t part = 0;
    ASSERT_EQ(UF_UGMGR_ask_part_tag("5000", &part), 0);
    // The item reached by number and the one met in the folder have the same tag, so within a
    // session tags can be compared to tell whether two objects are one.
    EXPECT_EQ(part, inB[0]);

    char name[UF_UGMGR_NAME_BUFSIZE];
    // "readme" is a valid tag but neither folder nor part, hence the wrong type; 999 is no tag at
    // all.
    EXPECT_EQ(UF_UGMGR_ask_folder_name(inRoot[1], name), core::kErrWrongType);
    EXPECT_EQ(UF_UGMGR_ask_folder_name(999, name), core::kErrInvalidTag);
    EXPECT_EQ(UF_UGMGR_set_default_folder(part), core::kErrWrongType);
    // The user's folder takes its name from the session's USER variable. It did not exist before,
    // so asking for it makes it.
    nxopen::test::SetVariable("USER", "jane");
    UF_UGMGR_tag_t user = 0;
    ASSERT_EQ(UF_UGMGR_ask_user_folder(&user), 0);
    EXPECT_EQ(FolderName(user), "jane");
}

TEST_F(Ugmgr, SiteFunctionsAreAnsweredRecordedAndCanBeMadeToFail) {
    // The server reads the site functions when it opens its store, so the file is written while it
    // is down.
    server_.Stop();
    dir_.write("store/site-functions.conf", "100 = 0\n101 = 3\n");
    ASSERT_TRUE(server_.Start());
    // The old connection belonged to the process that was stopped and has to be made anew.
    admin_ = server_.Connect();
    Connect();
    char* output = nullptr;
    int code = -1;
    ASSERT_EQ(UF_UGMGR_invoke_pdm_server(101, "item 4711", &output, &code), 0);
    EXPECT_EQ(code, 3);
    // The function gives its number through code, 3 as in the file. The output text is empty but
    // still allocated, so it must be freed.
    EXPECT_STREQ(output, "");
    UF_free(output);
    EXPECT_EQ(UF_UGMGR_invoke_pdm_server(7, "unknown", &output, &code), core::kErrPdmNotFound);
    // On failure the output is set to null, so there is no text to free and no stale pointer from
    // the call before.
    EXPECT_EQ(output, nullptr);
    // The injected code comes back unchanged, even though function 100 exists and would have
    // succeeded.
    nxopen::test::FailCall("UF_UGMGR_invoke_pdm_server", 42);
    EXPECT_EQ(UF_UGMGR_invoke_pdm_server(100, "injected", &output, &code), 42);
    std::vector<nxopen::pdm::Invocation> calls;
    ASSERT_EQ(admin_->Invocations(&calls), Status::kOk);
    ASSERT_EQ(calls.size(), 2u) << "an injected failure never reaches the server";
    EXPECT_EQ(calls[0].function, 101);
    EXPECT_EQ(calls[0].input, "item 4711");
    EXPECT_EQ(calls[1].function, 7);
    EXPECT_FALSE(calls[1].known);
}

} // namespace

namespace {

// One process files an item (pdmctl), a host process under Teamcenter finds it with its
// revisions; after the server restarts a second host process still does.
TEST_F(Ugmgr, HostProcessesFindWhatAnotherProcessFiled) {
    const auto part = dir_.write("bracket.prt", "part\n");
    std::string output;
    // No revision is given here, and the item begins with A, as the host's "revisions A B" shows
    // later.
    ASSERT_EQ(pdmtest::RunProgram({WQ5_PDMCTL, "--socket", server_.Socket(), "import", part.string(), "4711"},
                                  &output),
              0);
    ASSERT_EQ(admin_->AddRevision("4711", "B"), Status::kOk);
    // Drops the administrator's connection; from here on the other processes work with the server
    // on their own.
    admin_.reset();
    // The plugin gets one call for each --ufusr, in order: the one for 4711 prints its revisions,
    // the one for 4712 reports that there is no such item. The second is an answer and not a
    // failure, so the exit code stays 0.
    const std::vector<std::string> host = {WQ5_NXHOST, "--pdm", server_.Socket(), "--library", WQ5_PDM_PLUGIN,
                                           "--ufusr",  "4711",  "--ufusr",        "4712"};
    ASSERT_EQ(pdmtest::RunProgram(host, &output), 0);
    EXPECT_NE(output.find("active 1\nrevisions A B\ncli 4711/B\nactive 1\nno item 4712\n"), std::string::npos)
        << output;
    server_.Stop();
    // The second run has the same arguments but a new server process, so what it finds was read
    // from the store.
    ASSERT_TRUE(server_.Start());
    ASSERT_EQ(pdmtest::RunProgram(host, &output), 0);
    EXPECT_NE(output.find("revisions A B\n"), std::string::npos) << output;
    server_.Stop();
    EXPECT_EQ(pdmtest::RunProgram(host, &output), 1) << "no server, no session under Teamcenter";
}

// One host process makes an item with two revisions and checks them in; after a server restart
// a second host process finds the item, lists its revisions and opens both by encoded name,
// with what the check-in saved.
TEST_F(Ugmgr, AnItemMadeAndCheckedInByOneHostIsOpenedByAnotherAfterARestart) {
    // The item is to be made by the host process alone, so the administrator's connection is
    // dropped first.
    admin_.reset();
    std::string output;
    ASSERT_EQ(pdmtest::RunProgram({WQ5_NXHOST, "--pdm", server_.Socket(), "--library", WQ5_PDM_PLUGIN,
                                   "--ufusr", "create 4711"},
                                  &output),
              0);
    // The count of errors is checked in the text, since the exit code alone would not tell whether
    // each check-in went through.
    EXPECT_NE(output.find("created 4711, check-in errors 0\n"), std::string::npos) << output;
    server_.Stop();
    ASSERT_TRUE(server_.Start());
    ASSERT_EQ(pdmtest::RunProgram({WQ5_NXHOST, "--pdm", server_.Socket(), "--library", WQ5_PDM_PLUGIN,
                                   "--ufusr", "4711", "--ufusr", "open 4711"},
                                  &output),
              0);
    EXPECT_NE(output.find("active 1\nrevisions A B\ncli 4711/B\n"), std::string::npos) << output;
    // A was saved with MATERIAL steel, and B holds a copy of A's file from before that save, so it
    // has none. The contents of each revision are therefore its own, and a later change to A does
    // not reach B.
    EXPECT_NE(output.find("@DB/4711/A: MATERIAL steel\n@DB/4711/B: MATERIAL none\n"), std::string::npos)
        << "B was made from A's file before the check-in saved A\n"
        << output;
    // Connected again just to read the check-ins, which have outlived the restart: one for each
    // revision, A before B.
    admin_ = server_.Connect();
    std::vector<nxopen::pdm::CheckIn> checkIns;
    ASSERT_EQ(admin_->CheckIns(&checkIns), Status::kOk);
    ASSERT_EQ(checkIns.size(), 2u);
    EXPECT_EQ(checkIns[0].revision, "A");
    EXPECT_EQ(checkIns[1].revision, "B");
}

} // namespace

namespace {

// What an item-existence check sees: 1 for a resolving file, -2 for an error or a file the vault
// does not hold.
TEST_F(Ugmgr, PartFileInfosTellWhetherTheFileResolves) {
    // Made without a master; storing bytes under "@DB/4711/A" on the next line is what gives it
    // one.
    ASSERT_EQ(admin_->CreateItem({"4711", "Item", "A", "", "", 0, false, "", 0}), Status::kOk);
    ASSERT_EQ(admin_->StoreBytes("@DB/4711/A", "part\n", 2), Status::kOk);
    ASSERT_EQ(admin_->StoreBytes("@DB/4711/A/UGALTREP/light", "light\n", 0), Status::kOk);
    ASSERT_EQ(admin_->AddDataset("4711", "A", {"UGALTREP", "gone", "gone.prt", false, 0}), Status::kOk);
    Connect();
    // A request gives either an encoded name or the single fields, with null for what it leaves
    // out. The six cover two files that resolve, one missing from the vault, an unknown item, a
    // badly formed name and an unknown kind.
    const UF_UGMGR_part_file_request_t requests[] = {
        {nullptr, "4711", "A", nullptr, "master"},
        {nullptr, "4711", "A", "light", "altrep"},
        {"@DB/4711/A/UGALTREP/gone", nullptr, nullptr, nullptr, nullptr},
        {nullptr, "4712", "A", nullptr, "master"},
        {"4711/A", nullptr, nullptr, nullptr, nullptr},
        {nullptr, "4711", "A", nullptr, "other"},
    };
    UF_UGMGR_part_file_info_t* infos = nullptr;
    // The call returns 0 although three of the six fail, because each result carries its own
    // failure code. A caller has to look at both.
    ASSERT_EQ(UF_UGMGR_resolve_part_file_infos(6, requests, &infos), 0);
    EXPECT_STREQ(infos[0].encoded_name, "@DB/4711/A");
    EXPECT_STREQ(infos[0].dataset_type, "UGMASTER");
    EXPECT_TRUE(infos[0].file_exists);
    EXPECT_EQ(infos[0].failure, 0);
    EXPECT_STREQ(infos[1].encoded_name, "@DB/4711/A/UGALTREP/light");
    EXPECT_STREQ(infos[1].dataset_name, "light");
    EXPECT_STREQ(infos[1].dataset_type, "UGALTREP");
    EXPECT_STREQ(infos[1].kind, "altrep");
    EXPECT_STREQ(infos[1].cli_name, "4711/A/UGALTREP/light");
    EXPECT_TRUE(infos[1].file_exists);
    // A dataset whose file is missing is no failure: the lookup worked, and file_exists alone says
    // that there is nothing to open.
    EXPECT_EQ(infos[2].failure, 0);
    EXPECT_FALSE(infos[2].file_exists);
    EXPECT_EQ(infos[3].failure, core::kErrPdmNotFound);
    // "4711/A" is the command-line form, which is not accepted where an encoded name is expected.
    EXPECT_EQ(infos[4].failure, core::kErrPdmBadName);
    EXPECT_EQ(infos[5].failure, core::kErrBadArgument);
    // A failed entry still has a text, empty rather than null, so a caller may read and free it
    // like the others.
    EXPECT_STREQ(infos[5].encoded_name, "");
    // The eight texts of each entry are allocations of their own and must go before the array that
    // holds their pointers.
    for (int i = 0; i < 6; ++i)
        for (char* text :
             {infos[i].encoded_name, infos[i].part_number, infos[i].part_revision, infos[i].dataset_name,
              infos[i].cli_name, infos[i].vault_file, infos[i].dataset_type, infos[i].kind})
            UF_free(text);
    UF_free(infos);
    EXPECT_EQ(UF_UGMGR_resolve_part_file_infos(-1, requests, &infos), core::kErrBadArgument);
}

} // namespace

namespace {

// Session parts whose files are the vault's: made from a template, saved back through the
// server, opened again by encoded name; their part attributes read from the file alone.
class VaultParts : public Ugmgr {
protected:
    // A template part file with the given string attributes.
    std::string Template(const std::string& leaf, const std::vector<std::string>& titles) {
        const std::string path = (dir_.path() / leaf).string();
        tag_t part = NULL_TAG;
        EXPECT_EQ(UF_PART_new(path.c_str(), UF_PART_METRIC, &part), 0);
        // The value is the title with "v-" before it, so MAT becomes v-MAT and a mix-up of titles
        // would show in the results.
        for (const std::string& title : titles)
            Assign(part, title, "v-" + title);
        EXPECT_EQ(UF_PART_save(), 0);
        // Closed again, so the template remains only as a file and is not among the session's open
        // parts when a test uses it.
        EXPECT_EQ(UF_PART_close(part, UF_PART_SCOPE_PART, UF_PART_MODE_NO_PROMPT), 0);
        return path;
    }
    static void Assign(tag_t part, const std::string& title, const std::string& value) {
        UF_ATTR_value_t v{};
        v.type = UF_ATTR_string;
        // The structure holds a plain char pointer, hence the cast; value outlives the call, which
        // is as long as the pointer is used here.
        v.value.string = const_cast<char*>(value.c_str());
        EXPECT_EQ(UF_ATTR_assign(part, title.c_str(), v), 0);
    }
    // The titles a part file holds, or the call's code as "code N".
    static std::vector<std::string> AttributesInFile(const std::string& name) {
        int count = -1;
        UF_ATTR_part_attr_p_t attributes = nullptr;
        // The code is returned as an entry, so a failed read cannot be mistaken for a file without
        // attributes, which gives an empty list.
        if (int rc = UF_ATTR_ask_part_attrs_in_file(name.c_str(), &count, &attributes))
            return {"code " + std::to_string(rc)};
        std::vector<std::string> out;
        for (int i = 0; i < count; ++i)
            out.push_back(std::string(attributes[i].title) + "=" + attributes[i].string_value);
        // The strings have been copied into out; one free gives back the whole array with the
        // titles and values in it.
        UF_free(attributes);
        return out;
    }
};

TEST_F(VaultParts, NewPartFromTemplateIsStoredOpenedAndSavedByEncodedName) {
    const std::string seed = Template("seed.prt", {"MAT"});
    EXPECT_EQ(AttributesInFile(seed), (std::vector<std::string>{"MAT=v-MAT"}));
    Connect();

    tag_t part = NULL_TAG;
    // One call does several things, checked in turn below: it makes the item and its revision A,
    // stores the template's file as the master and opens the part as the displayed one.
    ASSERT_EQ(UF_UGMGR_new_part_from_template("@DB/000123/A", "Design", seed.c_str(), &part), 0);
    EXPECT_EQ(UF_PART_ask_display_part(), part);
    char name[257];
    ASSERT_EQ(UF_PART_ask_part_name(part, name), 0);
    EXPECT_STREQ(name, "@DB/000123/A");
    nxopen::pdm::ItemInfo item;
    ASSERT_EQ(admin_->FindItem("000123", &item), Status::kOk);
    EXPECT_EQ(item.type, "Design");
    nxopen::pdm::DatasetInfo master;
    ASSERT_EQ(admin_->FindDataset("@DB/000123/A", &master), Status::kOk);
    EXPECT_TRUE(master.resolves);
    // The one attribute is MAT, which came with the template; the server's count was taken from
    // the file and not stated by the test.
    EXPECT_EQ(master.attributeCount, 1);
    // The 1 makes sure that the null tag checked below was written by the failed call.
    tag_t again = 1;
    // The part is still open in the session, and that is what refuses it. The same call after
    // closing, further down, is refused by the server's data with another code.
    EXPECT_EQ(UF_UGMGR_new_part_from_template("@DB/000123/A", "Item", seed.c_str(), &again),
              core::kErrNameInUse);
    EXPECT_EQ(again, NULL_TAG);

    // Saving writes back through the server; opening reads the vault's file.
    Assign(part, "COLOR", "red");
    ASSERT_EQ(UF_PART_save(), 0);
    EXPECT_FALSE(UF_PART_is_modified(part));
    EXPECT_EQ(AttributesInFile("@DB/000123/A"), (std::vector<std::string>{"MAT=v-MAT", "COLOR=red"}));
    // Saving also brings the server's count up to date: MAT and COLOR make 2.
    ASSERT_EQ(admin_->FindDataset("@DB/000123/A", &master), Status::kOk);
    EXPECT_EQ(master.attributeCount, 2);
    // With nothing open, the open that follows has to fetch the file from the vault instead of
    // finding the part in the session.
    ASSERT_EQ(UF_PART_close_all(), 0);
    UF_PART_load_status_t status{};
    ASSERT_EQ(UF_PART_open("@DB/000123/A", &part, &status), 0);
    UF_PART_free_load_status(&status);
    UF_ATTR_value_t value{};
    ASSERT_EQ(UF_ATTR_read_value(part, "COLOR", UF_ATTR_any, &value), 0);
    EXPECT_STREQ(value.value.string, "red");
    UF_free(value.value.string);
    ASSERT_EQ(UF_PART_close_all(), 0);
    EXPECT_EQ(UF_UGMGR_new_part_from_template("@DB/000123/A", "Item", seed.c_str(), &part),
              core::kErrPdmExists)
        << "a resolving part with attributes is not overwritten";

    // A new revision of an existing item; refusals.
    ASSERT_EQ(UF_UGMGR_new_part_from_template("@DB/000123/B", nullptr, seed.c_str(), &part), 0);
    std::vector<std::string> revisions;
    ASSERT_EQ(admin_->Revisions("000123", &revisions), Status::kOk);
    EXPECT_EQ(revisions, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(UF_UGMGR_new_part_from_template("000123/C", nullptr, seed.c_str(), &part),
              core::kErrPdmBadName);
    // The template's path with an "x" added names no file, so the call fails although the encoded
    // name is fine.
    EXPECT_EQ(UF_UGMGR_new_part_from_template("@DB/000123/C", nullptr, (seed + "x").c_str(), &part),
              core::kErrFileNotFound);
    // An encoded name that finds no dataset is reported like a missing file on disk, so callers of
    // the part calls need no special case.
    EXPECT_EQ(UF_PART_open("@DB/000123/Z", &part, nullptr), core::kErrFileNotFound);
}

// What an existence check builds on: a resolving file with attributes, one without, a file
// that is not a part file, and a name that does not resolve.
TEST_F(VaultParts, AttributesInVaultFilesTellAPartFromAnEmptyOne) {
    const std::string bare = Template("bare.prt", {});
    const std::string full = Template("full.prt", {"A1", "A2"});
    Connect();
    tag_t part = NULL_TAG;
    ASSERT_EQ(UF_UGMGR_new_part_from_template("@DB/7/A", nullptr, bare.c_str(), &part), 0);
    ASSERT_EQ(UF_PART_close_all(), 0);
    ASSERT_EQ(admin_->CreateItem({"8", "Item", "A", "", "", 0, false, "", 0}), Status::kOk);
    // The 3 is merely what the caller states. The five bytes are no part file, so the count on the
    // server and the contents disagree, and reading the file below is what tells.
    ASSERT_EQ(admin_->StoreBytes("@DB/8/A", "part\n", 3), Status::kOk);

    // Expected are, in order, an empty list for a real part without attributes, a refused file, a
    // name that finds nothing, and a plain path on disk, which the same call also reads.
    const struct {
        std::string name;
        std::vector<std::string> expected;
    } cases[] = {
        {"@DB/7/A", {}},
        {"@DB/8/A", {"code " + std::to_string(core::kErrFileRefused)}},
        {"@DB/9/A", {"code " + std::to_string(core::kErrFileNotFound)}},
        {full, {"A1=v-A1", "A2=v-A2"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AttributesInFile(c.name), c.expected) << c.name;
    // Opening refuses the file with the same code as reading its attributes, so the two calls
    // agree on what a part file is.
    EXPECT_EQ(UF_PART_open("@DB/8/A", &part, nullptr), core::kErrFileRefused);

    // An item whose file carries no attributes takes a new part from a template.
    ASSERT_EQ(UF_UGMGR_new_part_from_template("@DB/7/A", nullptr, full.c_str(), &part), 0);
    ASSERT_EQ(UF_PART_close_all(), 0);
    // The two attributes of the full template have taken the place of the empty list read above.
    EXPECT_EQ(AttributesInFile("@DB/7/A").size(), 2u);

    // Without the server an encoded name is no file.
    nxopen::test::DisconnectPdm();
    // The file is still in the vault, but without a connection the name cannot be resolved; the
    // code is the one for a missing file, not the one for a missing connection.
    EXPECT_EQ(AttributesInFile("@DB/7/A"),
              (std::vector<std::string>{"code " + std::to_string(core::kErrFileNotFound)}));
    // Making a part has to reach the server, so here the missing connection itself is reported.
    EXPECT_EQ(UF_UGMGR_new_part_from_template("@DB/7/B", nullptr, full.c_str(), &part),
              core::kErrPdmNotConnected);
}

} // namespace

// A part file's history: every save records when, by whom and the version it made, newest first;
// the history travels with the file, a failed save adds nothing, and a damaged record refuses the
// file.
#include "tests/platform/nxopen/fixture.h"

#include "platform/nxopen/model/partfile.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace NXOpen;
namespace t = nxopen::test;

class PartHistory : public nxtest::Fresh {};

// Flattens the history to "version time user;" per event, in the order returned, so a single
// comparison covers count, order and content. A part without events gives an empty string. The
// machine is left out because it differs from host to host.
std::string Events(BasePart* part) {
    std::string out;
    for (const BasePart::HistoryEventInformation& e : part->GetHistoryInformation())
        out += std::to_string(e.Version) + " " + e.TimeStamp.str() + " " + e.User.str() + ";";
    return out;
}

TEST_F(PartHistory, EverySaveRecordsItselfNewestFirstAndTheFileKeepsThem) {
    const std::string dir = nxtest::TempDir("part_history_saves");
    const std::string path = dir + "/p.prt";
    Part* part = nxtest::NewPart(path);
    EXPECT_EQ(Events(part), "");
    t::SetSaveClock(1767225600); // 2026-01-01 00:00:00
    t::SetSaveUser("ada");
    part->Save(BasePart::SaveComponentsFalse, BasePart::CloseAfterSaveFalse)->Dispose();
    // 3661 seconds are 1 hour, 1 minute and 1 second, so the second stamp reads 01:01:01.
    t::SetSaveClock(1767225600 + 3661);
    t::SetSaveUser("bob");
    part->Save(BasePart::SaveComponentsFalse, BasePart::CloseAfterSaveFalse)->Dispose();
    const std::string both = "2 2026-01-01 01:01:01 bob;1 2026-01-01 00:00:00 ada;";
    EXPECT_EQ(Events(part), both);

    // A save that NX refuses writes nothing and records nothing.
    t::FailCall("PartSaveStatus", 12);
    // The refusal does not come as an exception; the returned status is disposed of unread, since
    // the history is what counts here.
    part->Save(BasePart::SaveComponentsFalse, BasePart::CloseAfterSaveFalse)->Dispose();
    EXPECT_EQ(Events(part), both);

    // The part is closed first so that the next open has to read the history from the file and not
    // from the loaded part.
    part->Close(BasePart::CloseWholeTreeFalse, BasePart::CloseModifiedCloseModified, nullptr);
    PartLoadStatus* status = nullptr;
    BasePart* reopened = Session::GetSession()->Parts()->OpenBase(path, &status);
    if (status) status->Dispose();
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(Events(reopened), both);
    EXPECT_FALSE(reopened->GetHistoryInformation().front().Machine.str().empty());
    // Clock and user are set outside the part, so they are reset here and not left to the tests
    // that follow.
    t::SetSaveClock(0);
    t::SetSaveUser("");
}

TEST_F(PartHistory, AHistoryRecordWithoutAVersionRefusesTheFile) {
    const std::string dir = nxtest::TempDir("part_history_damaged");
    Part* part = nxtest::NewPart(dir + "/p.prt");
    // The first save makes version 1, the text searched for below.
    part->Save(BasePart::SaveComponentsFalse, BasePart::CloseAfterSaveFalse)->Dispose();
    std::string text = nxopen::model::WritePart(part->Tag());
    const size_t at = text.find("version=1");
    ASSERT_NE(at, std::string::npos) << text.substr(0, 400);
    // The records sealed anew, so only the record itself is wrong.
    text.replace(at, 9, "version=0");
    // Cuts off the last line, the seal. The search starts at size - 2 to step over the final
    // newline: in "r1\nr2\nseal\n", of 11 characters, it starts at 9, finds the newline at 5 and
    // keeps the first 6, "r1\nr2\n".
    const std::string records = text.substr(0, text.rfind('\n', text.size() - 2) + 1);
    const std::string sealed = nxopen::model::SealPartText(records);
    const nxopen::model::ReadResult r = nxopen::model::ReadPart(sealed, dir + "/q.prt");
    // A refused file yields no part tag, and the error names the field at fault.
    EXPECT_EQ(r.part, 0u);
    EXPECT_NE(r.error.find("version"), std::string::npos) << r.error;
}

TEST_F(PartHistory, AtTheLargestVersionASaveStillMakesAFileThatOpens) {
    const std::string dir = nxtest::TempDir("part_history_largest");
    const std::string path = dir + "/p.prt";
    // This part only supplies the text. The altered copy goes to p.prt, which is not loaded, so
    // the open below reads it from disk.
    Part* part = nxtest::NewPart(dir + "/made.prt");
    part->Save(BasePart::SaveComponentsFalse, BasePart::CloseAfterSaveFalse)->Dispose();
    std::string text = nxopen::model::WritePart(part->Tag());
    const size_t at = text.find("version=1");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 9, "version=2147483647");
    const std::string records = text.substr(0, text.rfind('\n', text.size() - 2) + 1);
    { std::ofstream(path, std::ios::binary) << nxopen::model::SealPartText(records); }
    PartLoadStatus* status = nullptr;
    BasePart* opened = Session::GetSession()->Parts()->OpenBase(path, &status);
    if (status) status->Dispose();
    ASSERT_NE(opened, nullptr);
    // The version cannot be counted up any more: 2147483647 is the largest 32-bit int, and one
    // more would not fit.
    opened->Save(BasePart::SaveComponentsFalse, BasePart::CloseAfterSaveFalse)->Dispose();
    opened->Close(BasePart::CloseWholeTreeFalse, BasePart::CloseModifiedCloseModified, nullptr);
    BasePart* again = Session::GetSession()->Parts()->OpenBase(path, &status);
    if (status) status->Dispose();
    ASSERT_NE(again, nullptr);
    const auto events = again->GetHistoryInformation();
    // The save at the limit still adds an event of its own. Both events carry the largest version,
    // so the number stays where it is and does not wrap to a negative one.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].Version, 2147483647);
    EXPECT_EQ(events[1].Version, 2147483647);
}

} // namespace

/*
 * Drives a real server process from outside and checks what survives when it ends. The tests reach
 * it through the client class, the command-line program and raw bytes on its socket. Each test
 * calls Start before it connects, since a connection needs a listening server. What must last
 * lives in the store folder, so a test can stop or kill the process, start it again on the same
 * folder and compare. The kill test also opens that folder directly, in its own process, while no
 * server runs.
 */
#include "tests/platform/nxopen/pdm/server_process.h"

#include "platform/nxopen/pdm/store.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <random>
#include <set>
#include <thread>

namespace {

using namespace nxopen::pdm;

class PdmServer : public ::testing::Test {
protected:
    // Declared before server_, because server_ takes its path from it; in the reverse order of
    // destruction the process handle goes before the folder.
    wq5test::TempDir dir_;
    pdmtest::ServerProcess server_{dir_.path() / "store"};
};

TEST_F(PdmServer, AnItemMadeByOneProcessIsFoundByAnotherAfterARestart) {
    ASSERT_TRUE(server_.Start());
    const auto part = dir_.write("bracket.prt", "a part file\n");
    std::string output;
    // The trailing 3 is the attribute count stated for the file; the server keeps it as given, and
    // it comes back as attributeCount 3 after the restart.
    ASSERT_EQ(
        pdmtest::RunProgram(
            {WQ5_PDMCTL, "--socket", server_.Socket(), "import", part.string(), "4711", "A", "3"}, &output),
        0);
    EXPECT_EQ(output, "@DB/4711/A\n");
    ASSERT_EQ(pdmtest::RunProgram(
                  {WQ5_PDMCTL, "--socket", server_.Socket(), "create-folder", "1", "Projects"}, &output),
              0);
    {
        // The inner scope ends the writer's connection before the server is asked to stop.
        auto writer = server_.Connect();
        ASSERT_TRUE(writer);
        ASSERT_EQ(writer->AddRevision("4711", "B"), Status::kOk);
        ASSERT_EQ(writer->RecordCheckIn({"4711", "B", "jane", "released"}), Status::kOk);
        // A repeated revision is refused without harm to the first one, and the text for LastError
        // reaches the client over the same connection.
        EXPECT_EQ(writer->AddRevision("4711", "B"), Status::kExists);
        EXPECT_EQ(writer->LastError(), "revision B of item 4711 exists");
    }
    EXPECT_EQ(server_.Stop(), 0);
    // A clean stop removes the socket file as well, so the path is free for the next Start.
    EXPECT_FALSE(std::filesystem::exists(server_.Socket()));
    ASSERT_TRUE(server_.Start());

    auto reader = server_.Connect();
    ASSERT_TRUE(reader);
    std::vector<std::string> revisions;
    ASSERT_EQ(reader->Revisions("4711", &revisions), Status::kOk);
    EXPECT_EQ(revisions, (std::vector<std::string>{"A", "B"}));
    std::string bytes;
    ASSERT_EQ(reader->FetchBytes("@DB/4711/A", &bytes), Status::kOk);
    EXPECT_EQ(bytes, "a part file\n");
    DatasetInfo master;
    ASSERT_EQ(reader->FindDataset("@DB/4711/A", &master), Status::kOk);
    EXPECT_TRUE(master.resolves);
    EXPECT_EQ(master.attributeCount, 3);
    // AddRevision made B without a dataset, so its name is well formed but finds nothing. The next
    // name lacks the "@DB/" prefix and is refused as a name, which is a different status.
    EXPECT_EQ(reader->FindDataset("@DB/4711/B", &master), Status::kNotFound);
    EXPECT_EQ(reader->FindDataset("4711/A", &master), Status::kInvalid);
    ItemInfo item;
    ASSERT_EQ(reader->FindItem("4711", &item), Status::kOk);
    EXPECT_EQ(item.attributes["DB_PART_NAME"], "bracket.prt");
    // The item's revision attribute follows the last revision added: B, although the import made
    // A.
    EXPECT_EQ(item.attributes["DB_PART_REV"], "B");
    std::vector<CheckIn> checkIns;
    ASSERT_EQ(reader->CheckIns(&checkIns), Status::kOk);
    ASSERT_EQ(checkIns.size(), 1u);
    EXPECT_EQ(checkIns[0].comment, "released");

    ASSERT_EQ(pdmtest::RunProgram({WQ5_PDMCTL, "--socket", server_.Socket(), "item", "4711"}, &output), 0);
    EXPECT_NE(output.find("revision B"), std::string::npos) << output;
    EXPECT_NE(output.find("dataset UGMASTER/\tfile d1.prt\tresolves\t3 attributes"), std::string::npos)
        << output;
    ASSERT_EQ(pdmtest::RunProgram({WQ5_PDMCTL, "--socket", server_.Socket(), "folder"}, &output), 0);
    EXPECT_EQ(output, "item\t1\t4711\nfolder\t2\tProjects\n");
    ASSERT_EQ(pdmtest::RunProgram({WQ5_PDMCTL, "--socket", server_.Socket(), "checkins"}, &output), 0);
    EXPECT_EQ(output, "4711/B\tjane\treleased\n");
    // An unknown item shows in the exit code, 1 instead of 0, so scripts need not read the output.
    EXPECT_EQ(pdmtest::RunProgram({WQ5_PDMCTL, "--socket", server_.Socket(), "item", "4712"}, &output), 1);
}

TEST_F(PdmServer, AMalformedRequestClosesOnlyItsOwnConnection) {
    ASSERT_TRUE(server_.Start());
    auto bystander = server_.Connect();
    ASSERT_TRUE(bystander);
    // The explicit lengths are needed because the bytes include zeros: built from the literal
    // alone, the first string would end after one byte instead of six.
    const std::string frames[] = {
        std::string("\x02\x00\x00\x00\x01\x00", 6),                      // a request without its value count
        std::string("\xff\xff\xff\xff", 4),                              // a frame beyond the largest message
        std::string("\x07\x00\x00\x00\x01\x00\x01\x00\x00\x00\x09", 11), // an unknown value kind
    };
    for (const std::string& frame : frames) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // sun_path is a small fixed array, so this copy depends on the server's socket path
        // staying short.
        std::strcpy(address.sun_path, server_.Socket().c_str());
        ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        // MSG_NOSIGNAL turns a send to a closed connection into an error here; without it SIGPIPE
        // would end the whole test program.
        ASSERT_EQ(::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL), static_cast<ssize_t>(frame.size()));
        std::string answer;
        char buffer[512];
        ssize_t n = 0;
        // The loop ends when recv returns 0, that is when the server closes the connection. A
        // server that answered but kept the connection open would leave the test waiting here.
        while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
            answer.append(buffer, static_cast<size_t>(n));
        ::close(fd);
        // The status is the fifth byte of the answer, at index 4, so the length is checked before
        // it is read.
        ASSERT_GE(answer.size(), 8u);
        EXPECT_EQ(answer[4], static_cast<char>(Status::kBadRequest));
    }
    // This connection was open during all three bad requests; a ping and then a write show that it
    // still works in full.
    EXPECT_EQ(bystander->Ping(), Status::kOk);
    EXPECT_EQ(bystander->CreateItem({"1", "Item", "A", "", "", 0, false, "", 0}), Status::kOk);
}

// Twenty servers killed at random moments of a stream of writes: every answered write is kept,
// none is kept in part, and the store opens clean.
TEST_F(PdmServer, SigkillDuringWritesKeepsEveryAnsweredWriteWhole) {
    std::random_device seedSource;
    const unsigned seed = seedSource();
    // The seed is printed with a failure, so the delays of a failing run can be drawn again.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::set<std::string> answered;
    int next = 0;
    for (int round = 0; round < 20; ++round) {
        ASSERT_TRUE(server_.Start()) << "round " << round;
        auto client = server_.Connect();
        ASSERT_TRUE(client);
        // Between 0 and 60 ms: the kill may fall before the first write, within one, or after
        // many.
        const int delayUs = std::uniform_int_distribution<int>(0, 60000)(random);
        // Read before the thread starts, so the killer works on a copy of the id and does not
        // touch server_ while the main thread uses it.
        const pid_t pid = server_.Pid();
        std::thread killer([&] {
            std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
            ::kill(pid, SIGKILL);
        });
        for (;;) {
            NewItem item;
            // next runs on over all rounds, so no number is used twice and a write left unanswered
            // in one round cannot collide with a later one.
            item.number = "n" + std::to_string(next++);
            item.name = std::string(200, 'x');
            item.withMaster = true;
            item.masterFile = "file-" + item.number + ".prt";
            item.masterAttributes = 2;
            const Status status = client->CreateItem(item);
            // The lost connection is the loop's normal end. The number in hand is not added to
            // answered, since nobody confirmed that write.
            if (status == Status::kNoServer) break;
            ASSERT_EQ(status, Status::kOk) << client->LastError();
            answered.insert(item.number);
        }
        // Joined before Kill, because once the process has been waited for its id can be given to
        // another, which a late signal would hit.
        killer.join();
        server_.Kill(); // reaps the process the killer ended

        std::unique_ptr<Store> store;
        std::string error;
        // Opened with the server dead, so this also exercises recovery after an abrupt end; the
        // store closes at the end of the round, before the next Start.
        ASSERT_EQ(Store::Open(server_.StoreDir(), &store, &error), Status::kOk) << error;
        ASSERT_TRUE(store->IntegrityOk());
        std::vector<ItemInfo> items;
        ASSERT_EQ(store->ListItems(&items), Status::kOk);
        std::set<std::string> kept;
        for (const ItemInfo& item : items) {
            kept.insert(item.number);
            std::vector<DatasetInfo> datasets;
            ASSERT_EQ(store->Datasets(item.number, "A", &datasets), Status::kOk) << item.number;
            // Item, master dataset and attributes come from one CreateItem, so a kept item missing
            // one of them would be a write kept in part.
            ASSERT_EQ(datasets.size(), 1u) << item.number;
            EXPECT_EQ(datasets[0].file, "file-" + item.number + ".prt");
            EXPECT_EQ(item.attributes.at("DB_PART_NAME"), std::string(200, 'x'));
        }
        for (const std::string& number : answered)
            ASSERT_TRUE(kept.count(number)) << "answered write lost: " << number << " in round " << round;
        // A write may be stored although its answer was lost, at most one a round: after the third
        // round, round is 2 and kept may exceed answered by 3.
        EXPECT_LE(kept.size(), answered.size() + static_cast<size_t>(round + 1))
            << "at most the write in flight each round";
    }
}

} // namespace

// The server under clients that do not play along: clients that never read their replies, more
// connections or bytes than it takes, and a full descriptor table.
#include "tests/platform/nxopen/pdm/server_process.h"

#include "platform/base/little_endian.h"
#include "platform/nxopen/pdm/protocol.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace nxopen::pdm;
using Clock = std::chrono::steady_clock;

// A client of raw bytes, which sends what it is told and reads only when asked.
class RawClient {
public:
    explicit RawClient(const std::string& socketPath) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ >= 0 && ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~RawClient() { Close(); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool Connected() const { return fd_ >= 0; }
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    bool Send(const std::string& bytes) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }
    // Whether bytes (or the end) arrive within the time.
    bool Readable(std::chrono::milliseconds within) {
        pollfd p{fd_, POLLIN, 0};
        return ::poll(&p, 1, static_cast<int>(within.count())) == 1;
    }
    // The next reply; false at the end of the connection or after the time.
    bool Read(Reply* reply, std::chrono::milliseconds within = std::chrono::seconds(20)) {
        uint8_t header[4];
        if (!ReadExactly(header, 4, within)) return false;
        std::string payload(platform::base::LoadU32(header), '\0');
        if (!ReadExactly(payload.data(), payload.size(), within)) return false;
        std::string error;
        return ReadReply(
            platform::base::ByteView(reinterpret_cast<const uint8_t*>(payload.data()), payload.size()), reply,
            &error);
    }
    // Whether the server closed the connection (after whatever it still sent).
    bool Closed(std::chrono::milliseconds within = std::chrono::seconds(20)) {
        char byte;
        return Readable(within) && ::recv(fd_, &byte, 1, 0) <= 0;
    }

private:
    bool ReadExactly(void* out, size_t size, std::chrono::milliseconds within) {
        size_t got = 0;
        while (got < size) {
            if (!Readable(within)) return false;
            const ssize_t n = ::recv(fd_, static_cast<char*>(out) + got, size - got, 0);
            if (n <= 0) return false;
            got += static_cast<size_t>(n);
        }
        return true;
    }
    int fd_ = -1;
};

std::string Ping() {
    return EncodeRequest({static_cast<uint16_t>(Op::kPing), {}});
}

std::string Fetch(const std::string& name) {
    return EncodeRequest({static_cast<uint16_t>(Op::kFetchFile), {Value::Text(name)}});
}

std::string ReplyText(const Reply& reply) {
    return !reply.values.empty() && reply.values[0].isText ? reply.values[0].text : std::string();
}

NewItem Item(const std::string& number, const std::string& masterFile = "") {
    NewItem item;
    item.number = number;
    item.withMaster = true;
    item.masterFile = masterFile;
    return item;
}

// The CPU time a process has used, from /proc.
std::chrono::milliseconds CpuTime(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Fields after the command's closing parenthesis: state is field 3, utime 14, stime 15.
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long long ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
        if (i >= 14) ticks += std::stoll(field);
    return std::chrono::milliseconds(ticks * 1000 / ::sysconf(_SC_CLK_TCK));
}

// The descriptors a process has open, by number.
std::set<int> OpenDescriptors(pid_t pid) {
    std::set<int> fds;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd"))
        fds.insert(std::stoi(entry.path().filename().string()));
    return fds;
}

class PdmServerLimits : public ::testing::Test {
protected:
    wq5test::TempDir dir_;
};

TEST_F(PdmServerLimits, ClientsThatNeverReadDelayNoOtherClient) {
    pdmtest::ServerProcess server(dir_.path() / "store");
    ASSERT_TRUE(server.Start());
    const std::string part(1 << 20, 'p');
    {
        auto writer = server.Connect();
        ASSERT_TRUE(writer);
        ASSERT_EQ(writer->CreateItem(Item("4711")), Status::kOk) << writer->LastError();
        ASSERT_EQ(writer->StoreBytes("@DB/4711/A", part, 0), Status::kOk) << writer->LastError();
    }
    // Three clients ask for the megabyte twenty times each and read nothing: far more than their
    // sockets hold.
    std::vector<std::unique_ptr<RawClient>> stalled;
    for (int i = 0; i < 3; ++i) {
        stalled.push_back(std::make_unique<RawClient>(server.Socket()));
        ASSERT_TRUE(stalled.back()->Connected());
        std::string requests;
        for (int k = 0; k < 20; ++k)
            requests += Fetch("@DB/4711/A");
        ASSERT_TRUE(stalled.back()->Send(requests));
    }
    // Once the server has begun answering each of them, another client is served at once.
    for (auto& client : stalled)
        ASSERT_TRUE(client->Readable(std::chrono::seconds(20)));
    const Clock::time_point start = Clock::now();
    auto other = server.Connect();
    ASSERT_TRUE(other);
    EXPECT_EQ(other->Ping(), Status::kOk);
    ItemInfo item;
    EXPECT_EQ(other->FindItem("4711", &item), Status::kOk);
    const auto waited = Clock::now() - start;
    EXPECT_LT(waited, std::chrono::seconds(1))
        << std::chrono::duration_cast<std::chrono::milliseconds>(waited).count() << " ms";
    // A client that reads late still gets every reply, whole and in order.
    for (int k = 0; k < 20; ++k) {
        Reply reply;
        ASSERT_TRUE(stalled[1]->Read(&reply)) << k;
        EXPECT_EQ(reply.status, 0);
        ASSERT_EQ(reply.values.size(), 1u);
        EXPECT_EQ(reply.values[0].text.size(), part.size());
    }
}

TEST_F(PdmServerLimits, ClientsOverTheConnectionAndByteCapsAreToldAndClosed) {
    pdmtest::ServerProcess server(dir_.path() / "store",
                                  {"--max-connections", "2", "--max-buffered", "65536"});
    ASSERT_TRUE(server.Start());
    auto first = server.Connect();
    auto second = server.Connect();
    ASSERT_TRUE(first && second);
    ASSERT_EQ(first->Ping(), Status::kOk);
    ASSERT_EQ(second->Ping(), Status::kOk);

    // A third connection is told why, then closed; so is a client of the library.
    {
        RawClient third(server.Socket());
        ASSERT_TRUE(third.Connected());
        Reply refusal;
        ASSERT_TRUE(third.Read(&refusal));
        EXPECT_EQ(refusal.status, static_cast<int32_t>(Status::kNoServer));
        EXPECT_EQ(ReplyText(refusal), "the server serves at most 2 connections at once");
        EXPECT_TRUE(third.Closed());
        auto fourth = server.Connect();
        ASSERT_TRUE(fourth);
        EXPECT_EQ(fourth->Ping(), Status::kNoServer);
        EXPECT_EQ(fourth->LastError(), "the server serves at most 2 connections at once");
    }

    // A request larger than a connection may hold is refused and ends the connection; one that
    // fits is served.
    ASSERT_EQ(first->CreateItem(Item("4711")), Status::kOk) << first->LastError();
    EXPECT_EQ(first->StoreBytes("@DB/4711/A", std::string(60000, 'p'), 0), Status::kOk) << first->LastError();
    EXPECT_EQ(first->StoreBytes("@DB/4711/A", std::string(70000, 'p'), 0), Status::kBadRequest);
    EXPECT_EQ(first->LastError(),
              "the message is longer than the server takes (65536 bytes with its length)");
    EXPECT_EQ(first->Ping(), Status::kNoServer);
    first.reset();

    // A reply larger than that is refused the same way: a vault file put there by other means.
    {
        std::ofstream big(server.StoreDir() / "vault" / "big.prt", std::ios::binary);
        big << std::string(100000, 'b');
    }
    ASSERT_EQ(second->CreateItem(Item("4712", "big.prt")), Status::kOk) << second->LastError();
    std::string bytes;
    EXPECT_EQ(second->FetchBytes("@DB/4712/A", &bytes), Status::kStorage);
    EXPECT_EQ(second->LastError(),
              "the reply is longer than the server holds for a connection (100017 bytes, at most 65536)");
    EXPECT_EQ(second->Ping(), Status::kNoServer);
    second.reset();

    // The places of the closed connections are free again.
    auto again = server.Connect();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->FetchBytes("@DB/4711/A", &bytes), Status::kOk) << again->LastError();
    EXPECT_EQ(bytes.size(), 60000u);
}

TEST_F(PdmServerLimits, AtTheDescriptorLimitTheServerWaitsInsteadOfSpinning) {
    pdmtest::ServerProcess server(dir_.path() / "store");
    ASSERT_TRUE(server.Start());
    auto first = server.Connect();
    auto second = server.Connect();
    ASSERT_TRUE(first && second);
    ASSERT_EQ(first->Ping(), Status::kOk);
    ASSERT_EQ(second->Ping(), Status::kOk);
    // A new descriptor takes the lowest free number: the table ends there.
    const std::set<int> open = OpenDescriptors(server.Pid());
    rlim_t lowestFree = 0;
    while (open.count(static_cast<int>(lowestFree)))
        ++lowestFree;
    const rlimit limit{lowestFree, lowestFree};
    ASSERT_EQ(::prlimit(server.Pid(), RLIMIT_NOFILE, &limit, nullptr), 0) << std::strerror(errno);

    // A third client waits in the listener's queue; the server, which cannot take it, rests.
    RawClient waiting(server.Socket());
    ASSERT_TRUE(waiting.Connected());
    ASSERT_TRUE(waiting.Send(Ping()));
    const auto cpuBefore = CpuTime(server.Pid());
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(waiting.Readable(std::chrono::seconds(1)));
    const auto cpu = CpuTime(server.Pid()) - cpuBefore;
    const auto wall = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
    EXPECT_LT(cpu * 5, wall) << cpu.count() << " ms of CPU in " << wall.count() << " ms";

    // Once a connection closes, the waiting client is served.
    first.reset();
    Reply reply;
    ASSERT_TRUE(waiting.Read(&reply));
    EXPECT_EQ(reply.status, 0);
    EXPECT_EQ(second->Ping(), Status::kOk);
}

} // namespace

// The tests' X server starter, against stand-in servers: one that stalls, one that ends at once,
// one that names its display only on the second start. Every server it gave up is gone, not left
// running or as a zombie.
#include "tests/support/temp_dir.h"
#include "tests/support/xvfb.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

class XvfbServerTest : public ::testing::Test {
protected:
    // A stand-in server: `body` runs as a shell script with Xvfb's arguments ($2 is the pipe);
    // each start appends its process id to the file "starts".
    std::string Fake(const std::string& body) {
        const std::filesystem::path script =
            dir_.write("fake-xvfb", "#!/bin/sh\necho $$ >> '" + Starts().string() + "'\n" + body + "\n");
        chmod(script.c_str(), 0755);
        return script.string();
    }
    std::filesystem::path Starts() const { return dir_.path() / "starts"; }
    std::vector<pid_t> Started() const {
        std::vector<pid_t> pids;
        std::ifstream in(Starts());
        for (pid_t pid = 0; in >> pid;)
            pids.push_back(pid);
        return pids;
    }
    // Gone and reaped: a zombie still answers signal 0.
    static bool Gone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

    wq5test::TempDir dir_;
};

TEST_F(XvfbServerTest, ServersThatGiveNoDisplayAreKilledReapedAndTriedOnce) {
    struct Case {
        const char* name;
        const char* body;
        const char* failure;
    };
    const Case cases[] = {
        {"stalls", "exec sleep 30", "named no display within 300 ms"},
        {"ends", "exit 3", "ended before naming its display (exit code 3)"},
        {"half a number", "eval 'printf 12 >&'$2; exec sleep 30", "named no display within 300 ms"},
        {"not a number", "eval 'echo x1 >&'$2; exec sleep 30", "named no display number (\"x1\")"},
        {"closes the pipe", "eval 'exec '$2'>&-'; exec sleep 30", "closed its display pipe without a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(Starts());
        const std::string program = Fake(c.body);
        const auto begun = std::chrono::steady_clock::now();
        {
            wq5::test::XvfbServer server(300ms, program);
            EXPECT_EQ(server.display(), "");
            EXPECT_EQ(server.failure(), program + " did not start: " + c.failure + "; again: " + c.failure);
        }
        EXPECT_LT(std::chrono::steady_clock::now() - begun, 5s);
        const std::vector<pid_t> pids = Started();
        ASSERT_EQ(pids.size(), 2u);
        for (pid_t pid : pids)
            EXPECT_TRUE(Gone(pid)) << pid;
    }
}

TEST_F(XvfbServerTest, ASecondStartCanGiveTheDisplayWhichEndsWithTheObject) {
    const std::string program = Fake("[ $(wc -l < '" + Starts().string() +
                                     "') -lt 2 ] && exec sleep 30\neval 'echo 37 >&'$2; exec sleep 30");
    pid_t second = 0;
    {
        wq5::test::XvfbServer server(300ms, program);
        EXPECT_EQ(server.display(), ":37");
        EXPECT_EQ(server.failure(), "");
        const std::vector<pid_t> pids = Started();
        ASSERT_EQ(pids.size(), 2u);
        EXPECT_TRUE(Gone(pids[0]));
        second = pids[1];
        EXPECT_FALSE(Gone(second));
    }
    EXPECT_TRUE(Gone(second));
}

TEST_F(XvfbServerTest, AMissingProgramSaysSo) {
    wq5::test::XvfbServer server(1s, (dir_.path() / "no such server").string());
    EXPECT_EQ(server.display(), "");
    EXPECT_NE(server.failure().find("exit code 127 (not installed?)"), std::string::npos) << server.failure();
}

} // namespace

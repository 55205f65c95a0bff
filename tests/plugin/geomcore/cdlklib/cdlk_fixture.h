// A fresh NX session beside the framework's test installation (for trace records and documents),
// with a data-management server that a test connects to when it needs Teamcenter.
#pragma once

#include "platform/nxopen/testing.h"
#include "plugin/TviaCadXchg/TviaCadXchgCallbacks.h"
#include "plugin/geomcore/helpers.h"
#include "tests/platform/nxopen/pdm/server_process.h"
#include "tests/plugin/TviaCadXchg/exchange_fixture.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace cdlktest {

class Session : public wq5test::ExchangeTest {
public:
    explicit Session(int32_t level = kTraceLevelInfo) : wq5test::ExchangeTest(level) {
        nxopen::test::Reset();
    }
    ~Session() override { nxopen::test::Reset(); }

    // Runs NX under Teamcenter against a server of the test's own.
    void ConnectTeamcenter() {
        server_ = std::make_unique<pdmtest::ServerProcess>(dir.path() / "store");
        ASSERT_TRUE(server_->Start());
        admin = server_->Connect();
        ASSERT_TRUE(admin);
        std::string error;
        ASSERT_TRUE(nxopen::test::ConnectPdm(server_->Socket(), &error)) << error;
    }

    // The messages of the default channel's records at the level, from record `from` on.
    wq5test::Lines TraceAt(int32_t level, size_t from = 0) const {
        wq5test::Lines out;
        const auto records = core.log();
        for (size_t i = from; i < records.size(); ++i)
            if (records[i].logger == kTraceLoggerDefault && records[i].level == level)
                out.push_back(records[i].message);
        return out;
    }

    // The creation options of a new document (kept for the test) holding the settings in order.
    mDocumentCreationOptionsC Options(std::initializer_list<std::pair<const char*, const char*>> settings) {
        documents_.push_back(std::make_unique<metaObjectC>("PART{NAME{\"P\"}}", 1, 0));
        const mDocumentCreationOptionsC options = getCreationOptions(*documents_.back());
        for (const auto& [key, value] : settings) {
            const mDocumentCreationOptionSettingC setting = options.getSettings().add();
            setting.setKey(mzComStringC(key));
            setting.setValue(value);
        }
        return options;
    }

#ifdef WQ5_NXSHOT // the test programs that have the drawing tool
    // Draws the saved part with nxshot as a PNG in the test folder (and WQ5_SNAPSHOT_DIR when set,
    // named "cdlklib_" + name) and checks that it is one.
    void Shoot(const std::string& partFile, const std::string& name) {
        const std::string png = (dir.path() / (name + ".png")).string();
        ASSERT_EQ(
            std::system((std::string(WQ5_NXSHOT) + " " + partFile + " " + png + " --size 480x360 > /dev/null")
                            .c_str()),
            0);
        std::ifstream in(png, std::ios::binary);
        char head[8] = {};
        in.read(head, sizeof head);
        EXPECT_EQ(std::string(head + 1, 3), "PNG");
        if (const char* snapshots = std::getenv("WQ5_SNAPSHOT_DIR"))
            std::filesystem::copy_file(png, std::string(snapshots) + "/cdlklib_" + name + ".png",
                                       std::filesystem::copy_options::overwrite_existing);
    }
#endif

    wq5test::TempDir dir;
    std::unique_ptr<nxopen::pdm::Client> admin;

private:
    std::unique_ptr<pdmtest::ServerProcess> server_;
    std::vector<std::unique_ptr<metaObjectC>> documents_;
};

} // namespace cdlktest

// A fresh host session beside a server process of its own and an administrator's connection to
// it; the session connects when a test asks. At the end the session gave back all UF memory.
#pragma once

#include "tests/platform/nxopen/pdm/server_process.h"

#include "platform/nxopen/testing.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace pdmtest {

class SessionOnServer : public ::testing::Test {
protected:
    void SetUp() override {
        nxopen::test::Reset();
        ASSERT_TRUE(server_.Start());
        admin_ = server_.Connect();
        ASSERT_TRUE(admin_);
    }
    void TearDown() override {
        nxopen::test::Reset();
        EXPECT_EQ(nxopen::test::OutstandingAllocations(), 0u);
    }
    void Connect() {
        std::string error;
        ASSERT_TRUE(nxopen::test::ConnectPdm(server_.Socket(), &error)) << error;
    }

    wq5test::TempDir dir_;
    ServerProcess server_{dir_.path() / "store"};
    std::unique_ptr<nxopen::pdm::Client> admin_;
};

} // namespace pdmtest

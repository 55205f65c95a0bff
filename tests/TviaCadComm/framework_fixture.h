// A test installation of the core module with the plug-in's trace channel open at a chosen level,
// an application proxy that records the signals it receives, and readers of the core's journal.
#pragma once

#include "TviaCadComm/TviaCadCommProxy.h"
#include "tests/libs/TviaCore/runtime_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wq5test {

using Lines = std::vector<std::string>;

class testAppProxyC : public TviaCadComm::cadApplicationProxyC {
public:
    mzComStringC CadName() override { return mzComStringC("TestCad"); }
    mzComStringC CadVersion() override { return mzComStringC("1.0"); }
    int OnCommandLineInitialized() override { return Received("OnCommandLineInitialized"); }
    int OnGuiInitialized() override { return Received("OnGuiInitialized"); }
    int OnScriptingInitialized() override { return Received("OnScriptingInitialized"); }
    int OnApplicationInitialized() override { return Received("OnApplicationInitialized"); }
    int OnApplicationTerminated() override { return Received("OnApplicationTerminated"); }
    static const proxyTypeDescriptorC* staticTypeInfo() {
        static const proxyTypeDescriptorC* const bases[] = {cadApplicationProxyC::staticTypeInfo(), nullptr};
        static const proxyTypeDescriptorC d{
            "testAppProxyC", &proxyCastT<testAppProxyC>, bases, nullptr, nullptr, 0, nullptr};
        return &d;
    }
    const proxyTypeDescriptorC* getStaticTypeInfo() const override { return staticTypeInfo(); }

    Lines received;

private:
    int Received(const char* name) {
        received.push_back(name);
        return 0;
    }
};

inline mzComPtrT<mzIDispatch> NewAppProxy(testAppProxyC** raw = nullptr) {
    auto* proxy = new testAppProxyC;
    if (raw) *raw = proxy;
    return mzComPtrT<mzIDispatch>(static_cast<mzIDispatch*>(proxy));
}

class FrameworkTest : public ::testing::Test {
public:
    explicit FrameworkTest(int32_t level = kTraceLevelInfo) {
        core.control()->setLoggerLevel(kTraceLoggerDefault, level);
    }
    ~FrameworkTest() override {
        while (mzComEngineStartCount() > 0)
            TviaCadComm::TviaCadCommTerm();
    }

    // The journal lines from index `from` on that begin with one of the prefixes.
    Lines Journal(size_t from, std::initializer_list<const char*> prefixes) const {
        Lines out;
        const Lines all = core.journal();
        for (size_t i = from; i < all.size(); ++i)
            for (const char* p : prefixes)
                if (all[i].rfind(p, 0) == 0) {
                    out.push_back(all[i]);
                    break;
                }
        return out;
    }
    size_t JournalSize() const { return core.journal().size(); }
    // The messages of the trace records at the level.
    Lines Messages(int32_t level) const {
        Lines out;
        for (const auto& line : core.log())
            if (line.logger == kTraceLoggerDefault && line.level == level) out.push_back(line.message);
        return out;
    }
    bool Logged(const std::string& message) const {
        for (const auto& line : core.log())
            if (line.message == message) return true;
        return false;
    }

    InstalledCore core;
};

} // namespace wq5test

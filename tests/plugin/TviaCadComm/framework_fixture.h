// A test installation of the core module with the plug-in's trace channel open at a chosen level,
// an application proxy that records the signals it receives, and readers of the core's journal.
#pragma once

#include "plugin/TviaCadComm/TviaCadCommProxy.h"
#include "tests/plugin/TviaCore/runtime_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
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
    // Activations and deactivations of contexts journalled from `from` on.
    std::pair<size_t, size_t> ContextCalls(size_t from) const {
        size_t on = 0, off = 0;
        for (const std::string& line : Journal(from, {"call context"})) {
            on += line.ends_with(" activate()");
            off += line.ends_with(" Deactivate()");
        }
        return {on, off};
    }
    // The exceptions shown from `from` on.
    Lines Shown(size_t from) const {
        Lines out;
        for (const std::string& line : Journal(from, {"shown exception "}))
            out.push_back(line.substr(std::string("shown exception ").size()));
        return out;
    }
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

// A started connection of the application "cadlink" over a copy of the sample setup folder
// (samples/catalog/setup) that the test may change.
class CatalogSetupTest : public FrameworkTest {
public:
    explicit CatalogSetupTest(int32_t level = kTraceLevelInfo)
        : FrameworkTest(level), setupFolder(core.root() / "setup"),
          setup_("VELTRA_SETUP", setupFolder.string()) {
        std::filesystem::copy(std::filesystem::path(WQ5_SAMPLES_DIR) / "catalog" / "setup", setupFolder,
                              std::filesystem::copy_options::recursive);
        EXPECT_TRUE(TviaCadComm::TviaCadCommInit(1));
        EXPECT_TRUE(TviaCadComm::setUserApplication(NewAppProxy(), mzComStringC("cadlink"),
                                                    TviaCadComm::versionText(1, 0, 0, 0)));
    }
    // Replaces the setup file's text.
    void WriteSetupFile(const char* name, const std::string& text) const {
        std::ofstream(setupFolder / name, std::ios::binary | std::ios::trunc) << text;
    }

    const std::filesystem::path setupFolder;

private:
    ScopedEnv setup_;
};

} // namespace wq5test

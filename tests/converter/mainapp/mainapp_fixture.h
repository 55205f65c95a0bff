// WQ5Converter started as the program starts it, in a program folder of its own with the
// language and skin libraries beside it and wq5Player.ocx from the build: the application object
// runs InitInstance with a command line and ExitInstance at the end. The main frame's dialogs and
// conversions are scripted, so that a session can drive its commands through the window system.
#pragma once

#include "converter/app/conv_app.h"
#include "converter/app/conv_mainframe.h"
#include "platform/testing/driver/driver.h"
#include "tests/framework/app/app_fixture.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace mainapp {

namespace fs = std::filesystem;

// The main frame with answers in place of its folder and file dialogs; the conversions it starts
// are recorded and then run (or answered, when a test sets an answer).
class ScriptedFrame : public Cwq5ConvMainFrame {
public:
    struct Browse {
        std::string title;
        UINT flags;
        std::string start;
    };
    struct Conversion {
        std::string source, target;
    };

    bool BrowseFolder(const std::string& title, UINT flags, CString& path) override;
    bool PickSourceFile(CString& path) override;
    bool PickTargetFile(CString& path) override;
    bool RunObjectConversion(const std::string& source, const std::string& target, const P3DParams& params,
                             NetworkRoots* roots, const ConversionProgress& progress) override;
    bool RunDirectoryConversion(const std::string& source, const std::string& target, const P3DParams& params,
                                const ConvDirectoryOptions* options,
                                const ConversionProgress& progress) override;

    // Answers in order; an empty answer cancels.
    std::deque<std::string> folders, sources, targets;
    std::vector<Browse> browsed;
    std::vector<std::string> proposedTargets;
    std::vector<Conversion> conversions;
    // Unset: the real drivers run.
    std::function<bool()> conversionAnswer;
    std::vector<std::string> networkRootsToReport;
};

class TestConverterApp : public CWQ5ConverterApp {
public:
    void WinHelp(DWORD_PTR data, UINT command) override { helpCalls.emplace_back(data, command); }
    std::vector<std::pair<DWORD_PTR, UINT>> helpCalls;

protected:
    Cwq5ConvMainFrame* CreateMainFrame() override { return new ScriptedFrame; }
};

class ConverterProgram : public apptest::ProgramFolder {
protected:
    ConverterProgram();
    ~ConverterProgram() override;

    // InitInstance with the command line; the answer.
    bool Start(const std::string& commandLine = "");
    // ExitInstance; the answer.
    int Finish();
    ScriptedFrame* Frame() const { return dynamic_cast<ScriptedFrame*>(app_.m_pMainWnd); }
    // The MDI children of the main frame.
    int OpenChildren() const;
    // A command sent to the main frame as its menu or toolbar sends it.
    void Command(UINT id);
    // The rows a statement on the conversion material database file answers, as texts.
    std::vector<std::vector<std::string>> Rows(const std::string& sql) const;
    fs::path Database() const { return Folder() / "Materials.mdb"; }

    TestConverterApp app_;
    bool started_ = false;
    bool finished_ = false;
};

} // namespace mainapp

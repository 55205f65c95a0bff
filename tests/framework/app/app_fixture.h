// A program folder for the framework application: the test names the files beside the program
// (language and skin libraries copied from the build), the per-user application data folder and
// the user's language.
#pragma once

#include "framework/app/qf_winapp.h"
#include "platform/testing/seams.h"
#include "platform/win32/registry.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace apptest {

// The converter's application as the framework sees it: the class name gives the key word
// "Wq5Converter"; the exit steps it can see go to a log.
class CWq5ConverterApp : public CQFWinAppImpl {
    DECLARE_DYNAMIC(CWq5ConverterApp)

public:
    const char* GetCompanyName() override { return "Halvik"; }
    bool MayInitialize() override { return mayInitialize; }
    // The start-up splash stays until the first idle of a running program, which tests never reach:
    // only the tests of the splash show it, so that it covers no window another test points at.
    bool WantsSplash() override { return showSplash; }
    void ExitSystem() override;

    // WinHelp calls: help id and command.
    void WinHelp(DWORD_PTR data, UINT command) override { helpCalls.emplace_back(data, command); }
    bool HasBehaviour(const int32_t* id) override {
        return id && std::find(behaviours.begin(), behaviours.end(), *id) != behaviours.end();
    }
    // The options a test switches on; every question is counted.
    bool HasAppOption(const int32_t* id) override {
        if (!id) return false;
        optionQuestions.push_back(*id);
        return std::find(appOptions.begin(), appOptions.end(), *id) != appOptions.end();
    }

    // Set: every picture the framework asks for comes from it instead of the resource libraries.
    Gdiplus::Image* LoadImageResource(uint32_t id) override {
        return images ? images(id) : CQFWinAppImpl::LoadImageResource(id);
    }

    bool AllowsBandUndocking(int32_t) override { return bandUndocking; }
    bool DisablesSelectorDrops() override { return !selectorDrops; }
    CQFDialogContainerSelectorBarBase* CreateContainerSelector(CWnd* parent) override {
        return selectors ? selectors(parent) : nullptr;
    }

    std::function<Gdiplus::Image*(uint32_t)> images;
    std::function<CQFDialogContainerSelectorBarBase*(CWnd*)> selectors;
    bool bandUndocking = true;
    bool selectorDrops = true;
    bool mayInitialize = true;
    bool showSplash = false;
    std::vector<std::string> log;
    std::vector<std::pair<DWORD_PTR, UINT>> helpCalls;
    std::vector<int32_t> appOptions;
    std::vector<int32_t> behaviours; // the behaviours a test switches on
    std::vector<int32_t> optionQuestions;
};

class ProgramFolder : public ::testing::Test {
protected:
    ProgramFolder();
    ~ProgramFolder() override;

    // Copies a built library into the program folder under name.
    void Place(const char* built, const std::string& name) const;
    std::filesystem::path Program() const { return dir_.path() / "bin" / "WQ5Converter.exe"; }
    std::filesystem::path Folder() const { return dir_.path() / "bin"; }
    std::filesystem::path AppData() const { return dir_.path() / "appdata"; }
    void SetUserLanguage(LCID lcid, const char* iso639, const char* iso3166) const;

    wq5test::TempDir dir_;
};

// HKEY root\Software\kelvora\ulmo\<keyWord>\<plugin>\<version> with "LoadFile" = path.
void RegisterPlugin(HKEY root, const std::string& keyWord, const std::string& plugin,
                    const std::string& version, const std::string& path);

} // namespace apptest

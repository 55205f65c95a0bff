// The main and child frames under test: an application whose profile, data folder, document
// closing and help calls a test sees, a toolbar manager that records what the frame asks of it,
// documents that may refuse to close and views that keep a layout cookie.
#pragma once

#include "framework/frames/child_frame.h"
#include "framework/frames/main_frame.h"
#include "framework/toolbars/toolbar_manager.h"
#include "tests/framework/app/app_fixture.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace frametest {

class FrameApp : public apptest::CWq5ConverterApp {
public:
    void GetDataFolder(CString& out, UINT, UINT) override { out = folder.c_str(); }
    BOOL SaveAllModified() override { return saveAll; }
    void CloseAllDocuments(BOOL) override { ++documentsClosed; }
    bool IsFeatureEnabled(const int32_t* id) override {
        return id && std::find(features.begin(), features.end(), *id) != features.end();
    }

    bool IsEasyModeOn() override { return easy; }
    std::string folder;
    bool easy = false;
    BOOL saveAll = TRUE;
    int documentsClosed = 0;
    std::vector<int32_t> features{2};
};

class SpyManager : public CQFToolBarManager {
public:
    void SetBarVisible(uint32_t id, bool on) override {
        barVisible.emplace_back(id, on);
        CQFToolBarManager::SetBarVisible(id, on);
    }
    bool SaveConfiguration() override {
        ++saves;
        return true;
    }
    bool ReloadConfiguration(const char* fileName) override {
        reloaded.push_back(fileName ? fileName : "");
        return reloadAnswer;
    }
    std::vector<std::string> reloaded;
    bool reloadAnswer = true;
    void CleanupBeforeExit() override {
        ++cleanups;
        CQFToolBarManager::CleanupBeforeExit();
    }
    std::vector<std::pair<uint32_t, bool>> barVisible;
    int saves = 0;
    int cleanups = 0;
};

class Doc : public CDocument {
    DECLARE_DYNCREATE(Doc)

public:
    BOOL CanCloseFrame(CFrameWnd*) override { return !refuse; }
    bool refuse = false;
};

// A view that answers its layout cookie; counts the views alive.
class CookieView : public CView {
    DECLARE_DYNCREATE(CookieView)

public:
    CookieView() { ++alive; }
    ~CookieView() override { --alive; }
    static inline int alive = 0;
    uint32_t cookie = 0;

protected:
    LRESULT OnGetCookie(WPARAM, LPARAM lParam);
    LRESULT OnSetCookie(WPARAM wParam, LPARAM);
    DECLARE_MESSAGE_MAP()
};

class Frames : public apptest::ProgramFolder {
protected:
    Frames();
    ~Frames() override;

    // The main frame (made by the test, of its class) becomes the application's main window.
    void Adopt(CQFMainFrame* frame, const RECT& rect = {20, 20, 820, 620});
    CQFMultiDocTemplate* Template(uint32_t helpId = 0);
    // A new document in a new child frame of the template.
    CQFChildFrame* Open(CQFMultiDocTemplate* docTemplate, Doc** document = nullptr);
    std::string ProfileValue(const char* section, const char* entry);

    FrameApp app_;
    SpyManager manager_;
    CQFMainFrame* frame_ = nullptr;
    std::vector<std::unique_ptr<CQFMultiDocTemplate>> templates_;
};

} // namespace frametest

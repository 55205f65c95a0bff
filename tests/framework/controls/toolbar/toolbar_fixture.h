// A window with framework toolbars for the tests: the application, the English language library
// (arrows and texts) as the resource library, a parent that records the commands it is posted,
// and a toolbar manager double.
#pragma once

#include "framework/app/qf_winapp.h"
#include "framework/controls/toolbar/qf_toolbar.h"
#include "framework/controls/toolbar/toolbar_manager.h"

#include <memory>
#include <vector>

namespace tbtest {

// A manager double that knows no toolbar descriptions: it answers the mode it is given and
// nothing else.
class CQFModeOnlyToolBarManager : public IQFToolBarManager {
public:
    explicit CQFModeOnlyToolBarManager(uint32_t mode = 0xFFFFFFFF) : mode(mode) {}
    uint32_t GetMode() override { return mode; }
    bool SelectFeatureCommand(uint32_t, uint32_t) override { return false; }
    uint32_t GetFeatureKey(uint32_t) override { return 0; }
    bool FindStateImageSet(uint32_t, uint32_t, QFToolbarResource::StateImageSet*,
                           Gdiplus::Image* [8]) override {
        return false;
    }
    bool FindPlacedImageSet(uint32_t, uint32_t, QFToolbarResource::PlacedImageSet*,
                            Gdiplus::Image* [8]) override {
        return false;
    }
    void StoreUserLayout(const uint8_t*, size_t) override {}
    bool GetUserLayout(const uint8_t**, size_t*) override { return false; }
    void FreeUserLayout() override {}
    void RegisterUserChunkClient(intptr_t, int32_t, CQFTBCUserChunkClient*) override {}
    void UnregisterUserChunkClient(intptr_t, int32_t, CQFTBCUserChunkClient*) override {}

    uint32_t mode;
};

class CToolbarApp : public CQFWinAppImpl {
public:
    const char* GetCompanyName() override { return "Halvik"; }
};

// The parent of the bars: the commands posted to it, in order.
class CCommandParent : public CWnd {
public:
    std::vector<UINT> commands;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// The manager double: a mode, and the feature selections it was told.
class FakeManager : public CQFModeOnlyToolBarManager {
public:
    FakeManager() : CQFModeOnlyToolBarManager(1) {}
    std::vector<std::pair<uint32_t, uint32_t>> selected; // feature key, command
    bool SelectFeatureCommand(uint32_t key, uint32_t command) override {
        selected.push_back({key, command});
        return true;
    }
};

// An item record at (x, 2) with its normal and down pictures (0: none).
QFToolbarItemRecord Item(uint32_t command, int x, uint32_t normal = 3910, uint32_t down = 0,
                         uint32_t flags = 0);

class ToolbarWindow {
public:
    ToolbarWindow();
    ~ToolbarWindow();
    // A bar of the fixture's resource, child of the parent at (x, y) in a w x h window.
    CQFToolbar* Make(uint32_t resourceId, DWORD controlStyle, int x, int y, int w, int h, bool load = true);
    // The commands posted so far (the queue pumped first), then forgotten.
    std::vector<UINT> TakeCommands();

    CToolbarApp app;
    HMODULE language = nullptr;
    FakeManager manager;
    CCommandParent parent;
    std::vector<std::unique_ptr<CQFToolbar>> bars;
};

// Words of a resource: a basic head (16 words) followed by what is given.
std::vector<uint16_t> Head(uint32_t flags = 0);

} // namespace tbtest

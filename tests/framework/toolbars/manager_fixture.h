// The toolbar manager's tests: an application whose behaviours, folders, add-on toolbar list and
// plug-in hooks a test sets, a plain MDI frame of the platform layer with its menu, and bars built
// from the program's descriptions or from records made in the test.
#pragma once

#include "framework/app/qf_winapp.h"
#include "framework/toolbars/toolbar_manager.h"
#include "platform/mfc/mdi.h"
#include "tests/support/temp_dir.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tmtest {

class CManagerApp : public CQFWinAppImpl {
public:
    const char* GetCompanyName() override { return "Halvik"; }
    bool HasBehaviour(const int32_t* id) override { return id && behaviours.count(*id) != 0; }
    const int32_t* GetToolbarIdList(int32_t* count) override {
        *count = below;
        return toolbarIds.empty() ? nullptr : toolbarIds.data();
    }
    bool IsEasyModeOn() override { return easy; }
    void GetDataFolder(CString& out, UINT, UINT) override { out = dataFolder.c_str(); }
    bool CallPluginHooks(int32_t index, uintptr_t argument) override {
        return hooks ? hooks(index, argument) : false;
    }

    std::set<int32_t> behaviours;
    std::vector<int32_t> toolbarIds;
    int32_t below = 0;
    bool easy = false;
    std::string dataFolder;
    std::function<bool(int32_t, uintptr_t)> hooks;
};

// An item of a description: command at (x, 2) with a 24 x 24 picture.
QFToolbarResource::Item Button(uint32_t command, uint32_t x, uint32_t flags = 0, uint32_t feature = 0,
                               uint8_t bit = 0);
// A description with the given items and a background, shown in the modes of mask (0: all).
QFToolbarResource Description(const std::vector<QFToolbarResource::Item>& items, uint32_t modes = 0);

class Fixture {
public:
    // withLanguage: the English language library is the resource library (the bars' arrows).
    explicit Fixture(bool withLanguage = true);
    ~Fixture();
    // The MDI frame with the program's menu 7000, made on first use.
    CMDIFrameWnd* Frame();
    // A bar window child of the frame, attached to the manager under id.
    CQFToolbar* Attach(uint32_t id, uint32_t docking = CBRS_ALIGN_ANY);
    // The commands of a bar window's items in their order.
    static std::vector<uint32_t> Commands(const CQFToolbar* bar);
    std::string Path(const char* name) const { return (dir.path() / name).string(); }

    wq5test::TempDir dir;
    CManagerApp app;
    HMODULE language = nullptr;
    CQFToolBarManager manager;
    CMDIFrameWnd* frame = nullptr;
    std::vector<std::unique_ptr<CQFToolbar>> bars;
};

} // namespace tmtest

// The running application for the container bar and selector bar tests: features and the docked
// container chosen by the test, a main frame, and page windows of a given size and minimum width.
#pragma once

#include "framework/dialogs/dialog_container.h"
#include "platform/mfc/frame.h"
#include "tests/framework/app/app_fixture.h"

#include <set>

namespace seltest {

// A container whose preferred width is fixed by the test.
class FixedWidthContainer : public CQFDialogContainer {
public:
    explicit FixedWidthContainer(int width) : width_(width) {}
    int GetContentWidth(bool, bool) override { return width_; }

private:
    int width_;
};

class FeatureApp : public apptest::CWq5ConverterApp {
public:
    bool IsFeatureEnabled(const int32_t* id) override { return id && features.count(*id) != 0; }
    CQFDialogContainer* CreateDockedDialogContainer() override {
        return dockedWidth >= 0 ? new FixedWidthContainer(dockedWidth) : nullptr;
    }
    std::set<int32_t> features;
    int dockedWidth = -1;
};

// A page window; it answers the container's minimum-width question with minWidth.
class Page : public CWnd {
public:
    int minWidth = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class AppWithFrame : public apptest::ProgramFolder {
protected:
    AppWithFrame();
    ~AppWithFrame() override;
    // A page of the given size, a child of parent until a container takes it.
    Page* MakePage(CWnd* parent, int width, int height, int minWidth = 0);

    FeatureApp app_;
    CFrameWnd* frame_ = nullptr;
    bool started_ = false;
};

} // namespace seltest

// The framework demo: a small MDI application on the framework. Its main frame makes ten managed
// toolbars (one of them floating), the docked dialog container with its pages, a floater, the
// selector bar and a hierarchy viewer over an object database of textures, and it opens two plan
// documents, each split into two views. It runs on the window system's off-screen surfaces, so it
// needs no display; the pictures of what it shows are written as PNG when asked.
#pragma once

#include "framework/frames/child_frame.h"
#include "framework/frames/main_frame.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace framedemo {

struct Options {
    std::string bundles;       // the folder of the language and skin libraries
    std::string dataFolder;    // the per-user folder (profile, toolbar configuration, database)
    std::string textureFolder; // the pictures the database holds (none: no database, no viewer)
    int toolbars = 10;
    bool documents = true;
    bool splash = true; // the start-up splash, shown at least 2.5 s
};

class DemoMainFrame : public CQFMainFrame {
public:
    bool WantsDialogBar() override { return true; }
    void CreateAppBars() override;
    int toolbarCount = 10;
    std::vector<CQFToolbar*> toolbars; // deleted with their windows
    bool painted = false;

protected:
    void OnPaint();
    void OnToggle(UINT id);
    void OnUpdateToggle(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()
};

class Demo {
public:
    Demo();
    ~Demo();
    Demo(const Demo&) = delete;
    Demo& operator=(const Demo&) = delete;

    // Starts the application and shows the main frame with everything in it; false when a part
    // could not be made (what is missing is in Error()).
    bool Start(const Options& options);
    // Pumps until the frame has painted; answers whether it painted since it was made.
    bool PaintOnce();
    // Writes the pictures (WQ5_SNAPSHOT_DIR); answers the paths written.
    std::vector<std::string> Shoot();
    void Stop();

    DemoMainFrame* Frame() const { return frame_; }
    CQFHierarchyViewer* Viewer() const { return viewer_; }
    const std::vector<CQFChildFrame*>& Documents() const { return documents_; }
    CQFDlgContFloatFrame* Floater();
    int TextureCount() const { return textures_; }
    const std::string& Error() const { return error_; }

private:
    bool AddPages();
    bool OpenDatabase(const std::string& textureFolder);
    bool OpenDocuments();

    struct State;
    std::unique_ptr<State> state_;
    DemoMainFrame* frame_ = nullptr;
    HWND frameWindow_ = nullptr;
    CQFHierarchyViewer* viewer_ = nullptr; // owned by the frame
    std::vector<CQFChildFrame*> documents_;
    int textures_ = 0;
    std::string error_;
};

} // namespace framedemo

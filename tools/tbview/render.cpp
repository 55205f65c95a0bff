/*
 * Loads a resource bundle as a module, builds a real toolbar window from one of its resources and
 * saves a snapshot of it as a PNG. The resource handle and the toolbar manager are process-wide
 * settings, so RenderToolbar sets them before the bar exists and resets them at the end. Once the
 * module is loaded, failures only fill in the error and fall through to that common cleanup. The
 * parent and the bar start out large, are measured once the resource is loaded, and are then
 * shrunk to the picture's size.
 */
#include "tools/tbview/render.h"

#include "framework/app/image_cache.h"
#include "framework/app/qf_winapp.h"
#include "framework/controls/toolbar/qf_toolbar.h"
#include "framework/toolbars/toolbar_manager.h"
#include "platform/mfc/winapp.h"
#include "platform/testing/driver/driver.h"
#include "platform/win32/modules.h"

#include <algorithm>
#include <memory>

namespace tbview {
namespace {

namespace drv = platform::testing;

class CViewApp : public CQFWinAppImpl {
public:
    const char* GetCompanyName() override { return "Halvik"; }
};

// A rectangle turned inside out counts as empty too, not only one without width or height.
bool IsEmptyRect(const RECT& r) {
    return r.right <= r.left || r.bottom <= r.top;
}

} // namespace

Result RenderToolbar(const std::string& bundle, uint32_t toolbarId, const Options& options,
                     const std::string& png) {
    Result result;
    HMODULE module = LoadLibraryA(bundle.c_str());
    if (!module) {
        result.error = "cannot load the resource bundle " + bundle;
        return result;
    }
    CViewApp app;
    AfxSetResourceHandle(reinterpret_cast<HINSTANCE>(module));
    // The application's manager without descriptions of its own: it gives the mode, and the bar
    // keeps its own image sets.
    CQFToolBarManager manager;
    manager.SetMode(options.mode);
    // The manager lives on this function's stack, so the global pointer to it has to be cleared
    // before the return.
    SetToolBarManager(&manager);
    if (!HasToolbarResource(toolbarId)) {
        result.error = "the bundle has no toolbar " + std::to_string(toolbarId);
    } else {
        CWnd parent;
        parent.CreateEx(0, nullptr, "tbview", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 2000, 2000,
                        nullptr, nullptr);
        auto bar = std::make_unique<CQFToolbar>();
        const RECT start{0, 0, 2000, 2000};
        const DWORD style = WS_CHILD | WS_VISIBLE | (options.wrap ? QFTBS_WRAP : 0);
        if (!bar->CreateBar(&parent, style, 0, start, 1)) {
            result.error = "the bar's window cannot be made";
        } else {
            bar->SetMode(options.mode);
            if (!bar->LoadResource(toolbarId)) {
                result.error = "the toolbar " + std::to_string(toolbarId) + " cannot be loaded";
            } else {
                // Width and height fall back to the content's extent independently of each other.
                // The minimum of 1 keeps a bar without content from getting a window of no size.
                const int w = options.width > 0 ? options.width : std::max(bar->ContentWidth(), 1);
                const int h = options.height > 0 ? options.height : std::max(bar->ContentHeight(), 1);
                bar->MoveWindow(0, 0, w, h);
                parent.MoveWindow(0, 0, w, h);
                // The resizing leaves messages to be handled; the picture is taken when they are
                // done, so it shows the final layout.
                drv::PumpUntilIdle();
                const drv::Image image = drv::Snapshot(bar->m_hWnd);
                result.width = image.width;
                result.height = image.height;
                // Breaks lie between rows: two breaks make three rows, none makes one.
                result.rows = static_cast<int>(bar->RowBreaks().size()) + 1;
                result.arrows = !IsEmptyRect(bar->ForwardArrow()) || !IsEmptyRect(bar->BackArrow());
                if (!drv::WritePng(image, png))
                    result.error = "cannot write " + png;
                else
                    result.ok = true;
            }
            bar->DestroyWindow();
        }
        parent.DestroyWindow();
    }
    // The order matters: the manager and the cached images are let go and the resource handle is
    // reset while the module is still loaded, and the module is freed last.
    SetToolBarManager(nullptr);
    ReleaseCachedImages(nullptr);
    AfxSetResourceHandle(nullptr);
    FreeLibrary(module);
    return result;
}

} // namespace tbview

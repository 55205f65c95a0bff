// The viewer control's two property pages, which containers show in their property sheets:
// CPreviewOptions (coclass WQ5PlayerOptions, template 112) sets the display mode and the VR
// button, CPreviewPaths (WQ5PlayerPaths, template 111) the texture path and the rendering
// library, of every selected control.
#pragma once

#include "platform/atl/proppage.h"
#include "player/control/interfaces.h"

#include <functional>
#include <string>

namespace player {

inline constexpr WORD kDialogOptionsPage = 112, kDialogPathsPage = 111;
inline constexpr int kOptionsDisplayMode = 204, kOptionsVirtualReality = 206;
inline constexpr int kPathsTexturePath = 201, kPathsVisuDll = 202;
// The display modes the options page offers (0 to 5).
inline constexpr int kPageDisplayModes = 6;

// What both pages share: the title and description strings, the size of the template, and the
// selected objects' player interface.
class CPreviewPage : public platform::atl::CPropertyPageImpl {
public:
    HRESULT STDMETHODCALLTYPE Activate(HWND parent, LPCRECT rect, BOOL modal) override;
    HRESULT STDMETHODCALLTYPE Deactivate() override;
    HRESULT STDMETHODCALLTYPE GetPageInfo(PROPPAGEINFO* info) override;

protected:
    CPreviewPage(WORD dialog, unsigned title, unsigned description);
    // Shows the first selected object's values (only called with one).
    virtual void Show(IWQ5Player* first) = 0;
    // Takes the edits from the page's window while it is there: a sheet may deactivate a dirty
    // page (another tab) and apply it afterwards, and Apply then writes what was taken.
    virtual void Keep() = 0;
    // Calls f with each selected object that is a player.
    void ForEachPlayer(const std::function<void(IWQ5Player*)>& f) const;
    bool Filling() const { return filling_; }

private:
    WORD dialog_;
    unsigned description_;
    bool filling_ = false;
};

class CPreviewOptions final : public CPreviewPage {
public:
    CPreviewOptions();
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

protected:
    void Show(IWQ5Player* first) override;
    void Keep() override;
    HRESULT OnApply() override;

private:
    LRESULT mode_ = -1; // the chosen entry's display mode, -1 for none
    bool vr_ = false;
};

class CPreviewPaths final : public CPreviewPage {
public:
    CPreviewPaths();
    bool ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              LRESULT& result) override;

protected:
    void Show(IWQ5Player* first) override;
    void Keep() override;
    HRESULT OnApply() override;

private:
    std::string texturePath_, visuDll_;
};

} // namespace player

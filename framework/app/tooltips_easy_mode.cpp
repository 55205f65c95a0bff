// The tooltip delay of the user-interface thread, and the easy-mode switch.
#include "framework/app/qf_winapp.h"
#include "framework/features/feature_manager.h"
#include "platform/mfc/commctrl_wrappers.h"
#include "platform/mfc/mdi.h"

namespace {

constexpr int32_t kShortDelay = 25;
// The tooltip control takes -1 as a request for its own default delay.
constexpr int32_t kDefaultDelay = -1;
constexpr int32_t kOtherDelay = 1;
// WM_MDICASCADE: the children cascaded before the maximised one is maximised again.
constexpr UINT kMdiCascade = 0x0227;

// Hands out a reference to the one static pointer, so the getter and the setter below share it; it
// is null until a host is set.
CQFAppToolbarHost*& ToolbarHost() {
    static CQFAppToolbarHost* host = nullptr;
    return host;
}

} // namespace

CQFAppToolbarHost* GetAppToolbarHost() {
    return ToolbarHost();
}

void SetAppToolbarHost(CQFAppToolbarHost* host) {
    ToolbarHost() = host;
}

namespace {
MaterialDBOpenDialogRunner& MaterialDialogRunner() {
    static MaterialDBOpenDialogRunner runner = nullptr;
    return runner;
}
} // namespace

void SetMaterialDBOpenDialogRunner(MaterialDBOpenDialogRunner runner) {
    MaterialDialogRunner() = runner;
}

// Without a registered runner the answer is 0, and name and text stay as the caller passed them.
int32_t RunMaterialDBOpenDialogOfShell(CWnd* parent, void* databases, CString& name, CString& text,
                                       int32_t option) {
    const MaterialDBOpenDialogRunner runner = MaterialDialogRunner();
    return runner ? runner(parent, databases, name, text, option) : 0;
}

// A negative toolTipTiming_ means the profile has not been read yet; a missing entry reads as 0.
int32_t CQFWinAppImpl::GetToolTipTiming() {
    if (toolTipTiming_ < 0)
        toolTipTiming_ = static_cast<int32_t>(GetProfileInt("Global", "ToolTipTiming", 0));
    return toolTipTiming_;
}

void CQFWinAppImpl::SetToolTipTiming(int32_t timing) {
    // Start-up sets the timing of feature 4 before the profile file is chosen; that must not
    // write into whatever file the profile named before.
    if (timing != toolTipTiming_ && profileChosen_) WriteProfileInt("Global", "ToolTipTiming", timing);
    // Stored before applying, because ApplyToolTipTiming gets the timing back through
    // GetToolTipTiming.
    toolTipTiming_ = timing;
    ApplyToolTipTiming();
}

void CQFWinAppImpl::ApplyToolTipTiming() {
    CToolTipCtrl* tip = AfxGetThreadState()->m_pToolTip;
    // Without a live tooltip window nothing is applied; the timing stays in the member for a later
    // call.
    if (tip == nullptr || tip->m_hWnd == nullptr || !IsWindow(tip->m_hWnd)) return;
    // The stored timing when nobody has asked for it yet.
    const int32_t timing = GetToolTipTiming();
    const int current = tip->GetDelayTime(TTDT_INITIAL);
    // Timing 2 asks for a very long delay; the control keeps a signed 16-bit time, so the longest
    // it can hold (and report back) stands for it.
    if (timing == 0 && current == kShortDelay) return;
    if (timing == 2 && current == kLongToolTipDelay) return;
    // Timing 1 accepts any delay but the two special ones. Coming from timing 0 the control
    // reports 25, so the default is restored; a delay of 500 would be left alone.
    if (timing == 1 && current != kShortDelay && current != kLongToolTipDelay) return;
    // Stands for timings other than 0, 1 and 2, which have no early return above.
    int32_t delay = kOtherDelay;
    if (timing == 0) delay = kShortDelay;
    if (timing == 1) delay = kDefaultDelay;
    if (timing == 2) delay = kLongToolTipDelay;
    tip->SetDelayTime(TTDT_INITIAL, delay);
}

void CQFWinAppImpl::HideToolTip() {
    CToolTipCtrl* tip = AfxGetThreadState()->m_pToolTip;
    if (tip != nullptr && tip->m_hWnd != nullptr && IsWindow(tip->m_hWnd)) ShowWindow(tip->m_hWnd, SW_HIDE);
}

bool CQFWinAppImpl::IsEasyModeOn() {
    static const int32_t kEasyModeBehaviour = 232;
    // Without behaviour 232 easy mode is off whatever the profile holds, and the profile is not
    // read.
    if (!HasBehaviour(&kEasyModeBehaviour)) return false;
    // A missing entry counts as 1, so easy mode is on until it is switched off. A stored value
    // other than 1 counts as off.
    if (easyMode_ < 0) easyMode_ = static_cast<int32_t>(GetProfileInt("EasyMode", "UseEasyMode", 1));
    return easyMode_ == 1;
}

// Switches the mode between the frame's BeginModeSwitch and EndModeSwitch. Frame, toolbar host and
// feature manager are each optional, and the steps of an absent one are skipped.
void CQFWinAppImpl::SetEasyMode(bool on) {
    static const int32_t kEasyModeBehaviour = 232;
    static const int32_t kEasyModeFeature = 232;
    static const int32_t kRefreshFeature = 84;
    if (!HasBehaviour(&kEasyModeBehaviour)) return;
    auto* frame = dynamic_cast<CQFModeSwitchFrame*>(m_pMainWnd);
    CQFAppToolbarHost* toolbars = GetAppToolbarHost();
    if (frame) frame->BeginModeSwitch();
    // Saved before easyMode_ changes, while IsEasyModeOn still reports the mode being left.
    if (toolbars) toolbars->SaveConfiguration();
    easyMode_ = on ? 1 : 0;
    WriteProfileInt("EasyMode", "UseEasyMode", easyMode_);
    CString configFile;
    // Asked for after the new mode is stored, so a host that names its file by mode gives the new
    // one. Without a host the name stays empty.
    if (toolbars) toolbars->GetConfigFileName(&configFile);
    // The features are loaded before the toolbars reload their configuration from the same file.
    if (CQBFeatureManagerInterface* features = GetFeatureManager()) {
        features->SetEasyMode(on);
        features->LoadFromResource(static_cast<const char*>(configFile), "");
    }
    if (toolbars) {
        toolbars->ResetLayouts();
        toolbars->ReloadConfiguration(static_cast<const char*>(configFile));
    }
    if (frame) frame->SyncDialogBarToToolbars(true);
    if (toolbars) toolbars->ApplyMenuCustomisation();
    if (IsFeatureEnabled(&kEasyModeFeature) && IsFeatureEnabled(&kRefreshFeature)) {
        if (auto* mdi = dynamic_cast<CMDIFrameWnd*>(m_pMainWnd)) {
            BOOL maximised = FALSE;
            // Also fills maximised, which decides on the cascade below: children that are not
            // maximised keep their places.
            if (CMDIChildWnd* child = mdi->MDIGetActive(&maximised)) {
                if (CView* view = child->GetActiveView()) view->Invalidate();
                if (maximised) {
                    ::SendMessageA(mdi->m_hWndMDIClient, kMdiCascade, 0, 0);
                    mdi->MDIMaximize(child);
                }
            }
        }
    }
    if (frame) frame->EndModeSwitch(on);
}

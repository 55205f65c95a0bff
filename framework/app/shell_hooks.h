// What the application asks of the parts of the shell that live above its library: the toolbar
// manager (framework/toolbars), which installs itself here when it is made, the main frame,
// which the application finds as its main window, and the database dialogs
// (framework/dialogs/db), which install their material database dialog for the controls.
#pragma once

#include <cstdint>

class CFrameWnd;
class CString;
class CWnd;

// The toolbar manager's part in placing the main window and in switching easy mode.
class CQFAppToolbarHost {
public:
    // Docks or floats the managed bars of the frame at their stored places.
    virtual void DockToolbars(CFrameWnd* frame) = 0;
    virtual bool GetConfigFileName(CString* name) = 0;
    virtual bool SaveConfiguration() = 0;
    virtual void ResetLayouts() = 0;
    virtual bool ReloadConfiguration(const char* fileName) = 0;
    virtual void ApplyMenuCustomisation() = 0;

protected:
    ~CQFAppToolbarHost() = default;
};

// The installed host, or null (then nothing of the toolbars is done).
CQFAppToolbarHost* GetAppToolbarHost();
void SetAppToolbarHost(CQFAppToolbarHost* host);

// The main frame's part in an easy-mode switch; the application looks for it on its main window.
class CQFModeSwitchFrame {
public:
    virtual void BeginModeSwitch() = 0;
    virtual void SyncDialogBarToToolbars(bool takeStoredBlock) = 0;
    // Plug-in hook 2 with the new state, then the end of the switch for the dialog bar.
    virtual void EndModeSwitch(bool on) = 0;

protected:
    ~CQFModeSwitchFrame() = default;
};

// The main window's part in the toolbar configuration: before a file is written it hands the
// toolbar manager the state of its own bars, and it shows or hides each bar that a file's
// visibility pairs name. The toolbar manager looks for it on the application's main window.
class CQFBarStateFrame {
public:
    virtual void StoreDialogBarInToolbars() = 0;
    virtual void ShowBar(uint32_t id, bool show) = 0;

protected:
    ~CQFBarStateFrame() = default;
};

// The material database open dialog, run modally over the parent with a database list (null:
// the application's), the name and text in and out, and the option (1: with the none button);
// 1 a material was chosen, 2 none, 0 cancelled. Null when the dialogs are not in the program
// (RunMaterialDBOpenDialogOfShell then answers 0 and opens nothing).
using MaterialDBOpenDialogRunner = int32_t (*)(CWnd* parent, void* databases, CString& name, CString& text,
                                               int32_t option);
void SetMaterialDBOpenDialogRunner(MaterialDBOpenDialogRunner runner);
int32_t RunMaterialDBOpenDialogOfShell(CWnd* parent, void* databases, CString& name, CString& text,
                                       int32_t option);

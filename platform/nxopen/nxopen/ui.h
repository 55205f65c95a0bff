// NXOpen's user interface: the interaction lock, message boxes, selection, block-styler dialogs
// and the resource bar. The answers come from the session's script (platform/nxopen/testing.h).
#pragma once

#include "platform/nxopen/nxopen/base.h"

#include <functional>
#include <vector>

namespace NXOpen {

class NXMessageBox {
public:
    enum DialogType {
        DialogTypeError = 0,
        DialogTypeWarning = 1,
        DialogTypeInformation = 2,
        DialogTypeQuestion = 3
    };
    // The button pressed (1 = the first).
    int Show(const NXString& title, DialogType type, const NXString& message);
};

class Selection {
public:
    enum Response {
        ResponseBack = 1,
        ResponseCancel = 2,
        ResponseOk = 3,
        ResponseObjectSelected = 4,
        ResponseObjectSelectedByName = 5
    };
    enum SelectionScope { SelectionScopeWorkPart = 0, SelectionScopeAnyInAssembly = 2 };
    enum SelectionAction { SelectionActionClearAndEnableSpecific = 1 };
    struct MaskTriple {
        int Type = 0, Subtype = 0, SolidBodySubtype = 0;
        MaskTriple() = default;
        MaskTriple(int t, int s, int b) : Type(t), Subtype(s), SolidBodySubtype(b) {}
    };
    Response SelectTaggedObject(const NXString& message, const NXString& title, SelectionScope scope,
                                SelectionAction action, bool includeFeatures, bool keepHighlighted,
                                const std::vector<MaskTriple>& mask, TaggedObject** object, Point3d* cursor);
    Response SelectTaggedObjects(const NXString& message, const NXString& title, SelectionScope scope,
                                 SelectionAction action, bool includeFeatures, bool keepHighlighted,
                                 const std::vector<MaskTriple>& mask, std::vector<TaggedObject*>* objects);
    // The global selection: what the user selected outside any dialog. Active while it holds an
    // object NX still has.
    bool IsGlobalSelectionActive();
    void ClearGlobalSelectionList();
    // Takes one object out of the global selection; an object that is not in it changes nothing.
    void RemoveFromGlobalSelectionList(TaggedObject* object);
};

namespace BlockStyler {
class BlockDialog {
public:
    enum DialogResponse { DialogResponseOk = 1, DialogResponseApply = 2, DialogResponseCancel = 3 };
    typedef std::function<void()> Callback;
    typedef std::function<int()> ApplyCallback;
    void AddInitializeHandler(const Callback& cb) { initialize_ = cb; }
    void AddDialogShownHandler(const Callback& cb) { shown_ = cb; }
    void AddUpdateHandler(const Callback& cb) { update_ = cb; }
    void AddApplyHandler(const ApplyCallback& cb) { apply_ = cb; }
    void AddOkHandler(const ApplyCallback& cb) { ok_ = cb; }
    // Runs the scripted sequence of callbacks and answers the scripted response.
    DialogResponse Show();
    void Dispose();
    NXString file_;
    Callback initialize_, shown_, update_;
    ApplyCallback apply_, ok_;
};
} // namespace BlockStyler

class ResourceBarManager {
public:
    typedef std::function<void(int)> ActivationCallback;
    // A new tab; its number.
    int Create(const NXString& title, const NXString& icon);
    void RegisterActivationCallback(int tab, const ActivationCallback& callback);
    void ActivateTab(int tab);
    // An opaque window handle of the tab's client area.
    void* GetWindowHandle(int tab);
    void SetTabVisibility(int tab, bool visible);
};

class UI {
public:
    enum Status { StatusLock = 0, StatusUnlock = 1 };
    static UI* GetUI();
    Status AskLockStatus();
    void LockAccess();
    void UnlockAccess();
    NXOpen::NXMessageBox* NXMessageBox();
    Selection* SelectionManager();
    NXOpen::ResourceBarManager* ResourceBarManager();
    // Fails for an empty path or a dialog file the session has no script for.
    BlockStyler::BlockDialog* CreateDialog(const NXString& dialogFile);
};

} // namespace NXOpen

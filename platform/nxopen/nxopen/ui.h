// NXOpen's user interface: the interaction lock, message boxes, selection, block-styler dialogs
// and the resource bar. The answers come from the session's script (platform/nxopen/testing.h).
#pragma once

#include "platform/nxopen/nxopen/base.h"

#include <functional>
#include <memory>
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
class PropertyList;

// A block of a dialog, as its dialog file names it.
class UIBlock {
public:
    virtual ~UIBlock() = default;
    NXString Name() const { return name_; }
    NXString Type() const { return type_; }
    NXString Label() const { return label_; }
    void SetLabel(const NXString& label) { label_ = label; }
    PropertyList* GetProperties();
    NXString name_, type_, label_;
    PropertyList* properties_ = nullptr;
};

// The block's properties by name: "Label" and, of an enumeration, "Value".
class PropertyList {
public:
    explicit PropertyList(UIBlock* block) : block_(block) {}
    NXString GetEnumAsString(const NXString& name);
    void SetEnumAsString(const NXString& name, const NXString& value);
    NXString GetString(const NXString& name);
    void SetString(const NXString& name, const NXString& value);

private:
    UIBlock* block_;
};

// A choice of texts; the value is one of its members (or empty while it has none).
class Enumeration : public UIBlock {
public:
    std::vector<NXString> GetEnumMembers() const { return members_; }
    void SetEnumMembers(const std::vector<NXString>& members);
    NXString ValueAsString() const { return value_; }
    // Throws for a text that is not a member.
    void SetValueAsString(const NXString& value);
    std::vector<NXString> members_;
    NXString value_;
};

// Position and orientation in the graphics window: an origin and two axes.
class SpecifyOrientation : public UIBlock {
public:
    Point3d Origin() const { return origin_; }
    void SetOrigin(const Point3d& origin) { origin_ = origin; }
    Vector3d XAxis() const { return x_; }
    void SetXAxis(const Vector3d& axis) { x_ = axis; }
    Vector3d YAxis() const { return y_; }
    void SetYAxis(const Vector3d& axis) { y_ = axis; }
    Point3d origin_{0, 0, 0};
    Vector3d x_{1, 0, 0}, y_{0, 1, 0};
};

// The dialog's top block: its label is the dialog's title; it holds the blocks of the file.
class CompositeBlock : public UIBlock {
public:
    // The block of the name; null when the dialog file has none.
    UIBlock* FindBlock(const NXString& name);
    std::vector<UIBlock*> blocks_;
};

class BlockDialog {
public:
    enum DialogResponse { DialogResponseOk = 1, DialogResponseApply = 2, DialogResponseCancel = 3 };
    typedef std::function<void()> Callback;
    typedef std::function<int()> ApplyCallback;
    typedef std::function<int(UIBlock*)> UpdateCallback;
    ~BlockDialog();
    void AddInitializeHandler(const Callback& cb) { initialize_ = cb; }
    void AddDialogShownHandler(const Callback& cb) { shown_ = cb; }
    void AddUpdateHandler(const UpdateCallback& cb) { update_ = cb; }
    void AddApplyHandler(const ApplyCallback& cb) { apply_ = cb; }
    void AddOkHandler(const ApplyCallback& cb) { ok_ = cb; }
    CompositeBlock* TopBlock() { return &top_; }
    // Runs the scripted sequence of callbacks and answers the scripted response. OK runs the OK
    // handler, else the apply handler.
    DialogResponse Show();
    void Dispose();
    NXString file_;
    Callback initialize_, shown_;
    UpdateCallback update_;
    ApplyCallback apply_, ok_;
    CompositeBlock top_;
    std::vector<std::unique_ptr<UIBlock>> owned_;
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
    // Reads the dialog file (platform/nxopen/ui/blockstyler.h); fails for an empty path and a file
    // that is missing or not of that form.
    BlockStyler::BlockDialog* CreateDialog(const NXString& dialogFile);
};

} // namespace NXOpen

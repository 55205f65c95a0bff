// NXOpen's session: parts, the listing window, undo marks, updates and data exchange.
#pragma once

#include "platform/nxopen/nxopen/base.h"

#include <vector>

namespace NXOpen {

class BasePart;
class Part;
class PartCollection;
class ListingWindow;
class Update;
class DexManager;
class UI;
namespace MenuBar {
class MenuBarManager;
}
namespace Assemblies {
class Component;
}
namespace PDM {
class PdmSession;
}
namespace Preferences {
class SessionPreferences;
}
class AttributeManager;
class FileNew;

class PartLoadStatus {
public:
    int NumberUnloadedParts() const { return static_cast<int>(parts_.size()); }
    NXString GetPartName(int index) const;
    int GetStatus(int index) const;
    NXString GetStatusDescription(int index) const;
    void Dispose();
    struct Entry {
        std::string name;
        int status;
        std::string description;
    };
    std::vector<Entry> parts_;
};

class PartSaveStatus {
public:
    int NumberUnsavedParts() const { return static_cast<int>(parts_.size()); }
    BasePart* GetPart(int index) const;
    int GetStatus(int index) const;
    NXString GetStatusDescription(int index) const;
    void Dispose();
    struct Entry {
        BasePart* part;
        int status;
        std::string description;
    };
    std::vector<Entry> parts_;
};

class Session {
public:
    enum MarkVisibility {
        MarkVisibilityInvisible = 0,
        MarkVisibilityVisible = 1,
        MarkVisibilityAnyVisibility = 2
    };
    typedef int UndoMarkId;

    static Session* GetSession();
    // The session object's own tag: below every object's tag, so it names no object of the model.
    tag_t Tag() const { return 1; }

    PartCollection* Parts();
    NXOpen::ListingWindow* ListingWindow();
    MenuBar::MenuBarManager* MenuBarManager();
    Update* UpdateManager();
    NXOpen::DexManager* DexManager();
    PDM::PdmSession* PdmSession();
    NXOpen::Preferences::SessionPreferences* Preferences();
    NXOpen::AttributeManager* AttributeManager();

    // Under Teamcenter: assigns (state 12) the objects, item revisions by their command-line
    // names (type 1), to every project of the list. Other types and states are refused.
    void AssignRemoveProjects(const std::vector<NXString>& objects, const std::vector<int>& types,
                              const std::vector<NXString>& projects, const std::vector<int>& states);

    UndoMarkId SetUndoMark(MarkVisibility visibility, const NXString& name);
    // By id; an id of 0 finds the newest mark of the name.
    void UndoToMark(UndoMarkId mark, const NXString& name);
    void DeleteUndoMark(UndoMarkId mark, const NXString& name);
    UndoMarkId GetNewestUndoMark(MarkVisibility visibility);

    // Switches NX to an application ("UG_APP_MODELING", "UG_APP_DRAFTING", ...).
    void ApplicationSwitchImmediate(const NXString& application);
    NXString ApplicationName();
    // True when NX runs without its user interface.
    bool IsBatch();
};

class Update {
public:
    // Re-evaluates what changed since the mark; the count of features that failed.
    int DoUpdate(Session::UndoMarkId mark);
};

class ListingWindow {
public:
    void Open();
    void Close();
    bool IsOpen();
    void WriteLine(const NXString& text);
    // The text and a line end.
    void WriteFullline(const NXString& text);
};

// How NX loads parts; the reference sets it tries first, in order, are a customer default here.
class LoadOptions {
public:
    std::vector<NXString> GetDefaultReferenceSets();
};

class PartCollection {
public:
    enum SdpsStatus { SdpsStatusOk = 0, SdpsStatusGateway = 1, SdpsStatusSuppressed = 2 };
    enum DisplayPartOption { DisplayPartOptionAllowAdditional = 0, DisplayPartOptionReplaceExisting = 1 };
    enum RefsetOption { RefsetOptionEntire = 0, RefsetOptionCurrent = 1 };
    enum WorkComponentOption { WorkComponentOptionGiven = 0, WorkComponentOptionVisible = 1 };

    Part* Work();
    BasePart* BaseWork();
    Part* Display();
    BasePart* BaseDisplay();
    // The component the work part is edited in; null when the work part is the displayed part.
    Assemblies::Component* WorkComponent();
    // The loaded part of that name or path; throws when none is loaded.
    BasePart* FindObject(const NXString& name);
    // units: 1 millimetres, 0 inches.
    BasePart* NewBase(const NXString& file, int units);
    Part* NewDisplay(const NXString& file, int units);
    BasePart* OpenBase(const NXString& file, PartLoadStatus** status);
    BasePart* OpenActiveDisplay(const NXString& file, DisplayPartOption option, PartLoadStatus** status);
    SdpsStatus SetActiveDisplay(BasePart* part, DisplayPartOption option, int reset, PartLoadStatus** status);
    SdpsStatus SetDisplay(BasePart* part, bool fitView, bool expandComponents, PartLoadStatus** status);
    void SetWork(BasePart* part);
    // Edits the component's part in place (its part becomes the work part); null makes the
    // displayed part the work part again. The options are accepted: parts are whole in memory here.
    void SetWorkComponent(Assemblies::Component* component, RefsetOption refset, WorkComponentOption option,
                          PartLoadStatus** status);
    NXOpen::FileNew* FileNew();
    NXOpen::LoadOptions* LoadOptions();
    std::vector<BasePart*> ToArray();
    void CloseAll(int closeModified, void* responses);
};

} // namespace NXOpen

// NX's own dialogs put in front of the user (a yes/no/cancel question, the object selection dialog,
// an information box), and the scope guards that grey out the plug-in's
// menu buttons and hold off the catalog's placement dialog while NX has the user.
#pragma once

#include "platform/nxopen/nxopen/ui.h"
#include "plugin/TviaCore/mzcompath.h"
#include "plugin/TviaCore/mzcomstring.h"
#include "plugin/TviaMetaApi/common/vectors.h"

#include <vector>

namespace TviaCadXchg {
class cadPlacementManager2C;
}

// 2 for the first button, 1 for the second, 0 for the third, and 0 when NX fails the dialog. The
// third button is shown only with a cancel label.
int choiceDialog(mzComStringC dialogHeader, mzComStringC dialogQuestion, mzComStringC labelYes,
                 mzComStringC labelNo, mzComStringC labelCancel);

// NX's object selection dialog: -1 back, -2 cancel or no work part (outputs untouched), 1 an object
// picked, 2 NX raised an error (dlgResponse keeps what it held), otherwise (OK) 1 when an empty
// selection is allowed, else 0.
int selectionDialog(const mzComStringC& dialogTitle, const mzComStringC& dialogMessage,
                    std::vector<NXOpen::Selection::MaskTriple> selectionMask,
                    NXOpen::TaggedObject*& selectedObject, vectorC3d<double>& retPoint,
                    NXOpen::Selection::Response& dlgResponse, int allowEmptySelection,
                    NXOpen::Selection::SelectionScope scope);

// An information box titled "Trovia"; returns when the user closed it.
void showInfoMessage(mzComStringC msg);

// The two file helpers, swDumpFileToString and swDumpStringToFile, are the runtime's
// (plugin/TviaCore/mzcompath.h).

// Greys out the plug-in's menu buttons for its lifetime: setMenuButtonsSensitivity(1) now, (0) when
// it ends or is released, also when an exception leaves the scope.
class menuButtonsGuardC {
public:
    menuButtonsGuardC();
    ~menuButtonsGuardC();
    menuButtonsGuardC(const menuButtonsGuardC&) = delete;
    menuButtonsGuardC& operator=(const menuButtonsGuardC&) = delete;
    // Gives the buttons back now; the destructor then does nothing.
    void release();
    // Keeps the buttons greyed after the scope (a placement that goes on asynchronously).
    void dismiss() { m_active = false; }

private:
    bool m_active = true;
};

// Locks the catalog's placement dialog (LockUI) for its lifetime and unlocks it when the scope
// ends; a null manager does nothing.
class placementDialogLockC {
public:
    explicit placementDialogLockC(TviaCadXchg::cadPlacementManager2C* manager);
    ~placementDialogLockC();
    placementDialogLockC(const placementDialogLockC&) = delete;
    placementDialogLockC& operator=(const placementDialogLockC&) = delete;
    void release();
    void dismiss() { m_manager = nullptr; }

private:
    TviaCadXchg::cadPlacementManager2C* m_manager = nullptr;
};

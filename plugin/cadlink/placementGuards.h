// Scope guards of a placement run, so that every way out of a strategy (normal end, error end,
// exception) leaves NX and the catalog's dialog as a finished run would: the dialog unlocked, the
// constraint bracket closed with what stayed placed applied, and no undo mark left behind.
// The dialog lock is placementDialogLockC (plugin/cadlink/NXUItools.h).
#pragma once

#include "platform/nxopen/nxopen/session.h"
#include "plugin/cadlink/NXUItools.h"

namespace NXOpen {
class Part;
namespace Positioning {
class ComponentPositioner;
class Network;
} // namespace Positioning
} // namespace NXOpen

namespace PlacementStrategies {

// The run's constraint network on the work part: a visible undo mark "Create Constraints", then
// ClearNetwork, BeginAssemblyConstraints, EstablishNetwork with the move-objects state on. close()
// (or the destructor, on any way out that did not close) runs ResetDisplay, ApplyToModel,
// ClearNetwork, DoUpdate of the mark, DeleteUndoMark and EndAssemblyConstraints, so components that
// stayed placed keep their constraints applied.
class constraintBracketC {
public:
    // Without a work part nothing is opened and close() does nothing. Without the run mark no
    // "Create Constraints" mark is set and the close updates no model: the caller updates it.
    explicit constraintBracketC(NXOpen::Part* workPart, bool runMark = true);
    ~constraintBracketC();
    constraintBracketC(const constraintBracketC&) = delete;
    constraintBracketC& operator=(const constraintBracketC&) = delete;

    bool isOpen() const { return m_positioner != nullptr; }
    NXOpen::Positioning::ComponentPositioner* positioner() const { return m_positioner; }
    NXOpen::Positioning::Network* network() const { return m_network; }
    NXOpen::Session::UndoMarkId undoMark() const { return m_mark; }
    // The normal end; a second call does nothing. NX's exceptions pass on from here, not from the
    // destructor.
    void close();

private:
    NXOpen::Positioning::ComponentPositioner* m_positioner = nullptr;
    NXOpen::Positioning::Network* m_network = nullptr;
    NXOpen::Session::UndoMarkId m_mark = 0;
};

// The unnamed undo mark of one placed location (UF_UNDO_set_mark, visible): undo() rolls the
// location back to it; the mark is deleted when the scope ends or by release().
class locationUndoMarkC {
public:
    locationUndoMarkC();
    ~locationUndoMarkC();
    locationUndoMarkC(const locationUndoMarkC&) = delete;
    locationUndoMarkC& operator=(const locationUndoMarkC&) = delete;

    bool isSet() const { return m_mark != 0; }
    int mark() const { return m_mark; }
    // Undoes everything done since the mark; the mark stays until release().
    void undo();
    // Deletes the mark now.
    void release();

private:
    int m_mark = 0;
};

} // namespace PlacementStrategies

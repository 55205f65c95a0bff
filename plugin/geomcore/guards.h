// Scope guards that put NX state back when a builder's scope is left by an exception. Owners that
// finish normally restore the state themselves; the guards cover the unwinding path and ignore
// NX's return codes.
#pragma once

#include "platform/nxopen/uf_undo.h"

// Deletes the undo mark its owner set and stored in markId (0: no mark).
class undoMarkGuardC {
public:
    undoMarkGuardC() = default;
    explicit undoMarkGuardC(UF_UNDO_mark_id_t mark) : markId(mark) {}
    undoMarkGuardC(const undoMarkGuardC&) = delete;
    undoMarkGuardC& operator=(const undoMarkGuardC&) = delete;
    ~undoMarkGuardC();

    UF_UNDO_mark_id_t markId = 0;
};

// Takes the display part and the work occurrence at construction and sets them back, in this
// order, at destruction.
struct displayPartGuardS {
    displayPartGuardS();
    displayPartGuardS(const displayPartGuardS&) = delete;
    displayPartGuardS& operator=(const displayPartGuardS&) = delete;
    ~displayPartGuardS();

    tag_t displayPart;
    tag_t workOccurrence;
};

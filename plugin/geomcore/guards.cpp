/*
 * Deletes an undo mark, or sets the display part and then the work occurrence back, in that order
 * because the occurrence belongs to the displayed assembly.
 */
#include "plugin/geomcore/guards.h"

#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_part.h"

undoMarkGuardC::~undoMarkGuardC() {
    if (markId != 0) UF_UNDO_delete_mark(markId, nullptr);
}

displayPartGuardS::displayPartGuardS()
    : displayPart(UF_PART_ask_display_part()), workOccurrence(UF_ASSEM_ask_work_occurrence()) {}

displayPartGuardS::~displayPartGuardS() {
    UF_PART_set_display_part(displayPart);
    UF_ASSEM_set_work_occurrence(workOccurrence);
}

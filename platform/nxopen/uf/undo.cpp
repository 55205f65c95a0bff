// UF_UNDO: marks of the whole model.
#include "platform/nxopen/uf/common.h"
#include "platform/nxopen/uf_undo.h"

using namespace nxopen::uf;

extern "C" {

// Passes undo marks between the caller and the host: setting a mark hands back an id, which the
// undo, delete and exist calls then take.
int UF_UNDO_set_mark(UF_UNDO_mark_visibility_t visibility, const char* name, UF_UNDO_mark_id_t* mark_id) {
    NX_ENTER("UF_UNDO_set_mark", static_cast<int>(visibility), name);
    if (!mark_id) return nxopen::core::kErrBadArgument;
    *mark_id = SetMark(name ? name : "", visibility == UF_UNDO_visible);
    return 0;
}

int UF_UNDO_undo_to_mark(UF_UNDO_mark_id_t mark_id, const char* fail_stage) {
    NX_ENTER("UF_UNDO_undo_to_mark", mark_id, fail_stage);
    // The result code is passed on unchanged; fail_stage goes only to the entry macro.
    return UndoToMark(mark_id);
}

int UF_UNDO_delete_mark(UF_UNDO_mark_id_t mark_id, const char* fail_stage) {
    NX_ENTER("UF_UNDO_delete_mark", mark_id, fail_stage);
    return DeleteMark(mark_id);
}

int UF_UNDO_ask_mark_exist(UF_UNDO_mark_id_t mark_id, const char* name, logical* exists) {
    NX_ENTER("UF_UNDO_ask_mark_exist", mark_id, name);
    if (!exists) return nxopen::core::kErrBadArgument;
    *exists = false;
    // The id must match, and the name too if one is given; a null name tests the id alone. An
    // unknown mark is an answer of false, not an error.
    for (const auto& m : H().marks)
        *exists |= m.id == mark_id && (!name || m.name == name);
    return 0;
}

} // extern "C"

// Undo marks: a mark keeps the whole model; undoing to it gives that model back.
#pragma once

#include "platform/nxopen/uf.h"

typedef int UF_UNDO_mark_id_t;
typedef enum { UF_UNDO_invisible = 0, UF_UNDO_visible = 1 } UF_UNDO_mark_visibility_t;

extern "C" {

int UF_UNDO_set_mark(UF_UNDO_mark_visibility_t visibility, const char* name, UF_UNDO_mark_id_t* mark_id);
// Back to the mark; the marks set after it go, the mark stays. fail_stage may be NULL.
int UF_UNDO_undo_to_mark(UF_UNDO_mark_id_t mark_id, const char* fail_stage);
int UF_UNDO_delete_mark(UF_UNDO_mark_id_t mark_id, const char* fail_stage);
int UF_UNDO_ask_mark_exist(UF_UNDO_mark_id_t mark_id, const char* name, logical* exists);
}

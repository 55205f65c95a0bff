// Parts: create, open, save, close; the display part, names, units, state.
#pragma once

#include "platform/nxopen/uf.h"

#define UF_PART_ENGLISH 2
#define UF_PART_METRIC 1
// UF_PART_close scopes (the part alone, or with its components) and modes.
#define UF_PART_SCOPE_PART 0
#define UF_PART_SCOPE_TREE 1
#define UF_PART_MODE_NO_PROMPT 1

typedef struct UF_PART_load_status_s {
    logical failed;
    int n_parts;
    char** file_names;
    int* statuses;
} UF_PART_load_status_t, *UF_PART_load_status_p_t;

extern "C" {

int UF_PART_new(const char* part_name, int units, tag_t* part);
// Opens a part file (or finds it loaded). A file that is not a part file, or a damaged one, is
// refused: the load status names it with the code.
int UF_PART_open(const char* part_name, tag_t* part, UF_PART_load_status_p_t error_status);
void UF_PART_free_load_status(UF_PART_load_status_p_t status);
int UF_PART_save(void);
int UF_PART_save_as(const char* new_part_name);
int UF_PART_close(tag_t part, int scope, int mode);
int UF_PART_close_all(void);
// 0 not loaded, 1 fully loaded, 2 partially loaded.
int UF_PART_is_loaded(const char* part_name);
tag_t UF_PART_ask_part_tag(const char* part_name);
int UF_PART_ask_part_name(tag_t part, char part_fspec[257]);
tag_t UF_PART_ask_display_part(void);
int UF_PART_set_display_part(tag_t part);
logical UF_PART_is_modified(tag_t part);
int UF_PART_set_description(tag_t part, const char* description);
int UF_PART_ask_description(tag_t part, char** description);
int UF_PART_ask_units(tag_t part, int* part_units);
int UF_PART_is_family_instance(tag_t part, logical* is_instance);
int UF_PART_is_family_template(tag_t part, logical* is_template);
// The file name (no folder) of a family instance's template, "" for another part; UF_free it.
int UF_PART_ask_template_filename(tag_t part, char** template_filename);
// A template's families (one; none for another part); UF_free the list.
int UF_PART_ask_families(tag_t part, int* family_count, tag_t** families);
// The family instance that an instance part is (a family instance tag answers itself).
int UF_PART_ask_family_instance(tag_t part, tag_t* instance);
// The file of a member's part when it exists in the family's save folder (else a null name); with
// load, also loads it. UF_free the name.
int UF_PART_find_family_instance(tag_t family, int member_index, logical load, logical update,
                                 char** part_name);
// Makes the member's part from the loaded template (unsaved, in the family's save folder).
int UF_PART_create_family_instance(tag_t family, int member_index, tag_t* part, tag_t* instance);
// Gives the loaded template the member's values (expressions, features, part attributes) and
// updates it: the template is changed and modified, as NX does; an undo mark takes it back.
int UF_PART_apply_family_instance(tag_t family, int member_index);
// The folder where the family's members are made and found.
int UF_PART_set_family_save_dir(tag_t family, const char* directory);
int UF_PART_ask_num_parts(void);
tag_t UF_PART_ask_nth_part(int index);
// Frees what NX keeps of parts no longer used (1: free only); loaded parts stay.
int UF_PART_cleanup(int option);
}

// Assemblies: the work part and work occurrence, instances, part occurrences and their
// transforms, reference sets.
#pragma once

#include "platform/nxopen/uf.h"

#define UF_ASSEM_max_transform 4

typedef struct UF_ASSEM_options_s {
    int load_options;
} UF_ASSEM_options_t;

extern "C" {

tag_t UF_ASSEM_ask_work_part(void);
int UF_ASSEM_set_work_part(tag_t part);
int UF_ASSEM_set_work_part_quietly(tag_t part, tag_t* previous_work_part);
tag_t UF_ASSEM_ask_work_occurrence(void);
int UF_ASSEM_set_work_occurrence(tag_t part_occurrence);
// Whether the part is the ancestor part or below it in its assembly.
logical UF_ASSEM_part_is_descendant(tag_t part, tag_t ancestor);
logical UF_ASSEM_is_occurrence(tag_t object);
logical UF_ASSEM_is_part_occurrence(tag_t object);
// The prototype of an occurrence (the object in its own part); the object itself otherwise.
tag_t UF_ASSEM_ask_prototype_of_occ(tag_t occurrence);
tag_t UF_ASSEM_ask_root_part_occ(tag_t part);
// Children of a part occurrence; the array is allocated (UF_free). Returns the count.
int UF_ASSEM_ask_part_occ_children(tag_t part_occurrence, tag_t** children);
// The absolute transform, row-major, rotation in [0..2], [4..6], [8..10] and the translation in
// [3], [7], [11] (points as columns).
int UF_ASSEM_ask_transform_of_occ(tag_t occurrence, double transform[4][4]);
tag_t UF_ASSEM_ask_inst_of_part_occ(tag_t part_occurrence);
tag_t UF_ASSEM_ask_part_occ_of_inst(tag_t parent_part_occurrence, tag_t instance);
// The part occurrence of the component that an occurrence lies in.
tag_t UF_ASSEM_ask_part_occurrence(tag_t occurrence);
// The parent part occurrence of a part occurrence; of a face or edge occurrence the part occurrence
// it is seen through.
tag_t UF_ASSEM_ask_parent_component(tag_t part_occurrence);
int UF_ASSEM_ask_part_name_of_child(tag_t instance, char part_name[257]);
// Occurrences of a part in the loaded assemblies; allocated array, returns the count.
int UF_ASSEM_ask_occs_of_part(tag_t parent_part, tag_t part, tag_t** occurrences);
// Occurrences of an object in the displayed assembly; allocated array, returns the count.
int UF_ASSEM_ask_occs_of_entity(tag_t object, tag_t** occurrences);
int UF_ASSEM_ask_component_data(tag_t part_occurrence, char part_name[257], char refset_name[31],
                                char instance_name[31], double origin[3], double csys_matrix[9],
                                double transform[4][4]);
int UF_ASSEM_ensure_child_loaded(tag_t instance, int* status);
// Places a part in the work part at origin with the x and y axes of csys_matrix.
int UF_ASSEM_add_part_to_assembly(tag_t parent_part, const char* part_name, const char* refset_name,
                                  const char* instance_name, double origin[3], double csys_matrix[6],
                                  int layer, tag_t* instance, UF_ASSEM_options_t* load_status);
int UF_ASSEM_reposition_instance(tag_t instance, double origin[3], double csys_matrix[6]);
int UF_ASSEM_remove_instance(tag_t instance);
// Reference sets of the work part.
int UF_ASSEM_create_ref_set(const char* name, double origin[3], double matrix[9], tag_t* members, int count,
                            tag_t* refset);
int UF_ASSEM_ask_ref_set_data(tag_t refset, char name[31], double origin[3], double matrix[9], int* count,
                              tag_t** members);
int UF_ASSEM_add_ref_set_members(tag_t refset, int count, tag_t* members);
int UF_ASSEM_remove_ref_set_members(tag_t refset, int count, tag_t* members);
int UF_ASSEM_ask_ref_sets(tag_t object, int* count, tag_t** refsets);
}

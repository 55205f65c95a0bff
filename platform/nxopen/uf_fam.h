// Part families: the family of a template, its table by column, the family instance of a member.
// A family and its instances have tags of their own that stay valid while the template is closed.
#pragma once

#include "platform/nxopen/uf.h"

// The family's name (the template's leaf), its columns (the template's chosen attributes, in table
// order) and its number of members. UF_FAM_free_family_data gives the texts back.
typedef struct UF_FAM_family_data_s {
    char* name;
    int attribute_count;
    char** attribute_names;
    int member_count;
} UF_FAM_family_data_t, *UF_FAM_family_data_p_t;

// One column of the family table: a text per member, in member order. UF_FAM_free_member_data
// gives the texts back.
typedef struct UF_FAM_member_data_s {
    int value_count;
    char** values;
} UF_FAM_member_data_t, *UF_FAM_member_data_p_t;

extern "C" {

// The template must be loaded.
int UF_FAM_ask_family_data(tag_t family, UF_FAM_family_data_p_t family_data);
int UF_FAM_free_family_data(UF_FAM_family_data_p_t family_data);
// The column's values (column from 0); the template must be loaded.
int UF_FAM_ask_member_column_data(tag_t family, int column, UF_FAM_member_data_p_t member_data);
int UF_FAM_free_member_data(UF_FAM_member_data_p_t member_data);
// The family and member index of a family instance (loaded or not); the index is that of the
// member's row while the template is loaded, else where it stood when last seen.
int UF_FAM_ask_instance_data(tag_t instance, tag_t* family, int* member_index);
}

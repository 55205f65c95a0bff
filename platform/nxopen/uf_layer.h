// Layers 1 to 256 of the work part: the work layer, statuses and categories.
#pragma once

#include "platform/nxopen/uf.h"

#define UF_LAYER_WORK_LAYER 1
#define UF_LAYER_ACTIVE_LAYER 2
#define UF_LAYER_REFERENCE_LAYER 3
#define UF_LAYER_INACTIVE_LAYER 4
#define UF_LAYER_MAX_LAYER 256

typedef struct UF_LAYER_category_info_s {
    char name[31];
    char descr[81];
    logical layer_mask[256];
} UF_LAYER_category_info_t, *UF_LAYER_category_info_p_t;

extern "C" {

int UF_LAYER_ask_work_layer(int* layer);
int UF_LAYER_set_status(int layer, int status);
int UF_LAYER_ask_status(int layer, int* status);
// The category of the name in the work part; NULL_TAG (and 0) when there is none.
int UF_LAYER_ask_category_tag(const char* name, tag_t* category);
int UF_LAYER_create_category(UF_LAYER_category_info_p_t info, tag_t* category);
int UF_LAYER_ask_category_info(tag_t category, UF_LAYER_category_info_p_t info);
int UF_LAYER_edit_category_layer(tag_t category, logical layer_mask[256]);
// Next object of the work part on the layer after *object (NULL_TAG starts and ends).
int UF_LAYER_cycle_by_layer(int layer, tag_t* object);
}

// Objects: type, status, names, display properties, cycling and deletion.
#pragma once

#include "platform/nxopen/uf.h"

// Display property values.
#define UF_OBJ_FONT_SOLID 1
#define UF_OBJ_FONT_DASHED 2
#define UF_OBJ_FONT_CENTERLINE 4
#define UF_OBJ_WIDTH_NORMAL 0
#define UF_OBJ_WIDTH_THICK 1
#define UF_OBJ_WIDTH_THIN 2
#define UF_OBJ_WHITE 1
#define UF_OBJ_YELLOW 6
#define UF_OBJ_CYAN 31
#define UF_OBJ_GREEN 36
#define UF_OBJ_MAGENTA 181
#define UF_OBJ_RED 186
#define UF_OBJ_BLUE 211
#define UF_OBJ_BLACK 216
#define UF_OBJ_NOT_BLANKED 0
#define UF_OBJ_BLANKED 1
#define UF_OBJ_DELETED 0
#define UF_OBJ_TEMPORARY 1
#define UF_OBJ_CONDEMNED 2
#define UF_OBJ_ALIVE 3

typedef struct UF_OBJ_disp_props_s {
    int layer;
    int color;
    int blank_status;
    int line_width;
    int font;
    logical highlight_status;
} UF_OBJ_disp_props_t, *UF_OBJ_disp_props_p_t;

extern "C" {

int UF_OBJ_ask_type_and_subtype(tag_t object, int* type, int* subtype);
// The status of a tag: 3 alive, 0 deleted or never an object.
int UF_OBJ_ask_status(tag_t object);
int UF_OBJ_ask_owning_part(tag_t object, tag_t* owning_part);
// Next object of the type in the part after *object (NULL_TAG starts, NULL_TAG ends), in
// creation order. Faces and edges are reached through their bodies, not cycled.
int UF_OBJ_cycle_objs_in_part(tag_t part, int type, tag_t* object);
int UF_OBJ_cycle_by_name(const char* name, tag_t* object);
int UF_OBJ_cycle_by_name_and_type(tag_t part, const char* name, int type, logical fully_qualified,
                                  tag_t* object);
int UF_OBJ_ask_name(tag_t object, char name[31]);
int UF_OBJ_set_name(tag_t object, const char* name);
int UF_OBJ_delete_name(tag_t object);
int UF_OBJ_ask_display_properties(tag_t object, UF_OBJ_disp_props_p_t props);
int UF_OBJ_set_color(tag_t object, int color);
int UF_OBJ_set_font(tag_t object, int font);
int UF_OBJ_set_line_width(tag_t object, int width);
int UF_OBJ_set_layer(tag_t object, int layer);
int UF_OBJ_set_blank_status(tag_t object, int blank_status);
int UF_OBJ_set_translucency(tag_t object, int translucency);
int UF_OBJ_is_displayable(tag_t object, int* is_displayable);
int UF_OBJ_delete_object(tag_t object);
}

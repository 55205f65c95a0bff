// Attributes of objects and parts, typed as NXOpen::NXObject types them.
#pragma once

#include "platform/nxopen/uf.h"

#define UF_ATTR_bool 2
#define UF_ATTR_integer 3
#define UF_ATTR_real 4
#define UF_ATTR_string 5
#define UF_ATTR_time 6
#define UF_ATTR_reference 7
#define UF_ATTR_any 100

typedef struct UF_ATTR_value_s {
    int type;
    union {
        logical boolean;
        int integer;
        double real;
        char* string; // on read, allocated: free with UF_free
        int time[2];  // seconds since 1970, high and low 32 bits
        char* reference;
    } value;
} UF_ATTR_value_t, *UF_ATTR_value_p_t;

// A part attribute as a part file holds it: title, type and the value as text (numbers in
// decimal, "true"/"false", times in seconds since 1970).
#define UF_ATTR_MAX_TITLE_BUFSIZE 51
#define UF_ATTR_MAX_STRING_BUFSIZE 133
typedef struct UF_ATTR_part_attr_s {
    char title[UF_ATTR_MAX_TITLE_BUFSIZE];
    int type;
    char string_value[UF_ATTR_MAX_STRING_BUFSIZE];
} UF_ATTR_part_attr_t, *UF_ATTR_part_attr_p_t;

extern "C" {

int UF_ATTR_assign(tag_t object, const char* title, UF_ATTR_value_t value);
// type 100 reads any type; value.type 0 when the object has no such attribute.
int UF_ATTR_read_value(tag_t object, const char* title, int type, UF_ATTR_value_p_t value);
int UF_ATTR_delete(tag_t object, int type, const char* title);
int UF_ATTR_count_attributes(tag_t object, int type, int* count);
// The index-th attribute of the type (1-based, 0 starts): title and value; 0 when no more.
// The part's own attributes stored in a part file (a path, or an encoded name under
// Teamcenter), read without loading it: the count and an array of as many (UF_free it; null for
// none). kErrFileNotFound for a missing file, kErrFileRefused for one that is not a whole part
// file; a title or value longer than its buffer is refused (kErrBadArgument), not cut.
int UF_ATTR_ask_part_attrs_in_file(const char* part_name, int* n_attributes,
                                   UF_ATTR_part_attr_p_t* attributes);
int UF_ATTR_cycle(tag_t object, int* index, int type, char title[51], UF_ATTR_value_p_t value);
}

// Materials of NX's material library and their links to bodies.
#pragma once

#include "platform/nxopen/uf.h"

extern "C" {

// The library materials whose category, type and name match the filters ("*" matches any, other
// filters are compared exactly): their count and, each allocated (UF_free_string_array), their
// library references, names and categories.
int UF_SF_ask_library_materials(const char* category, const char* type, const char* name, int* count,
                                char*** library_references, char*** names, char*** categories);
// The material of the library reference, loaded into the work part (found when it is loaded).
int UF_SF_retrieve_library_material(const char* library_reference, tag_t* material);
// Links the material to a body of its part: the body takes the material's density.
int UF_SF_link_material(tag_t material, tag_t body);
}

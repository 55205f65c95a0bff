// NX Open's C interface (the UF functions): common types and the session core. Every function
// returns 0 on success or an NX error code, whose text UF_get_fail_message gives; memory it hands
// out is freed with UF_free or UF_free_string_array.
#pragma once

#include <cstddef>

typedef unsigned int tag_t;
typedef tag_t* tag_p_t;
typedef int logical;
#define NULL_TAG ((tag_t)0)
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define UF_UI_MAX_STRING_LEN 132
#define UF_UI_MAX_STRING_BUFSIZE 133
#define UF_OBJ_NAME_LEN 30
#define UF_OBJ_NAME_BUFSIZE 31
#define MAX_FSPEC_SIZE 256
#define MAX_FSPEC_BUFSIZE 257
#define UF_MAX_EXP_LENGTH 3072
#define UF_MAX_EXP_BUFSIZE 3073
#define UF_ATTR_MAX_TITLE_LEN 50
#define UF_ATTR_MAX_STRING_LEN 132

// Object types and subtypes (UF_OBJ_ask_type_and_subtype).
#define UF_point_type 2
#define UF_line_type 3
#define UF_circle_type 5
#define UF_conic_type 6
#define UF_layer_category_type 12
#define UF_group_type 15
#define UF_drafting_entity_type 25
#define UF_coordinate_system_type 45
#define UF_matrix_type 55
#define UF_view_type 60
#define UF_drawing_type 62
#define UF_component_type 63
#define UF_reference_set_type 64
#define UF_solid_type 70
#define UF_instance_type 71
#define UF_scalar_type 72
#define UF_section_type 73
#define UF_sketch_type 134
#define UF_datum_axis_type 196
#define UF_datum_plane_type 197
#define UF_feature_type 205
#define UF_part_type 65537
#define UF_solid_body_subtype 0
#define UF_part_occurrence_subtype 1
#define UF_solid_face_subtype 2
#define UF_solid_edge_subtype 3
#define UF_draft_note_subtype 1

extern "C" {

int UF_initialize(void);
int UF_terminate(void);
logical UF_is_initialized(void);
// Ends the NX session: every part is closed without being saved and the session ends. The host
// program stops once the call that asked returns (nxhost runs no further command, unloads its
// libraries and exits with 0).
void UF_sys_exit(void);

// The text of an NX code; at most 132 characters and the terminating zero. Non-zero for a code
// NX does not know (the text then says so).
int UF_get_fail_message(int fail_code, char message[133]);
int UF_get_translated_fail_message(int fail_code, char** message);

// Memory for NX to free or to hand back through UF_free; status 0 on success, else NX's code and
// a null pointer.
void* UF_allocate_memory(unsigned int nbytes, int* status);
void UF_free(void* data);
void UF_free_string_array(int n_strings, char** string_array);

// The system log: the text as given, no line end added.
int UF_print_syslog(const char* message, logical flush);
// NX's value of a variable; a variable NX does not define gives a null pointer (not ""). The
// text stays NX's.
int UF_translate_variable(const char* variable, char** translation);
// The customer default's value (module 0 for all); NULL when NX has none. Freed with UF_free.
int UF_get_customer_default(const char* name, int module, char** value);

// Functions NX calls when a part has been saved, with the location of the part's tag as
// application data. Reasons: 2 a part saved under its own name, 3 a part saved under a new name,
// 8 a part saved as a component of the assembly being saved. The id names the registration for
// UF_remove_callback_function; an id that names none is refused.
typedef void (*UF_callback_fn_t)(int reason, const void* application_data, void* user_data);
int UF_add_callback_function(int reason, UF_callback_fn_t fn, void* user_data, void** function_id);
int UF_remove_callback_function(void* function_id);

// Whether NX runs under Teamcenter (an integrated session).
int UF_is_ugmanager_active(logical* is_active);
int UF_ask_application_module(int* module_id);
int UF_ask_codeset(int* codeset);
int UF_TEXT_set_text_mode(int mode);
int UF_TEXT_ask_text_mode(int* mode);

// An entry of a shared library, found by its exported name: the function, or a null pointer and
// NX's code when the library file or the entry is not there. The session's user-interface library
// "libugui.dll" (any folder) offers NX's macro playback, a void(const char*) taking the macro's path.
typedef void (*UF_load_f_p_t)(void);
int UF_load_library(const char* library_name, const char* symbol_name, UF_load_f_p_t* function_pointer);
}

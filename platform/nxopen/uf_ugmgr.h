// UF_UGMGR: the session under Teamcenter. The calls reach the data-management server the host
// connected the session to (nxopen::test::ConnectPdm); without one they fail with
// kErrPdmNotConnected. Database objects (items, revisions, folders, other folder entries) are
// named by UF_UGMGR_tag_t values of their own, valid for the connection.
#pragma once

#include "platform/nxopen/uf.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef int UF_UGMGR_tag_t;

// Output buffers, terminating zero included. A text that does not fit is refused, not cut.
#define UF_UGMGR_PARTNO_BUFSIZE 2701
#define UF_UGMGR_PARTREV_BUFSIZE 97
#define UF_UGMGR_FTYPE_BUFSIZE 97
#define UF_UGMGR_FNAME_BUFSIZE 385
#define UF_UGMGR_NAME_BUFSIZE 385
#define UF_UGMGR_ENCODED_BUFSIZE 3469

// UF_UGMGR_ask_object_type answers.
#define UF_UGMGR_type_folder 1
#define UF_UGMGR_type_part 2
#define UF_UGMGR_type_other 3
#define UF_UGMGR_type_part_revision 4

// "@DB/number/revision", with "/type/name" for a dataset other than the master (type and name
// both null or empty for the master).
int UF_UGMGR_encode_part_filename(const char* part_number, const char* part_revision,
                                  const char* part_file_type, const char* part_file_name,
                                  char encoded_name[UF_UGMGR_ENCODED_BUFSIZE]);
// The four fields of an encoded name; type and name are empty for a master.
int UF_UGMGR_decode_part_file_name(const char* encoded_name, char part_number[UF_UGMGR_PARTNO_BUFSIZE],
                                   char part_revision[UF_UGMGR_PARTREV_BUFSIZE],
                                   char part_file_type[UF_UGMGR_FTYPE_BUFSIZE],
                                   char part_file_name[UF_UGMGR_FNAME_BUFSIZE]);
// The command-line form of an encoded name, and back.
int UF_UGMGR_convert_file_name_to_cli(const char* encoded_name, char cli_name[UF_UGMGR_ENCODED_BUFSIZE]);
int UF_UGMGR_convert_name_from_cli(const char* cli_name, char encoded_name[UF_UGMGR_ENCODED_BUFSIZE]);

// The item of a number (0 and status 0 when there is none).
int UF_UGMGR_ask_part_tag(const char* part_number, UF_UGMGR_tag_t* part_tag);
// The item's revisions in order (UF_free the array).
int UF_UGMGR_list_part_revisions(UF_UGMGR_tag_t part, int* count, UF_UGMGR_tag_t** revisions);
int UF_UGMGR_ask_part_revision_id(UF_UGMGR_tag_t revision, char revision_id[UF_UGMGR_PARTREV_BUFSIZE]);
// The revision's part files in the vault's order: their types ("master", "altrep", or the
// dataset's own type for others) and names (the item number for the master); count 0 and null
// arrays for none (UF_free_string_array each).
int UF_UGMGR_list_part_rev_files(UF_UGMGR_tag_t revision, int* count, char*** file_types, char*** file_names);

// The revision rules Teamcenter offers, in order (UF_free_string_array), and the session's
// current rule.
int UF_UGMGR_list_config_rules(int* count, char*** rule_names);
int UF_UGMGR_ask_config_rule(char rule_name[UF_UGMGR_NAME_BUFSIZE]);

int UF_UGMGR_ask_root_folder(UF_UGMGR_tag_t* folder);
// The folder of the session's user (the variable USER), made on first use.
int UF_UGMGR_ask_user_folder(UF_UGMGR_tag_t* folder);
// The entries of a folder in their order: folders, items, other entries (UF_free the array).
int UF_UGMGR_list_folder_contents(UF_UGMGR_tag_t folder, int* count, UF_UGMGR_tag_t** contents);
int UF_UGMGR_ask_object_type(UF_UGMGR_tag_t object, int* type);
int UF_UGMGR_ask_folder_name(UF_UGMGR_tag_t folder, char folder_name[UF_UGMGR_NAME_BUFSIZE]);
int UF_UGMGR_set_default_folder(UF_UGMGR_tag_t folder);

int UF_UGMGR_ask_autolock_status(logical* status);
int UF_UGMGR_set_autolock_status(logical status);

// A new number for the item type (the default type "Item" for null or empty); the template is
// not used. modifiable is set true.
int UF_UGMGR_assign_part_number(const char* number_template, const char* item_type,
                                char part_number[UF_UGMGR_PARTNO_BUFSIZE], logical* modifiable);
int UF_UGMGR_assign_part_rev(const char* part_number, const char* item_type,
                             char part_revision[UF_UGMGR_PARTREV_BUFSIZE], logical* modifiable);

// One part file to resolve: either an encoded name, or a number, a revision and a kind ("master",
// or "altrep" with the representation's dataset name). Null fields are empty.
typedef struct UF_UGMGR_part_file_request_s {
    const char* encoded_name;
    const char* part_number;
    const char* part_revision;
    const char* dataset_name;
    const char* kind;
} UF_UGMGR_part_file_request_t;

// What a request resolved to: eight texts (UF_free each), whether the vault holds the file, and
// the request's failure code (0 when it resolved; the texts are then empty but allocated).
typedef struct UF_UGMGR_part_file_info_s {
    char* encoded_name;  // 1
    char* part_number;   // 2
    char* part_revision; // 3
    char* dataset_name;  // 4: the representation's name, empty for a master
    char* cli_name;      // 5
    char* vault_file;    // 6
    char* dataset_type;  // 7: "UGMASTER" or the representation's type ("UGALTREP")
    char* kind;          // 8: "master" or "altrep"
    logical file_exists;
    int failure;
} UF_UGMGR_part_file_info_t;

// Resolves count requests into an array of as many infos (UF_free it). A request that fails sets
// its failure; the call fails only for bad arguments or without a server.
int UF_UGMGR_resolve_part_file_infos(int count, const UF_UGMGR_part_file_request_t* requests,
                                     UF_UGMGR_part_file_info_t** infos);

// A new part under an encoded name from a template (an encoded name or a part file): the item
// (of item_type, "Item" for null or empty) and its revision are made when missing, the
// template's content is stored in the vault as the dataset's file and loaded as the display
// part. kErrPdmExists when the dataset's file resolves and carries attributes already.
int UF_UGMGR_new_part_from_template(const char* encoded_name, const char* item_type,
                                    const char* template_name, tag_t* part);

// Runs a site function: its output code; output is an empty text (UF_free it).
int UF_UGMGR_invoke_pdm_server(int function, const char* input, char** output, int* output_code);

#ifdef __cplusplus
}
#endif

// A user-function library that asks the session's Teamcenter for an item: ufusr(NUMBER) lists
// whether the session runs under Teamcenter, the item's revisions and its master's CLI name.
#include "platform/nxopen/uf.h"
#include "platform/nxopen/uf_ugmgr.h"
#include "platform/nxopen/uf_ui.h"

#include <string>

extern "C" void ufusr(char* param, int* rc, int) {
    UF_UI_open_listing_window();
    logical active = false;
    UF_is_ugmanager_active(&active);
    std::string out = std::string("active ") + (active ? "1" : "0") + "\n";
    UF_UGMGR_tag_t part = 0;
    if (int code = UF_UGMGR_ask_part_tag(param, &part)) {
        out += "ask_part_tag " + std::to_string(code) + "\n";
    } else if (!part) {
        out += "no item " + std::string(param) + "\n";
    } else {
        int count = 0;
        UF_UGMGR_tag_t* revisions = nullptr;
        UF_UGMGR_list_part_revisions(part, &count, &revisions);
        out += "revisions";
        std::string last;
        for (int i = 0; i < count; ++i) {
            char id[UF_UGMGR_PARTREV_BUFSIZE];
            if (UF_UGMGR_ask_part_revision_id(revisions[i], id) == 0) {
                out += std::string(" ") + id;
                last = id;
            }
        }
        UF_free(revisions);
        char encoded[UF_UGMGR_ENCODED_BUFSIZE], cli[UF_UGMGR_ENCODED_BUFSIZE];
        if (UF_UGMGR_encode_part_filename(param, last.c_str(), nullptr, nullptr, encoded) == 0 &&
            UF_UGMGR_convert_file_name_to_cli(encoded, cli) == 0)
            out += std::string("\ncli ") + cli;
        out += "\n";
    }
    UF_UI_write_listing_window(out.c_str());
    *rc = 0;
}

extern "C" int ufusr_ask_unload(void) {
    return 2;
}

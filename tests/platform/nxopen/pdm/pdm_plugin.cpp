// A user-function library that works with the session's Teamcenter:
// - ufusr(NUMBER) lists whether the session runs under Teamcenter, the item's revisions and its
//   latest master's CLI name;
// - ufusr("create NUMBER") makes the item with FileNew (revision A, an attribute set afterwards),
//   revision B from A's vault file, and checks both in;
// - ufusr("open NUMBER") opens each revision's master by encoded name and lists its MATERIAL.
#include "platform/nxopen/nxopen/part.h"
#include "platform/nxopen/nxopen/pdm.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/uf.h"
#include "platform/nxopen/uf_attr.h"
#include "platform/nxopen/uf_part.h"
#include "platform/nxopen/uf_ugmgr.h"
#include "platform/nxopen/uf_ui.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Returns the text ufusr prints; a failed step ends the work early with its own line. Revision A
// is committed first because B takes it as its template: for "100", "@DB/100/B" is made from
// "@DB/100/A".
std::string Create(const std::string& number) {
    using namespace NXOpen;
    Session* session = Session::GetSession();
    FileNew* fileNew = session->Parts()->FileNew();
    PDM::PartOperationCreateBuilder* operation = session->PdmSession()->CreateCreateOperationBuilder(2);
    fileNew->SetPartOperationCreateBuilder(operation);
    operation->SetModelType("master");
    std::vector<PDM::LogicalObject*> objects = operation->CreateLogicalObjects();
    AttributePropertiesBuilder* attributes = session->AttributeManager()->CreateAttributePropertiesBuilder(
        nullptr, objects[0]->GetUserAttributeSourceObjects(), 0);
    // Only the first pair names its type. The element type of the list is deduced from it, and the
    // other two braced pairs convert to it.
    for (const auto& [title, value] : {std::pair<const char*, std::string>{"DB_PART_NO", number},
                                       {"DB_PART_REV", "A"},
                                       {"DB_PART_NAME", "bracket"}}) {
        attributes->SetTitle(title);
        attributes->SetStringValue(value);
        // One builder serves all three attributes: each call creates one from the title and value
        // set just before, so both setters must run first.
        attributes->CreateAttribute();
    }
    attributes->Destroy();
    operation->CreateSpecificationsForLogicalObjects(objects);
    BasePart* a = nullptr;
    try {
        a = dynamic_cast<BasePart*>(fileNew->Commit());
    } catch (const NXException& e) {
        return std::string("create failed: ") + e.Message() + "\n";
    }
    fileNew->Destroy();
    operation->Destroy();
    // Set on the part in the session once Commit has returned it; no save is called before B is
    // made.
    a->SetUserAttribute("MATERIAL", -1, "steel", 0);
    tag_t b = NULL_TAG;
    // Zero means success; any other code goes into the returned text.
    if (int code = UF_UGMGR_new_part_from_template(("@DB/" + number + "/B").c_str(), nullptr,
                                                   ("@DB/" + number + "/A").c_str(), &b))
        return "new_part_from_template " + std::to_string(code) + "\n";
    // The UF call hands back only a tag, while CheckinParts wants objects, so the tag is looked
    // up.
    std::vector<BasePart*> parts = {a, dynamic_cast<BasePart*>(NXObjectManager::Get(b))};
    // The unique_ptr owns the returned list and deletes it on return. Errors in it are only
    // counted in the text, so the item still reads as created.
    std::unique_ptr<PDM::ErrorList> errors(a->PDMPart()->CheckinParts(parts, {true, true, false}));
    return "created " + number + ", check-in errors " + std::to_string(errors->Length()) + "\n";
}

// A revision that fails to open gets its code in the text and the loop goes on, so the result
// holds one line for A and one for B.
std::string Open(const std::string& number) {
    std::string out;
    for (const char* revision : {"A", "B"}) {
        const std::string name = "@DB/" + number + "/" + revision;
        tag_t part = NULL_TAG;
        if (int code = UF_PART_open(name.c_str(), &part, nullptr)) {
            out += name + ": open " + std::to_string(code) + "\n";
            continue;
        }
        // Zeroing makes type 0 the starting state, which is printed as "none" when the read finds
        // nothing.
        UF_ATTR_value_t value{};
        UF_ATTR_read_value(part, "MATERIAL", UF_ATTR_any, &value);
        out += name + ": MATERIAL " + (value.type ? value.value.string : "none") + "\n";
        // The string belongs to the caller after the read. It is freed only now, because the line
        // above still copies from it.
        if (value.type) UF_free(value.value.string);
    }
    return out;
}

} // namespace

extern "C" void ufusr(char* param, int* rc, int) {
    UF_UI_open_listing_window();
    const std::string command = param;
    // rfind with position 0 matches only at the start, so the text must begin with the word and
    // its space. A bare "create" is looked up as an item number instead.
    if (command.rfind("create ", 0) == 0 || command.rfind("open ", 0) == 0) {
        // Everything after the first space is the number: "create 4711" gives "4711".
        const std::string number = command.substr(command.find(' ') + 1);
        UF_UI_write_listing_window((command[0] == 'c' ? Create(number) : Open(number)).c_str());
        *rc = 0;
        return;
    }
    logical active = false;
    UF_is_ugmanager_active(&active);
    std::string out = std::string("active ") + (active ? "1" : "0") + "\n";
    UF_UGMGR_tag_t part = 0;
    // Two outcomes are kept apart: a non-zero code is a failed call, while success with a zero tag
    // means that no such item exists.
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
                // Ends as the last identifier that could be read, in the order of the list, and
                // stays empty if there was none.
                last = id;
            }
        }
        UF_free(revisions);
        char encoded[UF_UGMGR_ENCODED_BUFSIZE], cli[UF_UGMGR_ENCODED_BUFSIZE];
        // The conversion reads what the encoding wrote, so && keeps it from running after a
        // failure. If either call fails, the cli line is left out.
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

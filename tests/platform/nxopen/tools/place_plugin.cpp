// A user-function library for nxhost's desktop test, placing a component as the plug-in's
// add-component dialog does: its "Place" button asks for a face in the graphics window, then shows
// a block-styler dialog (a reference-set list and an orientation starting at the pick) and adds
// the component where the dialog's OK leaves the orientation. "Broken" fails with a reason in the
// listing window; "Ask" asks for a screen position, a menu choice, a text and faces. The menu file, the
// dialog file and the component come from the variables TEST_MENU_FOLDER, TEST_DIALOG and TEST_COMPONENT.
#include "platform/nxopen/nxopen/menubar.h"
#include "platform/nxopen/nxopen/session.h"
#include "platform/nxopen/nxopen/ui.h"
#include "platform/nxopen/uf.h"
#include "platform/nxopen/uf_assem.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_part.h"
#include "platform/nxopen/uf_ui.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using Status = NXOpen::MenuBar::MenuBarManager::CallbackStatus;
namespace BS = NXOpen::BlockStyler;

std::string Variable(const char* name) {
    char* value = nullptr;
    UF_translate_variable(name, &value);
    return value ? value : "";
}

void Write(const std::string& line) {
    UF_UI_open_listing_window();
    UF_UI_write_listing_window((line + "\n").c_str());
}

int Faces(UF_UI_selection_p_t select, void*) {
    UF_UI_mask_t face{UF_solid_type, 0, UF_UI_SEL_FEATURE_ANY_FACE};
    UF_UI_set_sel_mask(select, UF_UI_SEL_MASK_CLEAR_AND_ENABLE_SPECIFIC, 1, &face);
    return UF_UI_SEL_SUCCESS;
}

Status Place(NXOpen::MenuBar::MenuButtonEvent*) {
    int response = 0;
    tag_t face = NULL_TAG, view = NULL_TAG;
    double at[3] = {0, 0, 0};
    UF_UI_select_with_single_dialog("Pick the face to place on", "Place", UF_UI_SEL_SCOPE_ANY_IN_ASSEMBLY,
                                    Faces, nullptr, &response, &face, at, &view);
    if (response != UF_UI_OBJECT_SELECTED) {
        Write("place: no face picked");
        return NXOpen::MenuBar::MenuBarManager::CallbackStatusCancel;
    }
    char text[128];
    std::snprintf(text, sizeof(text), "picked %g %g %g", at[0], at[1], at[2]);
    Write(text);
    BS::BlockDialog* dialog = NXOpen::UI::GetUI()->CreateDialog(Variable("TEST_DIALOG"));
    auto* refset = dynamic_cast<BS::Enumeration*>(dialog->TopBlock()->FindBlock("refset"));
    auto* orient = dynamic_cast<BS::SpecifyOrientation*>(dialog->TopBlock()->FindBlock("orient"));
    dialog->AddInitializeHandler([&] {
        refset->SetEnumMembers({"Entire Part", "Empty"});
        orient->SetOrigin({at[0], at[1], at[2]});
    });
    dialog->AddDialogShownHandler([] { Write("dialog shown"); });
    dialog->AddUpdateHandler([](BS::UIBlock* block) {
        Write("update " + block->Name().str());
        return 0;
    });
    dialog->AddOkHandler([&] {
        const NXOpen::Point3d o = orient->Origin();
        const NXOpen::Vector3d x = orient->XAxis(), y = orient->YAxis();
        double origin[3] = {o.X, o.Y, o.Z}, csys[6] = {x.X, x.Y, x.Z, y.X, y.Y, y.Z};
        tag_t instance = NULL_TAG;
        UF_ASSEM_options_t load{};
        const std::string refsetName = refset->ValueAsString().str();
        const int rc =
            UF_ASSEM_add_part_to_assembly(UF_ASSEM_ask_work_part(), Variable("TEST_COMPONENT").c_str(),
                                          refsetName == "Entire Part" ? nullptr : refsetName.c_str(),
                                          "PLACED", origin, csys, -1, &instance, &load);
        Write(rc ? "add failed " + std::to_string(rc) : "placed");
        return rc;
    });
    const BS::BlockDialog::DialogResponse shown = dialog->Show();
    dialog->Dispose();
    Write("dialog answered " + std::to_string(static_cast<int>(shown)));
    return NXOpen::MenuBar::MenuBarManager::CallbackStatusContinue;
}

// The old calls a person answers: a screen position, the menu of items, the text prompt and the
// class dialog, each answer written to the listing window.
Status Ask(NXOpen::MenuBar::MenuButtonEvent*) {
    double at[3] = {0, 0, 0};
    tag_t view = NULL_TAG;
    int response = 0;
    UF_UI_specify_screen_position("Indicate the position", nullptr, nullptr, at, &view, &response);
    char text[160];
    std::snprintf(text, sizeof(text), "position %d %g %g %g", response, at[0], at[1], at[2]);
    Write(text);
    char items[3][UF_UI_MENU_ITEM_BYTES] = {"Left", "Middle", "Right"};
    Write("menu " + std::to_string(uc1603("Which side", 2, items, 3)));
    char line[UF_UI_MAX_STRING_LEN + 1] = "M8";
    int length = 2;
    const int prompted = uc1600("Thread size", line, &length);
    Write("prompt " + std::to_string(prompted) + " " + line);
    int count = 0;
    tag_t* objects = nullptr;
    UF_UI_select_with_class_dialog("Pick faces", "Faces", UF_UI_SEL_SCOPE_ANY_IN_ASSEMBLY, Faces, nullptr,
                                   &response, &count, &objects);
    Write("classes " + std::to_string(response) + " " + std::to_string(count));
    UF_free(objects);
    return NXOpen::MenuBar::MenuBarManager::CallbackStatusContinue;
}

int Edges(UF_UI_selection_p_t select, void*) {
    UF_UI_mask_t edge{UF_solid_type, 0, UF_UI_SEL_FEATURE_ANY_EDGE};
    UF_UI_set_sel_mask(select, UF_UI_SEL_MASK_CLEAR_AND_ENABLE_SPECIFIC, 1, &edge);
    return UF_UI_SEL_SUCCESS;
}

// An edge picked alone: its ends and the pick point.
Status Edge(NXOpen::MenuBar::MenuButtonEvent*) {
    int response = 0;
    tag_t object = NULL_TAG, view = NULL_TAG;
    double cursor[3] = {0, 0, 0};
    UF_UI_select_with_single_dialog("Pick an edge", "Edge", UF_UI_SEL_SCOPE_ANY_IN_ASSEMBLY, Edges, nullptr,
                                    &response, &object, cursor, &view);
    double a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
    int ends = 0;
    if (object != NULL_TAG) UF_MODL_ask_edge_verts(object, a, b, &ends);
    char text[256];
    std::snprintf(text, sizeof(text), "edge %d %d (%g %g %g) (%g %g %g) at %g %g %g", response, ends, a[0],
                  a[1], a[2], b[0], b[1], b[2], cursor[0], cursor[1], cursor[2]);
    Write(text);
    return NXOpen::MenuBar::MenuBarManager::CallbackStatusContinue;
}

Status Broken(NXOpen::MenuBar::MenuButtonEvent*) {
    Write("The catalog is not reachable.");
    return NXOpen::MenuBar::MenuBarManager::CallbackStatusError;
}

} // namespace

extern "C" void ufsta(char*, int*, int) {
    UF_initialize();
    NXOpen::MenuBar::MenuBarManager* bar = NXOpen::Session::GetSession()->MenuBarManager();
    bar->AddMenuAction("test_place", Place);
    bar->AddMenuAction("test_broken", Broken);
    bar->AddMenuAction("test_ask", Ask);
    bar->AddMenuAction("test_edge", Edge);
    const std::filesystem::path root(Variable("TEST_MENU_FOLDER"));
    std::filesystem::create_directories(root / "startup");
    std::ofstream(root / "startup" / "place.men")
        << "VERSION 120\nEDIT UG_GATEWAY_MAIN_MENUBAR\n"
           "AFTER UG_APPLICATION\nCASCADE_BUTTON TEST_PLACE_MENU\nLABEL Catalog\nEND_OF_AFTER\n"
           "MENU TEST_PLACE_MENU\nBUTTON TEST_PLACE\nLABEL Place\nACTIONS test_place\n"
           "BUTTON TEST_BROKEN\nLABEL Broken\nACTIONS test_broken\n"
           "BUTTON TEST_ASK\nLABEL Ask\nACTIONS test_ask\n"
           "BUTTON TEST_EDGE\nLABEL Edge\nACTIONS test_edge\nEND_OF_MENU\n";
    UF_terminate();
}

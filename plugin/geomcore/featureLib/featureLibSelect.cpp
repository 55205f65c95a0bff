// The interactive and NX-memory steps of the feature library: selection dialogs and their masks,
// the two-choice menu, the text prompt, sections from selected curves or edges, the search for a
// feature of a type and the undo mark.
#include "platform/nxopen/uf_disp.h"
#include "platform/nxopen/uf_modl.h"
#include "platform/nxopen/uf_obj.h"
#include "platform/nxopen/uf_undo.h"
#include "plugin/geomcore/cdlklib/ugtools.h"
#include "plugin/geomcore/featureLib/featureLib.h"
#include "plugin/geomcore/helpers.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// NX's spline curves, offered with the other curve types.
constexpr int kSplineType = 9;

std::string NxText(const mzComStringC& text) {
    return Str2NXStr(text).str();
}

// Translates the UF return code, where 0 is success, into the answer a selection dialog expects
// from its initialisation function.
int SetMask(UF_UI_selection_p_t select, int action, UF_UI_mask_t* entries, int count) {
    return UF_CALL(UF_UI_set_sel_mask(select, action, count, entries)) == 0 ? UF_UI_SEL_SUCCESS
                                                                            : UF_UI_SEL_FAILURE;
}

// The UTF-8 text cut to at most max bytes without splitting a character.
std::string CutUtf8(std::string text, size_t max) {
    if (text.size() <= max) return text;
    size_t n = max;
    // A byte of the form 10xxxxxx continues a character, so the cut moves back to the character's
    // first byte. "für" is 66 C3 BC 72; with max 2 the cut would fall before BC, moves to 1 and
    // leaves "f".
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    text.resize(n);
    return text;
}

// After true the caller has to unlock once its dialog is done; after false the user has been told
// in the status line.
bool LockForDialog() {
    if (UF_UI_lock_ug_access(UF_UI_FROM_CUSTOM) == UF_UI_LOCK_SET) return true;
    UF_CALL(UF_UI_set_status(zTR("NX kann nicht gesperrt werden").toUtf8().c_str()));
    return false;
}

// Builds a section with a single rule that lists the given objects; the curve and edge variants
// differ in the rule type alone.
tag_t DumbSection(int ruleType, int n, const tag_t* objects) {
    // Covers a cancelled selection, and also protects the use of objects[0] below.
    if (n <= 0 || !objects) return NULL_TAG;
    UF_SC_section_data_t data{};
    UF_CALL(UF_MODL_initialize_section_data(&data));
    int error = 0;
    // Taken from NX's allocator, not from new, because UF_MODL_free_section_data releases it
    // together with the section data.
    data.rule_types = static_cast<int*>(UF_allocate_memory(sizeof(int), &error));
    if (!error)
        data.rules = static_cast<UF_SC_input_data_t*>(UF_allocate_memory(sizeof(UF_SC_input_data_t), &error));
    tag_t section = NULL_TAG;
    // n_rules is raised after both arrays exist, so the data never announces a rule that has no
    // memory.
    if (!error && data.rule_types && data.rules) {
        data.n_rules = 1;
        data.rule_types[0] = ruleType;
        // Must come before the fields are set, as the initialisation prepares the structure for
        // this rule type.
        UF_CALL(UF_MODL_init_sc_input_data(ruleType, &data.rules[0]));
        data.rules[0].num_curves = n;
        data.rules[0].curves = const_cast<tag_t*>(objects); // NX only reads them
        // On an error the tag is reset, so that callers see NULL_TAG and not a half-made result.
        if (UF_CALL(
                UF_MODL_create_section(objects[0], 1, &data, NULL_TAG, nullptr, nullptr, FALSE, &section)))
            section = NULL_TAG;
    }
    // Reached after a failed allocation or creation as well.
    UF_CALL(UF_MODL_free_section_data(&data));
    return section;
}

int SelectByClass(const mzComStringC& prompt, const char* title, int scope, UF_UI_sel_init_fn_t mask,
                  ArrayHelper<tag_t>& objects) {
    int response = 0, count = 0;
    UF_CALL(UF_UI_select_with_class_dialog(NxText(prompt).c_str(), title, scope, mask, nullptr, &response,
                                           &count, objects.getArray()));
    // Without an array there is nothing to unhighlight, and the count is not to be relied on.
    if (!objects.get()) return 0;
    // Runs before the response is looked at, so that objects picked and then cancelled do not stay
    // highlighted.
    for (int i = 0; i < count; ++i)
        UF_CALL(UF_DISP_set_highlight(objects[i], FALSE));
    // After a cancel the array may still hold objects; callers must go by the returned count.
    return response == UF_UI_OK ? count : 0;
}

} // namespace

int featLib::setUndoMark(const mzComStringC& label) {
    UF_UNDO_mark_id_t mark = 0;
    UF_CALL(UF_UNDO_set_mark(UF_UNDO_visible, NxText(label).c_str(), &mark));
    // startFeatLib passes this id back to NX to undo as far as here.
    return mark;
}

tag_t featLib::askNextFeatureOfType(tag_t part, const mzComStringC& type, tag_t feat) {
    const std::string wanted = NxText(type);
    // Serves as the cursor: the cycle call replaces it with the object after it, and NULL_TAG
    // begins at the first one. To find the next match, pass in the feature returned last.
    tag_t object = feat;
    for (;;) {
        if (UF_CALL(UF_OBJ_cycle_objs_in_part(part, UF_feature_type, &object)) || object == NULL_TAG)
            return NULL_TAG;
        // Deleted or otherwise inactive features are passed over but remain the cursor for the
        // next step.
        if (UF_OBJ_ask_status(object) != UF_OBJ_ALIVE) continue;
        char* text = nullptr;
        UF_CALL(UF_MODL_ask_feat_type(object, &text));
        const bool match = text && wanted == text;
        // The comparison is stored first because the text is NX memory and must go before either
        // way on.
        UF_free(text);
        if (match) return object;
    }
}

tag_t featLib::selectAnything(const mzComStringC& prompt) {
    UF_CALL(UF_UI_set_cursor_view(0));
    if (!LockForDialog()) return NULL_TAG;
    int response = 0;
    tag_t object = NULL_TAG, view = NULL_TAG;
    double cursor[3] = {0, 0, 0};
    UF_CALL(UF_UI_select_with_single_dialog(NxText(prompt).c_str(), "Select an object",
                                            UF_UI_SEL_SCOPE_WORK_PART, maskAddFacesAndEdges, nullptr,
                                            &response, &object, cursor, &view));
    // Unlocked before the response is evaluated, so both outcomes leave NX usable.
    UF_CALL(UF_UI_unlock_ug_access(UF_UI_FROM_CUSTOM));
    UF_CALL(UF_UI_set_cursor_view(1));
    // A pick on the screen and an entered name both count as a selection; any other response is
    // treated as none.
    if ((response != UF_UI_OBJECT_SELECTED && response != UF_UI_OBJECT_SELECTED_BY_NAME) ||
        object == NULL_TAG)
        return NULL_TAG;
    UF_CALL(UF_DISP_set_highlight(object, 0));
    return object;
}

int featLib::selectCurves(const mzComStringC& prompt, ArrayHelper<tag_t>& curves) {
    return SelectByClass(prompt, "Select curves", UF_UI_SEL_SCOPE_ANY_IN_ASSEMBLY, maskForCurves, curves);
}

int featLib::selectEdges(const mzComStringC& prompt, ArrayHelper<tag_t>& edges) {
    return SelectByClass(prompt, "Select edges", UF_UI_SEL_SCOPE_WORK_PART, maskForEdges, edges);
}

tag_t featLib::createDumbCurveSection(int nCurves, const tag_t* curves) {
    return DumbSection(UF_SC_RULE_CURVE_LIST, nCurves, curves);
}

tag_t featLib::createDumbEdgeSection(int n_edges, const tag_t* edges) {
    return DumbSection(UF_SC_RULE_EDGE_LIST, n_edges, edges);
}

bool featLib::pickOneOfTwoChoices(const mzComStringC& prompt, const mzComStringC& option_one,
                                  const mzComStringC& option_two, int& choice) {
    // Zeroed in full, and each text is cut to one byte less than its row, so the copied items stay
    // terminated.
    char items[2][UF_UI_MENU_ITEM_BYTES] = {};
    const std::string texts[2] = {CutUtf8(NxText(option_one), UF_UI_MENU_ITEM_BYTES - 1),
                                  CutUtf8(NxText(option_two), UF_UI_MENU_ITEM_BYTES - 1)};
    for (int i = 0; i < 2; ++i)
        std::memcpy(items[i], texts[i].data(), texts[i].size());
    const int response = uc1603(NxText(prompt).c_str(), choice, items, 2);
    // Two items can only answer the first two item responses; anything else leaves the menu.
    if (response != UF_UI_MENU_FIRST_ITEM && response != UF_UI_MENU_FIRST_ITEM + 1) return false;
    // Maps the menu's response back to the caller's numbering: the first item gives 1, the one
    // after it 2.
    choice = response - UF_UI_MENU_FIRST_ITEM + 1;
    return true;
}

bool featLib::promptForText(const mzComStringC& prompt, char* text, size_t size) {
    if (!text || size == 0) return false;
    if (!LockForDialog()) return false;
    // NX's prompt takes a line of its own size; the default shown is the text's start.
    char line[UF_UI_MAX_STRING_BUFSIZE] = {};
    // strnlen keeps the read inside the caller's buffer even if it holds no terminator.
    const std::string shown = CutUtf8(std::string(text, strnlen(text, size)), UF_UI_MAX_STRING_LEN);
    std::memcpy(line, shown.data(), shown.size());
    // Goes in as the length of the default in bytes.
    int length = static_cast<int>(shown.size());
    const int response = uc1600(NxText(prompt).c_str(), line, &length);
    UF_CALL(UF_UI_unlock_ug_access(UF_UI_FROM_CUSTOM));
    // Plain OK leaves the caller's buffer alone. A default longer than NX's line was shown
    // shortened but is thus kept whole; entered text replaces it.
    if (response == UF_UI_PROMPT_TEXT_ENTERED) {
        // One byte is kept for the terminator; with size 1 the answer becomes empty.
        const std::string answer = CutUtf8(std::string(line, strnlen(line, sizeof line)), size - 1);
        std::memcpy(text, answer.data(), answer.size());
        text[answer.size()] = 0;
    }
    return response == UF_UI_PROMPT_OK || response == UF_UI_PROMPT_TEXT_ENTERED;
}

int featLib::maskAddFacesAndEdges(UF_UI_selection_p_t select, void*) {
    UF_UI_mask_t entries[] = {{UF_solid_type, 0, UF_UI_SEL_FEATURE_ANY_FACE},
                              {UF_solid_type, 0, UF_UI_SEL_FEATURE_ANY_EDGE}};
    // Adds faces and edges to what the dialog already offers, whereas the curve and edge masks
    // below clear the selection first.
    return SetMask(select, UF_UI_SEL_MASK_ENABLE_SPECIFIC, entries, 2);
}

int featLib::maskForCurves(UF_UI_selection_p_t select, void*) {
    // Points are selectable beside the curve types. The count passed below must match the number
    // of entries.
    UF_UI_mask_t entries[] = {{UF_line_type, 0, 0},
                              {UF_circle_type, 0, 0},
                              {UF_conic_type, -1, 0},
                              {kSplineType, 0, 0},
                              {UF_point_type, 0, 0}};
    return SetMask(select, UF_UI_SEL_MASK_CLEAR_AND_ENABLE_SPECIFIC, entries, 5);
}

int featLib::maskForEdges(UF_UI_selection_p_t select, void*) {
    UF_UI_mask_t entries[] = {{UF_solid_type, 0, UF_UI_SEL_FEATURE_ANY_EDGE}};
    // Clearing first leaves edges as the one kind that can be picked, which the edge rule of
    // createDumbEdgeSection relies on.
    return SetMask(select, UF_UI_SEL_MASK_CLEAR_AND_ENABLE_SPECIFIC, entries, 1);
}

// UF_DRAW and UF_DRF: the current drawing, drafting preferences and notes.
#include "platform/nxopen/uf/common.h"
#include "platform/nxopen/uf_drf.h"

using namespace nxopen::uf;

extern "C" {

// Tracks the current drawing of a part, passes its drafting preferences in and out, and creates
// and reads notes. All of this state is kept in PartData and NoteData, reached by Get for reading
// and by M().Edit for changes. The preferences and the current drawing feed UF_DRF_create_note, so
// they have to be set before the note is made. Lists and texts are returned in newly allocated
// memory that the caller releases.
int UF_DRAW_ask_current_drawing(tag_t* drawing) {
    NX_ENTER("UF_DRAW_ask_current_drawing");
    Tag part;
    if (int rc = WorkPart(&part)) return rc;
    if (!drawing) return nxopen::core::kErrBadArgument;
    // The stored tag can outlast its drawing, so it is tested at each query; a drawing no longer
    // alive is reported as NULL_TAG with a return of 0.
    const Tag d = Get(part).As<PartData>().currentDrawing;
    *drawing = M().Alive(d) ? d : NULL_TAG;
    return 0;
}

int UF_DRAW_open_drawing(tag_t drawing) {
    NX_ENTER("UF_DRAW_open_drawing", drawing);
    if (int rc = Check(drawing, kTypeDrawing)) return rc;
    // The change goes to the part that owns the drawing, which need not be the work part, whereas
    // UF_DRAW_ask_current_drawing looks at the work part only.
    M().Edit(Get(drawing).part).As<PartData>().currentDrawing = drawing;
    return 0;
}

int UF_DRAW_ask_drawings(int* count, tag_t** drawings) {
    NX_ENTER("UF_DRAW_ask_drawings");
    Tag part;
    if (int rc = WorkPart(&part)) return rc;
    if (!count || !drawings) return nxopen::core::kErrBadArgument;
    // The list is a snapshot: drawings created later do not appear in the array the caller holds.
    const std::vector<Tag> all = Members(part, kTypeDrawing);
    *count = static_cast<int>(all.size());
    *drawings = nxopen::core::AllocateArray(all);
    return 0;
}

int UF_DRAW_set_display_state(int display_state) {
    NX_ENTER("UF_DRAW_set_display_state", display_state);
    if (display_state != 1 && display_state != 2) return nxopen::core::kErrBadArgument;
    return 0;
}

int UF_DRF_ask_preferences(int mpi[100], double mpr[70], char* radius_value, char* diameter_value) {
    NX_ENTER("UF_DRF_ask_preferences");
    Tag part;
    if (int rc = WorkPart(&part)) return rc;
    if (!mpi || !mpr) return nxopen::core::kErrBadArgument;
    const PartData& p = Get(part).As<PartData>();
    // The constants, not the array sizes in the signature, set how much is written, so the
    // caller's arrays must hold at least that many entries.
    for (int i = 0; i < UF_DRF_INTEGER_PREFS; ++i)
        mpi[i] = p.draftingInts[i];
    for (int i = 0; i < UF_DRF_REAL_PREFS; ++i)
        mpr[i] = p.draftingReals[i];
    if (radius_value) CopyOut("R", radius_value, 27);
    if (diameter_value) CopyOut("D", diameter_value, 27);
    return 0;
}

int UF_DRF_set_preferences(int mpi[100], double mpr[70], const char* radius_value,
                           const char* diameter_value) {
    NX_ENTER("UF_DRF_set_preferences");
    Tag part;
    if (int rc = WorkPart(&part)) return rc;
    if (!mpi || !mpr) return nxopen::core::kErrBadArgument;
    // Both sets are replaced as a whole. To change one entry, a caller first fetches both arrays
    // with UF_DRF_ask_preferences, alters that entry and passes them back.
    PartData& p = M().Edit(part).As<PartData>();
    for (int i = 0; i < UF_DRF_INTEGER_PREFS; ++i)
        p.draftingInts[i] = mpi[i];
    for (int i = 0; i < UF_DRF_REAL_PREFS; ++i)
        p.draftingReals[i] = mpr[i];
    return 0;
}

int UF_DRF_create_note(int num_lines, char* text[], double origin[3], int orientation, tag_t* note) {
    NX_ENTER("UF_DRF_create_note", num_lines, nxopen::core::Span{origin, 3}, orientation);
    Tag part;
    if (int rc = WorkPart(&part)) return rc;
    if (num_lines < 1 || !text || !origin || !note) return nxopen::core::kErrBadArgument;
    // The note is assembled locally and created last, so a null line found halfway, say the third
    // of four, returns an error without leaving a partial note in the part.
    NoteData n;
    for (int i = 0; i < num_lines; ++i) {
        if (!text[i]) return nxopen::core::kErrBadArgument;
        n.lines.push_back(text[i]);
    }
    n.origin = In3(origin);
    const PartData& p = Get(part).As<PartData>();
    n.drawing = p.currentDrawing;
    // Height, width factor and angle are copied from the preferences at creation, so a later
    // UF_DRF_set_preferences does not alter existing notes.
    n.height = p.draftingReals[44];
    n.widthFactor = p.draftingReals[45];
    n.angle = p.draftingReals[3];
    // An alignment from 1 to 9 is kept and another value becomes 0: 5 stays 5, while 12 gives 0.
    n.alignment = p.draftingInts[30] >= 1 && p.draftingInts[30] <= 9 ? p.draftingInts[30] : 0;
    *note = M().Create(kTypeDraftingEntity, kSubNote, part, n, true).tag;
    return 0;
}

int UF_DRF_ask_note_text(tag_t note, int* num_lines, char*** text) {
    NX_ENTER("UF_DRF_ask_note_text", note);
    if (int rc = Check(note, kTypeDraftingEntity)) return rc;
    if (!num_lines || !text) return nxopen::core::kErrBadArgument;
    const NoteData& n = Get(note).As<NoteData>();
    *num_lines = static_cast<int>(n.lines.size());
    *text = static_cast<char**>(nxopen::core::Allocate(n.lines.size() * sizeof(char*)));
    // Each line is its own allocation beside the pointer array, so a note of three lines hands
    // over four blocks. UF_free_string_array with the returned count releases them all; UF_free on
    // the array alone would leave the strings allocated.
    for (size_t i = 0; i < n.lines.size(); ++i)
        (*text)[i] = nxopen::core::AllocateString(n.lines[i]);
    return 0;
}

} // extern "C"

// Drafting: drawing sheets of the work part, the current drawing, drafting preferences and notes.
#pragma once

#include "platform/nxopen/uf.h"

#define UF_DRF_INTEGER_PREFS 100
#define UF_DRF_REAL_PREFS 70

extern "C" {

int UF_DRAW_ask_current_drawing(tag_t* drawing);
int UF_DRAW_open_drawing(tag_t drawing);
int UF_DRAW_ask_drawings(int* count, tag_t** drawings);
// display_state 1 shows the drawing, 2 the model.
int UF_DRAW_set_display_state(int display_state);
// The drafting preferences of the work part: 100 integers and 70 reals.
int UF_DRF_ask_preferences(int mpi[100], double mpr[70], char* radius_value, char* diameter_value);
int UF_DRF_set_preferences(int mpi[100], double mpr[70], const char* radius_value,
                           const char* diameter_value);
// A note of num_lines lines at origin (orientation 0: horizontal).
int UF_DRF_create_note(int num_lines, char* text[], double origin[3], int orientation, tag_t* note);
int UF_DRF_ask_note_text(tag_t note, int* num_lines, char*** text);
}

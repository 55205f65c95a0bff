// Display: suppression of display updates, regeneration, highlight and the part's colour table.
#pragma once

#include "platform/nxopen/uf.h"

#define UF_DISP_SUPPRESS_DISPLAY 0
#define UF_DISP_UNSUPPRESS_DISPLAY 1
#define UF_DISP_rgb_model 0
#define UF_DISP_CCM_EUCLIDEAN_DISTANCE 0
#define UF_DISP_MAX_NAME_SIZE 30

extern "C" {

int UF_DISP_set_display(int display_code);
int UF_DISP_regenerate_display(void);
int UF_DISP_regenerate_view(tag_t view);
int UF_DISP_set_highlight(tag_t object, int highlight);
// The index in the work part's colour table nearest to the colour (Euclidean in RGB 0..1).
int UF_DISP_ask_closest_color(int model, double values[3], int method, int* index);
int UF_DISP_ask_color_count(int* count);
// Name (allocated, UF_free) and RGB values 0..1 of a colour of the work part's table.
int UF_DISP_ask_color(int index, int model, char** name, double values[3]);
int UF_DISP_set_color(int index, int model, const char* name, double values[3]);
}

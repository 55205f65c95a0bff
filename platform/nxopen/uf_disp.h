// Display: suppression of display updates, regeneration, highlight and the part's colour table.
#pragma once

#include "platform/nxopen/uf.h"

#define UF_DISP_SUPPRESS_DISPLAY 0
#define UF_DISP_UNSUPPRESS_DISPLAY 1
#define UF_DISP_rgb_model 0
#define UF_DISP_CCM_EUCLIDEAN_DISTANCE 0
#define UF_DISP_MAX_NAME_SIZE 30
// Image formats of UF_DISP_create_image.
#define UF_DISP_JPEG 1
#define UF_DISP_BMP 6
// Backgrounds of UF_DISP_create_image: the display's own, or white.
#define UF_DISP_ORIGINAL 0
#define UF_DISP_WHITE 1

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
// A picture of the display part (its bodies and those of its loaded components, shaded, from the
// trimetric view, 800 by 600) written to the file as a JPEG or a bitmap. No display part: 1600007;
// another format or background: 1600005; the file not written: 1600010.
int UF_DISP_create_image(const char* file_name, int format, int background);
}

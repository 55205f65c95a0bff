// Views of the work part.
#pragma once

#include "platform/nxopen/uf.h"

extern "C" {

int UF_VIEW_ask_work_view(tag_t* view);
int UF_VIEW_ask_tag_of_view_name(const char* name, tag_t* view);
// Fits the view (NULL_TAG: the work view) to the displayed objects with the fraction.
int UF_VIEW_fit_view(tag_t view, double fraction);
int UF_VIEW_ask_orientation(tag_t view, double matrix[9]);
}

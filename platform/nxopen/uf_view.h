// Views of the work part.
#pragma once

#include "platform/nxopen/uf.h"

extern "C" {

// The work view of the display part (of the work part when nothing is displayed).
int UF_VIEW_ask_work_view(tag_t* view);
int UF_VIEW_ask_tag_of_view_name(const char* name, tag_t* view);
// Fits the view (NULL_TAG: the work view) to the displayed objects with the fraction.
int UF_VIEW_fit_view(tag_t view, double fraction);
int UF_VIEW_ask_orientation(tag_t view, double matrix[9]);
// Fits the named view of the display part ("": the work view) to what it shows; the flag 1 also
// regenerates it. 0 done.
int uc6432(const char* view_name, int flag);
// The orientation of the named view of the display part ("": its work view), rows X, Y and Z of
// the view in absolute coordinates.
int uc6433(const char* view_name, double matrix[9]);
}

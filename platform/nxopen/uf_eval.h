// Evaluators of curves and edges.
#pragma once

#include "platform/nxopen/uf.h"

typedef struct UF_EVAL_s* UF_EVAL_p_t;

typedef struct UF_EVAL_arc_s {
    double radius;
    double center[3];
    // Start and end angles in radians, measured from x_axis towards y_axis.
    double limits[2];
    double x_axis[3];
    double y_axis[3];
} UF_EVAL_arc_t, *UF_EVAL_arc_p_t;

extern "C" {

int UF_EVAL_initialize(tag_t curve, UF_EVAL_p_t* evaluator);
int UF_EVAL_is_arc(UF_EVAL_p_t evaluator, logical* is_arc);
// Ask UF_EVAL_is_arc first: other curves have no arc data.
int UF_EVAL_ask_arc(UF_EVAL_p_t evaluator, UF_EVAL_arc_p_t arc);
// Ends the handle from UF_EVAL_initialize; don't use it afterwards.
int UF_EVAL_free(UF_EVAL_p_t evaluator);
}

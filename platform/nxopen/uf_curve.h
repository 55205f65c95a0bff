// Curves: points, lines and arcs in the work part.
#pragma once

#include "platform/nxopen/uf.h"

typedef struct UF_CURVE_line_s {
    double start_point[3];
    double end_point[3];
} UF_CURVE_line_t, *UF_CURVE_line_p_t;

// An arc in the plane of a matrix object: centre in the matrix's coordinates, angles in radians
// counter-clockwise about the matrix's z axis.
typedef struct UF_CURVE_arc_s {
    tag_t matrix_tag;
    double start_angle;
    double end_angle;
    double arc_center[3];
    double radius;
} UF_CURVE_arc_t, *UF_CURVE_arc_p_t;

// An ellipse (conic type 2) in the plane of a matrix object: centre in the matrix's coordinates,
// semi-axes k1 (along the plane's x axis turned by rotation_angle) and k2, parameters in radians.
typedef struct UF_CURVE_conic_s {
    int conic_type;
    double rotation_angle;
    double start_param;
    double end_param;
    double center[3];
    double k1;
    double k2;
    tag_t matrix_tag;
} UF_CURVE_conic_t, *UF_CURVE_conic_p_t;

extern "C" {

int UF_CURVE_create_point(double point[3], tag_t* point_tag);
int UF_CURVE_ask_point_data(tag_t point, double coords[3]);
int UF_CURVE_create_line(UF_CURVE_line_p_t line, tag_t* line_tag);
int UF_CURVE_ask_line_data(tag_t line, UF_CURVE_line_p_t data);
int UF_CURVE_create_arc(UF_CURVE_arc_p_t arc, tag_t* arc_tag);
// Through three points; create_flag 1 makes an arc from the first to the third point.
int UF_CURVE_create_arc_thru_3pts(int create_flag, double p1[3], double p2[3], double p3[3], tag_t* arc_tag);
// Of an arc or a circular edge: the centre in the coordinates of the arc's matrix object.
int UF_CURVE_ask_arc_data(tag_t arc, UF_CURVE_arc_p_t data);
int UF_CURVE_create_conic(UF_CURVE_conic_p_t conic, tag_t* conic_tag);
int UF_CURVE_ask_conic_data(tag_t conic, UF_CURVE_conic_p_t data);
}

// Matrices and coordinate systems; the work coordinate system; mapping points between them.
#pragma once

#include "platform/nxopen/uf.h"

// Coordinate systems of UF_CSYS_map_point: absolute of the display part, absolute of the work
// part, the display part's WCS.
#define UF_CSYS_ROOT_COORDS 1
#define UF_CSYS_WORK_COORDS 2
#define UF_CSYS_ROOT_WCS_COORDS 3

extern "C" {

int UF_CSYS_create_matrix(const double matrix_values[9], tag_t* matrix);
int UF_CSYS_ask_matrix_values(tag_t matrix, double matrix_values[9]);
int UF_CSYS_create_csys(const double origin[3], tag_t matrix, tag_t* csys);
int UF_CSYS_create_temp_csys(const double origin[3], tag_t matrix, tag_t* csys);
int UF_CSYS_ask_csys_info(tag_t csys, tag_t* matrix, double origin[3]);
int UF_CSYS_ask_wcs(tag_t* wcs);
int UF_CSYS_set_wcs(tag_t csys);
// The matrix of an object: of an arc its plane, of a face its frame, of a csys its axes.
int UF_CSYS_ask_matrix_of_object(tag_t object, tag_t* matrix);
// Maps a point between the absolute coordinates of the display part (1), those of the work part
// (2, seen through the work occurrence) and the display part's WCS (3).
int UF_CSYS_map_point(int input_csys, double input_point[3], int output_csys, double output_point[3]);
// The transformation (12 doubles: the rotation's rows, then the translation) that turns the
// coordinates of a point in the frame from_csys into its coordinates in to_csys; each frame is its
// origin, X axis and Y axis (9 doubles, Z = X x Y). status 0, or 1 when an axis pair spans no frame.
void uf5940(const double from_csys[9], const double to_csys[9], double matrix[12], int* status);
// Applies a transformation of uf5940 to the point in place.
void uf5941(double point[3], const double matrix[12]);
}

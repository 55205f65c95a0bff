// Vector and matrix arithmetic (3×3 matrices by rows, 4×4 row-major).
#pragma once

#include "platform/nxopen/uf.h"

extern "C" {

// A matrix from an x axis and a y axis: normalised, y made orthogonal to x, z = x × y.
int UF_MTX3_initialize(const double x_vec[3], const double y_vec[3], double mtx[9]);
int UF_MTX3_ortho_normalize(double mtx[9]);
void UF_MTX3_multiply(const double a[9], const double b[9], double product[9]);
void UF_MTX3_transpose(const double mtx[9], double transpose[9]);
void UF_MTX3_vec_multiply(const double vec[3], const double mtx[9], double result[3]);
void UF_MTX4_identity(double mtx[16]);
void UF_MTX4_multiply(const double a[16], const double b[16], double product[16]);
void UF_MTX4_vec3_multiply(const double vec[3], const double mtx[16], double result[3]);
void UF_VEC3_add(const double a[3], const double b[3], double sum[3]);
void UF_VEC3_sub(const double a[3], const double b[3], double difference[3]);
void UF_VEC3_cross(const double a[3], const double b[3], double cross[3]);
void UF_VEC3_dot(const double a[3], const double b[3], double* dot);
void UF_VEC3_unitize(const double vec[3], double tolerance, double* magnitude, double unit[3]);
void UF_VEC3_midpt(const double a[3], const double b[3], double mid[3]);
void UF_VEC3_distance(const double a[3], const double b[3], double* distance);
// Signed distance of the point from the plane through plane_point with the normal.
int UF_VEC3_distance_to_plane(const double point[3], const double plane_point[3],
                              const double plane_normal[3], double tolerance, double* distance);
}

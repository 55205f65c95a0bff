// The maths of the texture-transform pages: a layer's stored matrix (the inverse of the transform
// the user edits) split into scales, offsets and angles and built again from them, the rule that
// switches a layer off, and the steps of the mouse drags over the move, scale and rotate areas.
#pragma once

#include "engine/scene/records/material_record.h"
#include "platform/d3d9/d3d9types.h"

namespace matselector {

// What the texture, bump-map and reflection-map transform page edits: the transform
// M = scaling (scaleU, scaleV, 1) x rotation about Z x translation (offsetU, offsetV, 0) on row
// vectors, whose inverse is the layer's matrix. Angles in radians.
struct TextureTransformValues {
    float scaleU = 1.0f;
    float scaleV = 1.0f;
    float offsetU = 0.0f;
    float offsetV = 0.0f;
    float rotation = 0.0f;
};

// The object-texture transform: M = scaling (scaleU, scaleV, sqrt(scaleU^2 + scaleV^2)) x rotation
// about X by angle2 x rotation about Z by angle1 x translation (offsets).
struct ObjectTransformValues {
    float scaleU = 1.0f;
    float scaleV = 1.0f;
    float offset[3] = {0.0f, 0.0f, 0.0f};
    float angle1 = 0.0f;
    float angle2 = 0.0f;
};

// The inverse of a 4 x 4 matrix, computed in double precision; false (out untouched) when the
// matrix is singular.
bool InvertTextureMatrix(const D3DMATRIX& in, D3DMATRIX* out);
D3DMATRIX IdentityTextureMatrix();
bool IsIdentityTextureMatrix(const D3DMATRIX& m);

// Splits a layer matrix. A singular matrix, which no transform of these pages gives, splits into
// the plain transform (unit scales, no offset, no rotation).
TextureTransformValues DecomposeTextureMatrix(const D3DMATRIX& layerMatrix);
ObjectTransformValues DecomposeObjectTextureMatrix(const D3DMATRIX& layerMatrix);

// The layer matrix of the values: the inverse of M, exactly the identity for the plain transform.
// False (out untouched) when M is singular, as with a scale of 0: the layer keeps its matrix.
bool ComposeTextureMatrix(const TextureTransformValues& values, D3DMATRIX* layerMatrix);
bool ComposeObjectTextureMatrix(const ObjectTransformValues& values, D3DMATRIX* layerMatrix);

// A layer is needed (its layer-on flag set) unless its effect is off (neither the page's switch
// nor the layer's own), its matrix is the identity and both address modes are wrap (1).
bool TextureLayerNeeded(bool effectOn, const TextureLayer& layer);

// Cuts a value to the given number of decimals towards zero. The value is taken as the decimal
// number it is meant to be, so 0.29 stays 0.29 although the float lies just below it.
float TruncateDecimals(float value, int decimals);

// --- Drag steps; dx and dy are the mouse movement in pixels (y grows downwards).
// Move: offset U follows dx / 100, offset V against dy / 100, each cut to 4 decimals.
void DragMove(float* offsetU, float* offsetV, int dx, int dy);
// Scale: with keep-aspect scale U grows by (dx + dy) / 50 and scale V keeps its ratio to it (1 when
// scale U is 0); without it each follows its own axis by a hundredth per pixel. Cut to 3 decimals.
void DragScale(float* scaleU, float* scaleV, int dx, int dy, bool keepAspect);
// Rotate (texture transform): further than 10 pixels from the drag start, the rotation points at
// the mouse, cut to a tenth of a degree. False (nothing changed) within those 10 pixels.
bool DragRotate(float* rotation, int dx, int dy);
// Rotate (object-texture transform): further than 10 pixels from the last position, angle 1 turns
// by a quarter degree per pixel of dx and angle 2 by one per pixel of dy. False within them.
bool DragRotateObject(float* angle1, float* angle2, int dx, int dy);

} // namespace matselector

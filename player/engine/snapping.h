// Snapping and collision geometry of the viewer control: the snap transforms that bring a dragged
// object's box corners, edges, faces and magnets onto those of target objects (their boxes, snap
// areas and magnets), the snap areas built from an object's planar parts, and the distance an
// object can travel along a direction before it touches another. World space throughout; D3DX
// matrices in row-vector convention (the translation is the fourth row).
#pragma once

#include "engine/scene/qorn_vector.h"
#include "engine/scene/records/point_records.h"
#include "platform/d3dx9/d3dx9math.h"
#include "platform/win32/base.h"

#include <cstdint>

class Object_;

// A magnet of a model: its point record. Besides the point and the three directions (main,
// secondary, line) with their presence flags, `flag` is the overlap-check byte, `typeCode` the
// polarity (read as signed: 0 neutral, 1 and 2 attract each other) and `indices` the type codes
// under which it pairs with others.
using MagnetRecord = PointRecord;

// What a snap test looks for and how far it may go; the control owns it.
struct SnapParameters {
    BYTE SnapOnPoints = 0;          // corner-to-point candidates
    BYTE SnapOnEdges = 0;           // point-to-edge candidates
    BYTE SnapOnAreas = 1;           // keep the face and area candidates
    BYTE SnapOnMagnets = 0;         // magnet candidates
    BYTE turnBackToWall = 1;        // turn the object's back (+y) towards a nearby upright area
    float MaxRotAngle = 1.5707964f; // radians: the largest rotation a geometric snap may add
    float MaxSnapDist = 0.5f;       // world units, inclusive
    float MaxBBVolIntersect = 1.0f; // share of the moved box that may overlap a target box
    int32_t ghostMode = 0;          // display only
    float ghostTransparency = 0.3f;
    BYTE snapExactObjects = 0; // chooses the caller's entry point
    BYTE snapBBoxes = 1;       // whether the caller passes the moving box
};

// Overlap filtering happens only below this share.
constexpr float kSnapOverlapFilterLimit = 0.99f;
// What GetObjectDistanceAlongRay answers when nothing lies ahead.
constexpr float kNoObstacleDistance = 1e20f;
// Hits closer than this behind the moving object's surface count as touching.
constexpr float kTouchingDistance = 0.01f;
// The logical part type whose planar parts the control turns into snap areas.
constexpr uint32_t kSnapAreaPartType = 0x3000;

// The snap transforms of a moving object (model box boxMin..boxMax and magnets, placed by matrix)
// against the targets, best (lowest score) first: each result is a matrix to multiply onto the
// moving object's world matrix and the target it snaps to. The matrix vector is cleared first,
// the object vector is not; targets are not reference-counted and null targets are skipped.
// Either box corner may be null (then no box or area candidates). With transformMagnets the
// magnets are in model space and are carried by matrix. movingObject (optional) is needed for the
// overlap filter only. E_INVALIDARG without box pair and magnets, without matrix or parameters,
// or with a target count but no targets; S_OK with nothing when no kind of snapping is on or there
// are no targets.
HRESULT ObjectSnapTest(const D3DXVECTOR3* boxMin, const D3DXVECTOR3* boxMax, const D3DXMATRIX* matrix,
                       UINT magnetCount, const MagnetRecord* magnets, BOOL transformMagnets,
                       Object_* const* targets, UINT targetCount, const SnapParameters* parameters,
                       Object_* movingObject, IqornVector<D3DXMATRIX>* matrices,
                       IqornVector<Object_*>* objects);
// ObjectSnapTest for an engine object: its model box, world matrix and model magnets.
// E_INVALIDARG for a null object.
HRESULT ObjectSnapTestForObject(Object_* object, Object_* const* targets, UINT targetCount,
                                const SnapParameters* parameters, IqornVector<D3DXMATRIX>* matrices,
                                IqornVector<Object_*>* objects);
// Replaces the object's snap areas (its named entries with their placements) by one rectangle per
// planar part of the logical type partType, in part order. An object without a model or without
// device data keeps its areas. E_INVALIDARG for a null object.
HRESULT ObjectBuildSnapAreas(Object_* object, uint32_t partType);
// How far the object can travel along direction (need not be normalised) before it touches one of
// the others: kNoObstacleDistance when nothing lies ahead, 0 when one already touches it.
// E_INVALIDARG for a null pointer or a count of 0.
HRESULT GetObjectDistanceAlongRay(Object_* object, Object_* const* others, UINT count,
                                  const D3DXVECTOR3* direction, float* distance);

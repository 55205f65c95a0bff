// Object bodies (the "WQ51" object block of the "wq5!" container), read into their compact
// records and turned into a polygon geometry block.
//
// Block header (40 bytes): "WQ51", u32 total length, u32 version 1, u32 preview offset, u32
// preview size, u32 object data offset, u32 object data size, u32 record section offset, u32
// record section size, u32 0. Object data: a 50-byte head (bounding box, model value, u16 object
// flags, u32 vertex and face totals, u16 name length, u16 texture-name list length, u16 counts of
// points, materials, texture names and parts), then the name, the texture-name list, points (15
// bytes), materials (20 bytes), part records (47 bytes coded, 51 bytes instance) and the geometry
// streams of the coded parts. Record section: u32 type, u32 size, payload, up to a record of type
// 0 and size 0.
//
// Geometry stream of a part: records of a u16 control word and the fields its bits announce, in
// this order: i16 deltas of the quantised x, y, z (0x2, 0x4, 0x8) and u, v (0x10, 0x20) of a new
// vertex; u16 material (0x40); back-references of the three corners (0x400, 0x800, 0x1000; u16
// with 0x200, else u8; omitted 0, 1, 2). 0x80: the record closes no face. 0x100: the corners run
// first, second, third; clear: first, third, second. A back-reference r names the vertex brought
// r places before the most recent one. Quantised values accumulate modulo 65536 from zeros; a
// value is minimum + q x extent / 32767 on the part's box (u, v on its texture range). A vertex
// without u and v fields keeps the previous vertex's quantised u and v.
#pragma once

#include "platform/win32/base.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct PolygonGeometry;

// An object body embedded in a geometry block begins with these 16 bytes, then "WQ51".
inline constexpr BYTE kEmbeddedObjectBodyTag[16] = {0x0A, 0xD4, 0x00, 0x08, 0x9B, 0x27, 0xD3, 0x11,
                                                    0x88, 0x28, 0x00, 0x60, 0x08, 0x57, 0xF4, 0x5C};
inline constexpr BYTE kObjectBodyMagic[4] = {'W', 'Q', '5', '1'};
constexpr uint32_t kObjectBodyVersion = 1;
constexpr size_t kObjectBodyHeaderSize = 40;
constexpr size_t kObjectDataHeadSize = 50;
constexpr size_t kObjectPointRecordSize = 15;
constexpr size_t kObjectMaterialRecordSize = 20;
constexpr size_t kObjectCodedPartSize = 47;
constexpr size_t kObjectInstancePartSize = 51;
constexpr float kObjectQuantisationSteps = 32767.0f;
// Ceilings of the geometry one body may expand to (instances copy earlier parts).
constexpr uint32_t kObjectBodyMaxVertices = 1u << 23;
constexpr uint32_t kObjectBodyMaxFaces = 1u << 23;

// Control word bits.
constexpr uint16_t kStreamDeltaX = 0x0002;
constexpr uint16_t kStreamDeltaY = 0x0004;
constexpr uint16_t kStreamDeltaZ = 0x0008;
constexpr uint16_t kStreamDeltaU = 0x0010;
constexpr uint16_t kStreamDeltaV = 0x0020;
constexpr uint16_t kStreamMaterial = 0x0040;
constexpr uint16_t kStreamNoFace = 0x0080;
constexpr uint16_t kStreamStraightOrder = 0x0100;
constexpr uint16_t kStreamWideReferences = 0x0200;
constexpr uint16_t kStreamReference0 = 0x0400;
constexpr uint16_t kStreamReference1 = 0x0800;
constexpr uint16_t kStreamReference2 = 0x1000;
constexpr uint16_t kStreamNewVertex =
    kStreamDeltaX | kStreamDeltaY | kStreamDeltaZ | kStreamDeltaU | kStreamDeltaV;

// Object flag: the record section holds a key-frame animation.
constexpr uint16_t kObjectFlagAnimation = 0x20;

struct ObjectBodyPoint {
    BYTE colour[3] = {};
    float position[3] = {};
};

struct ObjectBodyMaterial {
    BYTE colour[3] = {};
    BYTE specular[3] = {};
    uint16_t opacity = 0;      // 16 fraction bits
    uint16_t ambientRatio = 0; // 8 fraction bits, as the others
    uint16_t diffuseFactor = 0;
    uint16_t specularFactor = 0;
    uint16_t shininess = 0; // the square root of the power
    uint16_t textureIndex = 0xFFFF;
    BYTE flags = 0; // bits 0 to 5
};

struct ObjectBodyFace {
    uint32_t corners[3] = {}; // into the object's vertices
    uint16_t material = 0;
};

struct ObjectBodyObject {
    std::vector<std::array<float, 5>> vertices; // x, y, z, u, v
    std::vector<ObjectBodyFace> faces;
};

struct ObjectBodyRecord {
    uint32_t type = 0;
    const BYTE* data = nullptr; // into the body's bytes
    uint32_t size = 0;
};

struct ObjectBody {
    float box[6] = {};
    float modelValue = 0;
    uint16_t objectFlags = 0;
    std::string name;
    std::vector<std::string> textureNames;
    std::vector<ObjectBodyPoint> points;
    std::vector<ObjectBodyMaterial> materials;
    std::vector<ObjectBodyObject> objects;
    std::vector<ObjectBodyRecord> records; // without the end record
};

// Reads a body of size bytes: every offset, count and stream is checked against the body, and a
// back-reference must name a vertex already brought. An instance copies an earlier part.
bool ReadObjectBody(const BYTE* data, size_t size, ObjectBody* body);

// Reads the first size bytes of a body whose object data may not have arrived in full: the head,
// points, materials and part records must be there; the parts end with the last whole record of
// the geometry streams, and parts not reached are left out. The records are not read. A whole
// object data reads as ReadObjectBody reads it.
bool ReadObjectBodyPrefix(const BYTE* data, size_t size, ObjectBody* body);

// The geometry block of a body: points as section-0 records, materials, texture names, one
// object per part, vertices and faces (corner indices offset by the object's first vertex) with
// their neighbours and flags.
void ObjectBodyToGeometry(const ObjectBody& body, PolygonGeometry* geometry);
// The same without vertices and faces (points, materials, texture names and the objects' counts):
// for builds that take the geometry straight from the body (BuildObjectBodyMesh).
void ObjectBodyHeadToGeometry(const ObjectBody& body, PolygonGeometry* geometry);

// Little-endian field access for the light and background records: the scene records' cursor and
// writer with the Direct3D values (vectors, colours, lights) these records hold.
#pragma once

#include "engine/scene/records/blob_cursor.h"
#include "platform/d3d9/d3d9types.h"

namespace scene_records {

// The scene records' reader with the Direct3D values the records hold.
class RecordReader : public records::BlobCursor {
public:
    RecordReader(const BYTE* data, size_t size) : BlobCursor(data, size) {}

    D3DVECTOR Vector() {
        D3DVECTOR v;
        v.x = F32();
        v.y = F32();
        v.z = F32();
        return v;
    }
    D3DCOLORVALUE Color() {
        D3DCOLORVALUE c;
        c.r = F32();
        c.g = F32();
        c.b = F32();
        c.a = F32();
        return c;
    }
    D3DLIGHT9 Light() {
        D3DLIGHT9 l;
        // A type with the top bit set is no light type and lies outside the enumeration's values.
        const uint32_t type = U32();
        l.Type = static_cast<D3DLIGHTTYPE>(type > 0x7FFFFFFFu ? 0u : type);
        l.Diffuse = Color();
        l.Specular = Color();
        l.Ambient = Color();
        l.Position = Vector();
        l.Direction = Vector();
        l.Range = F32();
        l.Falloff = F32();
        l.Attenuation0 = F32();
        l.Attenuation1 = F32();
        l.Attenuation2 = F32();
        l.Theta = F32();
        l.Phi = F32();
        return l;
    }
};

// Writes fields in order into a buffer the caller made large enough.
class RecordWriter : public records::BlobWriter {
public:
    explicit RecordWriter(BYTE* out) : BlobWriter(out) {}

    void Vector(const D3DVECTOR& v) {
        F32(v.x);
        F32(v.y);
        F32(v.z);
    }
    void Color(const D3DCOLORVALUE& c) {
        F32(c.r);
        F32(c.g);
        F32(c.b);
        F32(c.a);
    }
    void Light(const D3DLIGHT9& l) {
        U32(static_cast<uint32_t>(l.Type));
        Color(l.Diffuse);
        Color(l.Specular);
        Color(l.Ambient);
        Vector(l.Position);
        Vector(l.Direction);
        F32(l.Range);
        F32(l.Falloff);
        F32(l.Attenuation0);
        F32(l.Attenuation1);
        F32(l.Attenuation2);
        F32(l.Theta);
        F32(l.Phi);
    }
};

} // namespace scene_records

// Model data records and the model and part settings and queries of the flat interface.
#include "engine/render/all_globals.h"
#include "engine/render/material_merge.h"
#include "engine/render/model_geometry.h"
#include "platform/base/entry_guard.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

// ---------------------------------------------------------------------------------------------
// Data records

void Model_::ApplyDataRecord(const ModelDataRecord& record) {
    // Point and part type records are unpacked into pointRecords and parts and leave no entry in
    // dataRecords. Types not named in this switch are kept there as raw bytes.
    switch (record.type) {
    case kDataRecordIgnoredA:
    case kDataRecordIgnoredB:
    case kDataRecordIgnoredC:
        return;
    case kDataRecordPoints:
    case kDataRecordPointsB:
        // Points of a turned model are stored unturned; records that were read before a damaged
        // part of the blob are turned as well.
        ReadPointRecords(record.data, record.size);
        // Half a turn about z negates x and y: a point at (2, 3, 5) ends up at (-2, -3, 5) apart
        // from rounding, and its valid directions turn with it.
        if (Turned() && !pointRecords.empty()) {
            D3DXMATRIX turn;
            D3DXMatrixRotationZ(&turn, D3DX_PI);
            for (size_t i = 0; i < pointRecords.size(); ++i)
                TransformPointList(&pointRecords[i], 1, &turn);
        }
        return;
    case kDataRecordPartTypes:
        // The data is a run of 8-byte pairs, a part index and its type word, so 24 bytes set three
        // parts. Any other size drops the whole record before a part is touched.
        if (!record.data || record.size % 8 != 0) return;
        for (DWORD at = 0; at < record.size; at += 8) {
            uint32_t pair[2];
            std::memcpy(pair, record.data + at, sizeof pair);
            // The result is not looked at: an index that names no part skips this pair, and the
            // pairs after it still apply.
            SetPartType(static_cast<int32_t>(pair[0]), pair[1], TRUE);
        }
        return;
    default:
        break;
    }
    // Other records are kept, at most one per type.
    auto it = std::find_if(dataRecords.begin(), dataRecords.end(),
                           [&](const ModelDataRecord& kept) { return kept.type == record.type; });
    // An empty record removes the kept record of its type, and does nothing when there is none.
    const bool empty = !record.data || record.size == 0;
    if (it != dataRecords.end()) {
        delete[] it->data;
        if (empty) {
            dataRecords.erase(it);
            return;
        }
    } else {
        if (empty) return;
        dataRecords.push_back({record.type, nullptr, 0});
        it = dataRecords.end() - 1;
    }
    it->data = new BYTE[record.size];
    std::memcpy(it->data, record.data, record.size);
    it->size = record.size;
}

// ---------------------------------------------------------------------------------------------
// Bounds, light sources, statistics

void Model_::GetBoundingBox(D3DXVECTOR3* minimum, D3DXVECTOR3* maximum) const {
    if (minimum) *minimum = restMin;
    if (maximum) *maximum = restMax;
}

// The count is written even when copy is null, so a caller can ask for the number alone. Otherwise
// copy receives an array from new[] that the caller must delete[], or null when there are no
// points. The half turn is made on the copy, not on the kept points.
void Model_::GetLightSources(UINT* count, ModelPoint** copy) const {
    if (count) *count = static_cast<UINT>(points.size());
    if (!copy) return;
    *copy = nullptr;
    if (points.empty()) return;
    *copy = new ModelPoint[points.size()];
    for (size_t i = 0; i < points.size(); ++i) {
        (*copy)[i] = points[i];
        if (Turned()) {
            (*copy)[i].position[0] = -points[i].position[0];
            (*copy)[i].position[1] = -points[i].position[1];
        }
    }
}

HRESULT Model_::GetStatistics(ModelStatistics* record, D3DXMATRIX* matrix) const {
    const DeviceSpecificModelData_* data = MainData();
    if (!data) return E_FAIL;
    if (record) {
        *record = ModelStatistics{};
        record->boxMin = restMin;
        record->boxMax = restMax;
        record->sectionCount = static_cast<uint32_t>(data->meshes.size());
        record->partCount = static_cast<uint32_t>(parts.size());
        std::copy(modelFlags, modelFlags + 3, record->flags);
        record->settings[0] = static_cast<uint32_t>(setting);
        record->settings[1] = modelByte;
        // Without level-of-detail meshes every sum is the plain count.
        for (const QPXMesh_* section : data->meshes) {
            if (!section || !section->mesh) continue;
            const uint32_t vertices = section->mesh->GetNumVertices();
            const uint32_t faces = section->mesh->GetNumFaces();
            record->vertexCount += vertices;
            record->faceCount += faces;
            record->vertexSums[0] += vertices;
            record->vertexSums[1] += vertices;
            for (uint32_t& sum : record->faceSums)
                sum += faces;
        }
    }
    if (matrix) {
        // Into the cube from -1 to 1.
        const D3DXVECTOR3 extent = restMax - restMin;
        // The largest extent sets one scale for all three axes, which keeps the proportions. An
        // extent of (4, 2, 1) gives half = 2 and s = 0.5, so the box becomes 2 by 1 by 0.5.
        const float half = 0.5f * std::max({extent.x, extent.y, extent.z});
        D3DXMATRIX move, scaling;
        D3DXMatrixTranslation(&move, -center.x, -center.y, -center.z);
        // A box without extent keeps scale 1 instead of dividing by zero. In the product below the
        // move acts first, since D3DX matrices apply to row vectors from left to right.
        const float s = half > 0.0f ? 1.0f / half : 1.0f;
        D3DXMatrixScaling(&scaling, s, s, s);
        *matrix = move * scaling;
    }
    return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Point records

void Model_::SetPointRecords(const PointRecord* records, UINT count) {
    pointRecords.Clear();
    for (UINT i = 0; i < count && records; ++i)
        pointRecords.Append(records[i]);
}

bool Model_::ReadPointRecords(const BYTE* blob, size_t size) {
    return ReadPointRecordBlob(blob, size, pointRecords);
}

// Records and blob are two independent answers, and each needs both of its pointers. The caller
// owns what comes back: arrays from new[], and for the records also the index storage of each
// copy, which FreePointRecordIndices releases.
void Model_::GetPointRecords(PointRecord** records, UINT* count, BYTE** blob, DWORD* size) const {
    if (records) *records = nullptr;
    if (count) *count = 0;
    if (blob) *blob = nullptr;
    if (size) *size = 0;
    if (pointRecords.empty()) return;
    // Nothing is handed out before everything is made, so that running out of memory leaves the
    // outputs empty and frees what was copied.
    std::unique_ptr<PointRecord[]> copies;
    size_t copied = 0;
    // Declared after copies, so that while an exception unwinds it runs before the array itself is
    // deleted.
    const platform::UndoOnThrow freeCopies([&] {
        for (size_t i = 0; i < copied; ++i)
            FreePointRecordIndices(copies[i]);
    });
    if (records && count) {
        copies.reset(new PointRecord[pointRecords.size()]);
        // The counter goes up only after a record is finished: when the third copy throws, it is 2
        // and the guard frees just those two.
        for (; copied < pointRecords.size(); ++copied)
            copies[copied] = CopyPointRecord(pointRecords[copied]);
    }
    std::unique_ptr<BYTE[]> bytesOut;
    std::vector<BYTE> bytes;
    if (blob && size && WritePointRecordBlob(pointRecords.records().data(), pointRecords.size(), bytes)) {
        bytesOut.reset(new BYTE[bytes.size()]);
        std::memcpy(bytesOut.get(), bytes.data(), bytes.size());
    }
    if (copies) {
        *records = copies.release();
        *count = static_cast<UINT>(copied);
    }
    if (bytesOut) {
        *blob = bytesOut.release();
        *size = static_cast<DWORD>(bytes.size());
    }
}

// Points take the matrix itself, directions the transpose of its inverse, which keeps them
// perpendicular to a surface under uneven scaling. With x doubled, the direction (1, 1, 0) becomes
// (0.5, 1, 0) and the surface line (1, -1, 0) becomes (2, -1, 0); their dot product stays 0.
// Directions are not brought back to unit length.
HRESULT TransformPointList(PointRecord* records, UINT count, const D3DXMATRIX* matrix) {
    if (!records || !matrix) return E_INVALIDARG;
    D3DXMATRIX inverse, normalMatrix;
    // For a matrix that has no inverse the directions stay as they are, while the points are still
    // transformed.
    if (!D3DXMatrixInverse(&inverse, nullptr, matrix)) D3DXMatrixIdentity(&inverse);
    D3DXMatrixTranspose(&normalMatrix, &inverse);
    for (UINT i = 0; i < count; ++i) {
        PointRecord& r = records[i];
        D3DXVECTOR3 p(r.point[0], r.point[1], r.point[2]);
        D3DXVec3TransformCoord(&p, &p, matrix);
        std::memcpy(r.point, &p, sizeof r.point);
        for (int d = 0; d < kPointRecordDirections; ++d) {
            if (!r.directionValid[d]) continue;
            D3DXVECTOR3 n(r.directions[d][0], r.directions[d][1], r.directions[d][2]);
            D3DXVec3TransformNormal(&n, &n, &normalMatrix);
            std::memcpy(r.directions[d], &n, sizeof r.directions[d]);
        }
    }
    return S_OK;
}

// ---------------------------------------------------------------------------------------------
// Material references, names, materials

int32_t Model_::VisitPartReferences(void* context, PartReferenceVisitor visitor) const {
    if (visitor)
        for (const ModelPartEntry& part : parts)
            visitor(context, part.groupWords[0], part.groupWords[1]);
    return PartCount();
}

bool Model_::SetPartReferences(int32_t partCount, const int32_t* values, size_t valueCount) {
    // The array must fit the model exactly, two values per part, or nothing is written. Part 3
    // takes values[6] and values[7].
    if (partCount != PartCount() || !values || valueCount != 2 * parts.size()) return false;
    for (size_t i = 0; i < parts.size(); ++i) {
        parts[i].groupWords[0] = values[2 * i];
        parts[i].groupWords[1] = values[2 * i + 1];
    }
    return true;
}

Material_* Model_::GetPartMaterial(int32_t part) const {
    if (part < 0 || part >= PartCount()) return nullptr;
    Material_* m = parts[part].material;
    // The reference added here belongs to the caller, who must release it.
    if (m) m->AddRef();
    return m;
}

HRESULT Model_::SetName(const char* text) {
    name = text ? text : "";
    return S_OK;
}

HRESULT Model_::ApplyPartMaterialRecords(Material_* const* records, UINT count) {
    const size_t n = std::min<size_t>(count, parts.size());
    for (size_t i = 0; i < n && records; ++i) {
        // The merge works on a clone, so that other holders of the old material do not see the
        // change. Cloning comes before the release because the part may hold the last reference.
        Material_* copy = parts[i].material ? parts[i].material->Clone() : nullptr;
        ReleaseHeldPart(parts[i].material);
        parts[i].material = copy;
        MergeReplacementMaterial(&parts[i].material, records[i]);
    }
    return S_OK;
}

void Model_::SetTextEntries(const std::vector<ModelTextEntry>& entries) {
    textEntries = entries;
}

// The :: picks the free function; without it the lookup would stop at this member, which takes no
// model argument.
void Model_::AttachPartRecords(KeyFrameAnimation_* animation, BYTE byId) {
    ::AttachPartRecords(this, animation, byId);
}

// ---------------------------------------------------------------------------------------------
// Part types and settings

namespace {

// A part is planar while every triangle's normal stays within about 18 degrees of the first one's.
constexpr float kPlanarDot = 0.95f;

// Gives a unit vector in the xy plane at right angles to n: (0.6, 0, 0.8) leads to (0, 0.6, 0) and
// then (0, 1, 0). For a vertical n that formula would give a zero vector, so the x axis is used.
D3DXVECTOR3 Tangent(const D3DXVECTOR3& n) {
    if (n.x == 0.0f && n.y == 0.0f) return {1.0f, 0.0f, 0.0f};
    D3DXVECTOR3 t(-n.y, n.x, 0.0f);
    D3DXVec3Normalize(&t, &t);
    return t;
}

} // namespace

HRESULT Model_::SetPartType(int32_t index, uint32_t typeWord, BOOL takePlane) {
    if (index < 0 || index >= PartCount()) return E_FAIL;
    ModelPartEntry& part = parts[index];
    const QPXMesh_* section = Section(part.meshIndex);
    if (!section || !section->mesh) return E_FAIL;
    part.typeWord = typeWord;
    LockedMeshBuffers locked;
    if (!LockMeshBuffers(section, &locked, false, true, true)) return E_FAIL;
    const DWORD faces = section->mesh->GetNumFaces();
    const DWORD vertexCount = section->mesh->GetNumVertices();
    bool planar = true;
    bool haveFirst = false;
    D3DXVECTOR3 firstNormal(0, 0, 0), bestNormal(0, 0, 0), bestCorner(0, 0, 0);
    float bestLength = -1.0f;
    // The end is added up in 64 bits, so a large first triangle plus count cannot wrap round, and
    // it is capped at the mesh's face count.
    for (uint64_t t = part.firstTriangle;
         t < std::min<uint64_t>(faces, uint64_t{part.firstTriangle} + part.triangleCount); ++t) {
        D3DXVECTOR3 c[3];
        bool inside = true;
        for (int k = 0; k < 3; ++k) {
            const uint16_t i = locked.indices[3 * t + k];
            inside = inside && i < vertexCount;
            if (inside)
                std::memcpy(&c[k], locked.vertices + static_cast<size_t>(i) * section->vertexSize,
                            sizeof c[k]);
        }
        if (!inside) continue;
        const D3DXVECTOR3 e1 = c[1] - c[0], e2 = c[2] - c[0];
        D3DXVECTOR3 n;
        D3DXVec3Cross(&n, &e1, &e2);
        // The squared length of the cross product grows with the triangle's area, so it ranks
        // triangles by size. It must be taken before the normal is brought to unit length. As
        // bestLength starts at -1, the first readable triangle is accepted.
        const float length = D3DXVec3LengthSq(&n);
        D3DXVec3Normalize(&n, &n);
        if (length > bestLength) {
            bestLength = length;
            bestNormal = n;
            bestCorner = c[0];
        }
        // Planarity is judged against the first readable triangle, although the plane comes from
        // the largest one. A normal 10 degrees off passes (0.985), one 25 degrees off fails
        // (0.906).
        if (!haveFirst) {
            firstNormal = n;
            haveFirst = true;
        } else if (D3DXVec3Dot(&n, &firstNormal) < kPlanarDot) {
            planar = false;
        }
    }
    UnlockMeshBuffers(&locked);
    D3DXPlaneFromPointNormal(&part.cullingPlane, &bestCorner, &bestNormal);
    // The plane is stored either way, and this flag tells whether it stands for the whole part. It
    // is 0 when no triangle could be read.
    part.hasCullingPlane = planar && haveFirst ? 1 : 0;
    if (takePlane) {
        part.hasMirrorPlane = 1;
        part.mirrorPlane = part.cullingPlane;
    }
    return S_OK;
}

HRESULT Model_::SetPartSettings(int32_t index, uint32_t typeWord, const PartSettings* settings) {
    if (index < 0 || index >= PartCount()) return E_FAIL;
    ModelPartEntry& part = parts[index];
    part.typeWord = typeWord;
    if (settings) {
        part.hasCullingPlane = settings->planar;
        part.cullingPlane = settings->partPlane;
        // The normal and the direction derived from it change only for a planar part; otherwise
        // their former values stay. The plane is kept as given, while the normal is brought to
        // unit length.
        if (settings->planar) {
            D3DXVECTOR3 n(settings->partPlane.a, settings->partPlane.b, settings->partPlane.c);
            D3DXVec3Normalize(&n, &n);
            part.planarNormal = n;
            part.principalDirection = Tangent(n);
        }
        part.mirrorPlane = settings->lightBufferPlane;
        part.hasMirrorPlane = settings->lightBuffer;
    }
    return S_OK;
}

HRESULT Model_::GetPartSettings(int32_t index, uint32_t* typeWord, PartSettings* settings) const {
    if (index < 0 || index >= PartCount()) return E_FAIL;
    const ModelPartEntry& part = parts[index];
    if (typeWord) *typeWord = part.typeWord;
    // The braces fill PartSettings in the order its fields are declared, so that order and this
    // line must change together.
    if (settings)
        *settings = {part.cullingPlane, part.mirrorPlane, part.hasCullingPlane, part.hasMirrorPlane};
    return S_OK;
}

// ---------------------------------------------------------------------------------------------
// The model kind's default file loader

HRESULT RegisterDefaultLoaderKind2(const char* folder, BOOL recurse) {
    AllGlobals_* engine = CurrentEngine();
    if (!engine) return E_FAIL;
    DefaultLoaderSlot* slot = engine->DefaultLoader(kLoaderKindModel);
    // When the loader is already registered the call succeeds without applying folder or recurse:
    // the settings of the first registration stay.
    if (engine->loaders.IsRegistered(slot->loader)) return S_OK;
    const HRESULT hr = engine->RegisterDefaultLoader(kLoaderKindModel);
    if (FAILED(hr)) return hr;
    const OwnedName upper = CopyUpperName(folder);
    slot->record.searchPaths = upper ? upper.get() : "";
    slot->record.recurse = recurse;
    return S_OK;
}

HRESULT UnregisterDefaultLoaderKind2() {
    AllGlobals_* engine = CurrentEngine();
    if (!engine) return E_FAIL;
    engine->UnregisterDefaultLoader(kLoaderKindModel);
    return S_OK;
}

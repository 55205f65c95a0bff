// Texture-space model tiling: placements of a tiling model, one per texture cell of a part.
#include "engine/render/model_tiling.h"

#include "engine/render/all_globals.h"
#include "engine/render/model_geometry.h"
#include "engine/scene/material.h"
#include "engine/scene/model.h"
#include "engine/scene/texture_effects.h"
#include "platform/win32/time.h"

#include <cmath>
#include <cstring>

namespace {

constexpr float kMinimumTextureExtent = 0.001f;

struct Normalising {
    D3DXMATRIX m;
};

// Only the three position floats are rewritten; the normal behind them stays as it is. The context
// must point to a Normalising, because the cast cannot check it.
void NormaliseVertex(void* context, float* positionAndNormal, float*) {
    const auto* n = static_cast<const Normalising*>(context);
    D3DXVECTOR3 p(positionAndNormal[0], positionAndNormal[1], positionAndNormal[2]);
    D3DXVec3TransformCoord(&p, &p, &n->m);
    positionAndNormal[0] = p.x;
    positionAndNormal[1] = p.y;
    positionAndNormal[2] = p.z;
}

D3DXVECTOR2 Mapped(const D3DXVECTOR2& t, const D3DXMATRIX& m) {
    return {t.x * m._11 + t.y * m._21 + m._31, t.x * m._12 + t.y * m._22 + m._32};
}

// The edge function of a-b at p: positive on the left.
float Side(const D3DXVECTOR2& a, const D3DXVECTOR2& b, const D3DXVECTOR2& p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

} // namespace

void NormaliseTilingModel(Model_* model, float* heightRatio) {
    D3DXVECTOR3 lo, hi;
    model->GetBoundingBox(&lo, &hi);
    const D3DXVECTOR3 extent = hi - lo;
    if (model->tilingNormalised) {
        *heightRatio = extent.z;
        return;
    }
    // For an extent of (2, 4, 1.5) the mean is 3 and the ratio 0.5. Scaling z by 1/3 makes the new
    // z extent 0.5 too, which is why a later call can answer the extent directly.
    const float l = (extent.x + extent.y) / 2;
    *heightRatio = l != 0 ? extent.z / l : 0;
    Normalising n;
    D3DXMATRIX shift, scale;
    D3DXMatrixTranslation(&shift, -lo.x, -lo.y, -lo.z);
    // An axis without extent keeps scale 1 instead of dividing by zero. The shift acts first, so
    // the lower corner lands on the origin.
    D3DXMatrixScaling(&scale, extent.x != 0 ? 1 / extent.x : 1, extent.y != 0 ? 1 / extent.y : 1,
                      l != 0 ? 1 / l : 1);
    n.m = shift * scale;
    model->TransformVertices(&n, NormaliseVertex);
    model->tilingNormalised = 1;
}

bool EdgeInwardNormal(const D3DXVECTOR3& a, const D3DXVECTOR3& b, const D3DXVECTOR3& c, D3DXVECTOR3* normal) {
    D3DXVECTOR3 edge = b - a;
    // This is the squared length, so the dot product over it is the fraction of the edge below c.
    // For a = (0, 0, 0), b = (4, 0, 0), c = (1, 3, 0) it is 4/16, the foot is (1, 0, 0) and the
    // answer is (0, 1, 0).
    const float length = D3DXVec3LengthSq(&edge);
    if (length == 0) return false;
    const D3DXVECTOR3 toC = c - a;
    // The part of a->c perpendicular to the edge.
    D3DXVECTOR3 n = toC - edge * (D3DXVec3Dot(&toC, &edge) / length);
    // Also false when c lies on the line, which leaves no direction to answer.
    if (D3DXVec3LengthSq(&n) == 0) return false;
    D3DXVec3Normalize(normal, &n);
    return true;
}

bool CellOutsideTriangle(int column, int row, const D3DXVECTOR2& t0, const D3DXVECTOR2& t1,
                         const D3DXVECTOR2& t2) {
    // Multiplying by the winding's sign makes the inner side positive for both orders of corners.
    const float orientation = Side(t0, t1, t2) < 0 ? -1.0f : 1.0f;
    const D3DXVECTOR2 edges[3][2] = {{t0, t1}, {t1, t2}, {t2, t0}};
    const auto j = static_cast<float>(column), i = static_cast<float>(row);
    const D3DXVECTOR2 corners[4] = {{j, i}, {j + 1, i}, {j, i + 1}, {j + 1, i + 1}};
    bool outside[3] = {true, true, true};
    for (const D3DXVECTOR2& c : corners) {
        bool inside = true;
        for (int e = 0; e < 3; ++e) {
            const bool in = orientation * Side(edges[e][0], edges[e][1], c) >= 0;
            inside = inside && in;
            if (in) outside[e] = false;
        }
        if (inside) return false;
    }
    // Cells are dropped only when one edge has all four corners beyond it. For the triangle (0,
    // 0), (2, 0), (0, 2), cell (2, 1) is dropped, while cell (1, 1) stays because its corner (1,
    // 1) lies on the long edge. A cell around a tiny triangle also stays, though no corner of it
    // is inside.
    return outside[0] || outside[1] || outside[2];
}

D3DXMATRIX TilingLayerMatrix(const TextureLayer& layer, DWORD startTime, DWORD now, BYTE* animated) {
    D3DXMATRIX m(layer.matrix);
    const AllGlobals_* engine = CurrentEngine();
    if (!layer.effectOn || !engine || !engine->texEffects || layer.effectIndex < 0 ||
        layer.effectIndex >= kTextureEffectCount || !engine->texEffects[layer.effectIndex])
        return m;
    // The byte is set and never cleared here, so one caller can collect it over several layers and
    // must clear it beforehand.
    if (layer.effectSpeed != 0 && animated) *animated = 1;
    // The unsigned difference stays right when the millisecond clock wraps round to 0. Speed 2
    // after 1500 ms gives t = 3.
    const float t = layer.effectSpeed * static_cast<float>(now - startTime) / 1000.0f;
    const float phase = TextureEffectPhase(t, layer.pingPong != 0);
    D3DXMATRIX effect;
    engine->texEffects[layer.effectIndex]->Compute(phase, layer.effectParams, layer.effectBytes, &effect);
    return m * effect;
}

HRESULT TileModelOverPart(Model_* tiling, Model_* host, Object_* object, int32_t partIndex,
                          Material_* material, InstanceList* entries, BYTE* animated) {
    const DeviceSpecificModelData_* data = host ? host->MainData() : nullptr;
    if (!data || data->meshes.empty() || partIndex < 0 || partIndex >= host->PartCount()) return E_FAIL;
    float ratio = 0;
    NormaliseTilingModel(tiling, &ratio);
    const ModelPartEntry& part = host->parts[partIndex];
    const QPXMesh_* section = host->Section(part.meshIndex);
    if (!section || !section->mesh || section->mesh->GetNumVertices() == 0) return S_OK;
    const DWORD vertexCount = section->mesh->GetNumVertices();
    const DWORD faceCount = section->mesh->GetNumFaces();
    LockedMeshBuffers locked;
    // From here on the loop is left by break and not by return, so that the unlock at the end is
    // reached.
    if (!LockMeshBuffers(section, &locked, true, true, true)) return S_OK;
    // V to 1 - v.
    D3DXMATRIX flip, up, f;
    D3DXMatrixScaling(&flip, 1, -1, 1);
    D3DXMatrixTranslation(&up, 0, 1, 0);
    f = flip * up;
    const DWORD now = timeGetTime();
    const TextureLayer* first = material->layers[kColorLayer].get();
    const TextureLayer* second = material->layers[kBumpLayer].get();
    D3DXMATRIX t1, t2, u;
    if (first) t1 = TilingLayerMatrix(*first, material->creationTime, now, animated);
    // The first layer's transform is used once: either on the triangle's coordinates, where it
    // moves the cells, or at the end of the texture matrix, where it moves only the picture on the
    // pieces.
    const bool transformFirst = first && (material->flags & kMaterialFlag200000);
    if (second) {
        t2 = TilingLayerMatrix(*second, material->creationTime, now, animated);
        if (!D3DXMatrixInverse(&u, nullptr, &t2)) D3DXMatrixIdentity(&u);
    }
    const size_t before = entries->size();
    bool tooMany = false;
    for (uint32_t k = 0; k < part.triangleCount && !tooMany; ++k) {
        const size_t face = size_t{part.firstTriangle} + k;
        if (face >= faceCount) break;
        D3DXVECTOR3 p[3];
        D3DXVECTOR2 t[3];
        bool readable = true;
        for (int c = 0; c < 3; ++c) {
            const uint16_t index = locked.indices[3 * face + c];
            if (index >= vertexCount) {
                readable = false;
                break;
            }
            ModelVertex v;
            std::memcpy(&v, locked.vertices + size_t{index} * section->vertexSize, sizeof v);
            // The corners go to world space, so the edge planes made from them are world planes
            // facing the triangle's inside.
            D3DXVec3TransformCoord(&p[c], &v.position, object->world);
            t[c] = {v.u, v.v};
        }
        if (!readable) continue;
        D3DXVECTOR3 n0, n1, n2;
        if (!EdgeInwardNormal(p[0], p[1], p[2], &n0) || !EdgeInwardNormal(p[1], p[2], p[0], &n1) ||
            !EdgeInwardNormal(p[2], p[0], p[1], &n2))
            continue;
        D3DXPLANE edges[3];
        D3DXPlaneFromPointNormal(&edges[0], &p[0], &n0);
        D3DXPlaneFromPointNormal(&edges[1], &p[1], &n1);
        D3DXPlaneFromPointNormal(&edges[2], &p[2], &n2);
        // Twice the signed area of the stored coordinates, taken before the turn of v below
        // reverses the winding. Its sign later picks the order of the cross product for the
        // piece's z axis.
        const float s = (t[2].y - t[0].y) * (t[1].x - t[0].x) - (t[2].x - t[0].x) * (t[1].y - t[0].y);
        for (D3DXVECTOR2& tc : t) {
            if (transformFirst) tc = Mapped(tc, t1);
            tc.y = 1 - tc.y;
        }
        const float umin = std::min({t[0].x, t[1].x, t[2].x}), umax = std::max({t[0].x, t[1].x, t[2].x});
        const float vmin = std::min({t[0].y, t[1].y, t[2].y}), vmax = std::max({t[0].y, t[1].y, t[2].y});
        if (umin > umax - kMinimumTextureExtent || vmin > vmax - kMinimumTextureExtent) continue;
        // Texture space to world space.
        const D3DXVECTOR2 a1 = t[1] - t[0], a2 = t[2] - t[0];
        // Matrix a takes the corner triangle (0, 0), (1, 0), (0, 1) to texture space and b takes
        // it to the world, so the inverse of a followed by b leads from texture to world.
        const D3DXMATRIX a(a1.x, a1.y, 0, 0, a2.x, a2.y, 0, 0, 0, 0, 1, 0, t[0].x, t[0].y, 0, 1);
        const D3DXVECTOR3 e1 = p[1] - p[0], e2 = p[2] - p[0];
        D3DXVECTOR3 normal;
        D3DXVec3Cross(&normal, &e1, &e2);
        const D3DXMATRIX b(e1.x, e1.y, e1.z, 0, e2.x, e2.y, e2.z, 0, normal.x, normal.y, normal.z, 0, p[0].x,
                           p[0].y, p[0].z, 1);
        D3DXMATRIX inverseA;
        // Coordinates on one slanted line, such as (0, 0), (1, 1), (2, 2), pass the extent test
        // but have no inverse.
        if (!D3DXMatrixInverse(&inverseA, nullptr, &a)) continue;
        const D3DXMATRIX w = inverseA * b;
        auto at = [&w](float x, float y) {
            D3DXVECTOR3 out;
            const D3DXVECTOR3 in(x, y, 0);
            D3DXVec3TransformCoord(&out, &in, &w);
            return out;
        };
        const auto j0 = static_cast<int>(std::floor(umin)), j1 = static_cast<int>(std::ceil(umax));
        const auto i0 = static_cast<int>(std::floor(vmin)), i1 = static_cast<int>(std::ceil(vmax));
        // The whole rectangle of cells is counted before the outside test: 100 by 50 cells are
        // refused even if the triangle covers half of them. Doubles keep the product from
        // overflowing an int. The remainder cannot go below zero, because each earlier triangle
        // passed this same check.
        if (static_cast<double>(j1 - j0) * static_cast<double>(i1 - i0) >
            static_cast<double>(kMaxTilingPlacements - (entries->size() - before))) {
            tooMany = true;
            break;
        }
        for (int j = j0; j < j1; ++j)
            for (int i = i0; i < i1; ++i) {
                if (CellOutsideTriangle(j, i, t[0], t[1], t[2])) continue;
                const auto fj = static_cast<float>(j), fi = static_cast<float>(i);
                const D3DXVECTOR3 o = at(fj, fi);
                const D3DXVECTOR3 x = at(fj + 1, fi) - o, y = at(fj, fi + 1) - o;
                D3DXVECTOR3 nz;
                if (s < 0)
                    D3DXVec3Cross(&nz, &x, &y);
                else
                    D3DXVec3Cross(&nz, &y, &x);
                // The scaled model is ratio high, so this makes the piece tilingHeight high in
                // world units. With ratio 0.5 and height 3 the axis gets length 6, and 0.5 * 6 =
                // 3. Without the flag the length is the area of the cell in the world.
                if ((material->flags & kMaterialFlag400000) && ratio != 0) {
                    D3DXVec3Normalize(&nz, &nz);
                    nz *= material->tilingHeight / ratio;
                }
                InstanceEntry entry;
                entry.clippedPlacement = 1;
                entry.clipPlanes[0] = edges[0];
                entry.clipPlanes[1] = edges[1];
                entry.clipPlanes[2] = edges[2];
                entry.world =
                    D3DXMATRIX(x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, nz.x, nz.y, nz.z, 0, o.x, o.y, o.z, 1);
                D3DXMATRIX texture = f;
                if (second) {
                    entry.world = u * entry.world;
                    texture = u * f;
                }
                if (first && !transformFirst) texture = texture * t1;
                // Two-coordinate texture transforms take their translation from the third row.
                texture._31 = texture._41;
                texture._32 = texture._42;
                entry.textureMatrix = texture;
                entries->push_back(entry);
            }
    }
    UnlockMeshBuffers(&locked);
    if (tooMany) {
        // Pieces of earlier triangles go too, so the part is never left half tiled.
        entries->resize(before);
        return S_FALSE;
    }
    return S_OK;
}

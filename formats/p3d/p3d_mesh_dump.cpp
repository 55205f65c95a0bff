/*
 * Collects the triangles of a P3D file's mesh records into one world-space mesh, and writes such a
 * mesh as binary PLY. ReadP3DWorldMesh checks the header, creates a device and walks the records
 * of the sound chunks. DecodeModel turns each mesh record it can parse into a ModelGeometry, which
 * WorldMeshBuilder then places once per instance, merging equal positions over the whole file.
 * Record order matters, because drop-out data applies to a mesh record that comes after it.
 */
#include "formats/p3d/p3d_mesh_dump.h"

#include "engine/geometry/geometry_decoder.h"
#include "formats/p3d/p3d_records.h"
#include "platform/base/little_endian.h"
#include "platform/d3d9/d3d9.h"

#include <cstring>
#include <unordered_map>

namespace {

// A file of a few kilobytes can place a large model many times; what it expands to is bounded.
constexpr uint64_t kMaxWorldTriangles = uint64_t{1} << 24;

// The decoder builds meshes, so it needs a device; nothing is drawn on it.
class Device {
public:
    // A failure of either step leaves device_ null; the constructor reports nothing else, so the
    // user must test Get().
    Device() {
        d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
        if (!d3d_) return;
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = pp.BackBufferHeight = 16;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.Windowed = TRUE;
        if (FAILED(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp,
                                      &device_)))
            device_ = nullptr;
    }
    // Released in the reverse order of creation; either pointer may be null after a failed
    // constructor.
    ~Device() {
        if (device_) device_->Release();
        if (d3d_) d3d_->Release();
    }
    // A copy would release the same two interfaces a second time.
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
    IDirect3DDevice9* Get() const { return device_; }

private:
    IDirect3D9* d3d_ = nullptr;
    IDirect3DDevice9* device_ = nullptr;
};

// One model's decoded geometry in its own space: every block's vertices and triangles.
struct ModelGeometry {
    // Three floats per vertex; triangles holds three vertex numbers per face, counted over all
    // blocks together.
    std::vector<float> positions;
    std::vector<uint32_t> triangles;
    bool turned = false;   // placed turned by pi about z
    bool complete = false; // every block decoded
};

// Adds one block to out. If the index buffer cannot be locked, the vertices already added stay,
// and later blocks still number correctly because their base counts them.
bool AppendMesh(ID3DXMesh* mesh, ModelGeometry* out) {
    const DWORD vertexCount = mesh->GetNumVertices();
    const DWORD faceCount = mesh->GetNumFaces();
    const DWORD vertexSize = mesh->GetNumBytesPerVertex();
    // A position is read as three floats at the start of each vertex, which needs 12 bytes, and
    // indices are read as 16-bit words, so a mesh with 32-bit indices is refused.
    if (vertexSize < 12 || (mesh->GetOptions() & D3DXMESH_32BIT)) return false;
    // Must be taken before the vertices are added: if the first block has 4 vertices, index 0 of
    // the second becomes 4.
    const auto base = static_cast<uint32_t>(out->positions.size() / 3);
    void* vertices = nullptr;
    if (FAILED(mesh->LockVertexBuffer(D3DLOCK_READONLY, &vertices))) return false;
    for (DWORD v = 0; v < vertexCount; ++v) {
        const BYTE* p = static_cast<const BYTE*>(vertices) + size_t{v} * vertexSize;
        for (int axis = 0; axis < 3; ++axis)
            out->positions.push_back(platform::base::LoadF32(p + 4 * axis));
    }
    mesh->UnlockVertexBuffer();
    void* indices = nullptr;
    if (FAILED(mesh->LockIndexBuffer(D3DLOCK_READONLY, &indices))) return false;
    const WORD* index = static_cast<const WORD*>(indices);
    for (DWORD i = 0; i < 3 * faceCount; ++i)
        out->triangles.push_back(base + index[i]);
    mesh->UnlockIndexBuffer();
    return true;
}

// Leaves out->complete false unless all went well. Blocks that did decode are kept even then, so
// out can hold part of a model.
void DecodeModel(IDirect3DDevice9* device, const P3DMeshRecord& record, const std::vector<BYTE>& dropOut,
                 ModelGeometry* out) {
    DWORD parts = 0, decoded = 0;
    ID3DXMesh** meshes = nullptr;
    BYTE flags[4] = {};
    const HRESULT hr = DecodeGeometryContainer(
        kGeometryBlockVersion, record.geometry.Here(), record.geometry.Size(),
        dropOut.empty() ? nullptr : dropOut.data(), dropOut.size(), D3DXMESH_MANAGED, device, &parts, &meshes,
        &decoded, flags, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (FAILED(hr)) return;
    bool appended = true;
    for (DWORD i = 0; i < decoded; ++i)
        if (meshes[i]) {
            // AppendMesh stands first in the condition so that one failed block does not keep the
            // later ones from being added.
            appended = AppendMesh(meshes[i], out) && appended;
            meshes[i]->Release();
        }
    // The array and the references to its meshes belong to this function once decoding succeeded.
    delete[] meshes;
    out->turned = flags[0] != 0;
    // A success code other than S_OK also counts as incomplete.
    out->complete = hr == S_OK && appended;
}

// Positions equal as numbers are one key: -0 is taken as +0.
struct PositionKey {
    // Compared as bits, so a NaN equals itself here, which a float comparison would deny and so
    // add a new vertex each time.
    uint32_t bits[3];
    bool operator==(const PositionKey& o) const {
        return bits[0] == o.bits[0] && bits[1] == o.bits[1] && bits[2] == o.bits[2];
    }
};
struct PositionHash {
    size_t operator()(const PositionKey& k) const {
        uint64_t h = 0x9E3779B97F4A7C15ull;
        for (uint32_t b : k.bits)
            h = (h ^ b) * 0x100000001B3ull;
        // Folds high bits into the low ones, which also matter when size_t or the bucket choice
        // drops the upper part.
        return static_cast<size_t>(h ^ (h >> 29));
    }
};

// Lives for the whole file, so instances and different models share vertices. The mesh is
// borrowed, must outlive the builder, and must get its positions only through Vertex, or the
// numbers in the map no longer match.
class WorldMeshBuilder {
public:
    explicit WorldMeshBuilder(P3DWorldMesh* mesh) : mesh_(mesh) {}

    // False, placing nothing, when the instances would take the mesh past the bound.
    bool Fits(const ModelGeometry& model, DWORD instances) const {
        // The product is taken in 64 bits so that a huge instance count cannot wrap. Into an empty
        // mesh, 1000 triangles fit 16777 times (16777000 of 16777216) but not 16778 times.
        return mesh_->triangles.size() / 3 + uint64_t{instances} * (model.triangles.size() / 3) <=
               kMaxWorldTriangles;
    }

    // Points are row vectors, with the translation in m[12] to m[14]. A turned model's point (1,
    // 2, 3) under a pure shift by 10 in x becomes (-1, -2, 3) and then (9, -2, 3).
    void Place(const ModelGeometry& model, const float m[16]) {
        // The engine turns a turned model about z before its world matrix: x and y change sign.
        const float turn = model.turned ? -1.0f : 1.0f;
        // Determinant of the upper 3x3 part; negative means the matrix mirrors. The turn flips two
        // axes, which keeps orientation, so it needs no share in this.
        const double det = double{m[0]} * (double{m[5]} * m[10] - double{m[6]} * m[9]) -
                           double{m[1]} * (double{m[4]} * m[10] - double{m[6]} * m[8]) +
                           double{m[2]} * (double{m[4]} * m[9] - double{m[5]} * m[8]);
        const size_t count = model.positions.size() / 3;
        std::vector<uint32_t> index(count);
        for (size_t v = 0; v < count; ++v) {
            const float x = turn * model.positions[3 * v], y = turn * model.positions[3 * v + 1],
                        z = model.positions[3 * v + 2];
            float p[3];
            for (int c = 0; c < 3; ++c)
                p[c] = x * m[c] + y * m[4 + c] + z * m[8 + c] + m[12 + c];
            // An affine matrix gives 1 and skips the division. With w = 2, (4, 6, 8) becomes (2,
            // 3, 4); w = 0 is left undivided, as it would give infinities or NaN.
            const float w = x * m[3] + y * m[7] + z * m[11] + m[15];
            if (w != 0.0f && w != 1.0f)
                for (float& c : p)
                    c /= w;
            // Maps the model's vertex number to the merged one; several model vertices may share a
            // number.
            index[v] = Vertex(p);
        }
        for (size_t t = 0; t + 2 < model.triangles.size(); t += 3) {
            const uint32_t a = index[model.triangles[t]], b = index[model.triangles[t + 1]],
                           c = index[model.triangles[t + 2]];
            // Mirroring reverses the winding, so the first two corners are swapped to keep the
            // same side facing out. A determinant of zero keeps the order.
            if (det < 0)
                mesh_->triangles.insert(mesh_->triangles.end(), {b, a, c});
            else
                mesh_->triangles.insert(mesh_->triangles.end(), {a, b, c});
        }
        ++mesh_->instances;
    }

private:
    uint32_t Vertex(const float p[3]) {
        PositionKey key;
        // Only exact matches merge: positions that differ in the last bit stay two vertices. Both
        // zeros get the key 0.
        for (int c = 0; c < 3; ++c)
            key.bits[c] = p[c] == 0.0f ? 0u : platform::base::FloatBits(p[c]);
        // The size is read before the insertion, so a new vertex gets the next free number, which
        // is also its place in positions.
        const auto [it, added] = vertices_.try_emplace(key, static_cast<uint32_t>(vertices_.size()));
        if (added) mesh_->positions.insert(mesh_->positions.end(), p, p + 3);
        return it->second;
    }

    P3DWorldMesh* mesh_;
    std::unordered_map<PositionKey, uint32_t, PositionHash> vertices_;
};

} // namespace

P3DWorldMeshResult ReadP3DWorldMesh(const BYTE* data, size_t size, P3DWorldMesh* mesh,
                                    const P3DReadLimits& limits) {
    P3DWorldMeshResult result;
    *mesh = P3DWorldMesh{};
    P3DFileHeader header;
    if (!data || !LoadP3DFileHeader(data, size, &header)) {
        result.error = P3DHeaderCheckText(P3DHeaderCheck::kTooShort);
        return result;
    }
    // The file's own format GUID is the accepted list, so any format passes while signature,
    // version and word are still checked.
    const GUID* own[] = {&header.formatGuid, nullptr};
    P3DFileReader reader(data, size, limits);
    const P3DHeaderCheck check = reader.CheckHeader(own);
    if (check != P3DHeaderCheck::kOk) {
        result.error = P3DHeaderCheckText(check);
        return result;
    }
    // Created only after the header passed, so a refused file costs no device.
    const Device device;
    if (!device.Get()) {
        result.error = "no Direct3D device to decode the geometry on";
        return result;
    }

    WorldMeshBuilder builder(mesh);
    std::vector<BYTE> dropOut; // for the next mesh record of type 5 or 8
    ForEachSoundRecord(reader, [&](const P3DRecord& record) {
        if (record.type == RecDropOutData) {
            // Copied because the record's bytes may be gone once the reader moves to the next
            // chunk. A second drop-out record before a mesh replaces the first.
            dropOut.assign(record.payload.Here(), record.payload.Here() + record.payload.Size());
            return true;
        }
        if (record.type != RecLegacyMesh && record.type != RecMeshV1 && record.type != RecMesh) return true;
        ++mesh->meshRecords;
        const bool legacy = record.type == RecLegacyMesh;
        P3DMeshRecord parsed;
        ModelGeometry model;
        // When parsing fails, model stays empty and incomplete, so the record is counted as
        // refused below and places nothing.
        if (ParseP3DMeshRecord(record.type, record.payload, &parsed))
            DecodeModel(device.Get(), parsed, legacy ? std::vector<BYTE>{} : dropOut, &model);
        // Used up even if the mesh failed to parse or decode, so it cannot reach a later mesh. A
        // legacy mesh leaves it waiting.
        if (!legacy) dropOut.clear();
        // A refused mesh may still place the blocks that did decode.
        if (!model.complete) ++mesh->refusedMeshes;
        if (model.triangles.empty()) return true;
        // Tested for all instances at once, before the first is placed. Objects placed from
        // earlier records remain in mesh, but the function returns without setting read.
        if (!builder.Fits(model, parsed.instanceCount)) {
            result.error = "the objects hold more than " + std::to_string(kMaxWorldTriangles) + " triangles";
            return false;
        }
        for (DWORD i = 0; i < parsed.instanceCount; ++i)
            builder.Place(model, parsed.Instance(i).world);
        return true;
    });
    if (!result.error.empty()) return result;
    result.read = true;
    // Asked only after the records were walked, because the end chunk and digest are known only
    // then.
    result.whole = reader.IsWhole();
    return result;
}

// The positions must come in threes, as the builder adds them: the buffer is sized by whole
// vertices, but the loop writes each float.
std::string P3DWorldMeshPly(const P3DWorldMesh& mesh) {
    const size_t vertices = mesh.positions.size() / 3, faces = mesh.triangles.size() / 3;
    std::string out = "ply\nformat binary_little_endian 1.0\ncomment decoded triangles in world space\n";
    out += "element vertex " + std::to_string(vertices) + "\n";
    out += "property float x\nproperty float y\nproperty float z\n";
    out += "element face " + std::to_string(faces) + "\n";
    out += "property list uchar uint vertex_indices\nend_header\n";
    const size_t header = out.size();
    // Twelve bytes per vertex, and 13 per face: a count byte and three 4-byte indices. One
    // triangle with 3 vertices takes 36 + 13 = 49 bytes after the header.
    out.resize(header + vertices * 12 + faces * 13);
    // Taken after the resize, which may move the string's storage.
    auto* p = reinterpret_cast<BYTE*>(out.data()) + header;
    for (float f : mesh.positions) {
        platform::base::StoreF32(p, f);
        p += 4;
    }
    for (size_t t = 0; t < faces; ++t) {
        *p++ = 3;
        for (int k = 0; k < 3; ++k) {
            platform::base::StoreU32(p, mesh.triangles[3 * t + k]);
            p += 4;
        }
    }
    return out;
}

// D3DXLoadMeshFromXInMemory: the templates Frame, FrameTransformMatrix, Mesh, MeshNormals,
// MeshTextureCoords, MeshVertexColors, MeshMaterialList, Material and TextureFilename read from
// the data-object tree into one ID3DXMesh. Every count and index is checked against the values
// the file really holds; other templates are skipped.
#include "platform/base/entry_guard.h"
#include "platform/com/com_ptr.h"
#include "platform/d3dx9/d3dx9mesh.h"
#include "platform/d3dx9/d3dx9xof.h"
#include "platform/d3dx9/xfile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace platform::d3dx9 {
namespace {

using platform::com::ComPtr;
using xfile::Child;
using xfile::Object;

// Values of one object read in order.
class Values {
public:
    // Holds a reference, so the object must outlive the reader, and its lists must not be released
    // while the reader is still in use.
    explicit Values(const Object& o) : o_(o) {}
    // Strings count too, since each takes a slot in values. The readers below compare counts from
    // the file with this before they allocate or loop.
    size_t remaining() const { return o_.values.size() - pos_; }
    // Takes the next value as a whole number from 0 to 4294967295. A string, fraction, negative or
    // NaN makes it fail. A rejected number has already been stepped over, so callers give up on
    // the object instead of trying again.
    bool Count(DWORD& v) {
        if (!remaining() || AtString()) return false;
        const bool exact = AtExact();
        // The exact value wins where one is kept: 16777217 is stored as the float 16777216 and
        // would otherwise be read one too low.
        const double d = exact ? o_.exact[nextExact_++] : o_.values[pos_];
        ++pos_;
        // The range is tested in negated form so that NaN, for which every comparison is false, is
        // rejected as well. This has to come before the cast, which is undefined for values out of
        // range.
        if (!(d >= 0 && d <= 4294967295.0) || d != std::floor(d)) return false;
        v = static_cast<DWORD>(d);
        return true;
    }
    bool Float(float& v) {
        if (!remaining() || AtString()) return false;
        // The exact value is not needed for a float but must still be passed over; otherwise
        // nextExact_ would stay behind pos_ and later exact values would not be found.
        if (AtExact()) ++nextExact_;
        v = o_.values[pos_++];
        return true;
    }
    bool Floats(float* v, int n) {
        for (int i = 0; i < n; ++i)
            if (!Float(v[i])) return false;
        return true;
    }
    bool String(std::string& v) {
        if (!remaining() || !AtString()) return false;
        v = o_.strings[nextString_++];
        ++pos_;
        return true;
    }

private:
    // Values are only taken in order and none is stepped over, so the next string and the next
    // exact value listed are the first ones at or after the position.
    bool AtString() const { return nextString_ < o_.stringAt.size() && o_.stringAt[nextString_] == pos_; }
    bool AtExact() const { return nextExact_ < o_.exactAt.size() && o_.exactAt[nextExact_] == pos_; }

    const Object& o_;
    size_t pos_ = 0;
    size_t nextString_ = 0;
    size_t nextExact_ = 0;
};

// Faces as the file gives them: the corner lists back to back.
struct Faces {
    // For a triangle followed by a quad this holds 0, 3, 7. The closing entry lets size() work for
    // the last face without a special case.
    std::vector<DWORD> start;   // first corner of each face, plus the end
    std::vector<DWORD> corners; // vertex (or normal) indices
    DWORD size(DWORD face) const { return start[face + 1] - start[face]; }
};

// Reads a face count, then for each face its corner count and indices, as both Mesh and
// MeshNormals store them. Any index at or above indexLimit fails the read, so later code can use
// the corners as subscripts without checking again.
bool ReadFaces(Values& in, DWORD indexLimit, Faces& out) {
    DWORD count = 0;
    if (!in.Count(count) || count > in.remaining()) return false;
    out.start.assign(1, 0);
    // Widening before adding 1 keeps the largest DWORD count from wrapping to 0.
    out.start.reserve(static_cast<size_t>(count) + 1);
    out.corners.reserve(std::min(static_cast<size_t>(count) * 3, in.remaining())); // triangles, mostly
    for (DWORD f = 0; f < count; ++f) {
        DWORD n = 0;
        // At least three corners are required; the triangle count in AddMesh subtracts 2 from the
        // size and depends on it.
        if (!in.Count(n) || n < 3 || n > in.remaining()) return false;
        for (DWORD k = 0; k < n; ++k) {
            DWORD index = 0;
            if (!in.Count(index) || index >= indexLimit) return false;
            out.corners.push_back(index);
        }
        out.start.push_back(static_cast<DWORD>(out.corners.size()));
    }
    return true;
}

bool ReadVectors(Values& in, std::vector<D3DXVECTOR3>& out) {
    DWORD count = 0;
    // Dividing the remaining values by 3 avoids the overflow that count * 3 could cause, and
    // bounds the resize below by what the file holds.
    if (!in.Count(count) || count > in.remaining() / 3) return false;
    out.resize(count);
    for (D3DXVECTOR3& v : out)
        if (!in.Floats(&v.x, 3)) return false;
    return true;
}

struct Material {
    D3DMATERIAL9 d3d{};
    std::string texture;
    bool hasTexture = false;
};

// White diffuse with everything else zero. It stands in where a mesh has no material list or an
// empty one, so that each mesh with faces adds at least one material.
Material DefaultMaterial() {
    Material m;
    m.d3d.Diffuse = {1, 1, 1, 1};
    return m;
}

// Needs eleven numbers in file order: four for the face colour, one for power, three each for
// specular and emissive. The last two have no alpha in the file and get 1. Ambient stays zero.
bool ReadMaterial(const Object& o, Material& out) {
    Values in(o);
    float face[4], power, specular[3], emissive[3];
    if (!in.Floats(face, 4) || !in.Float(power) || !in.Floats(specular, 3) || !in.Floats(emissive, 3))
        return false;
    out.d3d.Diffuse = {face[0], face[1], face[2], face[3]};
    out.d3d.Power = power;
    out.d3d.Specular = {specular[0], specular[1], specular[2], 1};
    out.d3d.Emissive = {emissive[0], emissive[1], emissive[2], 1};
    for (const Child& c : o.children)
        // Many exporters spell the template "TextureFileName".
        if (c.object && (c.object->type == "TextureFilename" || c.object->type == "TextureFileName")) {
            Values name(*c.object);
            // A texture object without a string fails the whole material. Only the first texture
            // object is read.
            out.hasTexture = name.String(out.texture);
            if (!out.hasTexture) return false;
            break;
        }
    return true;
}

// The defaults matter when meshes are merged: one without colours stays white and one without
// normals or texture coordinates holds zeros, even if another mesh brings those fields into the
// shared format.
struct Vertex {
    D3DXVECTOR3 position{0, 0, 0};
    D3DXVECTOR3 normal{0, 0, 0};
    D3DCOLOR colour = 0xFFFFFFFF;
    float u = 0, v = 0;
};

// The merged result of all meshes: three indices and one attribute per triangle, the attribute
// being a position in materials. The flags are set as soon as one mesh has the data and then apply
// to every vertex MakeMesh writes.
struct Built {
    std::vector<Vertex> vertices;
    std::vector<DWORD> indices;
    std::vector<DWORD> attributes;
    std::vector<Material> materials;
    bool normals = false, colours = false, texcoords = false;
};

// Looks at direct, nested children only; references are passed over. Returns null if there is no
// match, and the first match if there are several.
template <class O> O* FirstChild(O& o, const char* type) {
    for (const Child& c : o.children)
        if (c.object && c.object->type == type) return c.object.get();
    return nullptr;
}

// Gives a list's memory back (assigning {} would keep it).
template <class T> void Free(std::vector<T>& v) {
    std::vector<T>().swap(v);
}

// Once a mesh's arrays are read, the tree's copy of them is not needed again (each mesh is read
// once: frames hold their meshes, references name only materials).
void ReleaseValues(Object* o) {
    if (!o) return;
    Free(o->values);
    Free(o->exactAt);
    Free(o->exact);
}

// Compares bits, not numbers: a NaN matches itself, so repeated NaN normals do not each make a new
// vertex, while 0 and -0 count as different.
bool SameBits(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

D3DCOLOR ToColour(const float c[4]) {
    const auto byte = [](float v) {
        return static_cast<DWORD>(std::lround(std::clamp(std::isnan(v) ? 0.f : v, 0.f, 1.f) * 255.f));
    };
    return (byte(c[3]) << 24) | (byte(c[0]) << 16) | (byte(c[1]) << 8) | byte(c[2]);
}

class Loader {
public:
    // Names are indexed before any mesh is read, so a material list may refer to a material that
    // comes later in the file. The index points into the document, which must stay alive while the
    // loader is used.
    explicit Loader(const xfile::Document& doc) {
        for (const auto& o : doc.objects)
            Index(*o, 0);
    }

    // Each mesh is read once and gives its values up afterwards.
    HRESULT Run(xfile::Document& doc, Built& out) {
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        for (const auto& o : doc.objects)
            if (const HRESULT hr = Walk(*o, identity, false, out); FAILED(hr)) return hr;
        // A file that parses but yields no triangles is an error. Past this point there is at
        // least one triangle and one material.
        return out.indices.empty() ? D3DXERR_LOADEDMESHASNODATA : D3D_OK;
    }

private:
    void Index(const Object& o, int depth) {
        // emplace does not overwrite, so when a name occurs more than once the first object in
        // file order keeps it.
        if (!o.name.empty()) names_.emplace(o.name, &o);
        for (const Child& c : o.children)
            if (c.object && depth < xfile::kMaxDepth) Index(*c.object, depth + 1);
    }

    // Goes down through frames and hands each mesh its accumulated matrix. moved tells whether any
    // frame on the way had a matrix; without one, positions and normals are passed on exactly as
    // the file gives them. Other object types are skipped with their children.
    HRESULT Walk(Object& o, const D3DXMATRIX& world, bool moved, Built& out) {
        if (o.type == "Mesh") return AddMesh(o, world, moved, out);
        if (o.type != "Frame") return D3D_OK;
        D3DXMATRIX local;
        D3DXMatrixIdentity(&local);
        bool hasLocal = false;
        if (const Object* m = FirstChild(o, "FrameTransformMatrix")) {
            Values in(*m);
            // Reads sixteen floats in a row, starting at _11, which relies on the matrix members
            // lying one after another in memory. Fewer than sixteen is an error.
            if (!in.Floats(&local._11, 16)) return D3DXERR_INVALIDDATA;
            hasLocal = true;
        }
        D3DXMATRIX frameWorld;
        // Local comes first because vectors are rows: a point goes through its own frame's matrix,
        // then through those of the parents.
        D3DXMatrixMultiply(&frameWorld, &local, &world);
        for (const Child& c : o.children)
            if (c.object)
                if (const HRESULT hr = Walk(*c.object, frameWorld, moved || hasLocal, out); FAILED(hr))
                    return hr;
        return D3D_OK;
    }

    // Fills one material number per face, counted from 0 within this mesh, and the materials they
    // refer to. AddMesh adds the offset into the shared list.
    HRESULT Materials(const Object& mesh, DWORD faces, std::vector<DWORD>& faceMaterial,
                      std::vector<Material>& materials) {
        faceMaterial.assign(faces, 0);
        const Object* list = FirstChild(mesh, "MeshMaterialList");
        if (!list) {
            materials.assign(1, DefaultMaterial());
            return D3D_OK;
        }
        Values in(*list);
        DWORD count = 0, indexCount = 0;
        if (!in.Count(count) || !in.Count(indexCount) || indexCount > in.remaining())
            return D3DXERR_INVALIDDATA;
        if (count == 0) {
            materials.assign(1, DefaultMaterial());
            return indexCount == 0 ? D3D_OK : D3DXERR_INVALIDDATA;
        }
        for (DWORD i = 0; i < indexCount; ++i) {
            DWORD m = 0;
            if (!in.Count(m) || m >= count) return D3DXERR_INVALIDDATA;
            // Surplus indices are still checked against count but not stored. With too few, the
            // last one is repeated: a single index 0 for twelve faces gives all twelve material 0.
            if (i < faces) faceMaterial[i] = m;
        }
        // Faces past the list keep the last material listed.
        for (DWORD f = indexCount; f < faces && indexCount > 0; ++f)
            faceMaterial[f] = faceMaterial[indexCount - 1];
        for (const Child& c : list->children) {
            // Materials beyond the declared count are ignored, while fewer than declared fail at
            // the end. Nothing is allocated from count itself, so a huge number costs no memory.
            if (materials.size() == count) break;
            const Object* m = c.object.get();
            if (!m) {
                // A reference to an unknown name fails the load; one that leads to something other
                // than a Material is skipped like any other unrelated child.
                const auto found = names_.find(c.reference);
                if (found == names_.end()) return D3DXFERR_BADDATAREFERENCE;
                m = found->second;
            }
            if (m->type != "Material") continue;
            Material material;
            if (!ReadMaterial(*m, material)) return D3DXERR_INVALIDDATA;
            materials.push_back(std::move(material));
        }
        return materials.size() == count ? D3D_OK : D3DXERR_INVALIDDATA;
    }

    // Appends one mesh to out. The steps are: read positions and faces, read the optional lists,
    // apply the frame matrix, split vertices whose corners disagree on the normal, then turn the
    // faces into triangles. A failure may leave flags set in out, so the caller drops it.
    HRESULT AddMesh(Object& mesh, const D3DXMATRIX& world, bool moved, Built& out) {
        Values in(mesh);
        std::vector<D3DXVECTOR3> positions;
        Faces faces;
        if (!ReadVectors(in, positions)) return D3DXERR_INVALIDDATA;
        const DWORD vertexCount = static_cast<DWORD>(positions.size());
        if (!ReadFaces(in, vertexCount, faces)) return D3DXERR_INVALIDDATA;
        const DWORD faceCount = static_cast<DWORD>(faces.start.size() - 1);
        if (faceCount == 0) return D3D_OK; // nothing to draw, no material slot
        ReleaseValues(&mesh);

        std::vector<D3DXVECTOR3> normals;
        Faces faceNormals;
        Object* normalList = FirstChild(mesh, "MeshNormals");
        if (normalList) {
            Values nin(*normalList);
            // Normals have their own face list. Its start offsets must equal those of the mesh,
            // which means the same number of faces with the same corner counts; only then does one
            // corner number address both lists.
            if (!ReadVectors(nin, normals) ||
                !ReadFaces(nin, static_cast<DWORD>(normals.size()), faceNormals) ||
                faceNormals.start != faces.start)
                return D3DXERR_INVALIDDATA;
            out.normals = true;
            Free(faceNormals.start);
            ReleaseValues(normalList);
        }
        std::vector<Vertex> vertices(vertexCount);
        Object* texcoordList = FirstChild(mesh, "MeshTextureCoords");
        if (texcoordList) {
            Values tin(*texcoordList);
            DWORD count = 0;
            // More coordinates than vertices are accepted and the surplus is not read; fewer are
            // an error. Two values are needed per entry.
            if (!tin.Count(count) || count < vertexCount || count > tin.remaining() / 2)
                return D3DXERR_INVALIDDATA;
            for (Vertex& v : vertices)
                if (!tin.Float(v.u) || !tin.Float(v.v)) return D3DXERR_INVALIDDATA;
            out.texcoords = true;
            ReleaseValues(texcoordList);
        }
        Object* colourList = FirstChild(mesh, "MeshVertexColors");
        if (colourList) {
            Values cin(*colourList);
            DWORD count = 0;
            // Each entry takes five values: a vertex index and r, g, b, a. Vertices not listed
            // stay white, and if an index is repeated the last colour holds.
            if (!cin.Count(count) || count > cin.remaining() / 5) return D3DXERR_INVALIDDATA;
            for (DWORD i = 0; i < count; ++i) {
                DWORD index = 0;
                float rgba[4];
                if (!cin.Count(index) || index >= vertexCount || !cin.Floats(rgba, 4))
                    return D3DXERR_INVALIDDATA;
                vertices[index].colour = ToColour(rgba);
            }
            out.colours = true;
            ReleaseValues(colourList);
        }
        std::vector<DWORD> faceMaterial;
        std::vector<Material> materials;
        if (const HRESULT hr = Materials(mesh, faceCount, faceMaterial, materials); FAILED(hr)) return hr;

        // Positions move with the frames, normals with the inverse transpose.
        D3DXMATRIX normalMatrix = world;
        if (moved) {
            D3DXMATRIX inverse;
            // Scaling x by 2 must turn the normal (1, 1, 0) into (0.5, 1, 0) to keep it
            // perpendicular, which the inverse transpose does. If world has no inverse,
            // normalMatrix remains world.
            if (D3DXMatrixInverse(&inverse, nullptr, &world)) D3DXMatrixTranspose(&normalMatrix, &inverse);
        }
        for (DWORD v = 0; v < vertexCount; ++v) {
            vertices[v].position = positions[v];
            if (moved) D3DXVec3TransformCoord(&vertices[v].position, &positions[v], &world);
        }
        Free(positions);
        // Gives the final normal of a corner. Only moved normals are brought back to unit length;
        // the others keep the file's bits.
        const auto normalOf = [&](DWORD corner) {
            D3DXVECTOR3 n = normals[faceNormals.corners[corner]];
            if (moved) {
                D3DXVECTOR3 t;
                D3DXVec3TransformNormal(&t, &n, &normalMatrix);
                D3DXVec3Normalize(&n, &t);
            }
            return n;
        };

        // Corners that give a vertex another normal get a copy of it, after the file's vertices.
        const DWORD base = static_cast<DWORD>(out.vertices.size());
        std::vector<bool> used(vertexCount, false);
        std::vector<Vertex> copies;
        std::multimap<DWORD, DWORD> copiesOf; // file vertex -> index into copies
        std::vector<DWORD> cornerVertex(faces.corners.size());
        for (size_t corner = 0; corner < faces.corners.size(); ++corner) {
            const DWORD v = faces.corners[corner];
            DWORD index = v;
            // Both tests are needed: out.normals may have been set by an earlier mesh while this
            // one has no normals to look up.
            if (out.normals && !normals.empty()) {
                const D3DXVECTOR3 n = normalOf(static_cast<DWORD>(corner));
                if (!used[v]) {
                    // The first corner to use a vertex sets its normal in place, so a vertex whose
                    // corners agree needs no copy.
                    vertices[v].normal = n;
                } else if (!SameBits(vertices[v].normal, n)) {
                    // Marks that no copy has been found yet. In a cube of 8 vertices with flat
                    // normals, vertex 0 meets three normals: the first stays at index 0, the
                    // second becomes copy 0 at index 8 if it is the first copy made, and the third
                    // gets another copy.
                    index = 0xFFFFFFFF;
                    for (auto [it, end] = copiesOf.equal_range(v); it != end; ++it)
                        if (SameBits(copies[it->second].normal, n)) index = vertexCount + it->second;
                    if (index == 0xFFFFFFFF) {
                        // The copy takes over position, colour and texture coordinates, which were
                        // all filled in before this loop; only the normal differs.
                        Vertex copy = vertices[v];
                        copy.normal = n;
                        index = vertexCount + static_cast<DWORD>(copies.size());
                        copiesOf.emplace(v, static_cast<DWORD>(copies.size()));
                        copies.push_back(copy);
                    }
                }
            }
            used[v] = true;
            cornerVertex[corner] = base + index;
        }
        out.vertices.reserve(out.vertices.size() + vertices.size() + copies.size());
        out.vertices.insert(out.vertices.end(), vertices.begin(), vertices.end());
        out.vertices.insert(out.vertices.end(), copies.begin(), copies.end());
        Free(vertices);
        Free(copies);

        // Grown once: a million faces would otherwise pass through several copies of the lists.
        size_t triangles = 0;
        for (DWORD f = 0; f < faceCount; ++f)
            triangles += faces.size(f) - 2;
        out.indices.reserve(out.indices.size() + triangles * 3);
        out.attributes.reserve(out.attributes.size() + triangles);
        // Taken before this mesh's materials are appended, so it is the position its material 0
        // will have.
        const DWORD firstMaterial = static_cast<DWORD>(out.materials.size());
        for (DWORD f = 0; f < faceCount; ++f) {
            const DWORD s = faces.start[f];
            // Splits the face into a fan around its first corner: a quad 0, 1, 2, 3 becomes 0, 1,
            // 2 and 0, 2, 3. This keeps the winding, and suits convex faces.
            for (DWORD k = 1; k + 1 < faces.size(f); ++k) {
                out.indices.insert(out.indices.end(),
                                   {cornerVertex[s], cornerVertex[s + k], cornerVertex[s + k + 1]});
                out.attributes.push_back(firstMaterial + faceMaterial[f]);
            }
        }
        out.materials.insert(out.materials.end(), materials.begin(), materials.end());
        return D3D_OK;
    }

    std::map<std::string, const Object*> names_;
};

HRESULT MakeMesh(const Built& b, DWORD options, IDirect3DDevice9* device, ComPtr<ID3DXMesh>& mesh) {
    // Meshes of 65 536 vertices or more need 32-bit indices whatever the caller asked for.
    if (b.vertices.size() > 0xFFFF) options |= D3DXMESH_32BIT;
    // Only fields that some mesh supplied go into the format. The copy loop below must test the
    // same flags in the same order.
    const DWORD fvf = D3DFVF_XYZ | (b.normals ? D3DFVF_NORMAL : 0) | (b.colours ? D3DFVF_DIFFUSE : 0) |
                      (b.texcoords ? D3DFVF_TEX1 : 0);
    HRESULT hr =
        D3DXCreateMeshFVF(static_cast<DWORD>(b.attributes.size()), static_cast<DWORD>(b.vertices.size()),
                          options, fvf, device, mesh.ReleaseAndGetAddressOf());
    if (FAILED(hr)) return hr;
    BYTE* v = nullptr;
    if (FAILED(hr = mesh->LockVertexBuffer(0, reinterpret_cast<void**>(&v)))) return hr;
    for (const Vertex& vertex : b.vertices) {
        // Writes the packed layout the format describes: position, normal, colour, texture
        // coordinates. With all of them a vertex takes 12 + 12 + 4 + 8 = 36 bytes; a field left
        // out moves the later ones forward.
        std::memcpy(v, &vertex.position, 12), v += 12;
        if (b.normals) std::memcpy(v, &vertex.normal, 12), v += 12;
        if (b.colours) std::memcpy(v, &vertex.colour, 4), v += 4;
        if (b.texcoords) std::memcpy(v, &vertex.u, 4), std::memcpy(v + 4, &vertex.v, 4), v += 8;
    }
    mesh->UnlockVertexBuffer();
    void* i = nullptr;
    if (FAILED(hr = mesh->LockIndexBuffer(0, &i))) return hr;
    for (size_t k = 0; k < b.indices.size(); ++k) {
        // Tests the options the mesh was created with, including a flag added above, so the
        // element width matches the locked buffer.
        if (options & D3DXMESH_32BIT)
            static_cast<DWORD*>(i)[k] = b.indices[k];
        else
            static_cast<WORD*>(i)[k] = static_cast<WORD>(b.indices[k]);
    }
    mesh->UnlockIndexBuffer();
    DWORD* a = nullptr;
    if (FAILED(hr = mesh->LockAttributeBuffer(0, &a))) return hr;
    std::copy(b.attributes.begin(), b.attributes.end(), a);
    mesh->UnlockAttributeBuffer();
    // Groups the triangles by material, so each can be drawn as one run. Faces may change place
    // here, which is why the entry point generates adjacency only afterwards.
    return mesh->OptimizeInplace(D3DXMESHOPT_ATTRSORT, nullptr, nullptr, nullptr, nullptr);
}

// A buffer of the given size; running out of memory goes on as std::bad_alloc.
ComPtr<ID3DXBuffer> NewBuffer(DWORD bytes) {
    ComPtr<ID3DXBuffer> buffer;
    platform::ThrowIfOutOfMemory(D3DXCreateBuffer(bytes, buffer.ReleaseAndGetAddressOf()));
    return buffer;
}

// Puts everything into one block: the records first, then the texture names back to back, each
// with its terminator. The size is therefore added up beforehand; two materials, one with the
// texture "a.bmp", take two records plus 6 bytes.
ComPtr<ID3DXBuffer> MaterialBuffer(const std::vector<Material>& materials) {
    size_t size = materials.size() * sizeof(D3DXMATERIAL);
    for (const Material& m : materials)
        if (m.hasTexture) size += m.texture.size() + 1;
    ComPtr<ID3DXBuffer> buffer = NewBuffer(static_cast<DWORD>(size));
    auto* records = static_cast<D3DXMATERIAL*>(buffer->GetBufferPointer());
    char* text = reinterpret_cast<char*>(records + materials.size());
    for (size_t i = 0; i < materials.size(); ++i) {
        records[i].MatD3D = materials[i].d3d;
        records[i].pTextureFilename = nullptr;
        if (!materials[i].hasTexture) continue;
        std::memcpy(text, materials[i].texture.c_str(), materials[i].texture.size() + 1);
        // Points into the buffer itself, so the name is valid only as long as the caller holds the
        // buffer.
        records[i].pTextureFilename = text;
        text += materials[i].texture.size() + 1;
    }
    return buffer;
}

} // namespace
} // namespace platform::d3dx9

HRESULT WINAPI D3DXLoadMeshFromXInMemory(LPCVOID Memory, DWORD SizeOfMemory, DWORD Options,
                                         IDirect3DDevice9* pD3DDevice, ID3DXBuffer** ppAdjacency,
                                         ID3DXBuffer** ppMaterials, ID3DXBuffer** ppEffectInstances,
                                         DWORD* pNumMaterials, ID3DXMesh** ppMesh) {
    return platform::GuardEntry([&]() -> HRESULT {
        using namespace platform::d3dx9;
        // The outputs are cleared before the arguments are checked, so a failing return finds them
        // null. pNumMaterials is written only on success.
        for (ID3DXBuffer** out : {ppAdjacency, ppMaterials, ppEffectInstances})
            if (out) *out = nullptr;
        if (ppMesh) *ppMesh = nullptr;
        if (!Memory || !pD3DDevice || !ppMesh) return D3DERR_INVALIDCALL;

        xfile::Document doc;
        HRESULT hr = xfile::Parse(static_cast<const BYTE*>(Memory), SizeOfMemory, &doc);
        if (FAILED(hr)) return hr;
        Built built;
        // The loader is a temporary and is gone after this statement, along with its pointers into
        // doc, before the tree is dropped below.
        if (FAILED(hr = Loader(doc).Run(doc, built))) return hr;
        doc = {}; // the tree is several times the mesh's size: not kept while the mesh is made
        ComPtr<ID3DXMesh> mesh;
        if (FAILED(hr = MakeMesh(built, Options, pD3DDevice, mesh))) return hr;

        // Every output is made before any is handed out, so that a failure leaves none behind.
        ComPtr<ID3DXBuffer> adjacency, materials, effects;
        if (ppAdjacency) {
            // Three entries per triangle, one for each edge. The face count comes from the
            // finished mesh.
            adjacency = NewBuffer(mesh->GetNumFaces() * 3 * sizeof(DWORD));
            mesh->GenerateAdjacency(0.f, static_cast<DWORD*>(adjacency->GetBufferPointer()));
        }
        if (ppMaterials) materials = MaterialBuffer(built.materials);
        if (ppEffectInstances) {
            const DWORD bytes = static_cast<DWORD>(built.materials.size() * sizeof(D3DXEFFECTINSTANCE));
            effects = NewBuffer(bytes);
            // One zeroed record per material: no effect name and no default values.
            std::memset(effects->GetBufferPointer(), 0, bytes);
        }
        // Detach passes the reference on to the caller, who must release it. None of the steps
        // from here on can fail.
        if (ppAdjacency) *ppAdjacency = adjacency.Detach();
        if (ppMaterials) *ppMaterials = materials.Detach();
        if (ppEffectInstances) *ppEffectInstances = effects.Detach();
        if (pNumMaterials) *pNumMaterials = static_cast<DWORD>(built.materials.size());
        *ppMesh = mesh.Detach();
        return D3D_OK;
    });
}

// D3DX meshes: buffers, meshes and their attribute tables, adjacency, cleaning, optimisation,
// normals, strips, ray intersection, bounds and vertex-format helpers.
#pragma once

#include "platform/d3d9/d3d9.h"
#include "platform/d3dx9/d3dx9math.h"

constexpr HRESULT D3DXERR_CANNOTMODIFYINDEXBUFFER = MAKE_D3DHRESULT(2900);
constexpr HRESULT D3DXERR_INVALIDMESH = MAKE_D3DHRESULT(2901);
constexpr HRESULT D3DXERR_CANNOTATTRSORT = MAKE_D3DHRESULT(2902);
constexpr HRESULT D3DXERR_SKINNINGNOTSUPPORTED = MAKE_D3DHRESULT(2903);
constexpr HRESULT D3DXERR_TOOMANYINFLUENCES = MAKE_D3DHRESULT(2904);
constexpr HRESULT D3DXERR_INVALIDDATA = MAKE_D3DHRESULT(2905);
constexpr HRESULT D3DXERR_LOADEDMESHASNODATA = MAKE_D3DHRESULT(2906);

// Mesh options
constexpr DWORD D3DXMESH_32BIT = 0x001;
constexpr DWORD D3DXMESH_DONOTCLIP = 0x002;
constexpr DWORD D3DXMESH_POINTS = 0x004;
constexpr DWORD D3DXMESH_RTPATCHES = 0x008;
constexpr DWORD D3DXMESH_NPATCHES = 0x4000;
constexpr DWORD D3DXMESH_VB_SYSTEMMEM = 0x010;
constexpr DWORD D3DXMESH_VB_MANAGED = 0x020;
constexpr DWORD D3DXMESH_VB_WRITEONLY = 0x040;
constexpr DWORD D3DXMESH_VB_DYNAMIC = 0x080;
constexpr DWORD D3DXMESH_VB_SOFTWAREPROCESSING = 0x8000;
constexpr DWORD D3DXMESH_IB_SYSTEMMEM = 0x100;
constexpr DWORD D3DXMESH_IB_MANAGED = 0x200;
constexpr DWORD D3DXMESH_IB_WRITEONLY = 0x400;
constexpr DWORD D3DXMESH_IB_DYNAMIC = 0x800;
constexpr DWORD D3DXMESH_IB_SOFTWAREPROCESSING = 0x10000;
constexpr DWORD D3DXMESH_VB_SHARE = 0x1000;
constexpr DWORD D3DXMESH_USEHWONLY = 0x2000;
constexpr DWORD D3DXMESH_SYSTEMMEM = 0x110;
constexpr DWORD D3DXMESH_MANAGED = 0x220;
constexpr DWORD D3DXMESH_WRITEONLY = 0x440;
constexpr DWORD D3DXMESH_DYNAMIC = 0x880;
constexpr DWORD D3DXMESH_SOFTWAREPROCESSING = 0x18000;

// Optimisation flags
constexpr DWORD D3DXMESHOPT_DEVICEINDEPENDENT = 0x00400000;
constexpr DWORD D3DXMESHOPT_COMPACT = 0x01000000;
constexpr DWORD D3DXMESHOPT_ATTRSORT = 0x02000000;
constexpr DWORD D3DXMESHOPT_VERTEXCACHE = 0x04000000;
constexpr DWORD D3DXMESHOPT_STRIPREORDER = 0x08000000;
constexpr DWORD D3DXMESHOPT_IGNOREVERTS = 0x10000000;
constexpr DWORD D3DXMESHOPT_DONOTSPLIT = 0x20000000;

// D3DXCleanMesh
enum D3DXCLEANTYPE {
    D3DXCLEAN_BACKFACING = 0x00000001,
    D3DXCLEAN_BOWTIES = 0x00000002,
    D3DXCLEAN_SKINNING = D3DXCLEAN_BACKFACING,
    D3DXCLEAN_OPTIMIZATION = D3DXCLEAN_BACKFACING,
    D3DXCLEAN_SIMPLIFICATION = D3DXCLEAN_BACKFACING | D3DXCLEAN_BOWTIES
};

constexpr UINT MAX_FVF_DECL_SIZE = MAXD3DDECLLENGTH + 1;
// No neighbour in an adjacency array.
constexpr DWORD D3DX_ADJACENCY_NONE = 0xFFFFFFFF;

struct D3DXATTRIBUTERANGE {
    DWORD AttribId;
    DWORD FaceStart;
    DWORD FaceCount;
    DWORD VertexStart;
    DWORD VertexCount;
};

struct D3DXINTERSECTINFO {
    DWORD FaceIndex;
    float U;
    float V;
    float Dist;
};

struct D3DXMATERIAL {
    D3DMATERIAL9 MatD3D;
    LPSTR pTextureFilename;
};

enum D3DXEFFECTDEFAULTTYPE {
    D3DXEDT_STRING = 1,
    D3DXEDT_FLOATS = 2,
    D3DXEDT_DWORD = 3,
    D3DXEDT_FORCEDWORD = 0x7fffffff
};

struct D3DXEFFECTDEFAULT {
    LPSTR pParamName;
    D3DXEFFECTDEFAULTTYPE Type;
    DWORD NumBytes;
    LPVOID pValue;
};

struct D3DXEFFECTINSTANCE {
    LPSTR pEffectFilename;
    DWORD NumDefaults;
    D3DXEFFECTDEFAULT* pDefaults;
};

// {8BA5FB08-5195-40E2-AC58-0D989C3A0102}
constexpr IID IID_ID3DXBuffer{0x8ba5fb08, 0x5195, 0x40e2, {0xac, 0x58, 0x0d, 0x98, 0x9c, 0x3a, 0x01, 0x02}};
// {7ED943DD-52E8-40B5-A8D8-76685C406330}
constexpr IID IID_ID3DXBaseMesh{0x7ed943dd, 0x52e8, 0x40b5, {0xa8, 0xd8, 0x76, 0x68, 0x5c, 0x40, 0x63, 0x30}};
// {4020E5C2-1403-4929-883F-E2E849FAC195}
constexpr IID IID_ID3DXMesh{0x4020e5c2, 0x1403, 0x4929, {0x88, 0x3f, 0xe2, 0xe8, 0x49, 0xfa, 0xc1, 0x95}};

struct ID3DXBuffer : IUnknown {
    virtual void* STDMETHODCALLTYPE GetBufferPointer() = 0;
    virtual DWORD STDMETHODCALLTYPE GetBufferSize() = 0;

protected:
    ~ID3DXBuffer() = default;
};
WQ5_COM_INTERFACE(ID3DXBuffer, IUnknown, IID_ID3DXBuffer);

struct ID3DXMesh;

struct ID3DXBaseMesh : IUnknown {
    virtual DWORD STDMETHODCALLTYPE GetNumFaces() = 0;
    virtual DWORD STDMETHODCALLTYPE GetNumVertices() = 0;
    // 0 when the declaration has no FVF form.
    virtual DWORD STDMETHODCALLTYPE GetFVF() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDeclaration(D3DVERTEXELEMENT9 Declaration[MAX_FVF_DECL_SIZE]) = 0;
    virtual DWORD STDMETHODCALLTYPE GetNumBytesPerVertex() = 0;
    virtual DWORD STDMETHODCALLTYPE GetOptions() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice9** ppDevice) = 0;
    virtual HRESULT STDMETHODCALLTYPE CloneMeshFVF(DWORD Options, DWORD FVF, IDirect3DDevice9* pD3DDevice,
                                                   ID3DXMesh** ppCloneMesh) = 0;
    virtual HRESULT STDMETHODCALLTYPE CloneMesh(DWORD Options, const D3DVERTEXELEMENT9* pDeclaration,
                                                IDirect3DDevice9* pD3DDevice, ID3DXMesh** ppCloneMesh) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetVertexBuffer(IDirect3DVertexBuffer9** ppVB) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetIndexBuffer(IDirect3DIndexBuffer9** ppIB) = 0;
    virtual HRESULT STDMETHODCALLTYPE LockVertexBuffer(DWORD Flags, void** ppData) = 0;
    virtual HRESULT STDMETHODCALLTYPE UnlockVertexBuffer() = 0;
    virtual HRESULT STDMETHODCALLTYPE LockIndexBuffer(DWORD Flags, void** ppData) = 0;
    virtual HRESULT STDMETHODCALLTYPE UnlockIndexBuffer() = 0;
    // With a null table, only the number of entries is written.
    virtual HRESULT STDMETHODCALLTYPE GetAttributeTable(D3DXATTRIBUTERANGE* pAttribTable,
                                                        DWORD* pAttribTableSize) = 0;
    // Three neighbour faces per face; entry k is the face across the edge from corner k to corner
    // k + 1, or D3DX_ADJACENCY_NONE. Vertices whose positions differ by at most Epsilon in every
    // component count as one point.
    virtual HRESULT STDMETHODCALLTYPE GenerateAdjacency(float Epsilon, DWORD* pAdjacency) = 0;

protected:
    ~ID3DXBaseMesh() = default;
};
WQ5_COM_INTERFACE(ID3DXBaseMesh, IUnknown, IID_ID3DXBaseMesh);

struct ID3DXMesh : ID3DXBaseMesh {
    virtual HRESULT STDMETHODCALLTYPE LockAttributeBuffer(DWORD Flags, DWORD** ppData) = 0;
    virtual HRESULT STDMETHODCALLTYPE UnlockAttributeBuffer() = 0;
    // Flags: optimisation flags plus the options of the new mesh.
    virtual HRESULT STDMETHODCALLTYPE Optimize(DWORD Flags, const DWORD* pAdjacencyIn, DWORD* pAdjacencyOut,
                                               DWORD* pFaceRemap, ID3DXBuffer** ppVertexRemap,
                                               ID3DXMesh** ppOptMesh) = 0;
    // Face remap: for each new face the old face; vertex remap: for each new vertex the old one.
    virtual HRESULT STDMETHODCALLTYPE OptimizeInplace(DWORD Flags, const DWORD* pAdjacencyIn,
                                                      DWORD* pAdjacencyOut, DWORD* pFaceRemap,
                                                      ID3DXBuffer** ppVertexRemap) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetAttributeTable(const D3DXATTRIBUTERANGE* pAttribTable,
                                                        DWORD cAttribTableSize) = 0;

protected:
    ~ID3DXMesh() = default;
};
WQ5_COM_INTERFACE(ID3DXMesh, ID3DXBaseMesh, IID_ID3DXMesh);

using LPD3DXBUFFER = ID3DXBuffer*;
using LPD3DXBASEMESH = ID3DXBaseMesh*;
using LPD3DXMESH = ID3DXMesh*;

HRESULT WINAPI D3DXCreateBuffer(DWORD NumBytes, ID3DXBuffer** ppBuffer);

HRESULT WINAPI D3DXCreateMesh(DWORD NumFaces, DWORD NumVertices, DWORD Options,
                              const D3DVERTEXELEMENT9* pDeclaration, IDirect3DDevice9* pD3DDevice,
                              ID3DXMesh** ppMesh);
HRESULT WINAPI D3DXCreateMeshFVF(DWORD NumFaces, DWORD NumVertices, DWORD Options, DWORD FVF,
                                 IDirect3DDevice9* pD3DDevice, ID3DXMesh** ppMesh);

// Separates back-to-back faces (D3DXCLEAN_BACKFACING) and fans that share only a vertex
// (D3DXCLEAN_BOWTIES) by giving them vertices of their own; no face is removed. The adjacency is
// required; the output adjacency may be the input array.
HRESULT WINAPI D3DXCleanMesh(D3DXCLEANTYPE CleanType, ID3DXMesh* pMeshIn, const DWORD* pAdjacencyIn,
                             ID3DXMesh** ppMeshOut, DWORD* pAdjacencyOut, ID3DXBuffer** ppErrorsAndWarnings);
// D3DXERR_INVALIDMESH for indices out of range, broken adjacency, back-to-back faces or bowties.
HRESULT WINAPI D3DXValidMesh(ID3DXMesh* pMeshIn, const DWORD* pAdjacency, ID3DXBuffer** ppErrorsAndWarnings);
// Angle-weighted vertex normals; with adjacency, vertices joined by it share their normal.
HRESULT WINAPI D3DXComputeNormals(ID3DXBaseMesh* pMesh, const DWORD* pAdjacency);

// Triangle strips that cover exactly the faces of one attribute, placed back to back. Triangle i
// of a strip is (i, i + 1, i + 2) for even i and (i + 1, i, i + 2) for odd i, each the face's own
// winding; strips contain no degenerate triangles. Lengths are in triangles; *pNumIndices counts
// all strip vertices (length + 2 per strip). Indices are 16-bit unless the mesh or IBOptions has
// D3DXMESH_32BIT.
HRESULT WINAPI D3DXConvertMeshSubsetToStrips(ID3DXBaseMesh* MeshIn, DWORD AttribId, DWORD IBOptions,
                                             IDirect3DIndexBuffer9** ppIndexBuffer, DWORD* pNumIndices,
                                             ID3DXBuffer** ppStripLengths, DWORD* pNumStrips);

// Ray tests. Hits lie at pos + Dist x dir with Dist >= 0 and at hit = V1 + U (V2 - V1) + V (V3 - V1);
// both sides of a face are hit. The nearest hit is reported, the first in face order on ties; the
// hit list holds every hit in face order.
HRESULT WINAPI D3DXIntersect(ID3DXBaseMesh* pMesh, const D3DXVECTOR3* pRayPos, const D3DXVECTOR3* pRayDir,
                             BOOL* pHit, DWORD* pFaceIndex, float* pU, float* pV, float* pDist,
                             ID3DXBuffer** ppAllHits, DWORD* pCountOfHits);
HRESULT WINAPI D3DXIntersectSubset(ID3DXBaseMesh* pMesh, DWORD AttribId, const D3DXVECTOR3* pRayPos,
                                   const D3DXVECTOR3* pRayDir, BOOL* pHit, DWORD* pFaceIndex, float* pU,
                                   float* pV, float* pDist, ID3DXBuffer** ppAllHits, DWORD* pCountOfHits);
BOOL WINAPI D3DXIntersectTri(const D3DXVECTOR3* p0, const D3DXVECTOR3* p1, const D3DXVECTOR3* p2,
                             const D3DXVECTOR3* pRayPos, const D3DXVECTOR3* pRayDir, float* pU, float* pV,
                             float* pDist);
// Whether the ray (from pos along dir, forwards only) meets the box or sphere; a ray starting
// inside does.
BOOL WINAPI D3DXBoxBoundProbe(const D3DXVECTOR3* pMin, const D3DXVECTOR3* pMax,
                              const D3DXVECTOR3* pRayPosition, const D3DXVECTOR3* pRayDirection);
BOOL WINAPI D3DXSphereBoundProbe(const D3DXVECTOR3* pCenter, float Radius, const D3DXVECTOR3* pRayPosition,
                                 const D3DXVECTOR3* pRayDirection);
HRESULT WINAPI D3DXComputeBoundingBox(const D3DXVECTOR3* pFirstPosition, DWORD NumVertices, DWORD dwStride,
                                      D3DXVECTOR3* pMin, D3DXVECTOR3* pMax);
// Centre = average of the points, radius = largest distance from it.
HRESULT WINAPI D3DXComputeBoundingSphere(const D3DXVECTOR3* pFirstPosition, DWORD NumVertices, DWORD dwStride,
                                         D3DXVECTOR3* pCenter, float* pRadius);

UINT WINAPI D3DXGetFVFVertexSize(DWORD FVF);
HRESULT WINAPI D3DXDeclaratorFromFVF(DWORD FVF, D3DVERTEXELEMENT9 pDeclarator[MAX_FVF_DECL_SIZE]);
HRESULT WINAPI D3DXFVFFromDeclarator(const D3DVERTEXELEMENT9* pDeclarator, DWORD* pFVF);
UINT WINAPI D3DXGetDeclVertexSize(const D3DVERTEXELEMENT9* pDecl, DWORD Stream);
UINT WINAPI D3DXGetDeclLength(const D3DVERTEXELEMENT9* pDecl);

// Reads a mesh from X file bytes (text, binary or compressed; 32- or 64-bit floats; see
// d3dx9xof.h for the file errors). Every Mesh of the file becomes part of one mesh: meshes in
// frames are moved by their frames' transforms; faces of more than three corners are fanned from
// their first corner; vertices are split where their corners have different normals. The vertex
// format is D3DFVF_XYZ plus NORMAL, DIFFUSE and TEX1 when any mesh has normals, vertex colours or
// texture coordinates. Faces are sorted by material and the attribute table holds one range per
// material that has faces. The materials buffer holds the D3DXMATERIALs, then the texture file
// names they point to; a mesh without a material list adds one white material. The adjacency
// buffer holds three DWORDs per face; effect instances, when asked for, name no effect.
HRESULT WINAPI D3DXLoadMeshFromXInMemory(LPCVOID Memory, DWORD SizeOfMemory, DWORD Options,
                                         IDirect3DDevice9* pD3DDevice, ID3DXBuffer** ppAdjacency,
                                         ID3DXBuffer** ppMaterials, ID3DXBuffer** ppEffectInstances,
                                         DWORD* pNumMaterials, ID3DXMesh** ppMesh);

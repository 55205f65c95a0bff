// The engine functions that only the viewer control carries: rendering a view into a picture of
// any size (BMP, JPEG or a device context, band by band), Base64 coding of data URLs, and the
// helpers of its material, texture, picture-export and shadow members. They follow the engine's
// flat-interface rules: HRESULT results, E_FAIL when the engine has no device (where noted),
// E_INVALIDARG for missing arguments, out-parameters cleared first, engine objects handed out
// with one reference. Arrays and texts handed out through out-parameters are allocated with
// new[]; the caller deletes them with delete[].
#pragma once

#include "engine/render/render_request.h"
#include "engine/render/texture_group.h"
#include "engine/scene/view.h"
#include "formats/importers/records/bramo_file.h"
#include "platform/d3dx9/d3dx9math.h"
#include "platform/gdiplus/types.h"
#include "platform/win32/base.h"
#include "player/engine/snapping.h"

#include <cstdint>
#include <string>
#include <vector>

class Light_;
class Material_;
class Model_;
class Object_;
class View_;

// --- Rendering a view into a picture

// The kinds of picture target.
constexpr int32_t kPictureTargetBmp = 0;
constexpr int32_t kPictureTargetJpeg = 1;
constexpr int32_t kPictureTargetDeviceContext = 10;

// Called after each step with the fraction done (0 to 1) and the target's context; a result whose
// lowest byte is 0 cancels a file export.
using PictureProgressCallback = uint32_t (*)(float fraction, uintptr_t context);

// The output of RenderViewToBitmap. The context is pointer-sized so that a caller can pass its own
// address in a 64-bit build.
struct PictureTarget {
    uint16_t width;                   // of the final picture; 0 is invalid
    uint16_t height;                  // of the final picture; 0 is invalid
    uint32_t x;                       // left edge in the device context (kind 10 only)
    uint32_t y;                       // top edge in the device context (kind 10 only)
    uint32_t supersampling;           // factor d: 0 means 1, above 8 means 8
    const char* fileName;             // UTF-8 path of the output file (kinds 0 and 1)
    int32_t kind;                     // kPictureTarget...
    float jpegQuality;                // 0 to 1
    PictureProgressCallback progress; // optional
    uintptr_t progressContext;
    HDC hdc; // kind 10
};

// The largest number of supersampled pixels a band holds (300 MiB at 4 bytes each).
constexpr uint64_t kPictureBandPixels = 78643200;

// Renders the request's view at the target's size (times the supersampling factor) tile by tile,
// each tile no larger than the device's largest back buffer, and writes it band by band. E_FAIL
// without device, when the largest back buffer is unknown, for an unknown kind, a file that
// cannot be created or written, or a JPEG coding error (a failed file is deleted); E_INVALIDARG
// without request, view or target, for a width or height of 0, or without file name unless both
// kind 10 and a device context are given. S_OK after a cancelled file export (the file is
// deleted); else the last failure of a tile's rendering (the picture is still completed) or S_OK.
HRESULT RenderViewToBitmap(const RenderRequest* request, UINT objectCount, Object_* const* objects,
                           UINT lightCount, Light_* const* lights, const PictureTarget* target);

// What RenderViewToBitmap renders tiles through: the engine by default; tests put in a renderer of
// their own.
class PictureTileRenderer {
public:
    virtual ~PictureTileRenderer() = default;
    // Whether the engine has a device.
    virtual bool HasDevice() = 0;
    virtual HRESULT GetMaxBackBufferSize(UINT* width, UINT* height) = 0;
    // Renders request (its view replaced by one of the description) into a back buffer of
    // width x height and hands the rows to capture (as RenderScene's capture callback would);
    // returns RenderScene's result.
    virtual HRESULT RenderTile(RenderRequest* request, const ViewDesc& view, UINT width, UINT height,
                               UINT objectCount, Object_* const* objects, UINT lightCount,
                               Light_* const* lights, void* captureContext, CaptureCallback capture) = 0;
};
// Replaces the renderer (null: the engine's again); the previous one is returned, not deleted.
PictureTileRenderer* SetPictureTileRenderer(PictureTileRenderer* renderer);

// --- Base64 coding (standard alphabet, "=" padding, no line breaks)

// Appends the Base64 form of length bytes at data to text.
void Base64Encode(const BYTE* data, size_t length, std::string& text);
// Decodes the NUL-terminated text (white space skipped, decoding ends at the group an "=" closes,
// an incomplete last group is dropped) into a new[] buffer of ((strlen + 3) / 4 + 1) * 3 bytes and
// stores the number of bytes decoded. False, with a null buffer and length 0, for null arguments
// or a character outside the alphabet before the end: such text is no Base64 data.
bool Base64Decode(const char* text, BYTE** out, size_t* outLength);

// --- Materials of objects

// A copy of the material for highlighting: the diffuse colour halfway to (red, green, blue),
// ambient, specular and emissive cleared, the texture mixed with the base colour, a diffuse alpha
// of at least 0.7, and the source's creation stamp.
HRESULT MakeHighlightMaterialRecord(Material_* material, float red, float green, float blue, Material_** out);
// The first part whose material index is materialIndex: its material (the object's own for the
// part, else the model's; one reference) and texture index. Both outputs are optional; they are
// cleared first (null, -1). E_FAIL when no part has the index.
HRESULT ObjectFindMaterialById(Object_* object, int32_t materialIndex, Material_** material,
                               int32_t* textureIndex);
// The indices of the parts whose sub-object number is subObject, in order (null when none).
HRESULT ObjectFindPartsBySubObject(Object_* object, int32_t subObject, UINT* count, UINT** indices);
// Where a flat background picture lies on the view: its screen rectangle in the coordinates of the
// view's view-projection (x0, x1 left to right, y0, y1 top to bottom; the view's top edge is at
// y = -1), the texture rectangle shown there (s0, s1, t0, t1 at those edges) and the picture's
// texture address modes.
struct BackgroundPlacement {
    float x0, x1, y0, y1;
    float s0, s1, t0, t1;
    int32_t addressU, addressV;
};
// False for a group that shows no flat picture (kinds 2 and 1002 to 1004 with a first texture).
bool GetBackgroundPlacement(const TextureGroup& group, BackgroundPlacement* placement);
// A material whose texture matrix maps each point of the object to the place of the background
// picture (a group of kind 2 or 1002 to 1004) behind it on screen.
HRESULT CreateBackgroundProjectionMaterial(Object_* object, View_* view, TextureGroup* group,
                                           Material_** material);

// --- Texture dragging

// The world positions of a triangle of the object's part (points: 3), its texture coordinates
// (texCoords: 3) and its plane; every output is optional.
HRESULT ObjectGetTriangle(Object_* object, UINT part, UINT triangle, D3DXVECTOR3* points,
                          D3DXVECTOR2* texCoords, D3DXPLANE* plane);

// --- Object files

// One entry of the directory of a jqo or lmo file: block type (0: empty), file offset, size and a
// fourth value.
using ObjectFileEntry = DataRecordDescriptor;
// The directory of a jqo or lmo file. E_FAIL for a file that cannot be read, is no jqo or lmo file,
// whose size field is not its size, or whose entry table does not lie inside the file.
HRESULT ReadObjectFileHeader(const char* fileName, UINT* count, ObjectFileEntry** entries);
// A model of jqo file bytes in memory; S_OK with no model for no data. loaderFlags go to the model
// construction (its created-as-is flag).
HRESULT LoadJqoModelFromMemory(const BYTE* data, DWORD size, Model_** model, BYTE loaderFlags);

// --- Localised names

// The text of language (two characters) in list listIndex of a block of NUL-terminated lists of
// entries (code, text, byte 1); with fallBack the universal entry "XX" when the language has none
// (never for "XY"). S_OK with nothing done for a null output.
HRESULT PickLocalisedName(const BYTE* data, DWORD size, const char* language, bool fallBack, UINT listIndex,
                          char** text);

// --- Rendering helpers

// Near and far planes that hold the visible objects, relative to the view's first clipping plane.
HRESULT ComputeNearFarPlanes(View_* view, UINT objectCount, Object_* const* objects, float* nearPlane,
                             float* farPlane);
// Whether an object has a part of a logical type that takes part in shadows.
HRESULT ObjectsHaveTypedParts(UINT objectCount, Object_* const* objects, bool* flag);

// --- GDI+ encoders

// The image encoders of GDI+, in its order.
struct ImageEncoderList {
    std::vector<BYTE> storage; // the records and their texts as GDI+ hands them out
    UINT count = 0;
    const Gdiplus::ImageCodecInfo* Items() const {
        return reinterpret_cast<const Gdiplus::ImageCodecInfo*>(storage.data());
    }
};
// Fills the list; false (empty) when GDI+ gives none.
bool GetImageEncoderList(ImageEncoderList* list);
// The first encoder whose extension list holds "*" + extension (with its dot), case-insensitively.
bool FindEncoderByExtension(const ImageEncoderList& encoders, const char* extension, CLSID* clsid);
// Appends each encoder's format description and extension list, each followed by separator.
void BuildEncoderFilter(const ImageEncoderList& encoders, std::string* text, char separator);

// Texture groups: the reference-counted background object a render request carries. A group holds
// a sky gradient or up to six textures with their placement, a picture drawn over the scene and
// two lists of flat extra objects drawn behind and in front of it.
//
// This file makes groups. Their layout (the geometry a kind is drawn with), the objects of the
// extra entries and the drawing belong to the background code, which installs them as
// TextureGroupServices.
#pragma once

#include "engine/scene/material.h"
#include "platform/d3dx9/d3dx9math.h"

#include <vector>

class Object_;

// Kinds of group.
constexpr int32_t kTextureGroupColor = 0;                 // a plain colour
constexpr int32_t kTextureGroupSky = 1;                   // the sky gradient on a sphere
constexpr int32_t kTextureGroupPicture = 2;               // a flat picture
constexpr int32_t kTextureGroupSphere = 3;                // a textured sphere
constexpr int32_t kTextureGroupCylinder = 4;              // a panorama
constexpr int32_t kTextureGroupCube = 5;                  // six sides
constexpr int32_t kTextureGroupColorAlias = 1000;         // read as 0
constexpr int32_t kTextureGroupSkyAlias = 1001;           // read as 1
constexpr int32_t kTextureGroupMatrixPictureFirst = 1002; // pictures placed by texture matrix
constexpr int32_t kTextureGroupMatrixPictureLast = 1004;
constexpr uint32_t kTextureGroupCubeSides = 6;

// The sky gradient: 1 x 512 pixels, sky above ground.
constexpr UINT kSkyGradientHeight = 512;

// A flat extra object: its screen rectangle in viewport pixels (y downwards) and its material.
struct TextureGroupEntry {
    float x0, x1, y0, y1;
    Material_* material;
};

struct TextureGroupDesc {
    int32_t kind;
    // The clear colour (the zenith for the sky), the sky at the horizon, the ground at the horizon,
    // the nadir.
    D3DCOLORVALUE colors[4];
    uint32_t textureCount;
    Texture_** textures;
    float heightFactor;     // shift of the geometry along z, times the layout's scale
    float angle;            // turn of the geometry about z, radians
    float openingAngle;     // vertical opening of a cylinder or perspective picture, radians
    float pictureAngle;     // flat kinds: 0 fills the view, else the angle the picture spans
    BYTE stretch;           // a picture fills the view whatever its aspect
    BYTE useTextureRect;    // a picture shows only textureRect
    float textureRect[4];   // u min, u max, v min, v max
    Texture_* shape;        // drawn at its own pixel size over the scene, or null
    int32_t shapeX, shapeY; // its lower left corner from the viewport's left and bottom edges
    BYTE textureMatrixMode;
    int32_t pictureOffsetU, pictureOffsetV;
    uint32_t firstEntryCount;
    const TextureGroupEntry* firstEntries; // drawn behind the scene
    uint32_t secondEntryCount;
    const TextureGroupEntry* secondEntries; // drawn in front of it
};

class TextureGroup;

// What the background code provides. Each member may be null: no layout (scale 1), no extra
// objects, nothing to tear down.
struct TextureGroupServices {
    // Builds the group's geometry from its description; may change the scale.
    void (*layout)(TextureGroup& group, float* scale);
    Object_* (*makeEntryObject)(const TextureGroupEntry& entry);
    void (*releaseEntryObject)(Object_* object);
    // Frees what the drawing code keeps in drawingData, before the rest goes.
    void (*teardown)(TextureGroup& group);
};
// Installs the services and gives back the ones they replace.
TextureGroupServices SetTextureGroupServices(const TextureGroupServices& services);

class TextureGroup {
public:
    // A null description counts as all zero.
    explicit TextureGroup(const TextureGroupDesc* desc);
    ~TextureGroup();
    TextureGroup(const TextureGroup&) = delete;
    TextureGroup& operator=(const TextureGroup&) = delete;

    LONG AddRef() { return ++refCount; }
    // Deletes the group at 0.
    LONG Release();

    void* drawingData[2] = {}; // set by the drawing code
    LONG refCount = 1;
    // A copy, the kind read through its alias, textures pointing into `textures`, the entry
    // arrays into the copies below.
    TextureGroupDesc desc{};
    D3DCOLOR packedColor = 0;        // the first colour as ARGB
    D3DXMATRIX* placement = nullptr; // 16-byte aligned; identity for kind 0
    DWORD word = 0;
    std::vector<Object_*> firstObjects;
    std::vector<Object_*> secondObjects;
    std::vector<TextureGroupEntry> firstEntries;
    std::vector<TextureGroupEntry> secondEntries;
    std::vector<Texture_*> textures; // one reference each
    float scale = 1.0f;              // as the layout left it
};

// The kind an alias stands for.
int32_t NormalizeTextureGroupKind(int32_t kind);
// How many of `count` textures a kind uses.
uint32_t TextureGroupTextureLimit(int32_t kind, uint32_t count);
// The 512 ARGB pixels of the sky gradient from the four colours, top first: the sky from colours
// 0 to 1, then the ground from colours 2 to 3.
std::vector<D3DCOLOR> SkyGradientPixels(const D3DCOLORVALUE (&colors)[4]);

// (started) A new group (one reference) from the description; E_INVALIDARG for a null output.
HRESULT CreateTextureGroup(const TextureGroupDesc* desc, TextureGroup** group);
// (started) Drops one reference (the last deletes the group) and nulls the pointer.
HRESULT ReleaseTextureGroup(TextureGroup** group);

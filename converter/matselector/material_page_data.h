// What the material selector's dialog shares with its settings pages: the page flags and dialog
// modes, the page data every page edits, and the dialog operations a page calls after an edit.
//
// Fields of MaterialRecord as the selector names them (docs/material-selector.md keeps the table):
// preview-object name `name`; texture, bump-map, reflection-map and object-texture files
// `colorTextureName`, `bumpTextureName`, `reflectionTextureName`, `attachedModelName`;
// colour-with-texture `keepDiffuse`; mask texture `alphaTest`; light emission `flag4`; template
// flag `hasSettingsBlock`; bump from texture `bumpFromColor`; layer-on flags `hasLayer[]`;
// reflection option `additiveReflection`; template switches `settings[0..19]` and `settingsExtra`
// (index 20); mirror flag `transparencyOn` with its strength `transparency`; alternative mode
// `layered` with its bump and reflection options `layeredModulate` and `layeredReflection`;
// shadow casting `alphaMode`.
#pragma once

#include "platform/mfc/cstring.h"

#include <cstdint>

class CQDBDatabase;
struct IWQ5Player2;
struct MaterialRecord;
class CQFDialogImpl;
class CWnd;
namespace Gdiplus {
class Bitmap;
}
namespace player {
struct IWQ5PlayerPrivate4;
}

// Which optional pages and options the dialog offers (a 32-bit word; other bits do nothing).
namespace MaterialPageFlags {
inline constexpr uint32_t kMirror = 0x1;             // mirror page and option (with application option 134)
inline constexpr uint32_t kReflectionMap = 0x2;      // reflection-map pages and switch
inline constexpr uint32_t kBumpMap = 0x4;            // bump-map pages and switch
inline constexpr uint32_t kAlternativeMode = 0x8;    // alternative-mode option of the general page
inline constexpr uint32_t kLightEmission = 0x100;    // light-emission option enabled
inline constexpr uint32_t kObjectTexture = 0x200;    // object-texture pages and switch
inline constexpr uint32_t kDefault = 0x107;          // 263
inline constexpr uint32_t kWithOption274 = 0x2F8;    // added when application option 274 is on
inline constexpr uint32_t kUseDefault = 0xFFFFFFFFu; // -1 as an argument: the default set
} // namespace MaterialPageFlags

enum MaterialDialogMode : int32_t {
    kMaterialModePlain = 0,   // template flag cleared, its switch hidden
    kMaterialModeFree = 1,    // the user may switch the template flag
    kMaterialModeTemplate = 2 // template flag set, its switch shown disabled
};

// Layer indexes of the page data's per-layer arrays.
enum MaterialPageLayer : int { kPageTexture = 0, kPageBump = 1, kPageReflection = 2, kPageObjectTexture = 3 };

inline constexpr int kTemplateSwitchCount = 21;

// The dialog as its pages see it; the selector's dialog implements it.
class CMatSelectorDialogIF {
public:
    // Shows or hides the pages after the switches changed; sender: the page that changed (or null),
    // whose children are repainted at once.
    virtual void UpdatePageAvailability(CQFDialogImpl* sender) = 0;
    // Builds a material from the working record and shows it in the preview (and on the caller's
    // objects while editing live).
    virtual void ApplyMaterialToPreview() = 0;
    // Taken out and registered again under the identifiers of the current alternative mode.
    virtual void RemovePagesFromContainer() = 0;
    virtual void AddPagesToContainer() = 0;
    virtual uint32_t GetPageFlags() = 0;
    virtual int32_t GetDialogMode() = 0;

protected:
    ~CMatSelectorDialogIF() = default;
};

// One instance per dialog, handed to every page; fields in this order.
struct MaterialPageData {
    bool textureOn = false;
    bool textureEffectOn = false;
    bool bumpOn = false;
    bool bumpEffectOn = false;
    bool reflectionOn = false;
    bool reflectionEffectOn = false;
    bool hasPreviewObject = false;
    bool ambientOn = false;
    bool emissiveOn = false;
    bool specularOn = false;

    float opacity = 1.0f; // 0 to 1
    uint32_t diffuse = 0; // 0xAARRGGBB, each channel the float times 255, truncated

    int32_t effectType[4] = {0, 0, 0, 0};      // texture, bump map, reflection map, object texture
    int32_t shownEffectType[4] = {0, 0, 0, 0}; // last shown on each effects page

    // Texture-coordinate scales (U, V) of texture, bump map, reflection map, object texture.
    float scale[4][2] = {{1, 1}, {1, 1}, {1, 1}, {1, 1}};
    float offset[3][2] = {{0, 0}, {0, 0}, {0, 0}}; // texture, bump map, reflection map
    float objectOffset[3] = {0, 0, 0};
    float rotation[3] = {0, 0, 0}; // radians
    float objectAngle[2] = {0, 0}; // radians

    bool bumpFromTexture = false;

    CString textureFile;
    CString bumpFile;
    CString reflectionFile;
    CString previewObjectName;
    CString textureDisplayName;
    CString reflectionDisplayName;
    CString bumpDisplayName;

    int32_t templateSwitches[kTemplateSwitchCount] = {};

    MaterialRecord* record = nullptr; // the run's working record
    CMatSelectorDialogIF* dialog = nullptr;
    player::IWQ5PlayerPrivate4* viewerPrivate = nullptr;
    IWQ5Player2* viewer = nullptr;
    bool nameEditable = false;
    CString name;
    bool objectTextureOn = false;
    bool objectTextureEffectOn = false;
    CString objectTextureFile;
    CQDBDatabase* database = nullptr; // the run's, may be null
    Gdiplus::Bitmap* previewBitmap = nullptr;
};

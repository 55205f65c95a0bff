// The description of an engine light and its serialised forms: the "QVLG" light record that object
// files carry (153 bytes, and the shorter records of older files) and the light block of pairs of
// directional lights. Plain data, usable without an engine instance.
#pragma once

#include "platform/d3d9/d3d9types.h"

#include <vector>

// A Direct3D light with the settings of its effects.
struct LightDesc {
    D3DLIGHT9 light;
    BYTE useDiffuse; // the colours that count for the effect colour
    BYTE useSpecular;
    BYTE useAmbient;
    BYTE spotSoftEdge;         // a spot light's lens flare fades between half theta and half phi
    int32_t attenuationPreset; // kAttenuationPresets; other values leave the attenuation as set
    int32_t flareType;         // kNoFlare, or 2 to 5: flare texture 0 to 3 of the second list
    int32_t lensFlareType;     // kNoLensFlare, or 2, 3, 4: lens flares of 2, 4 or 6 elements
    float flareSize;           // world units
    float lensFlareSize;       // size unit of the lens-flare elements
    float colorScale;          // factor of colours beyond 1 (set by the light block)
    float lensFlareIntensity;  // alpha factor of the lens flare
    float flareAlpha;
    BYTE auxFlag; // carried for the renderer
    float auxValue;
};

constexpr int32_t kNoFlare = 1;
constexpr int32_t kFirstFlareType = 2;
constexpr int32_t kNoLensFlare = 1;

// Attenuation 1 of presets 1 to 6; each preset also sets attenuation 0 to 1 and attenuation 2 to 0.
constexpr int32_t kFirstAttenuationPreset = 1;
constexpr float kAttenuationPresets[] = {0.0f, 0.001f, 0.01f, 0.1f, 0.5f, 1.0f};
constexpr int32_t kAttenuationPresetCount = 6;

// --- The light record.
constexpr BYTE kLightRecordMagic[4] = {'Q', 'V', 'L', 'G'};
constexpr DWORD kLightRecordSize = 153;
constexpr DWORD kLightRecordHeaderSize = 8;      // magic and length
constexpr DWORD kLightRecordLightOnlySize = 112; // the oldest records: the Direct3D light alone
// Written for 0, read as 0.5: lensFlareIntensity, flareAlpha.
constexpr float kLightRecordAlphaDefault = 0.5f;

// --- The light block: a count, entries of five vectors, then the block's ambient level.
constexpr DWORD kLightBlockEntrySize = 60;
constexpr float kLightBlockDefaultAmbient = 0.8f;

struct LightBlockPair {
    LightDesc first;  // ambient and first colour, auxFlag 1 except for entry 1
    LightDesc second; // second colour, no ambient
};

// The defaults: a white point light at the origin shining along -z; E_INVALIDARG for null.
HRESULT InitLightDesc(LightDesc* desc);
// The 153-byte record in a new[] buffer, freed with FreeBuffer; E_INVALIDARG for a null argument.
HRESULT EncodeLightRecord(const LightDesc* desc, BYTE** buffer, DWORD* size);
// Reads a record from the start of size bytes. The description starts with the defaults; data
// that do not begin with the magic leave them (S_OK, used size untouched). A record is read as far
// as it reaches (its length field, at most 153 bytes) and the used size becomes that length. A
// record whose header is cut off, whose length cannot hold the header or reaches past the data is
// refused with E_FAIL (the description then holds the defaults). E_INVALIDARG for null data or
// description; used may be null.
HRESULT DecodeLightRecord(const BYTE* data, DWORD size, LightDesc* desc, DWORD* used);
// The descriptions of a light block, one pair per entry, appended to pairs, and its ambient level
// (0.8 when the block ends after its entries). E_INVALIDARG for null block or pairs; E_FAIL when the
// size cannot hold the count or the entries. ambient may be null.
HRESULT ReadLightBlock(const BYTE* block, DWORD size, std::vector<LightBlockPair>* pairs, float* ambient);

// Deletes a new[] buffer the engine handed out and nulls the pointer; E_INVALIDARG for null.
HRESULT FreeBuffer(BYTE** buffer);

// Materials of a COLLADA document: a binding's target material, through its effect's first
// profile_COMMON, becomes a material record and from it an engine material, once per document
// material; textures of the diffuse and the reflective term become names with sampler settings.
#pragma once

#include "engine/scene/records/material_record.h"
#include "formats/collada/collada_document.h"

#include <array>
#include <string>

// The record's diffuse colour: a texture term gives (0, 0, 0, 1); otherwise the diffuse colour
// with the alpha of the transparent term and the transparency (1 - transparency for documents from
// SketchUp 5 to 7), by the term's opaque mode.
std::array<float, 4> ColladaDiffuseColor(bool fromSketchUp, const ColladaShading& shading);

// The texture of a term: path (the archive base and the image's init_from) and the sampler's
// settings; flag tells that the settings differ from the default. Always true.
bool ResolveColladaTexture(const ColladaDocument& document, const ColladaProfileCommon& profile,
                           const ColladaColorOrTexture& term, std::string& path, BYTE& flag,
                           TextureLayer& settings);

// The record of a profile (colours, power, reflectivity, double-sided flag, the colour and the
// reflection texture slots). Texture names are new[] texts the caller frees (ClearMaterialRecord).
void BuildColladaMaterialRecord(const ColladaDocument& document, const ColladaProfileCommon& profile,
                                MaterialRecord& record);

// Makes the engine material of a record (one reference for the caller); null on failure.
using ColladaMaterialFactory = HRESULT (*)(const MaterialRecord& record, Material_** material);
// Null restores the default: CreateMaterialFromRecord (nothing while the engine is not started),
// then the diffuse alpha lowered for a colour texture with transparent texels. Reset before each
// test.
void SetColladaMaterialFactory(ColladaMaterialFactory factory);

// out = the material the target reference names, made once per document material (later calls
// add a reference to it), or null when the target, its effect or a profile is missing.
void CreateColladaMaterial(ColladaDocument& document, const std::string& target, Material_** out);

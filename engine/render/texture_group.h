// Texture groups: the background object a render request carries. It is the scene background
// (engine/scene/background.h) under the renderer's names: a description, the group made from it
// with its own references to its textures, picture and overlay objects, and its release.
#pragma once

#include "engine/scene/background.h"

using TextureGroupDesc = BackgroundDesc;
using TextureGroup = Background_;

// (started) A new group (one reference) from the description (null: all zero); E_INVALIDARG for a
// null output.
inline HRESULT CreateTextureGroup(const TextureGroupDesc* desc, TextureGroup** group) {
    return CreateBackground(desc, group);
}
// (started) Drops one reference (the last destroys the group) and nulls the pointer.
inline HRESULT ReleaseTextureGroup(TextureGroup** group) {
    return ReleaseBackground(group);
}

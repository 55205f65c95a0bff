// The resources of the application's current resource module, as far as the engine reads them:
// blocks of bytes found by type name and integer id. The application framework fills the table
// from its resource module; it is empty until then, so a missing resource is simply not found.
#pragma once

#include "platform/win32/base.h"

#include <vector>

namespace engine {

// Adds or replaces a resource (type names compare without ASCII case).
void SetResource(const char* type, int id, std::vector<BYTE> bytes);
// Empties the table; the test seams do it before every test.
void ClearResources();
// The bytes of a resource, or null when the table has none of that type and id.
const std::vector<BYTE>* FindResourceBytes(const char* type, int id);

} // namespace engine

// The resource type of the light textures, and their ids: 200 to 202 for the first list, 203 to 206
// for the second.
constexpr char kLightTextureResourceType[] = "TexFile";
constexpr int kLightTexturesAFirstId = 200;
constexpr int kLightTexturesACount = 3;
constexpr int kLightTexturesBFirstId = 203;
constexpr int kLightTexturesBCount = 4;

// Test controls of D3DX: technique validation answers, the effect call record and failing mesh
// locks. Reset before
// every test (platform::testing::ResetAll).
#pragma once

#include "platform/d3dx9/d3dx9effect.h"

#include <functional>
#include <string>
#include <vector>

namespace platform::d3dx9 {

// ValidateTechnique's answer per device and technique name; without a validator every
// technique is valid.
using TechniqueValidator = std::function<HRESULT(IDirect3DDevice9* device, const std::string& technique)>;
void SetTechniqueValidator(TechniqueValidator validator);

// The technique and pass calls of an effect, in order ("SetTechnique(name)", "Begin(flags)",
// "BeginPass(0)", "CommitChanges()", ...), recorded while the device call log is on
// (platform::d3d9::EnableCallLog).
std::vector<std::string> EffectCalls(ID3DXEffect* effect);
void ClearEffectCalls(ID3DXEffect* effect);

// A failure here makes every mesh's read-only LockVertexBuffer and LockIndexBuffer answer it (S_OK:
// locks work again). Writing locks, such as those that fill new meshes, are not affected.
void SetMeshLockFailure(HRESULT result);

} // namespace platform::d3dx9

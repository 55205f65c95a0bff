// Internal to D3DX: the declarations an effect source makes, as the parser reads them.
#pragma once

#include "platform/d3dx9/d3dx9effect.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::d3dx9 {

struct StructDecl;

struct TypeDecl {
    D3DXPARAMETER_CLASS cls = D3DXPC_SCALAR;
    D3DXPARAMETER_TYPE type = D3DXPT_FLOAT;
    UINT rows = 1, cols = 1;
    const StructDecl* structure = nullptr; // for D3DXPC_STRUCT
};

struct VariableDecl {
    std::string name;
    TypeDecl type;
    std::vector<UINT> dimensions; // array sizes, outermost first
    std::string semantic;
};

struct StructDecl {
    std::string name;
    std::vector<VariableDecl> members;
};

struct ParameterDecl {
    VariableDecl variable;
    std::vector<double> defaults; // numbers of the initialiser, in order
};

struct TechniqueDecl {
    std::string name;
    std::vector<std::string> passes;
};

struct EffectDecl {
    std::vector<std::unique_ptr<StructDecl>> structures;
    std::vector<ParameterDecl> parameters;
    std::vector<TechniqueDecl> techniques;
};

// Limits that keep a hostile source from exhausting memory.
constexpr size_t kMaxEffectSource = 16u << 20;
// 4-byte values (objects count as one) over all parameters: far above the constants a device has.
constexpr uint64_t kMaxParameterSlots = 1u << 16;

// False with a message "(line): reason" when the source is not understood.
bool ParseEffect(std::string_view source, const D3DXMACRO* defines, EffectDecl& out, std::string& error);

// Number of 4-byte values a variable takes (objects count as one), saturating at kMaxParameterSlots + 1.
uint64_t SlotCount(const VariableDecl& v);

} // namespace platform::d3dx9

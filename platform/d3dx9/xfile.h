// Internal to D3DX: the X file reader. It turns text, binary and MSZIP-compressed X files into a
// tree of data objects (template name, optional object name, the data values in order, nested
// objects and references by name); template declarations are skipped. The meaning of the
// templates is the mesh loader's business (xfile_mesh.cpp).
#pragma once

#include "platform/win32/base.h"

#include <memory>
#include <string>
#include <vector>

namespace platform::d3dx9::xfile {

// Limits that keep forged files from exhausting the stack or memory.
constexpr int kMaxDepth = 64;                          // nested data objects
constexpr size_t kMaxInflatedBytes = size_t{64} << 20; // a compressed file's contents
constexpr size_t kMszipBlockBytes = 32768;             // most bytes one compressed block holds

struct Object;

// A nested object, or a reference to a named object ({ name }).
struct Child {
    std::unique_ptr<Object> object;
    std::string reference;
};

// The data values in file order: numbers (integers, floats and doubles alike) and strings. A
// string takes a slot in `values` (holding 0) whose position is listed in `stringAt`, ascending,
// with its text at the same index of `strings`. Meshes hold millions of numbers and hardly any
// strings, so numbers are kept plain.
struct Object {
    std::string type;
    std::string name;
    std::vector<double> values;
    std::vector<size_t> stringAt;
    std::vector<std::string> strings;
    std::vector<Child> children;
};

struct Document {
    std::vector<std::unique_ptr<Object>> objects; // top-level data objects in file order
};

// D3D_OK, or a D3DXFERR_* code: BADFILETYPE (no "xof " header or an unknown format),
// BADFILEVERSION, BADFILEFLOATSIZE, BADFILE (damaged compressed data), PARSEERROR (damaged or
// truncated contents, nesting past kMaxDepth).
HRESULT Parse(const BYTE* data, size_t size, Document* out);

} // namespace platform::d3dx9::xfile

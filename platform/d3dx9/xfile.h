// Internal to D3DX: the X file reader. It turns text, binary and MSZIP-compressed X files into a
// tree of data objects (template name, optional object name, the data values in order, nested
// objects and references by name); template declarations are skipped. The meaning of the
// templates is the mesh loader's business (xfile_mesh.cpp).
#pragma once

#include "platform/win32/base.h"

#include <cmath>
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

// The data values in file order: numbers (integers, floats and doubles alike) and strings. Meshes
// hold tens of millions of numbers and hardly any strings, so each value is kept as the float its
// readers take, in `values`. Where that float could read as the wrong whole number (a count above
// 2^24, a fraction whose float is whole) the exact value is kept too: its position in `exactAt`,
// ascending, the value at the same index of `exact`. A string takes a slot in `values` (holding 0)
// whose position is listed in `stringAt`, ascending, with its text at the same index of `strings`.
struct Object {
    std::string type;
    std::string name;
    std::vector<float> values;
    std::vector<size_t> exactAt;
    std::vector<double> exact;
    std::vector<size_t> stringAt;
    std::vector<std::string> strings;
    std::vector<Child> children;

    void AddNumber(double value) {
        const float f = static_cast<float>(value);
        if (NeedsExact(value, f)) {
            exactAt.push_back(values.size());
            exact.push_back(value);
        }
        values.push_back(f);
    }
    // Whether the float alone could be read as the wrong whole number, or as one where there is none.
    static bool NeedsExact(double value, float f) {
        return static_cast<double>(f) != value && (IsWhole(value) || IsWhole(f));
    }
    static bool IsWhole(double v) { return v == std::floor(v); }
};

struct Document {
    std::vector<std::unique_ptr<Object>> objects; // top-level data objects in file order
};

// D3D_OK, or a D3DXFERR_* code: BADFILETYPE (no "xof " header or an unknown format),
// BADFILEVERSION, BADFILEFLOATSIZE, BADFILE (damaged compressed data), PARSEERROR (damaged or
// truncated contents, nesting past kMaxDepth).
HRESULT Parse(const BYTE* data, size_t size, Document* out);

} // namespace platform::d3dx9::xfile

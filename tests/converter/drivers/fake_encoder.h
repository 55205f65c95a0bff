// An object file encoder for the driver tests: it writes a short text naming the objects' face
// counts, fails on request, and records what it was given.
#pragma once

#include "api/sessions/dll_handles.h"
#include "engine/scene/model.h"
#include "engine/scene/object.h"

#include <string>
#include <vector>

namespace wq5test {

// Stands in for the encoder entry of the codec. The state is static because Encode is installed as
// a plain function pointer, so the tests share it and call Install first to clear it.
struct FakeEncoder {
    struct Call {
        std::vector<uint32_t> faces; // per object
        P3DParams params;
        bool progress;
    };
    static inline std::vector<Call> calls;
    // Minus one matches no call, since indices start at 0.
    static inline int failCall = -1; // the call (from 0) that fails
    static inline bool cancelled = false;

    static HRESULT Encode(Object_* const* objects, DWORD count, const P3DParams* params, BYTE** data,
                          DWORD* size, NetworkRootList* roots, const GUID*, const P3DProgress& progress) {
        Call call{{}, params ? *params : P3DParams{}, static_cast<bool>(progress)};
        std::string text = "fake";
        for (DWORD i = 0; i < count; ++i) {
            ModelStatistics statistics{};
            objects[i]->model->GetStatistics(&statistics, nullptr);
            call.faces.push_back(statistics.faceCount);
            text += " " + std::to_string(statistics.faceCount);
        }
        // Recorded before the progress and failure checks, so cancelled and failing calls count
        // too and failCall can be compared with the index of this call.
        calls.push_back(call);
        // Progress is asked once, at one half; a false answer ends the call before data and size
        // are set.
        if (progress && !progress(0.5f)) {
            cancelled = true;
            return E_FAIL;
        }
        if (static_cast<int>(calls.size()) - 1 == failCall) return E_FAIL;
        if (roots) roots->PushBack("\\\\server\\share");
        *data = new BYTE[text.size()];
        // The bytes carry no terminating zero: a cube and a triangle give "fake 12 1", size 9.
        std::copy(text.begin(), text.end(), *data);
        *size = static_cast<DWORD>(text.size());
        return S_OK;
    }
    static void Install(int failOnCall = -1) {
        calls.clear();
        failCall = failOnCall;
        cancelled = false;
        // Only the encode entry is filled; the other two stay null.
        persistence::testing::SetP3DCodecEntries({&Encode, nullptr, nullptr});
    }
};

// A cube as DirectX text: 12 faces.
inline std::string CubeX() {
    std::string x = "xof 0303txt 0032\nMesh cube {\n 8;\n"
                    " -1;-1;-1;, 1;-1;-1;, 1;1;-1;, -1;1;-1;, -1;-1;1;, 1;-1;1;, 1;1;1;, -1;1;1;;\n 12;\n";
    const int quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                             {3, 7, 6, 2}, {0, 4, 7, 3}, {1, 2, 6, 5}};
    // Each quad is split along its first diagonal: 0,3,2,1 becomes triangles 0,3,2 and 0,2,1. The
    // last triangle ends in two semicolons to close the list.
    for (int q = 0; q < 6; ++q) {
        const int* v = quads[q];
        x += " 3;" + std::to_string(v[0]) + "," + std::to_string(v[1]) + "," + std::to_string(v[2]) + ";,";
        x += " 3;" + std::to_string(v[0]) + "," + std::to_string(v[2]) + "," + std::to_string(v[3]) +
             (q == 5 ? ";;\n" : ";,\n");
    }
    return x + "}\n";
}

// One triangle: 1 face.
inline std::string TriangleX() {
    return "xof 0303txt 0032\nMesh t {\n 3;\n 0;0;0;, 1;0;0;, 0;1;0;;\n 1;\n 3;0,1,2;;\n}\n";
}

} // namespace wq5test

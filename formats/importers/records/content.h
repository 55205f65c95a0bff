// Recognising model data by its bytes, never by a file name. LoadModelEx tries the tests in the
// order of ModelContent: the first that matches decides.
#pragma once

#include "platform/win32/base.h"

#include <cstdint>

enum class ModelContent {
    Unknown,
    P3D,             // "QP3D" and five 32-bit words
    ModelBlob,       // "Q3DD" or "Q3dD"
    SP3D,            // "SP3D"
    DirectX,         // "xof "
    ThreeDS,         // a 3D Studio main chunk
    ObjectContainer, // "wq5!" around an object body
    Bramo,           // a Bramo object file header
    ObjectBlob,      // 0xA7B6C5D4, 0
    Collada,         // "<COLLADA" within the first 512 bytes
};

constexpr size_t kP3DHeaderSize = 20;
constexpr size_t kColladaSniffLimit = 512;

bool IsP3DData(const BYTE* data, DWORD size);
bool IsModelBlob(const BYTE* data, DWORD size);
bool IsSP3DData(const BYTE* data, DWORD size);
bool IsDirectXData(const BYTE* data, DWORD size);
// At least 6 bytes, chunk id 0x4D4D or 0xC23D, and a chunk length at offset 2 not above the size.
bool Is3dsData(const BYTE* data, DWORD size);
// At most the first 512 bytes: UTF-16 after a byte-order mark (either order), else single-byte
// text up to its first zero byte; whether it contains "<COLLADA".
bool IsColladaData(const BYTE* data, DWORD size);

// The first test of the fixed order that matches.
ModelContent DetectModelContent(const BYTE* data, DWORD size);

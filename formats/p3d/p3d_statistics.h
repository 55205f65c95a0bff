// Where the bytes of a P3D file go: the chunk scan behind the object statistics. It walks the file
// without building objects and reports the header and chunk overhead, every mesh with the layout
// of its geometry container, per model its animation and model data sub-records, every texture
// with its size and image format, and every material array. A chunk is compressed as a whole, so
// the compressed size of one record is estimated from its chunk's ratio (stored / unpacked).
#pragma once

#include "engine/geometry/geometry_format.h"
#include "platform/win32/base.h"

#include <string>

struct P3DSubRecordStatistics {
    DWORD type;
    DWORD size;
    DWORD estimatedSize;
};

struct P3DMeshStatistics {
    GeometryContainerLayout* layout; // null when the container cannot be read
    DWORD estimatedSize;             // of the whole mesh record
    DWORD animationSize;             // payload of the model's animation record, 0 when none
    DWORD animationEstimatedSize;
    P3DSubRecordStatistics* subRecords; // new[] array of the model's sub-records
    INT subRecordCount;
};

struct P3DTextureStatistics {
    std::string name;
    DWORD width; // pixels, 0 when the image cannot be read
    DWORD height;
    DWORD payloadSize;
    GUID format; // GDI+ raw format, kP3DJpeg2000Format, or all zero
};

struct P3DMaterialStatistics {
    DWORD materialCount;
    DWORD payloadSize;
    DWORD chunkStoredSize;
};

struct P3DStatistics {
    DWORD fileSize;
    DWORD overhead; // 76 for the header and 20 for every chunk header read, the end chunk's too
    P3DMeshStatistics* meshes;
    INT meshCount;
    P3DTextureStatistics* textures;
    INT textureCount;
    P3DMaterialStatistics* materials;
    INT materialCount;
};

// {BF8D2ECF-A402-49C2-B3B1-DD6A10744E71}: the image format reported for JPEG-2000 textures.
extern const GUID kP3DJpeg2000Format;

// Maps the file and scans it. accepted: a null-terminated array of pointers to format GUIDs.
// S_OK; E_FAIL for a null path, a file that cannot be mapped, one of 4 GiB or more, or one the
// header checks refuse (the statistics then hold only the file size); E_INVALIDARG without
// statistics. The statistics are zeroed first: free earlier results before.
HRESULT P3DGetStatistics(const char* path, const GUID* const* accepted, P3DStatistics* statistics);
// The same scan over bytes in memory.
HRESULT P3DScanStatistics(const BYTE* data, size_t size, const GUID* const* accepted,
                          P3DStatistics* statistics);
// Frees every array of the statistics (layouts included) and zeroes them; S_OK (E_INVALIDARG for null).
HRESULT P3DFreeStatistics(P3DStatistics* statistics);

// Width, height and format of texture image bytes: the JPEG-2000 size probe first, then GDI+ from
// a memory stream. All zero when neither reads them. The name and payload size are not touched.
void ProbeP3DTextureImage(const BYTE* data, size_t size, P3DTextureStatistics* texture);

// The number of materials the scan reports for a material array record: the number of slots the
// material array reader hands out, 0 for a block that does not read.
DWORD CountP3DMaterialArray(const BYTE* block, size_t size);

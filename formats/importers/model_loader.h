// Loading models by name, recognised by content: LoadModelEx asks the loader table for the bytes
// of a name (kind 2) and hands them to the reader of their format, in the fixed order of
// ModelContent (formats/importers/records/content.h): P3D data, model blobs, SP3D scenes,
// DirectX meshes, 3D Studio files (only when allowed), object containers, Bramo object files,
// object blobs, COLLADA documents. Names of KMZ archives go to the COLLADA loader first.
#pragma once

#include "platform/win32/base.h"

class Model_;
struct LoadEntry;

// The answer for 3D Studio data when it is not allowed.
constexpr HRESULT kModel3dsNotAllowed = static_cast<HRESULT>(0xFFFFFFFE);

// (started) E_INVALIDARG for a null name or output (cleared first), E_FAIL for an empty name or
// content no reader knows, the loader table's code when no loader has the name, a reader's or
// the model construction's failure code. Recognised data that does not read gives S_OK with a
// null model: callers test the model. cache keeps and reuses the entry under the name (a model
// the table holds comes back as it is); allow3ds lets 3D Studio data be read; modelOption goes to
// the model construction of the P3D, model-blob, object-container, Bramo and object-blob paths
// (the model's created-as-is flag). A new model gets the levels of detail and alternatives the
// loaders list, unless skipped.
HRESULT LoadModelEx(const char* name, BYTE cache, BYTE allow3ds, BYTE modelOption, Model_** model,
                    BYTE skipLevelsOfDetail, BYTE skipAlternatives);
HRESULT LoadModel(const char* name, Model_** model);
HRESULT LoadModelWithOptions(const char* name, BYTE cache, BYTE allow3ds, Model_** model);
HRESULT LoadModelWithOptionsEx(const char* name, BYTE cache, BYTE allow3ds, BYTE modelOption, Model_** model);

// Makes LoadModel the loader through which materials load their attached models and the COLLADA
// loader loads the documents of archives. The engine's start installs the scene model's own
// loader; a program calls this after InitEngine.
void InstallModelImporters();

// (started) A Bramo object file (jqo, lmo) in memory, outside the loader table: S_OK with a model,
// S_OK with none for a file whose header or geometry block does not read, E_FAIL for data that is
// no Bramo file, or the model construction's failure. modelOption as for LoadModelEx.
HRESULT LoadBramoModelData(const BYTE* data, DWORD size, BYTE modelOption, Model_** model);

// SP3D scene data: S_OK with a model, E_FAIL for data that does not read, or the construction's
// failure.
HRESULT LoadSP3DModel(const BYTE* data, DWORD size, LoadEntry* entry, Model_** model);

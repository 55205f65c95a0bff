// Loading models by name: DirectX mesh data and geometry containers that the loader table's
// loaders deliver, with the levels of detail and alternatives the loaders name.
#pragma once

#include "engine/scene/model.h"

bool IsXData(const BYTE* data, DWORD size);
// "QPGY", "QPGX" or "QPGE".
bool IsGeometryContainer(const BYTE* data, DWORD size);

// (started) Resolves the name as a model (loader kind 2) and builds the model from the delivered
// bytes; a model the table already holds comes back with one more reference. For a file name the
// current texture and material folders are the file's folder while it loads. A new model asks
// the loaders for its levels of detail (kept in ascending switch distance) and its alternatives,
// each loaded without levels of detail and alternatives of its own. E_FAIL when nothing loads;
// a decoder's failure when the bytes cannot be read (the entry is then dropped).
HRESULT LoadSceneModelEx(const char* name, BOOL levelsOfDetail, BOOL withAlternatives, Model_** model);

// Materials load their attached models through this loader once it is installed (at engine start).
void InstallSceneModelLoader();

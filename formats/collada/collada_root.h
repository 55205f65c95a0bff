// Loading a COLLADA document: the bytes parsed into a DOM, the root reader handing each top-level
// element to its reader, the scene conversion and the merging of parts by material.
#pragma once

#include "formats/collada/collada_scene.h"
#include "platform/msxml/msxml.h"

#include <functional>

// E_INVALIDARG for null data or size 0. A document already held is released. Without an MSXML 6
// DOM the pointer stays null and the result is S_OK; otherwise the DOM's load result.
HRESULT LoadDomDocument(const BYTE* data, DWORD size, IXMLDOMDocument** document);

// The root reader up to the geometry of the model: reads the document element into a
// ColladaDocument, converts its scene and merges the parts by material. E_FAIL for a document
// element that is not "COLLADA" and when there is nothing to build (no instantiated visual scene,
// or no vertex, index or part); out then stays empty. The numeric conventions are "C" on this
// thread during the reading. DOM failures leave as _com_error.
HRESULT ReadColladaGeometry(IXMLDOMDocument* document, ColladaSceneOutput& out);

// LoadDomDocument then ReadColladaGeometry; a DOM that could not be made gives E_FAIL. Failures of
// the readers come back as their HRESULT (out of memory as E_OUTOFMEMORY) instead of an exception.
// The long number lists are read from the bytes directly; inputTaken, when given, is called once
// the bytes are no longer needed (before the mesh is built), so that their owner can free them.
// disposable: the bytes are the caller's own, which it frees once inputTaken is called; the reading
// may then overwrite them and give back the pages of the lists it has read.
HRESULT LoadColladaGeometry(const BYTE* data, DWORD size, ColladaSceneOutput& out,
                            const std::function<void()>& inputTaken = {}, bool disposable = false);

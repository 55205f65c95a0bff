// The engine model of a COLLADA document: the converted scene, its parts merged by material,
// built into one Model_ with the part labels as its data record.
#pragma once

#include <functional>

#include "formats/collada/collada_scene.h"
#include "platform/msxml/msxml.h"

class Model_;

// Builds the model from the scene's vertices, triangles and parts as they stand, without load
// entry, then applies the part-label record; the parts' material references are given back (the
// model holds its own) and the scene's lists are emptied. The build's failure is the result and
// no model is kept (null).
HRESULT BuildColladaModel(ColladaSceneOutput& scene, Model_** model);

// The root reader: the document element read, the scene converted and merged, the model built.
// E_INVALIDARG for a null document or out, E_FAIL for a document element that is not "COLLADA"
// or a scene with nothing to build. DOM failures leave as _com_error.
HRESULT ReadColladaDocument(IXMLDOMDocument* document, Model_** model);

// The bytes of a COLLADA document into a model: LoadDomDocument, the reading, the build. A DOM
// that could not be made gives E_FAIL, XML that does not parse the parser's result; failures of
// the readers come back as their HRESULT (out of memory as E_OUTOFMEMORY), never as an exception.
// Materials need a started engine; the model needs its main device. inputTaken and disposable: as
// for LoadColladaGeometry.
HRESULT LoadColladaModel(const BYTE* data, DWORD size, Model_** model,
                         const std::function<void()>& inputTaken = {}, bool disposable = false);

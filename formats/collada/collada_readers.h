// The element readers: one per COLLADA element kind, each copying its element from the DOM into
// the record it is given. A reader makes its attribute pass, then its child pass, and returns
// true; names are compared exactly, the first name that matches wins, unknown nodes are skipped,
// a child that fills a single field overwrites it and a child that adds to a list appends a
// default record and fills it in place. DOM failures leave as _com_error.
#pragma once

#include "formats/collada/collada_document.h"
#include "platform/msxml/msxml.h"

// Nodes nest at most this deep (node children and instance_node references together); deeper
// ones are neither read nor converted, so a forged document cannot exhaust the stack.
constexpr int kColladaMaxNodeDepth = 256;

// --- First half
bool ReadAccessor(IXMLDOMNodePtr& node, ColladaAccessor& accessor);
bool ReadAsset(IXMLDOMNodePtr& node, ColladaAsset& asset);
bool ReadBindMaterial(IXMLDOMNodePtr& node, std::vector<ColladaInstanceMaterial>& list);
bool ReadBindVertexInput(IXMLDOMNodePtr& node, ColladaBindVertexInput& binding);
bool ReadCamera(IXMLDOMNodePtr& node);
bool ReadNewParam(IXMLDOMNodePtr& node, ColladaNewParam& newParam);
bool ReadColorOrTexture(bool readOpaque, IXMLDOMNodePtr& node, ColladaColorOrTexture& term);
bool ReadFloatParam(IXMLDOMNodePtr& node, ColladaFloatParam& term);
bool ReadShading(int32_t level, IXMLDOMNodePtr& node, ColladaShading& shading);
bool ReadContributor(IXMLDOMNodePtr& node, ColladaContributor& contributor);
bool ReadEffect(IXMLDOMNodePtr& node, ColladaEffect& effect);
bool ReadEffectExtra(IXMLDOMNodePtr& node);
bool ReadProfileExtra(IXMLDOMNodePtr& node, ColladaProfileCommon& profile);
bool ReadFloatArray(IXMLDOMNodePtr& node, ColladaFloatArray& floatArray);
bool ReadGeometry(IXMLDOMNodePtr& node, ColladaGeometry& geometry);

// --- Second half
bool ReadImage(IXMLDOMNodePtr& node, ColladaImage& image);
bool ReadInitFrom(int flag, IXMLDOMNodePtr& node, std::string& text);
bool ReadInput(IXMLDOMNodePtr& node, ColladaInput& input);
bool ReadInstanceGeometry(IXMLDOMNodePtr& node, ColladaInstanceGeometry& instance);
bool ReadInstanceMaterial(IXMLDOMNodePtr& node, ColladaInstanceMaterial& binding);
bool ReadInstanceUrl(IXMLDOMNodePtr& node, std::string& text);
bool ReadInstanceVisualScene(IXMLDOMNodePtr& node, std::string& text);
bool ReadLibraryCameras(IXMLDOMNodePtr& node);
bool ReadLibraryEffects(IXMLDOMNodePtr& node, std::vector<ColladaEffect>& list);
bool ReadLibraryGeometries(IXMLDOMNodePtr& node, std::vector<ColladaGeometry>& list);
bool ReadLibraryImages(IXMLDOMNodePtr& node, std::vector<ColladaImage>& list);
bool ReadLibraryMaterials(IXMLDOMNodePtr& node, std::vector<ColladaMaterial>& list);
bool ReadLibraryNodes(IXMLDOMNodePtr& node, std::vector<ColladaNode>& list);
bool ReadLibraryVisualScenes(IXMLDOMNodePtr& node, std::vector<ColladaVisualScene>& list);
bool ReadMaterial(IXMLDOMNodePtr& node, ColladaMaterial& material);
// Builds the mesh (BuildColladaMesh) as soon as it has been read.
bool ReadMesh(IXMLDOMNodePtr& node, ColladaMesh& mesh, const std::string& geometryName);
// depth: how deep the node lies (1 for a node of a library or visual scene).
bool ReadNode(IXMLDOMNodePtr& node, ColladaNode& colladaNode, int depth = 1);
// The transform elements: matrix = T x matrix; false (matrix unchanged) when the text holds fewer
// numbers than the element needs.
bool ReadMatrix(IXMLDOMNodePtr& node, ColladaMatrix& matrix);
bool ReadLookAt(IXMLDOMNodePtr& node, ColladaMatrix& matrix);
bool ReadRotate(IXMLDOMNodePtr& node, ColladaMatrix& matrix);
bool ReadScale(IXMLDOMNodePtr& node, ColladaMatrix& matrix);
bool ReadTranslate(IXMLDOMNodePtr& node, ColladaMatrix& matrix);
bool ReadOptics(IXMLDOMNodePtr& node);
bool ReadPerspective(IXMLDOMNodePtr& node);
bool ReadCameraValue(IXMLDOMNodePtr& node, std::string& sid, float& value);
bool ReadParam(IXMLDOMNodePtr& node, ColladaParam& param);
bool ReadPrimitives(IXMLDOMNodePtr& node, ColladaMeshPrimitives& primitives);
bool ReadProfileCommon(IXMLDOMNodePtr& node, ColladaProfileCommon& profile);

// --- The small readers of the root
bool ReadScene(IXMLDOMNodePtr& node, ColladaDocument& document);
bool ReadSource(IXMLDOMNodePtr& node, ColladaSource& source);
bool ReadVertices(IXMLDOMNodePtr& node, ColladaVertices& vertices);
bool ReadVisualScene(IXMLDOMNodePtr& node, ColladaVisualScene& scene);
// Visits the attributes and the child nodes and keeps nothing.
bool SkipElement(IXMLDOMNodePtr& node);

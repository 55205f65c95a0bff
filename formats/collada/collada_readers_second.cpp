// Readers of images, inputs, instances, libraries, materials, meshes, nodes with their transform
// elements, camera optics, accessor parameters, primitive elements and profile_COMMON.
#include "formats/collada/collada_dom.h"
#include "formats/collada/collada_mesh.h"
#include "formats/collada/collada_numbers.h"
#include "formats/collada/collada_readers.h"

#include "platform/d3dx9/d3dx9math.h"

#include <cstring>

namespace {

// The other reader file has a helper of the same name and signature. The unnamed namespaces keep
// the two apart as long as both files are compiled as separate units.
void VisitAttributes(IXMLDOMNodePtr& node) {
    ForEachAttribute(node, [](const ColladaAttribute&) {});
}
void VisitChildren(IXMLDOMNodePtr& node) {
    ForEachChildElement(node, [](const ColladaName&, IXMLDOMNodePtr&) {});
}

// Copies sizeof(D3DXMATRIX), 64 bytes, so a ColladaMatrix must hold 16 contiguous floats in the
// row order of D3DXMATRIX. Apply copies back under the same condition; a change to either layout
// breaks both.
D3DXMATRIX ToD3DX(const ColladaMatrix& m) {
    D3DXMATRIX out;
    std::memcpy(&out, m.data(), sizeof out);
    return out;
}

// matrix = T x matrix: the element read last acts first on a point.
bool Apply(const D3DXMATRIX& t, ColladaMatrix& matrix) {
    const D3DXMATRIX current = ToD3DX(matrix);
    D3DXMATRIX product;
    // D3DX multiplies row vectors from the left, so the left factor acts first. Starting from
    // identity, translate 10 0 0 followed by scale 2 2 2 gives S x T: the point x = 1 is scaled to
    // 2, then moved to 12. With the factors swapped it would end at 22.
    D3DXMatrixMultiply(&product, &t, &current);
    std::memcpy(matrix.data(), &product, sizeof product);
    return true;
}

// The numbers a transform element needs, or false when its text holds fewer.
template <size_t N> bool TransformNumbers(IXMLDOMNodePtr& node, float (&x)[N]) {
    // N comes from the size of the caller's array, so that declaration sets how many numbers are
    // required. On false the array may be partly filled or not set at all, and the callers return
    // before they use it.
    return ParseFloats(ElementText(node), x, N) == N;
}

} // namespace

bool ReadImage(IXMLDOMNodePtr& node, ColladaImage& image) {
    ForEachAttribute(node, [&](const ColladaAttribute& a) {
        if (a.Is("id"))
            image.id = a.Value();
        else if (a.Is("name"))
            image.name = a.Value();
    });
    ForEachChildElement(node, [&](const ColladaName& name, IXMLDOMNodePtr& child) {
        // ReadInitFrom leaves its first parameter unnamed and unused, so the 1 has no effect.
        if (name == "init_from") ReadInitFrom(1, child, image.initFrom);
    });
    return true;
}

// Accepts the plain form, init_from with the path as its text, and the form with the path in a ref
// child. It walks the raw nodes because text nodes count here too. The last matching child
// decides, and with no match the text stays as it was.
bool ReadInitFrom(int, IXMLDOMNodePtr& node, std::string& text) {
    VisitAttributes(node);
    // Every child node: a ref element gives its text, a text node the whole element's text.
    for (IXMLDOMNodePtr child = node->GetfirstChild(); child; child = child->GetnextSibling()) {
        const DOMNodeType type = child->GetnodeType();
        if (type == NODE_ELEMENT && ColladaName(child->GetnodeName()) == "ref")
            text = ElementText(child);
        else if (type == NODE_TEXT)
            text = ElementText(node);
    }
    return true;
}

// Serves both the inputs of vertices and those of primitives. COLLADA gives the former no offset
// or set, so these fields then keep the defaults of the record. The source is stored as written,
// with its leading # if it has one.
bool ReadInput(IXMLDOMNodePtr& node, ColladaInput& input) {
    ForEachAttribute(node, [&](const ColladaAttribute& a) {
        if (a.Is("offset"))
            input.offset = ReadIntValue(a.Value());
        else if (a.Is("semantic"))
            input.semantic = a.Value();
        else if (a.Is("source"))
            input.source = a.Value();
        else if (a.Is("set"))
            input.set = ReadIntValue(a.Value());
    });
    return true;
}

// The url is kept as text and not resolved here, so the geometry it names may stand later in the
// document.
bool ReadInstanceGeometry(IXMLDOMNodePtr& node, ColladaInstanceGeometry& instance) {
    ForEachAttribute(node, [&](const ColladaAttribute& a) {
        if (a.Is("url"))
            instance.url = a.Value();
        else if (a.Is("name"))
            instance.name = a.Value();
    });
    ForEachChildElement(node, [&](const ColladaName& name, IXMLDOMNodePtr& child) {
        if (name == "bind_material") ReadBindMaterial(child, instance.instanceMaterials);
    });
    return true;
}

// In COLLADA the symbol is the name that a primitive element gives in its material attribute, and
// target is the reference to the material to use for it. One mesh can thus get different materials
// in different instances.
bool ReadInstanceMaterial(IXMLDOMNodePtr& node, ColladaInstanceMaterial& binding) {
    ForEachAttribute(node, [&](const ColladaAttribute& a) {
        if (a.Is("target"))
            binding.target = a.Value();
        else if (a.Is("symbol"))
            binding.symbol = a.Value();
    });
    ForEachChildElement(node, [&](const ColladaName& name, IXMLDOMNodePtr& child) {
        if (name == "bind_vertex_input") ReadBindVertexInput(child, binding.bindVertexInputs.emplace_back());
    });
    return true;
}

// Without a url the text is left alone. ReadNode therefore passes strings already set to
// kColladaUndefined, which keeps an instance that has no url recognisable. Child elements, such as
// parameter overrides, are visited but not stored.
bool ReadInstanceUrl(IXMLDOMNodePtr& node, std::string& text) {
    ForEachAttribute(node, [&](const ColladaAttribute& a) {
        if (a.Is("url")) text = a.Value();
    });
    VisitChildren(node);
    return true;
}

bool ReadInstanceVisualScene(IXMLDOMNodePtr& node, std::string& text) {
    ForEachAttribute(node, [&](const ColladaAttribute& a) {
        if (a.Is("url")) text = a.Value();
        // sid and name are recognised and not stored
    });
    VisitChildren(node);
    return true;
}

// Cameras have no record type to fill, so this does not go through ReadLibrary, which needs a list
// to append to.
bool ReadLibraryCameras(IXMLDOMNodePtr& node) {
    VisitAttributes(node);
    ForEachChildElement(node, [&](const ColladaName& name, IXMLDOMNodePtr& child) {
        if (name == "camera") ReadCamera(child);
    });
    return true;
}

namespace {
// Appends one record per matching child and never clears the list, so several libraries of the
// same kind in a document add up in order. The record is added before the reader runs and the
// reader's result is ignored: a record stays in the list even if little could be read into it.
template <class Record, class Reader>
bool ReadLibrary(IXMLDOMNodePtr& node, const char* element, std::vector<Record>& list, Reader reader) {
    VisitAttributes(node);
    ForEachChildElement(node, [&](const ColladaName& name, IXMLDOMNodePtr& child) {
        if (name == element) reader(child, list.emplace_back());
    });
    return true;
}
} // namespace

bool ReadLibraryEffects(IXMLDOMNodePtr& node, std::vector<ColladaEffect>& list) {
    return ReadLibrary(node, "effect", list, ReadEffect);
}
bool ReadLibraryGeometries(IXMLDOMNodePtr& node, std::vector<ColladaGeometry>& list) {
    return ReadLibrary(node, "geometry", list, ReadGeometry);
}
bool ReadLibraryImages(IXMLDOMNodePtr& node, std::vector<ColladaImage>& list) {
    return ReadLibrary(node, "image", list, ReadImage);
}
bool ReadLibraryMaterials(IXMLDOMNodePtr& node, std::vector<ColladaMaterial>& list) {
    return ReadLibrary(node, "material", list, ReadMaterial);
}
bool ReadLibraryNodes(IXMLDOMNodePtr& node, std::vector<ColladaNode>& list) {
    // ReadNode takes a depth as well, so the lambda supplies it. Nodes directly in a library start
    // at 1, as those of a visual scene do, and the nesting limit is the same for both.
    return ReadLibrary(node, "node", list,
                       [](IXMLDOMNodePtr& n, ColladaNode& r) { return ReadNode(n, r, 1); });
}
bool ReadLibraryVisualScenes(IXMLDOMNodePtr& node, std::vector<ColladaVisualScene>& list) {
    return ReadLibrary(node, "visual_scene", list, ReadVisualScene);
}

// Of instance_effect only the url is kept; values that the material sets for the effect's
// parameters are not.
bool ReadMaterial(IXMLDOMNodePtr& node, ColladaMaterial& material) {
    ForEachAttribute(node, [&](const ColladaAttribute& a) {
        if (a.Is("id"))
            material.id = a.Value();
        else if (a.Is("name"))
            material.name = a.Value();
    });
    ForEachChildElement(node, [&](const ColladaName& name, IXMLDOMNodePtr& child) {
        if (name == "instance_effect") ReadInstanceUrl(child, material.instanceEffectUrl);
    });
    return true;
}

bool ReadMesh(IXMLDOMNodePtr& node, ColladaMesh& mesh, const std::string& geometryName) {
    ForEachChildElement(node, [&](const ColladaName& name, IXMLDOMNodePtr& child) {
        // The primitive kinds share one reader and one record type but go to separate lists,
        // because the same index text means different triangles in a list, a strip or a fan. The
        // list is what tells the kinds apart afterwards.
        if (name == "vertices")
            ReadVertices(child, mesh.vertices);
        else if (name == "source")
            ReadSource(child, mesh.sources.emplace_back());
        else if (name == "triangles")
            ReadPrimitives(child, mesh.triangles.emplace_back());
        else if (name == "lines")
            ReadPrimitives(child, mesh.lines.emplace_back());
        else if (name == "polylist")
            ReadPrimitives(child, mesh.polylists.emplace_back());
        else if (name == "polygons")
            ReadPrimitives(child, mesh.polygons.emplace_back());
        else if (name == "tristrips")
            ReadPrimitives(child, mesh.tristrips.emplace_back());
        else if (name == "trifans")
            ReadPrimitives(child, mesh.trifans.emplace_back());
        // linestrips are recognised and skipped
    });
    // Must come after the loop: primitives refer to vertices and sources by id, and the build
    // needs them all, whatever their order in the file. It must also come before DropNumberTexts,
    // which clears the primitive lists and the number texts.
    BuildColladaMesh(mesh, geometryName);
    return true;
}

// Fills one node and recurses into its child nodes. Attributes may come in any order, and only
// type="JOINT" marks a joint; any other type gives false.
bool ReadNode(IXMLDOMNodePtr& node, ColladaNode& n, int depth) {
    ForEachAttribute(node, [&](const ColladaAttribute& a) {
        if (a.Is("id"))
            n.id = a.Value();
        else if (a.Is("name"))
            n.name = a.Value();
        else if (a.Is("type"))
            n.joint = a.Value() == "JOINT";
        else if (a.Is("sid"))
            n.sid = a.Value();
    });
    ForEachChildElement(node, [&](const ColladaName& name, IXMLDOMNodePtr& child) {
        if (name == "node") {
            // Bounds the recursion, so a deeply nested document cannot use up the stack. With a
            // limit of 3, nodes at depths 1, 2 and 3 are read, and the child nodes of one at depth
            // 3 are dropped while its other elements are still taken.
            if (depth < kColladaMaxNodeDepth) ReadNode(child, n.children.emplace_back(), depth + 1);
        } else if (name == "instance_camera") {
            ReadInstanceUrl(child, n.instanceCameras.emplace_back(kColladaUndefined));
        } else if (name == "instance_geometry") {
            ReadInstanceGeometry(child, n.instanceGeometries.emplace_back());
        } else if (name == "instance_node") {
            ReadInstanceUrl(child, n.instanceNodes.emplace_back(kColladaUndefined));
        } else if (name == "instance_controller") {
            ReadInstanceUrl(child, n.instanceControllers.emplace_back(kColladaUndefined));
        } else if (name == "matrix") {
            // The transform elements all multiply into the same matrix, in the order the document
            // has them, so this order must not be changed or grouped by kind. Their results are
            // ignored: an element with too few numbers leaves the matrix as it was and reading
            // goes on.
            ReadMatrix(child, n.matrix);
        } else if (name == "lookat") {
            ReadLookAt(child, n.matrix);
        } else if (name == "translate") {
            ReadTranslate(child, n.matrix);
        } else if (name == "rotate") {
            ReadRotate(child, n.matrix);
        } else if (name == "scale") {
            ReadScale(child, n.matrix);
        }
        // extra is recognised and not read
    });
    return true;
}

bool ReadMatrix(IXMLDOMNodePtr& node, ColladaMatrix& matrix) {
    float x[16];
    if (!TransformNumbers(node, x)) return false;
    D3DXMATRIX t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            t.m[r][c] = x[r + 4 * c]; // COLLADA writes column vectors: the transpose
    return Apply(t, matrix);
}

bool ReadLookAt(IXMLDOMNodePtr& node, ColladaMatrix& matrix) {
    float x[9];
    if (!TransformNumbers(node, x)) return false;
    // The nine numbers are three points of three: the eye position, the point looked at and the up
    // direction.
    const D3DXVECTOR3 eye(x[0], x[1], x[2]), at(x[3], x[4], x[5]), up(x[6], x[7], x[8]);
    D3DXMATRIX t;
    D3DXMatrixLookAtLH(&t, &eye, &at, &up);
    return Apply(t, matrix);
}

bool ReadRotate(IXMLDOMNodePtr& node, ColladaMatrix& matrix) {
    float x[4];
    if (!TransformNumbers(node, x)) return false;
    const D3DXVECTOR3 axis(x[0], x[1], x[2]);
    D3DXMATRIX t;
    // The text holds the axis and then the angle in degrees, while D3DX takes radians. The factor
    // is pi / 180: 90 becomes about 1.5708.
    D3DXMatrixRotationAxis(&t, &axis, x[3] * 0.017453292f);
    return Apply(t, matrix);
}

bool ReadScale(IXMLDOMNodePtr& node, ColladaMatrix& matrix) {
    float x[3];
    if (!TransformNumbers(node, x)) return false;
    D3DXMATRIX t;
    D3DXMatrixScaling(&t, x[0], x[1], x[2]);
    return Apply(t, matrix);
}

// The translation lands in the last row of the matrix, the same place where ReadMatrix puts it, so
// the two kinds of element combine correctly.
bool ReadTranslate(IXMLDOMNodePtr& node, ColladaMatrix& matrix) {
    float x[3];
    if (!TransformNumbers(node, x)) return false;
    D3DXMATRIX t;
    D3DXMatrixTranslation(&t, x[0], x[1], x[2]);
    return Apply(t, matrix);
}

// Only a perspective projection is followed; an orthographic one is passed over.
bool ReadOptics(IXMLDOMNodePtr& node) {
    ForEachChildElement(node, [&](const ColladaName& name, IXMLDOMNodePtr& child) {
        if (!(name == "technique_common")) return;
        ForEachChildElement(child, [&](const ColladaName& inner, IXMLDOMNodePtr& projection) {
            if (inner == "perspective") ReadPerspective(projection);
        });
    });
    return true;
}

bool ReadPerspective(IXMLDOMNodePtr& node) {
    ForEachChildElement(node, [&](const ColladaName& name, IXMLDOMNodePtr& child) {
        // Both variables are local to the callback and dropped after each child. They exist
        // because ReadCameraValue needs somewhere to write.
        std::string sid;
        float value = 0;
        if (name == "xfov" || name == "yfov" || name == "znear" || name == "zfar")
            ReadCameraValue(child, sid, value);
    });
    return true;
}

bool ReadCameraValue(IXMLDOMNodePtr& node, std::string& sid, float& value) {
    ForEachAttribute(node, [&](const ColladaAttribute& a) {
        if (a.Is("sid")) sid = a.Value();
    });
    // Assigned in every case, unlike in ReadFloatParam, where a text without a number keeps the
    // earlier value.
    value = ReadFloatValue(ElementText(node));
    return true;
}

bool ReadParam(IXMLDOMNodePtr& node, ColladaParam& param) {
    ForEachAttribute(node, [&](const ColladaAttribute& a) {
        if (a.Is("name"))
            param.name = a.Value();
        else if (a.Is("type"))
            param.type = a.Value();
    });
    return true;
}

// Reads the six primitive kinds alike and does not check that the children suit the kind. Index
// lists are kept as raw text for BuildColladaMesh, and count is stored as stated, without
// comparing it to them.
bool ReadPrimitives(IXMLDOMNodePtr& node, ColladaMeshPrimitives& primitives) {
    ForEachAttribute(node, [&](const ColladaAttribute& a) {
        if (a.Is("count"))
            primitives.count = ReadIntValue(a.Value());
        else if (a.Is("material"))
            primitives.material = a.Value();
    });
    ForEachChildElement(node, [&](const ColladaName& name, IXMLDOMNodePtr& child) {
        if (name == "input") {
            ReadInput(child, primitives.inputs.emplace_back());
        } else if (name == "p") {
            // Appended, since polygons have one p per polygon and strips and fans one p each. The
            // order of the entries is the order in the document.
            primitives.pTexts.push_back(ElementRawText(child));
        } else if (name == "ph") {
            // Outline and holes stay together in one record. A ph can have many h elements, which
            // add up, but one outline: a further p replaces the earlier one.
            ColladaPolygonWithHoles polygon;
            ForEachChildElement(child, [&](const ColladaName& inner, IXMLDOMNodePtr& part) {
                if (inner == "p")
                    polygon.pText = ElementRawText(part);
                else if (inner == "h")
                    polygon.hTexts.push_back(ElementRawText(part));
            });
            primitives.polygonsWithHoles.push_back(std::move(polygon));
        } else if (name == "vcount") {
            // For a polylist, the number of corners of each polygon. With vcount "4 3" and inputs
            // at offsets 0 and 1, the p text holds (4 + 3) x 2 = 14 indices.
            primitives.vcountText = ElementRawText(child);
        }
    });
    return true;
}

bool ReadProfileCommon(IXMLDOMNodePtr& node, ColladaProfileCommon& profile) {
    VisitAttributes(node);
    ForEachChildElement(node, [&](const ColladaName& name, IXMLDOMNodePtr& child) {
        if (name == "newparam") {
            ReadNewParam(child, profile.newParams.emplace_back());
        } else if (name == "extra") {
            // Gets the whole profile because double_sided is stored on it, next to the shading.
            ReadProfileExtra(child, profile);
        } else if (name == "technique") {
            // All techniques write to the one shading record of the profile, so the last shading
            // element sets the model. An extra at this level is skipped, and a double_sided inside
            // it is not read.
            ForEachChildElement(child, [&](const ColladaName& inner, IXMLDOMNodePtr& shading) {
                if (inner == "constant")
                    ReadShading(kColladaConstant, shading, profile.shading);
                else if (inner == "lambert")
                    ReadShading(kColladaLambert, shading, profile.shading);
                else if (inner == "phong")
                    ReadShading(kColladaPhong, shading, profile.shading);
                else if (inner == "blinn")
                    ReadShading(kColladaBlinn, shading, profile.shading);
                else if (inner == "extra")
                    SkipElement(shading);
            });
        }
    });
    return true;
}

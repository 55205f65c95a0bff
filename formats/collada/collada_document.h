// The records a COLLADA document is read into: plain values filled by the element readers and
// completed by the mesh building and the scene conversion. Cross-references stay texts exactly as
// written ("#id", symbols, sids); the conversion resolves them.
#pragma once

#include "formats/collada/collada_arrays.h"
#include "platform/win32/base.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Material_;

// The marker some texts start with; readers overwrite it only when the attribute or element is
// present. Nothing tests for it: it is an ordinary text that names nothing.
inline constexpr const char* kColladaUndefined = "!!__undefined__!!";

// A long number text (float_array, p, h, vcount) as read: shared, not copied, with the parsed DOM
// text where it lies in one piece. Immutable, so copies share it.
// A long list read straight from the file comes as its numbers instead (numbers()); its text is
// then empty.
class ColladaRawText {
public:
    ColladaRawText() = default;
    ColladaRawText(std::string_view text, std::shared_ptr<const void> owner)
        : text_(text), owner_(std::move(owner)) {}
    explicit ColladaRawText(std::string text);
    explicit ColladaRawText(std::shared_ptr<ColladaNumberList> numbers) : numbers_(std::move(numbers)) {}

    std::string_view view() const { return text_; }
    bool empty() const { return text_.empty() && !numbers_; }
    friend bool operator==(const ColladaRawText& a, std::string_view b) { return a.text_ == b; }
    // The numbers, when the list came as numbers.
    const ColladaNumberList* numbers() const { return numbers_.get(); }
    // The same, for a reader that takes the values over when no one else holds them.
    const std::shared_ptr<ColladaNumberList>& sharedNumbers() const { return numbers_; }

private:
    std::string_view text_;
    std::shared_ptr<const void> owner_;
    std::shared_ptr<ColladaNumberList> numbers_;
};

// The vertex of models built from arrays: position, normal, first and second texture pair
// (40 bytes, the device vertex layout). The import fills the first three; the second pair stays 0.
struct ColladaVertex {
    float position[3] = {0, 0, 0};
    float normal[3] = {0, 0, 0};
    float u = 0, v = 0;
    float u2 = 0, v2 = 0;
};
static_assert(sizeof(ColladaVertex) == 40);

// A part of the built geometry: a triangle range, its material (one reference owned by the part,
// or null), its mesh-section index and the value pair the import sets to -1, -1.
struct ColladaPart {
    uint32_t firstTriangle = 0;
    uint32_t triangleCount = 0;
    Material_* material = nullptr;
    uint32_t meshIndex = 0;
    int32_t valuePair[2] = {-1, -1};
};

struct ColladaContributor {
    std::string authoringTool;
    std::string author;
    std::string authorEmail;
    std::string authorWebsite;
    std::string comments;
    std::string copyright;
    std::string sourceData;
};

// Up axes as the asset stores them.
constexpr int32_t kColladaXUp = 0;
constexpr int32_t kColladaYUp = 1;
constexpr int32_t kColladaZUp = 2;

struct ColladaAsset {
    std::vector<ColladaContributor> contributors;
    std::string created;
    std::string modified;
    std::string keywords;
    std::string revision;
    std::string subject;
    std::string title;
    std::string unitName = "meter";
    float unitMeter = 1.0f; // the length of one document unit in metres
    int32_t upAxis = kColladaYUp;
};

struct ColladaParam {
    std::string name = kColladaUndefined;
    std::string type = kColladaUndefined;
};

struct ColladaAccessor {
    std::string source = kColladaUndefined;
    int32_t count = 0;
    int32_t offset = 0;
    int32_t stride = 1;
    std::vector<ColladaParam> params;
};

struct ColladaFloatArray {
    std::string id;
    int32_t count = 0;
    ColladaRawText text;
};

struct ColladaSource {
    std::string id;
    std::string name;
    ColladaFloatArray floatArray;
    ColladaAccessor accessor;
    std::vector<float> values; // parsed by the mesh building
    std::string unreadable;    // why the values cannot be read, when they cannot
};

struct ColladaInput {
    int32_t offset = 0;
    std::string semantic;
    std::string source;
    int32_t set = 0;
};

struct ColladaVertices {
    std::string id = kColladaUndefined;
    std::vector<ColladaInput> inputs;
};

struct ColladaPolygonWithHoles {
    ColladaRawText pText;
    std::vector<ColladaRawText> hTexts;
};

// One triangles, lines, polylist, polygons, tristrips or trifans element.
struct ColladaMeshPrimitives {
    int32_t count = 0;
    std::string material; // a material symbol
    std::vector<ColladaInput> inputs;
    std::vector<ColladaRawText> pTexts;
    std::vector<ColladaPolygonWithHoles> polygonsWithHoles;
    ColladaRawText vcountText;
};

struct ColladaMesh {
    std::vector<ColladaSource> sources;
    ColladaVertices vertices;
    std::vector<ColladaMeshPrimitives> triangles;
    std::vector<ColladaMeshPrimitives> lines;
    std::vector<ColladaMeshPrimitives> polylists;
    std::vector<ColladaMeshPrimitives> polygons;
    std::vector<ColladaMeshPrimitives> tristrips;
    std::vector<ColladaMeshPrimitives> trifans;
    // Filled by the mesh building right after the mesh was read.
    std::vector<ColladaVertex> builtVertices;
    std::vector<uint32_t> builtIndices; // three per triangle
    std::vector<ColladaPart> builtParts;
    std::vector<std::string> partLabels;
    std::vector<std::string> partMaterialSymbols;
};

struct ColladaGeometry {
    std::string id;
    std::string name;
    ColladaMesh mesh;
};

struct ColladaBindVertexInput {
    std::string semantic = kColladaUndefined;
    std::string inputSemantic = kColladaUndefined;
    int32_t inputSet = 0;
};

struct ColladaInstanceMaterial {
    std::string target = kColladaUndefined;
    std::string symbol = kColladaUndefined;
    std::vector<ColladaBindVertexInput> bindVertexInputs;
};

struct ColladaInstanceGeometry {
    std::string url = kColladaUndefined;
    std::string name;
    std::vector<ColladaInstanceMaterial> instanceMaterials;
};

// A 4x4 float matrix in the row-vector convention (translation in the fourth row).
using ColladaMatrix = std::array<float, 16>;
constexpr ColladaMatrix kColladaIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

struct ColladaNode {
    std::string id;
    std::string sid;
    std::string name;
    bool joint = false;
    std::vector<ColladaNode> children;
    ColladaMatrix matrix = kColladaIdentity;
    std::vector<std::string> instanceCameras;
    std::vector<ColladaInstanceGeometry> instanceGeometries;
    std::vector<std::string> instanceNodes;
    std::vector<std::string> instanceControllers; // skinned or morphed meshes: not converted
};

struct ColladaVisualScene {
    std::string id;
    std::string name;
    std::vector<ColladaNode> nodes;
};

struct ColladaMaterial {
    std::string id;
    std::string name;
    std::string instanceEffectUrl = kColladaUndefined;
    // The engine material the conversion made for it; the record holds no reference of its own.
    Material_* createdMaterial = nullptr;
};

struct ColladaImage {
    std::string id;
    std::string name;
    std::string initFrom;
};

struct ColladaNewParam {
    std::string sid;
    std::string samplerSource;
    std::string wrapS;
    std::string wrapT;
    std::string minFilter;
    std::string magFilter;
    std::string mipFilter;
    uint32_t borderColor = 0xFF000000;
    std::string surfaceType;
    std::string surfaceInitFrom;
};

// Kinds of a colour-or-texture term.
constexpr int32_t kColladaColorTerm = 0;
constexpr int32_t kColladaTextureTerm = 2;

struct ColladaColorOrTexture {
    int32_t kind = kColladaColorTerm;
    std::string sid;
    std::string opaque = "A_ONE";
    float color[4] = {0, 0, 0, 1};
    std::string texture;
    std::string texcoord;
};

struct ColladaFloatParam {
    std::string sid;
    float value = 0;
};

// Shading models.
constexpr int32_t kColladaConstant = 0;
constexpr int32_t kColladaLambert = 1;
constexpr int32_t kColladaPhong = 2;
constexpr int32_t kColladaBlinn = 3;

struct ColladaShading {
    ColladaShading() {
        const float white[4] = {1, 1, 1, 1};
        std::copy(white, white + 4, transparent.color);
        transparency.value = 1.0f;
    }
    int32_t model = kColladaConstant;
    ColladaColorOrTexture ambient;
    ColladaColorOrTexture diffuse;
    ColladaColorOrTexture emission;
    ColladaColorOrTexture reflective;
    ColladaColorOrTexture specular;
    ColladaColorOrTexture transparent;
    ColladaFloatParam indexOfRefraction;
    ColladaFloatParam reflectivity;
    ColladaFloatParam shininess;
    ColladaFloatParam transparency;
};

struct ColladaProfileCommon {
    std::vector<ColladaNewParam> newParams;
    ColladaShading shading;
    bool doubleSided = false;
};

struct ColladaEffect {
    std::string id = kColladaUndefined;
    std::string name;
    std::vector<ColladaProfileCommon> profiles;
};

struct ColladaDocument {
    ColladaAsset asset;
    std::vector<ColladaGeometry> geometries;
    std::vector<ColladaNode> libraryNodes;
    std::vector<ColladaVisualScene> visualScenes;
    std::vector<ColladaMaterial> materials;
    std::vector<ColladaEffect> effects;
    std::vector<ColladaImage> images;
    std::string sceneUrl = kColladaUndefined;
    bool fromSketchUp = false; // set by the scene conversion from the first contributor's tool
};

// The object statistics tree and its builders.
#include "converter/app/stats_nodes.h"

#include "engine/scene/imaging/image_codecs.h"
#include "framework/resources/checked_format.h"
#include "framework/util/drawing_helpers.h"
#include "platform/base/utf.h"

#include <cstring>

namespace fr = framework::resources;
using hierarchy::CRef;

// The argument tells who asks: false for the row's own display, true for a parent adding up its
// children. A node left out of sums still shows its own total: with counted children of 100 and 50
// it shows 150, yet adds 0 to its parent.
uint32_t Cwq5StatsHierNodeHier::Sum(bool summing) {
    if (summing && !countsInSums_) return 0;
    uint32_t total = 0;
    for (const CRef<Cwq5StatsHierNode>& child : Children())
        total += child->Sum(true);
    return total;
}

std::string Cwq5StatsHierNodeHier::ValueText() {
    const uint32_t value = Sum(false);
    return value ? std::to_string(value) : std::string();
}

// Format 0 marks a value that is shown but never added to a parent's total. Only the node's own
// value is returned, so rows hung below a parameter node, as AddSizeNode does, never enter a sum.
uint32_t Cwq5StatsHierNodeParam::Sum(bool summing) {
    if (summing && param_.format == 0) return 0;
    return static_cast<uint32_t>(param_.value);
}

std::string Cwq5StatsHierNodeParam::ValueText() {
    return param_.value ? std::to_string(param_.value) : std::string();
}

namespace convapp {

std::string StatsText(UINT stringId) {
    std::string text;
    persistence::util::LoadResourceText(stringId, text);
    return text;
}

namespace {
// With a parent, the node is added to it and the returned pointer is for adding further rows. With
// a null parent nothing holds the node yet, so the caller has to take it into a reference.
template <class Node, class... Args> Cwq5StatsHierNode* Append(Cwq5StatsHierNode* parent, Args&&... args) {
    auto* node = new Node(std::forward<Args>(args)...);
    if (parent) parent->AddChild(node);
    return node;
}

// A resource text with one number in it ("%d"); the built-in form when the text does not fit.
std::string Numbered(UINT stringId, const char* fallback, int number) {
    return fr::FormatChecked(StatsText(stringId), fallback, {fr::Arg(number)});
}

// Converts bytes to bits because the size rows expect bits and shift them back: 1000 bytes become
// 8000 bits and are shown as 1000 again. The leading 0 is the presence field, which AddSizeNode
// does not read.
StatsSizeTriple Bytes(uint32_t first, uint32_t second) {
    return {0, first * 8u, second * 8u};
}
// The start position serves as the presence mark: AddSizeGroup keeps a section with a nonzero
// start even if its bit count is zero.
StatsSizeTriple Triple(const GeometrySection& section) {
    return {section.startBit, section.sizeBits, section.scaledSizeBits};
}

// The file part of a name without its extension. A texture found in a search folder is named
// "folder>file" by the file loader, so ">" ends the folder as a separator does.
std::string BaseName(const std::string& path) {
    // The folder is cut off first, so a dot in a folder name is not mistaken for an extension.
    // "walls>brick.old.tga" becomes "brick.old", and a bare ".tga" becomes empty.
    const size_t slash = path.find_last_of("\\/>");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

void AddXMeshNodes(Cwq5StatsHierNode* x, const GeometryBlockStats& block) {
    // The block's size is the one entry here that counts in sums. The rows and groups after it are
    // detail; counting them too would add them on top of the total.
    AddSizeNode(x, StatsText(586), {block.startBit, block.sizeBits, block.scaledSizeBits}, 1);
    Cwq5StatsHierNode* counts = AddHierNode(x, StatsText(587), false);
    const uint32_t numbers[8] = {block.positionBits, block.weightBits,        block.textureBits,
                                 block.subsetCount,  block.vertexCount,       block.triangleCount,
                                 block.totalStrips,  block.totalStripVertices};
    // The captions are consecutive string ids, 588 to 595, so the order of the array must match
    // the order of the strings.
    for (int i = 0; i < 8; ++i)
        AddParamNode(counts, StatsText(588 + i), numbers[i], 0);
    AddSizeNode(x, StatsText(596), Triple(block.header), 0);
    // These ids are not consecutive, hence a table. Names, bit counts and block.tables are matched
    // by index, so an entry can only be moved in all three together.
    const UINT tableNames[8] = {597, 638, 598, 599, 600, 601, 602, 603};
    const uint32_t tableBits[8] = {block.restartValueBits,     block.stripLengthBits,
                                   block.historyReferenceBits, block.predictedPositionBits,
                                   block.predictedWeightBits,  block.predictedTextureBits,
                                   block.reserved[0],          block.reserved[1]};
    for (int i = 0; i < 8; ++i)
        AddSizeGroup(x, StatsText(tableNames[i]), Triple(block.tables[i]), tableBits[i], false);
    const uint32_t bits[12] = {
        block.stripCountBits,     block.stripVertexTotalBits, block.backReferenceValueBits,
        block.boundingBoxBits,    block.subsetValueBits,      block.instancedSourceBits,
        block.stripTransformBits, block.newVertexBits,        block.historyBits,
        block.duplicateBits,      block.absoluteVertexBits,   block.noTextureBits};
    // Uses string ids 604 to 615 in array order. The values are bits shown as whole bytes, so
    // anything under 8 bits leaves the value blank.
    for (int i = 0; i < 12; ++i)
        AddBitsParamNode(x, StatsText(604 + i), bits[i], 0);
}

void AddMeshNodes(Cwq5StatsHierNode* m, const GeometryContainerLayout& layout) {
    // Here the container's size is left out of the sum, the reverse of AddXMeshNodes, because the
    // header, the points and the blocks below are counted one by one.
    AddSizeNode(m, StatsText(586), Triple(layout.container), 0);
    AddSizeNode(m, StatsText(616), Triple(layout.header), 1);
    if (layout.pointCount) {
        Cwq5StatsHierNode* points = AddHierNode(m, StatsText(637), true);
        AddParamNode(points, StatsText(617), layout.pointCount, 0);
        AddSizeNode(points, StatsText(586), Triple(layout.points), 1);
    }
    if (!layout.blocks) return;
    for (uint32_t i = 0; i < layout.blockCount; ++i) {
        // A single block goes without a number. Several are numbered from 0, so three blocks give
        // #0 to #2, whereas the parts in AddObjectNodes start at 1.
        const std::string name = layout.blockCount == 1 ? std::string("XMesh")
                                                        : fr::FormatChecked("XMesh #%d", "XMesh #%d",
                                                                            {fr::Arg(static_cast<int>(i))});
        AddXMeshNodes(AddHierNode(m, name, true), layout.blocks[i]);
    }
}

void AddObjectNodes(Cwq5StatsHierNode* n, const P3DMeshStatistics& mesh) {
    const uint32_t first = mesh.animationSize, second = mesh.animationEstimatedSize;
    // A null array counts as no parts, whatever the count says.
    const int parts = mesh.subRecords ? mesh.subRecordCount : 0;
    if (first) AddSizeNode(n, StatsText(619), Bytes(first, second), 1);
    // The mesh gets a node of its own only when animation data or parts stand beside it; otherwise
    // its rows go straight under the object.
    Cwq5StatsHierNode* m = first || parts > 0 ? AddHierNode(n, StatsText(620), true) : n;
    if (mesh.layout) AddMeshNodes(m, *mesh.layout);
    if (parts <= 0) return;
    // One part hangs directly under the object with an unnumbered name. Three parts get a common
    // group and are named with the numbers 1 to 3.
    Cwq5StatsHierNode* partParent = parts >= 2 ? AddHierNode(n, StatsText(622), true) : n;
    for (int i = 0; i < parts; ++i) {
        const P3DSubRecordStatistics& part = mesh.subRecords[i];
        const std::string name = parts == 1 ? StatsText(621) : Numbered(623, "Part %d", i + 1);
        Cwq5StatsHierNode* p = AddHierNode(partParent, name, true);
        AddParamNode(p, StatsText(618), part.type, 0);
        AddSizeNode(p, StatsText(586), Bytes(part.size, part.estimatedSize), 1);
    }
}

// The description of the system's image codec for the format, empty when none has it.
std::string CodecDescription(const GUID& format) {
    // Both lists are constructed at the first call and reused by later ones. The encoders are
    // searched first; the decoders serve formats that have no encoder, or one without a
    // description.
    static const Gdiplus::CqpImageEncoders encoders;
    static const Gdiplus::CqpImageDecoders decoders;
    for (const Gdiplus::CqpImageCodecs* list : {static_cast<const Gdiplus::CqpImageCodecs*>(&encoders),
                                                static_cast<const Gdiplus::CqpImageCodecs*>(&decoders)}) {
        const Gdiplus::ImageCodecInfo* codec = list->FindByFormatId(format);
        if (codec && codec->FormatDescription)
            return platform::base::Utf16ToUtf8(reinterpret_cast<const char16_t*>(codec->FormatDescription));
    }
    return {};
}

void AddImageNodes(Cwq5StatsHierNode* section, const P3DTextureStatistics& texture) {
    const std::string base = BaseName(texture.name);
    // A texture whose name leaves nothing after trimming still needs a caption, so a resource text
    // takes its place.
    Cwq5StatsHierNode* image = AddHierNode(section, base.empty() ? StatsText(625) : base, true);
    AddStringNode(image, StatsText(624), texture.name);
    AddParamNode(image, StatsText(626), texture.width, 0);
    AddParamNode(image, StatsText(627), texture.height, 0);
    // Of the numeric rows, only the payload size has a nonzero format, so width and height do not
    // end up in the byte total.
    AddParamNode(image, StatsText(586), texture.payloadSize, 1);
    const std::string codec = CodecDescription(texture.format);
    if (!codec.empty()) AddStringNode(image, StatsText(639), codec);
}
} // namespace

Cwq5StatsHierNode* AddHierNode(Cwq5StatsHierNode* parent, const std::string& name, bool countsInSums) {
    return Append<Cwq5StatsHierNodeHier>(parent, name.c_str(), countsInSums);
}

Cwq5StatsHierNode* AddStringNode(Cwq5StatsHierNode* parent, const std::string& name,
                                 const std::string& text) {
    return Append<Cwq5StatsHierNodeString>(parent, name.c_str(), text);
}

Cwq5StatsHierNode* AddParamNode(Cwq5StatsHierNode* parent, const std::string& name, uint32_t value,
                                uint32_t format) {
    return Append<Cwq5StatsHierNodeParam>(parent, name.c_str(), value, format);
}

Cwq5StatsHierNode* AddBitsParamNode(Cwq5StatsHierNode* parent, const std::string& name, uint32_t bits,
                                    uint32_t format) {
    // Rounds down to whole bytes: 15 bits are shown as 1.
    return AddParamNode(parent, name, bits >> 3, format);
}

Cwq5StatsHierNode* AddSizeNode(Cwq5StatsHierNode* parent, const std::string& name,
                               const StatsSizeTriple& triple, uint32_t format) {
    // The row itself shows the second size; the first size and the percentage hang below it. With
    // 8000 and 2000 bits the row shows 250, and its children show 1000 and 25.
    Cwq5StatsHierNode* node = AddBitsParamNode(parent, name, triple.second, format);
    AddBitsParamNode(node, StatsText(582), triple.first, 0);
    if (triple.first == 0) {
        // No share of nothing: the row says so instead of dividing by zero.
        AddStringNode(node, StatsText(583), "-");
    } else {
        // Worked out in double because a 32-bit product with 100 would overflow from about 43
        // million bits. The cap is needed since converting a double beyond the range of uint32_t
        // is undefined.
        const double share = static_cast<double>(triple.second) * 100.0 / static_cast<double>(triple.first);
        const double capped = share < 4294967295.0 ? share : 4294967295.0;
        AddParamNode(node, StatsText(583), static_cast<uint32_t>(capped), 0);
    }
    return node;
}

Cwq5StatsHierNode* AddSizeGroup(Cwq5StatsHierNode* parent, const std::string& name,
                                const StatsSizeTriple& triple, uint32_t bits, bool countsInSums) {
    // An empty section gets no row at all, so the result can be null and must be tested before
    // rows are added to it.
    if (!bits && !triple.presence) return nullptr;
    Cwq5StatsHierNode* group = AddHierNode(parent, name, countsInSums);
    // Both rows count within the group: a second size of 800 bits and 160 further bits show as 120
    // bytes. Whether that total goes on to the parent depends on countsInSums.
    AddSizeNode(group, StatsText(584), triple, 1);
    AddBitsParamNode(group, StatsText(585), bits, 1);
    return group;
}

CRef<Cwq5StatsHierNode> BuildStatisticsTree(const P3DStatistics& statistics, const std::string& path) {
    const std::string rootName = path.empty() ? std::string("Objektstatistik") : BaseName(path);
    // The reference owns the root while the tree grows and is what the caller receives; the raw
    // pointer is only for adding rows.
    CRef<Cwq5StatsHierNode> root(new Cwq5StatsHierNodeRoot(rootName.c_str()));
    Cwq5StatsHierNode* r = root.Get();
    AddParamNode(r, StatsText(629), statistics.fileSize, 0);
    // The overhead counts in sums, but the file size above does not, as it already covers the
    // whole file.
    AddParamNode(r, StatsText(630), statistics.overhead, 1);
    const int objects = statistics.meshes ? statistics.meshCount : 0;
    if (objects > 0) {
        Cwq5StatsHierNode* section = AddHierNode(r, StatsText(objects == 1 ? 631 : 632), true);
        for (int i = 0; i < objects; ++i) {
            // With a single object its rows go directly into the section, which saves a level;
            // with two or more, each gets a node of its own. The materials below follow the same
            // pattern.
            Cwq5StatsHierNode* n = objects >= 2 ? AddHierNode(section, StatsText(633), true) : section;
            AddObjectNodes(n, statistics.meshes[i]);
        }
    }
    const int images = statistics.textures ? statistics.textureCount : 0;
    if (images > 0) {
        Cwq5StatsHierNode* section = AddHierNode(r, StatsText(634), true);
        for (int i = 0; i < images; ++i)
            AddImageNodes(section, statistics.textures[i]);
    }
    const int further = statistics.materials ? statistics.materialCount : 0;
    if (further > 0) {
        Cwq5StatsHierNode* section = AddHierNode(r, StatsText(635), true);
        for (int i = 0; i < further; ++i) {
            const P3DMaterialStatistics& entry = statistics.materials[i];
            Cwq5StatsHierNode* n = further >= 2 ? AddHierNode(section, StatsText(636), true) : section;
            AddParamNode(n, StatsText(628), entry.materialCount, 0);
            AddSizeNode(n, StatsText(586), Bytes(entry.payloadSize, entry.chunkStoredSize), 1);
        }
    }
    return root;
}

} // namespace convapp

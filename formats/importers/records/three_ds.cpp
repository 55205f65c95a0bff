// Parsing 3D Studio files into a scene.
#include "formats/importers/records/three_ds.h"
#include "formats/importers/records/import_cursor.h"

#include <algorithm>

namespace {

// The next sub-chunk of a parent: false when its header does not fit or its length runs past the
// parent (either ends the parent's walk).
bool NextChunk(ImportCursor& parent, uint16_t* id, ImportCursor* body) {
    uint16_t chunkId = 0;
    uint32_t length = 0;
    // The header is read through a copy, so a refused chunk leaves the parent's position and both
    // outputs as they were.
    ImportCursor peek = parent;
    // The length counts its own 6-byte header, and the test against 6 must come first because the
    // unsigned subtraction would wrap. Length 6 is an empty body; length 20 needs 14 bytes left
    // after the header and is refused with 13.
    if (!peek.U16(&chunkId) || !peek.U32(&length) || length < k3dsChunkHeaderSize ||
        length - k3dsChunkHeaderSize > peek.Remaining())
        return false;
    *id = chunkId;
    // The walk relies on Sub also moving peek past the contents: the parent then resumes at the
    // next sibling, however little of the body a caller reads.
    peek.Sub(length - k3dsChunkHeaderSize, body);
    parent = peek;
    return true;
}

// A zero-terminated name of at most limit characters.
bool ReadName(ImportCursor& c, size_t limit, std::string* name) {
    std::string text;
    // Exactly limit characters still pass. On failure *name keeps its old value, which lets
    // callers ignore the result and stay with their defaults.
    if (!c.CString(&text) || text.size() > limit) return false;
    *name = std::move(text);
    return true;
}

bool ReadVector(ImportCursor& c, D3DXVECTOR3* v) {
    // Fills y and z through the address of x, so the three floats must lie next to each other in
    // the vector.
    return c.F32s(&v->x, 3);
}

// A colour from its first colour sub-chunk: floats, or bytes / 255.
bool ReadColour(ImportCursor c, D3DXCOLOR* colour) {
    uint16_t id;
    ImportCursor body;
    bool read = false;
    while (NextChunk(c, &id, &body)) {
        float rgb[3];
        if (id == k3dsColourFloat || id == k3dsColourFloatGamma) {
            // A colour chunk too short for three floats is passed over without ending the walk,
            // and the colour stays untouched.
            if (!body.F32s(rgb, 3)) continue;
        } else if (id == k3dsColourBytes || id == k3dsColourBytesGamma) {
            BYTE bytes[3];
            if (!body.Bytes(bytes, 3)) continue;
            // Maps 0..255 onto 0..1: a byte of 51 gives 0.2 and 255 gives exactly 1.
            for (int i = 0; i < 3; ++i)
                rgb[i] = bytes[i] / 255.0f;
        } else {
            continue;
        }
        // Alpha is left alone here; ReadMaterial sets it for the colours that need it.
        colour->r = rgb[0];
        colour->g = rgb[1];
        colour->b = rgb[2];
        read = true;
    }
    return read;
}

// A percentage sub-chunk: i16 / 100.
void ReadPercent(ImportCursor c, float* value) {
    uint16_t id;
    ImportCursor body;
    int16_t raw = 0;
    // The value keeps the caller's default when no percentage can be read. The number is signed
    // and not clamped: 50 gives 0.5, -50 gives -0.5.
    while (NextChunk(c, &id, &body))
        if (id == k3dsPercent && body.I16(&raw)) *value = raw / 100.0f;
}

void ReadMap(ImportCursor c, Map3ds* map) {
    uint16_t id;
    ImportCursor body;
    int16_t raw = 0;
    // Fields without a chunk of their own keep the Map3ds defaults: full strength, scale 1, no
    // offset and no rotation.
    while (NextChunk(c, &id, &body)) {
        switch (id) {
        case k3dsPercent:
            if (body.I16(&raw)) map->strength = raw / 100.0f;
            break;
        case k3dsMapFile:
            ReadName(body, k3dsMapNameLimit, &map->file);
            break;
        case k3dsMapUScale:
            body.F32(&map->uScale);
            break;
        case k3dsMapVScale:
            body.F32(&map->vScale);
            break;
        case k3dsMapUOffset:
            body.F32(&map->uOffset);
            break;
        case k3dsMapVOffset:
            body.F32(&map->vOffset);
            break;
        case k3dsMapRotation:
            body.F32(&map->rotation);
            break;
        default:
            break;
        }
    }
}

void ReadMaterial(ImportCursor c, Scene3ds* scene) {
    Material3ds m;
    uint16_t id;
    ImportCursor body;
    while (NextChunk(c, &id, &body)) {
        switch (id) {
        case k3dsMaterialName:
            ReadName(body, k3dsMaterialNameLimit, &m.name);
            break;
        case k3dsAmbient:
            // The chunk's presence sets the flag, even if no colour can be read from it. Alpha
            // stays 0 here, unlike diffuse and specular.
            m.hasAmbient = true;
            ReadColour(body, &m.ambient);
            break;
        case k3dsDiffuse:
            // Alpha turns to 1 only when a colour was read, so a diffuse of all zeros means that
            // the file gave none.
            if (ReadColour(body, &m.diffuse)) m.diffuse.a = 1.0f;
            break;
        case k3dsSpecular:
            if (ReadColour(body, &m.specular)) m.specular.a = 1.0f;
            break;
        case k3dsShininess:
            ReadPercent(body, &m.shininess);
            break;
        case k3dsShininessStrength:
            ReadPercent(body, &m.shininessStrength);
            break;
        case k3dsTransparency:
            ReadPercent(body, &m.transparency);
            break;
        case k3dsSelfIllumination:
            ReadPercent(body, &m.selfIllumination);
            break;
        case k3dsSelfIlluminationOn:
            // This chunk and the two-sided one are switches: being there is the whole message, and
            // their bodies are not read.
            m.selfIlluminationOn = true;
            break;
        case k3dsTwoSided:
            m.twoSided = true;
            break;
        case k3dsTextureMap:
            ReadMap(body, &m.texture);
            break;
        case k3dsOpacityMap:
            ReadMap(body, &m.opacity);
            break;
        case k3dsReflectionMap:
            ReadMap(body, &m.reflection);
            break;
        case k3dsBumpMap:
            ReadMap(body, &m.bump);
            break;
        default:
            break;
        }
    }
    // The material is kept whatever was found, even without a name, so the list follows the order
    // of the material chunks.
    scene->materials.push_back(std::move(m));
}

void ReadMaterialGroup(ImportCursor body, Mesh3ds* mesh) {
    MaterialGroup3ds group;
    uint16_t count = 0;
    // The body is a name, a count and that many u16 face indices. The count is checked against the
    // bytes left before anything is allocated: 3 faces need 6 bytes. A group that fails is dropped
    // whole, while one with a count of 0 is kept with no faces.
    if (!ReadName(body, k3dsMaterialNameLimit, &group.material) || !body.U16(&count) ||
        uint64_t{count} * 2 > body.Remaining())
        return;
    group.faces.resize(count);
    for (uint16_t& face : group.faces)
        body.U16(&face);
    mesh->groups.push_back(std::move(group));
}

void ReadMesh(ImportCursor c, const std::string& name, Scene3ds* scene) {
    Mesh3ds mesh;
    mesh.name = name;
    // The first usable chunk of each kind wins. A flag is set only after its array was read, so a
    // chunk refused for its size does not block a later good one.
    bool points = false, faces = false, texCoords = false;
    uint16_t id;
    ImportCursor body;
    while (NextChunk(c, &id, &body)) {
        uint16_t count = 0;
        switch (id) {
        case k3dsPoints:
            // A point is three floats, 12 bytes, so 100 points need 1200 bytes after the count.
            // The break leaves only the switch; the walk goes on with the next chunk.
            if (points || !body.U16(&count) || uint64_t{count} * 12 > body.Remaining()) break;
            mesh.points.resize(count);
            for (D3DXVECTOR3& point : mesh.points)
                ReadVector(body, &point);
            points = true;
            break;
        case k3dsFaces: {
            // A face takes 8 bytes: three point indices and a flags word.
            if (faces || !body.U16(&count) || uint64_t{count} * 8 > body.Remaining()) break;
            mesh.faces.resize(count);
            for (auto& face : mesh.faces) {
                // The flags are read only to move the cursor on to the next face; their value is
                // not kept.
                uint16_t flags = 0;
                body.U16(&face[0]);
                body.U16(&face[1]);
                body.U16(&face[2]);
                body.U16(&flags);
            }
            faces = true;
            uint16_t subId;
            ImportCursor sub;
            // The face array is followed by sub-chunks in the same body, so this walk must start
            // from where the loop above left the cursor.
            while (NextChunk(body, &subId, &sub))
                if (subId == k3dsMaterialGroup) ReadMaterialGroup(sub, &mesh);
            break;
        }
        // Material groups are also taken directly under the mesh, not only inside the faces chunk.
        case k3dsMaterialGroup:
            ReadMaterialGroup(body, &mesh);
            break;
        case k3dsTexCoords:
            // The count can be compared with the points only if those came first. When the texture
            // coordinates come earlier, the check at the end of the mesh does it.
            if (texCoords || !body.U16(&count) || count == 0 || (points && count != mesh.points.size()) ||
                uint64_t{count} * 8 > body.Remaining())
                break;
            mesh.texCoords.resize(count);
            for (D3DXVECTOR2& uv : mesh.texCoords) {
                body.F32(&uv.x);
                body.F32(&uv.y);
                // Turns the vertical coordinate over: 0.25 becomes 0.75.
                uv.y = 1.0f - uv.y;
            }
            texCoords = true;
            break;
        case k3dsMeshMatrix:
            body.F32s(mesh.matrix, 12);
            break;
        default:
            break;
        }
    }
    // Decided only after the whole walk, because points and faces may come in either order.
    if (mesh.points.empty() || mesh.faces.empty()) return;
    // Indices outside the points name point 0, whichever chunk came first.
    for (auto& face : mesh.faces)
        for (uint16_t& index : face)
            if (index >= mesh.points.size()) index = 0;
    // Catches texture coordinates read before the points. The mesh itself stays, so texCoords ends
    // up empty or matching the points one to one.
    if (!mesh.texCoords.empty() && mesh.texCoords.size() != mesh.points.size()) mesh.texCoords.clear();
    scene->meshes.push_back(std::move(mesh));
}

void ReadLight(ImportCursor c, const std::string& name, Scene3ds* scene) {
    Light3ds light;
    light.name = name;
    // The position is stored bare ahead of the sub-chunks, so it must be read before the walk.
    // Without it the light is dropped.
    if (!ReadVector(c, &light.position)) return;
    uint16_t id;
    ImportCursor body;
    while (NextChunk(c, &id, &body)) {
        switch (id) {
        case k3dsColourFloat:
            // A light's colour chunk lies directly among its sub-chunks, so it is read here and
            // not through ReadColour; only the plain float form is taken.
            ReadVector(body, &light.colour);
            break;
        case k3dsSpotlight:
            // A light becomes a spotlight only with a readable target; otherwise it stays a plain
            // light.
            if (ReadVector(body, &light.target)) light.spotlight = true;
            break;
        case k3dsLightOff:
            light.off = true;
            break;
        case k3dsLightMultiplier:
            body.F32(&light.multiplier);
            break;
        default:
            break;
        }
    }
    scene->lights.push_back(std::move(light));
}

void ReadNamedObject(ImportCursor c, Scene3ds* scene) {
    std::string name;
    // Reading the name moves the cursor to the first sub-chunk. An object whose name is refused is
    // skipped with all its contents. Each mesh or light found below gets this same name.
    if (!ReadName(c, k3dsObjectNameLimit, &name)) return;
    uint16_t id;
    ImportCursor body;
    while (NextChunk(c, &id, &body)) {
        if (id == k3dsTriangleMesh)
            ReadMesh(body, name, scene);
        else if (id == k3dsLight)
            ReadLight(body, name, scene);
    }
}

void ReadEditor(ImportCursor c, Scene3ds* scene) {
    uint16_t id;
    ImportCursor body;
    // Materials and objects may come in any order, since material groups hold names and nothing is
    // looked up here.
    while (NextChunk(c, &id, &body)) {
        if (id == k3dsMasterScale)
            body.F32(&scene->masterScale);
        else if (id == k3dsNamedObject)
            ReadNamedObject(body, scene);
        else if (id == k3dsMaterial)
            ReadMaterial(body, scene);
    }
}

// Header, then the keys: u32 frame, u16 flags, a float per flag bit 1 to 16, then the values. The
// declared keys are all there (zeroed); a key that runs past the chunk stops the reading.
void ReadTrack(ImportCursor c, size_t valuesPerKey, KeyframerTrack* track) {
    uint16_t flags = 0;
    uint32_t count = 0;
    // The header is 14 bytes: u16 flags, 8 bytes passed over and the u32 count. A shorter one
    // leaves the track empty.
    if (!c.U16(&flags) || !c.Skip(8) || !c.U32(&count)) return;
    if (count >= k3dsKeyCountLimit) count = 0;
    // Declared keys beyond those the chunk could hold are not made: a 20-byte chunk must not
    // allocate megabytes. A key cut short by the chunk's end is still there, zeroed.
    const size_t smallestKey = 6 + 4 * valuesPerKey;
    // A position key takes at least 6 + 12 = 18 bytes, so with 40 bytes left at most 40 / 18 + 1 =
    // 3 keys are made, whatever the count says.
    count = static_cast<uint32_t>(std::min<size_t>(count, c.Remaining() / smallestKey + 1));
    track->flags = flags;
    // Both arrays get their full size before any key is read, so each early return below leaves
    // them in step, and ReadNode can index the values of any key.
    track->keys.assign(count, KeyframerKey{});
    track->values.assign(size_t{count} * valuesPerKey, 0.0f);
    for (uint32_t k = 0; k < count; ++k) {
        KeyframerKey key;
        uint16_t keyFlags = 0;
        if (!c.U32(&key.frame) || !c.U16(&keyFlags)) return;
        key.flags = keyFlags;
        float* parameters[5] = {&key.tension, &key.continuity, &key.bias, &key.easeTo, &key.easeFrom};
        // The optional floats follow in bit order, and only those flagged are stored: keyFlags 5
        // (bits 0 and 2) means tension, then bias.
        for (int bit = 0; bit < 5; ++bit)
            if ((keyFlags & (1u << bit)) && !c.F32(parameters[bit])) return;
        if (!c.F32s(&track->values[size_t{k} * valuesPerKey], valuesPerKey)) return;
        // The key is stored only once its values are read too, so one cut short keeps its zeroed
        // entry.
        track->keys[k] = key;
    }
}

// The key with the smallest frame (the first of equal ones), or -1.
int64_t RestKey(const KeyframerTrack& track) {
    int64_t best = -1;
    // The strict comparison keeps the earlier of equal frames: frames 10, 0, 0 give index 1.
    for (size_t k = 0; k < track.keys.size(); ++k)
        if (best < 0 || track.keys[k].frame < track.keys[best].frame) best = static_cast<int64_t>(k);
    return best;
}

void ReadNode(ImportCursor c, uint16_t position, Scene3ds* scene) {
    auto node = std::make_unique<Node3ds>();
    // Without a node id chunk, the node's place among the object nodes serves as its id.
    int16_t nodeId = static_cast<int16_t>(position);
    uint16_t id;
    ImportCursor body;
    while (NextChunk(c, &id, &body)) {
        switch (id) {
        case k3dsNodeHeader: {
            std::string name;
            int16_t parent = -1;
            // Name and parent are taken together or not at all; a refused header leaves the node
            // unnamed with parent -1.
            if (!ReadName(body, k3dsObjectNameLimit, &name) || !body.Skip(4) || !body.I16(&parent)) break;
            node->name = std::move(name);
            node->parentId = parent;
            break;
        }
        case k3dsInstanceName:
            ReadName(body, k3dsObjectNameLimit, &node->instanceName);
            break;
        case k3dsPivot:
            ReadVector(body, &node->pivot);
            break;
        case k3dsPositionTrack:
            ReadTrack(body, 3, &node->keyframer.position);
            break;
        case k3dsRotationTrack:
            ReadTrack(body, 4, &node->keyframer.rotation);
            break;
        case k3dsScaleTrack:
            ReadTrack(body, 3, &node->keyframer.scale);
            break;
        case k3dsNodeId:
            body.I16(&nodeId);
            break;
        default:
            break;
        }
    }
    // Set after the walk, since the id and header chunks may come in any order. The casts keep the
    // bits, so parent -1 becomes 65535 in the keyframer node.
    node->keyframer.id = static_cast<uint16_t>(nodeId);
    node->keyframer.parent = static_cast<uint16_t>(node->parentId);
    const KeyframerTrack& p = node->keyframer.position;
    // The rest pose comes from the key with the smallest frame, which need not be the first
    // stored. An empty track leaves the Node3ds defaults.
    if (int64_t k = RestKey(p); k >= 0)
        node->restPosition = {p.values[3 * k], p.values[3 * k + 1], p.values[3 * k + 2]};
    KeyframerTrack& r = node->keyframer.rotation;
    if (int64_t k = RestKey(r); k >= 0) {
        float* value = &r.values[4 * k];
        // A rotation is an angle followed by an axis. A zero axis has no direction, so Z is used;
        // writing through the pointer changes the track's key as well as the rest pose.
        if (value[1] == 0 && value[2] == 0 && value[3] == 0) value[3] = 1.0f;
        node->restAngle = value[0];
        node->restAxis = {value[1], value[2], value[3]};
    }
    const KeyframerTrack& s = node->keyframer.scale;
    if (int64_t k = RestKey(s); k >= 0)
        node->restScale = {s.values[3 * k], s.values[3 * k + 1], s.values[3 * k + 2]};
    scene->nodes.push_back(std::move(node));
}

void ReadKeyframer(ImportCursor c, Scene3ds* scene) {
    uint16_t id;
    ImportCursor body;
    uint16_t position = 0;
    // The position advances only for object nodes, so other chunks between them leave no gaps in
    // the default ids.
    while (NextChunk(c, &id, &body))
        if (id == k3dsObjectNode) ReadNode(body, position++, scene);
}

void ReadContainer(ImportCursor c, Scene3ds* scene) {
    uint16_t id;
    ImportCursor body;
    while (NextChunk(c, &id, &body)) {
        if (id == k3dsEditor)
            ReadEditor(body, scene);
        else if (id == k3dsKeyframer)
            ReadKeyframer(body, scene);
    }
}

} // namespace

// The scene must not be null. Whatever it held before is dropped first, even if the parse then
// fails.
bool Parse3dsData(const BYTE* data, size_t size, Scene3ds* scene) {
    *scene = Scene3ds{};
    ImportCursor top(data, size);
    uint16_t id;
    ImportCursor body;
    // Editor and keyframer chunks are also accepted at the top level, without a main chunk around
    // them.
    while (NextChunk(top, &id, &body)) {
        if (id == k3dsMain || id == k3dsMainAlternative)
            ReadContainer(body, scene);
        else if (id == k3dsEditor)
            ReadEditor(body, scene);
        else if (id == k3dsKeyframer)
            ReadKeyframer(body, scene);
    }
    // Materials, lights or nodes without a mesh count as failure, and the caller gets back an
    // emptied scene.
    if (scene->meshes.empty()) {
        Free3dsScene(scene);
        return false;
    }
    return true;
}

void Free3dsScene(Scene3ds* scene) {
    // Null is accepted. Assigning a fresh scene destroys the old contents and restores the
    // defaults, so a second call does no harm.
    if (scene) *scene = Scene3ds{};
}

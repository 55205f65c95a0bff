// 3D Studio files: the chunk parser and the animation built from its keyframer nodes.
#include "formats/importers/records/three_ds.h"

#include <cstdlib>

// Parses the bytes, checks that the meshes are consistent, then builds an animation from the
// keyframer nodes and evaluates its tracks. A refused input ends the run early.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    Scene3ds scene;
    if (!Parse3dsData(data, size, &scene)) return 0;
    for (const Mesh3ds& mesh : scene.meshes) {
        if (mesh.points.empty() || mesh.faces.empty()) abort();
        for (const auto& face : mesh.faces)
            for (uint16_t index : face)
                if (index >= mesh.points.size()) abort();
        // Texture coordinates are optional, but when present there is one for each point.
        if (!mesh.texCoords.empty() && mesh.texCoords.size() != mesh.points.size()) abort();
    }
    if (!scene.nodes.empty()) {
        // Chains the nodes in array order, since the builder gets only the first node and a count.
        // With three nodes, 0 links to 1 and 1 to 2.
        for (size_t i = 0; i + 1 < scene.nodes.size(); ++i)
            scene.nodes[i]->keyframer.next = &scene.nodes[i + 1]->keyframer;
        KeyFrameAnimation_* animation = NewKeyFrameAnimation();
        if (SUCCEEDED(animation->FromKeyframerNodes(&scene.nodes[0]->keyframer,
                                                    static_cast<UINT>(scene.nodes.size()), nullptr, 0)))
            for (AnimationTrack& track : animation->tracks)
                for (float time : {0.0f, 1.0f, 1e6f})
                    EvaluateAnimationTrack(&track, &animation->clips[0], time, nullptr);
        ReleaseKeyFrameAnimation(&animation);
    }
    Free3dsScene(&scene);
    return 0;
}

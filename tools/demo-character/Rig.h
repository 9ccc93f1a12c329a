#pragma once
// What the generator derives from a character description: the atlas with each mesh's region,
// the meshes' vertices, UVs and triangles, and the evaluation of vertices for parameter values
// (in canvas space, as the description authors them).
#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "demo-character/CharacterDescription.h"
#include "demo-character/Image.h"

namespace demo {

struct MeshGeometry {
    std::vector<Vec2> positions;  // neutral, canvas space
    std::vector<Vec2> fractions;  // of the mesh's area
    std::vector<Vec2> uvs;        // into the atlas, v downwards
    std::vector<uint16_t> triangles;
};

struct AtlasRegion {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct Rig {
    Image atlas;
    std::vector<AtlasRegion> regions;     // per mesh
    std::vector<MeshGeometry> geometry;   // per mesh
};

// Lays out and paints the atlas, then builds every mesh over its region; fails when the
// regions do not fit into the atlas.
std::expected<Rig, std::string> buildRig(const CharacterDescription& character);

// A point of a deformer's neutral space carried through it and its parents into canvas space
// for the given values.
Vec2 deformPoint(const CharacterDescription& character, const DeformerDesc& deformer, Vec2 p, const Values& values);

// A mesh vertex for the given values, through the mesh's own motion and its deformer chain.
Vec2 evaluateVertex(const CharacterDescription& character, const MeshDesc& mesh, Vec2 neutral, Vec2 fraction,
                    const Values& values);

// The canvas point expressed in the neutral local space of a deformer (the space its children
// are stored in): fractions of a warp's area, or offsets from a rotation's origin.
Vec2 toLocalSpace(const CharacterDescription& character, const std::string& deformerId, Vec2 canvasPoint);

// Calls `visit` with the parameter values of every keyform of a binding list, in keyform order
// (the first binding's keys vary fastest).
void forEachKeyform(const CharacterDescription& character, const std::vector<Binding>& bindings,
                    const std::function<void(const Values&)>& visit);

// Mesh indices in the order they are drawn (back to front) at their neutral draw orders.
std::vector<int> drawingOrder(const CharacterDescription& character);

}  // namespace demo

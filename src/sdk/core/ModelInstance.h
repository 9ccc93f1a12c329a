#pragma once
// A model instance: one evaluable copy of a revived moc, laid out in caller memory. The
// moc stays the immutable data; the instance holds only what an update rewrites. Every
// record below lives in the instance block, and their pointers point into that block or
// into the moc image, so an instance never moves once initialised.

#include <cstdint>

namespace Vexalo::Morvex::Core {

struct ModelInstance;

// Mixing state shared by every object kind: per object a slot capacity (2^n of its keyform
// binding) and a current combination count, per slot a weight and a scratch product. An
// object's first slot is the running sum of the capacities before it.
struct CombinationTable {
    std::int32_t objectCount;
    std::int32_t totalCapacity;
    std::int32_t* capacities;
    float* scratch;
    std::int32_t* counts;
    float* weights;
    // Whether mixing asks for the gathered sources a few objects ahead (see keyformsOutgrowCaches).
    std::int32_t prefetchSources;
};

struct ParameterBinding {
    std::int32_t keyCount;
    const float* keys;
    std::int32_t keyIndex;
    float weight;
    std::int32_t outOfRange;
    std::int32_t indexChanged;
    std::int32_t weightChanged;
};

struct BlendShapeParameterBinding {
    std::int32_t keyCount;
    const float* keys;
    std::int32_t baseKey;
    std::int32_t keyIndex;
    float weight;
    std::int32_t indexChanged;
    std::int32_t weightChanged;
};

struct Parameter {
    std::int32_t type; // 0 normal, 1 blend shape
    float minimum;
    float maximum;
    float range;
    std::int32_t repeat;
    float step;
    float wideStep;
    ParameterBinding* bindings;
    std::int32_t bindingCount;
    BlendShapeParameterBinding* blendShapeBindings;
    std::int32_t blendShapeBindingCount;
    float current;
    std::int32_t changed;
};

struct KeyformBinding {
    ParameterBinding** bindings;
    std::int32_t bindingCount;
    std::int32_t capacity;
    std::int32_t combinationCount;
    std::int32_t* keyformOffsets;
    float* weights;
    std::int32_t indexChanged;
    std::int32_t weightChanged;
    std::int32_t outOfRange;
};

struct Part {
    KeyformBinding* keyformBinding;
    std::int32_t parentPart;
    std::int32_t enabled;
    std::int32_t keyformBegin;
    std::int32_t keyformCount;
};

using DeformerUpdate = void (*)(ModelInstance& model, std::int32_t deformer);
// With flipY the points' y is also turned downwards as they are written.
using DeformerTransform = void (*)(ModelInstance& model, std::int32_t deformer, const float* source, float* destination,
                                   std::int32_t pointCount, bool flipY);

struct Deformer {
    KeyformBinding* keyformBinding;
    std::int32_t parentPart;
    std::int32_t parentDeformer;
    std::int32_t type; // 0 warp, 1 rotation
    std::int32_t specificIndex;
    std::int32_t enabled;
    DeformerUpdate update;       // null for an unknown type
    DeformerTransform transform; // null for an unknown type
};

struct WarpDeformer {
    KeyformBinding* keyformBinding;
    std::int32_t rows;
    std::int32_t columns;
    std::int32_t bilinear;
    std::int32_t pointCount;
    std::int32_t deformerIndex;
    std::int32_t keyformBegin;
    std::int32_t keyformCount;
    std::int32_t colorBegin;
};

struct RotationDeformer {
    KeyformBinding* keyformBinding;
    float baseAngle;
    std::int32_t deformerIndex;
    std::int32_t keyformBegin;
    std::int32_t keyformCount;
    std::int32_t colorBegin;
};

struct Drawable {
    KeyformBinding* keyformBinding;
    std::int32_t parentPart;
    std::int32_t parentDeformer;
    std::int32_t enabled;
    std::int32_t vertexCount;
    std::int32_t keyformBegin;
    std::int32_t keyformCount;
    std::int32_t colorBegin;
};

struct Glue {
    KeyformBinding* keyformBinding;
    std::int32_t drawableA;
    std::int32_t drawableB;
    std::int32_t pointCount;
    const float* weights;
    const std::uint16_t* vertexIndices;
    std::int32_t keyformBegin;
    std::int32_t keyformCount;
};

struct DrawOrderGroupObject {
    std::int32_t type; // 1 part, anything else drawable
    std::int32_t index;
    std::int32_t childGroup;
    std::int32_t sortKey;
};

struct DrawOrderGroup {
    DrawOrderGroupObject* objects;
    std::int32_t objectCount;
    std::int32_t totalCount;
    std::int32_t maximum;
    std::int32_t minimum;
    std::int32_t range; // at least 1, so every object has a bucket
    std::int32_t base;
};

struct Offscreen {
    std::int32_t ownerPart; // -1 when the file names no valid owner
    KeyformBinding* keyformBinding;
    const std::int32_t* ownerEnabled;
    std::int32_t firstKeyform; // k0, or -1
};

struct BlendShapeConstraint {
    const Parameter* parameter; // null: value 1
    std::int32_t valueCount;
    const float* values;
    const float* weights;
    float current;
};

struct BlendShapeKeyformBinding {
    const BlendShapeParameterBinding* binding;
    std::int32_t keyformBegin;
    std::int32_t keyformCount;
    std::int32_t combinationCount; // 0, 1 or 2
    std::int32_t lowerOffset;
    std::int32_t upperOffset;
    float lowerWeight;
    float upperWeight;
    BlendShapeConstraint** constraints;
    std::int32_t constraintCount;
    float constraintWeight;
};

struct BlendShapeTarget {
    std::int32_t target;
    std::int32_t firstBinding;
    std::int32_t bindingCount;
};

struct BlendShapeTargets {
    BlendShapeTarget* entries;
    std::int32_t count;
};

// The six colour channels an object kind gathers and mixes separately.
struct ColorChannels {
    float* channel[6]; // multiply red, green, blue, screen red, green, blue
};

struct ModelInstance {
    const void* moc;
    std::int32_t version;
    std::int32_t fullUpdate;
    std::int32_t resetRequest;
    std::int32_t keepY;

    std::int32_t partCount;
    std::int32_t deformerCount;
    std::int32_t warpCount;
    std::int32_t rotationCount;
    std::int32_t drawableCount;
    std::int32_t parameterCount;
    std::int32_t glueCount;
    std::int32_t offscreenCount;
    std::int32_t parameterBindingCount;
    std::int32_t keyformBindingCount;
    std::int32_t drawOrderGroupCount;
    std::int32_t colorCount; // entries of both keyform colour pools

    // Parts.
    Part* parts;
    std::int32_t* partEnabled;
    std::int32_t* partDrawOrders;
    float* partEffectiveOpacities;
    float* partOpacities;
    const std::int32_t* partOffscreenIndices;
    CombinationTable partTable;
    float* partGatheredDrawOrders;

    // Deformers.
    Deformer* deformers;
    std::int32_t* deformerEnabled;
    float* deformerOpacities;
    float* deformerScales;
    float (*deformerMultiplyColors)[4];
    float (*deformerScreenColors)[4];

    WarpDeformer* warps;
    std::int32_t* warpEnabled;
    float* warpOpacities;
    float** warpGrids;
    float (*warpMultiplyColors)[4];
    float (*warpScreenColors)[4];
    CombinationTable warpTable;
    float* warpGatheredOpacities;
    const float** warpGatheredGrids;
    ColorChannels warpGatheredColors;

    RotationDeformer* rotations;
    std::int32_t* rotationEnabled;
    float* rotationOpacities;
    float* rotationScales;
    float* rotationOriginXs;
    float* rotationOriginYs;
    float* rotationAngles;
    std::int32_t* rotationReflectXs;
    std::int32_t* rotationReflectYs;
    float (*rotationMultiplyColors)[4];
    float (*rotationScreenColors)[4];
    CombinationTable rotationTable;
    float* rotationGathered[5]; // opacity, angle, origin x, origin y, scale
    ColorChannels rotationGatheredColors;

    // Drawables.
    Drawable* drawables;
    std::int32_t* drawableEnabled;
    std::uint8_t* dynamicFlags;
    const std::int32_t* blendModes;
    std::int32_t* drawOrders;
    float** vertexPositions;
    float* opacities;
    float (*multiplyColors)[4];
    float (*screenColors)[4];
    std::int32_t* snapshotRenderOrders;
    std::int32_t* snapshotDrawOrders;
    float* snapshotOpacities;
    float (*snapshotMultiplyColors)[4];
    float (*snapshotScreenColors)[4];
    CombinationTable drawableTable;
    // Per slot the values mixed beside the positions, side by side so that one pass mixes
    // them all: multiply red, green, blue, opacity, screen red, green, blue, draw order.
    float (*drawableGatheredScalars)[8];
    const float** drawableGatheredPositions;

    // Parameters and bindings.
    Parameter* parameters;
    const std::int32_t* parameterTypes;
    float* parameterValues;
    ParameterBinding* parameterBindings;
    KeyformBinding* keyformBindings;

    // Blend shapes (moc version 4 on).
    std::int32_t blendShapeConstraintCount;
    std::int32_t blendShapeParameterBindingCount;
    std::int32_t blendShapeKeyformBindingCount;
    BlendShapeConstraint* blendShapeConstraints;
    BlendShapeParameterBinding* blendShapeParameterBindings;
    BlendShapeKeyformBinding* blendShapeKeyformBindings;
    BlendShapeTargets partBlendShapes;
    BlendShapeTargets warpBlendShapes;
    BlendShapeTargets rotationBlendShapes;
    BlendShapeTargets drawableBlendShapes;
    BlendShapeTargets glueBlendShapes;
    BlendShapeTargets offscreenBlendShapes;

    // Render orders.
    DrawOrderGroup* drawOrderGroups;
    DrawOrderGroupObject* drawOrderGroupObjects;
    std::int32_t bucketCapacity; // entries of the first and last lists
    std::int32_t nextCapacity;   // entries of the next list
    std::int32_t* bucketFirst;
    std::int32_t* bucketNext;
    std::int32_t* bucketLast;

    // Glues.
    Glue* glues;
    float* glueIntensities;
    CombinationTable glueTable;
    float* glueGatheredIntensities;

    // Offscreens (moc version 6).
    Offscreen* offscreens;
    std::int32_t* offscreenEnabled;
    float* offscreenOpacities;
    float (*offscreenMultiplyColors)[4];
    float (*offscreenScreenColors)[4];
    CombinationTable offscreenTable;
    float* offscreenGatheredOpacities;
    ColorChannels offscreenGatheredColors;

    // Key lists per parameter (built below moc version 4, read from the moc from 4 on).
    const float* const* parameterKeyValues;
    const std::int32_t* parameterKeyCounts;

    std::int32_t* renderOrders; // drawables, then offscreens
};

inline ModelInstance& instanceOf(void* model) { return *static_cast<ModelInstance*>(model); }
inline const ModelInstance& instanceOf(const void* model) { return *static_cast<const ModelInstance*>(model); }

} // namespace Vexalo::Morvex::Core

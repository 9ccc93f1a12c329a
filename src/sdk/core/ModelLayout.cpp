// Size and layout of a model instance, and its initialisation in caller memory. One walk
// over the arrays serves both: measuring (no memory) and placing (pointers into the block),
// so the size that is reported is exactly the size that initialisation uses.

#include <algorithm>
#include <cstring>
#include <new>

#include "sdk/core/CoreInternal.h"
#include "sdk/core/ModelStages.h"

namespace Vexalo::Morvex::Core {
namespace {

constexpr std::uint64_t kArrayAlignment = 16;

constexpr std::uint64_t padded(std::uint64_t bytes)
{
    return (bytes + kArrayAlignment - 1) & ~(kArrayAlignment - 1);
}

// Hands out 16-byte aligned arrays one after the other; without a base it only measures.
struct Placer {
    std::uint8_t* base;
    std::uint64_t offset;

    template <class T>
    T* bytes(std::uint64_t size)
    {
        T* address = base ? reinterpret_cast<T*>(base + offset) : nullptr;
        offset += padded(size);
        return address;
    }
    template <class T>
    T* array(std::uint64_t count)
    {
        return bytes<T>(count * sizeof(T));
    }
};

// The shared pools that initialisation distributes among the objects.
struct Pools {
    float* grids;
    float* positions;
    ParameterBinding** bindingRefs;
    std::int32_t* offsets;
    float* weights;
    BlendShapeConstraint** constraints;
    float* keys;
};

std::int32_t nonNegative(std::int32_t value) { return value < 0 ? 0 : value; }

// 2^n of a keyform binding, saturated so that sums stay meaningful for absurd files.
std::uint64_t bindingCapacity(const void* moc, std::int32_t binding)
{
    if (binding < 0 || binding >= mocCount(moc, Moc3::keyformBindingCount))
        return 0;
    const std::int32_t n = section<const std::int32_t>(moc, Moc3::keyformBindingParameterRefCounts)[binding];
    if (n <= 0)
        return 1;
    return n >= 32 ? (std::uint64_t{1} << 32) : (std::uint64_t{1} << n);
}

std::uint64_t capacitySum(const void* moc, int bindingSection, std::int32_t count)
{
    std::uint64_t sum = 0;
    const std::int32_t* bindings = section<const std::int32_t>(moc, bindingSection);
    for (std::int32_t i = 0; i < count; ++i)
        sum += bindingCapacity(moc, bindings[i]);
    return sum;
}

std::uint64_t paddedVertexBytes(const void* moc, int countSection, std::int32_t count)
{
    std::uint64_t sum = 0;
    const std::int32_t* vertexCounts = section<const std::int32_t>(moc, countSection);
    for (std::int32_t i = 0; i < count; ++i)
        sum += padded(8 * std::uint64_t(nonNegative(vertexCounts[i])));
    return sum;
}

void placeColorChannels(Placer& placer, ColorChannels& channels, std::uint64_t count)
{
    for (float*& channel : channels.channel)
        channel = placer.array<float>(count);
}

void placeTable(Placer& placer, CombinationTable& table, std::int32_t objects, std::uint64_t slots)
{
    table.objectCount = objects;
    table.totalCapacity = static_cast<std::int32_t>(slots);
    table.capacities = placer.array<std::int32_t>(objects);
    table.scratch = placer.array<float>(slots);
    table.counts = placer.array<std::int32_t>(objects);
    table.weights = placer.array<float>(slots);
    table.prefetchSources = 0;
}

// Walks every array of the instance in its fixed order. In the placing pass the model's
// array addresses and counts are set and the pools are returned for distribution.
void layOut(const void* moc, Placer& placer, ModelInstance& m, Pools& pools)
{
    const int version = Moc3::layoutVersion(mocVersion(moc));
    const std::int32_t P = nonNegative(mocCount(moc, Moc3::partCount));
    const std::int32_t D = nonNegative(mocCount(moc, Moc3::deformerCount));
    const std::int32_t W = nonNegative(mocCount(moc, Moc3::warpDeformerCount));
    const std::int32_t R = nonNegative(mocCount(moc, Moc3::rotationDeformerCount));
    const std::int32_t A = nonNegative(mocCount(moc, Moc3::artMeshCount));
    const std::int32_t M = nonNegative(mocCount(moc, Moc3::parameterCount));
    const std::int32_t G = nonNegative(mocCount(moc, Moc3::glueCount));
    const std::int32_t O = version >= 6 ? nonNegative(mocCount(moc, Moc3::offscreenCount)) : 0;
    const std::int32_t parameterBindings = nonNegative(mocCount(moc, Moc3::parameterBindingCount));
    const std::int32_t keyformBindings = nonNegative(mocCount(moc, Moc3::keyformBindingCount));
    const std::int32_t groups = nonNegative(mocCount(moc, Moc3::drawOrderGroupCount));
    const std::int32_t groupObjects = nonNegative(mocCount(moc, Moc3::drawOrderGroupObjectCount));
    const bool v4 = version >= 4, v5 = version >= 5, v6 = version >= 6;

    const std::uint64_t KP = capacitySum(moc, Moc3::partKeyformBindingIndices, P);
    const std::uint64_t KW = capacitySum(moc, Moc3::warpDeformerKeyformBindingIndices, W);
    const std::uint64_t KR = capacitySum(moc, Moc3::rotationDeformerKeyformBindingIndices, R);
    const std::uint64_t KA = capacitySum(moc, Moc3::artMeshKeyformBindingIndices, A);
    const std::uint64_t KG = capacitySum(moc, Moc3::glueKeyformBindingIndices, G);
    std::uint64_t KO = 0;
    if (v6) {
        const std::int32_t* owners = section<const std::int32_t>(moc, Moc3::offscreenOwnerPartIndices);
        const std::int32_t* partBindings = section<const std::int32_t>(moc, Moc3::partKeyformBindingIndices);
        for (std::int32_t i = 0; i < O; ++i)
            if (owners[i] >= 0 && owners[i] < P)
                KO += bindingCapacity(moc, partBindings[owners[i]]);
    }
    std::uint64_t NB = 0, CB = 0;
    {
        const std::int32_t* n = section<const std::int32_t>(moc, Moc3::keyformBindingParameterRefCounts);
        for (std::int32_t b = 0; b < keyformBindings; ++b) {
            NB += std::uint64_t(nonNegative(n[b]));
            CB += bindingCapacity(moc, b);
        }
    }
    const std::uint64_t VW = paddedVertexBytes(moc, Moc3::warpDeformerVertexCounts, W);
    const std::uint64_t VA = paddedVertexBytes(moc, Moc3::artMeshVertexCounts, A);
    std::uint64_t L = 0, J = 0;
    {
        const std::int32_t* maxima = section<const std::int32_t>(moc, Moc3::drawOrderGroupMaximumDrawOrders);
        const std::int32_t* minima = section<const std::int32_t>(moc, Moc3::drawOrderGroupMinimumDrawOrders);
        const std::int32_t* counts = section<const std::int32_t>(moc, Moc3::drawOrderGroupObjectCounts);
        for (std::int32_t g = 0; g < groups; ++g) {
            std::int64_t range = std::int64_t{maxima[g]} - minima[g] + 1;
            if (range < 1)
                range = 1;
            if (std::uint64_t(range) > L)
                L = std::uint64_t(range);
            if (std::uint64_t(nonNegative(counts[g])) > J)
                J = std::uint64_t(nonNegative(counts[g]));
        }
    }
    const std::int32_t constraintCount = v4 ? nonNegative(mocCount(moc, Moc3::blendShapeConstraintCount)) : 0;
    const std::int32_t bsParameterBindings =
        v4 ? nonNegative(mocCount(moc, Moc3::blendShapeParameterBindingCount)) : 0;
    const std::int32_t bsKeyformBindings = v4 ? nonNegative(mocCount(moc, Moc3::blendShapeKeyformBindingCount)) : 0;
    std::uint64_t X = 0;
    if (v4) {
        const std::int32_t* counts = section<const std::int32_t>(moc, Moc3::blendShapeKeyformBindingConstraintCounts);
        for (std::int32_t i = 0; i < bsKeyformBindings; ++i)
            X += std::uint64_t(nonNegative(counts[i]));
    }
    std::uint64_t Y = 0;
    if (!v4) {
        const std::int32_t* begins = section<const std::int32_t>(moc, Moc3::parameterBindingBegins);
        const std::int32_t* counts = section<const std::int32_t>(moc, Moc3::parameterBindingCounts);
        const std::int32_t* keyCounts = section<const std::int32_t>(moc, Moc3::parameterBindingKeyCounts);
        for (std::int32_t p = 0; p < M; ++p) {
            if (!rangeInside(begins[p], counts[p], parameterBindings))
                continue;
            for (std::int32_t b = begins[p]; b < begins[p] + counts[p]; ++b)
                Y += std::uint64_t(nonNegative(keyCounts[b]));
        }
    }

    m.moc = moc;
    m.version = version;
    m.partCount = P;
    m.deformerCount = D;
    m.warpCount = W;
    m.rotationCount = R;
    m.drawableCount = A;
    m.parameterCount = M;
    m.glueCount = G;
    m.offscreenCount = O;
    m.parameterBindingCount = parameterBindings;
    m.keyformBindingCount = keyformBindings;
    m.drawOrderGroupCount = groups;
    // Both colour pools are read with one index; the shorter one bounds it.
    m.colorCount = v4 ? nonNegative(std::min(mocCount(moc, Moc3::keyformMultiplyColorCount),
                                             mocCount(moc, Moc3::keyformScreenColorCount)))
                      : 0;
    m.blendShapeConstraintCount = constraintCount;
    m.blendShapeParameterBindingCount = bsParameterBindings;
    m.blendShapeKeyformBindingCount = bsKeyformBindings;
    m.bucketCapacity = static_cast<std::int32_t>(L);
    m.nextCapacity = static_cast<std::int32_t>(J);

    placer.bytes<ModelInstance>(sizeof(ModelInstance));

    // Parts.
    m.parts = placer.array<Part>(P);
    m.partEnabled = placer.array<std::int32_t>(P);
    m.partDrawOrders = placer.array<std::int32_t>(P);
    m.partEffectiveOpacities = placer.array<float>(P);
    m.partOpacities = placer.array<float>(P);
    m.partOffscreenIndices = placer.array<std::int32_t>(v6 ? 0 : P);
    placeTable(placer, m.partTable, P, KP);
    m.partGatheredDrawOrders = placer.array<float>(KP);

    // Deformers.
    m.deformers = placer.array<Deformer>(D);
    m.deformerEnabled = placer.array<std::int32_t>(D);
    m.deformerOpacities = placer.array<float>(D);
    m.deformerScales = placer.array<float>(D);
    m.deformerMultiplyColors = placer.array<float[4]>(D);
    m.deformerScreenColors = placer.array<float[4]>(D);

    m.warps = placer.array<WarpDeformer>(W);
    m.warpEnabled = placer.array<std::int32_t>(W);
    m.warpOpacities = placer.array<float>(W);
    m.warpGrids = placer.array<float*>(W);
    pools.grids = placer.bytes<float>(VW);
    m.warpMultiplyColors = placer.array<float[4]>(W);
    m.warpScreenColors = placer.array<float[4]>(W);
    placeTable(placer, m.warpTable, W, KW);
    m.warpGatheredOpacities = placer.array<float>(KW);
    m.warpGatheredGrids = placer.array<const float*>(KW);
    placeColorChannels(placer, m.warpGatheredColors, KW);

    m.rotations = placer.array<RotationDeformer>(R);
    m.rotationEnabled = placer.array<std::int32_t>(R);
    m.rotationOpacities = placer.array<float>(R);
    m.rotationScales = placer.array<float>(R);
    m.rotationOriginXs = placer.array<float>(R);
    m.rotationOriginYs = placer.array<float>(R);
    m.rotationAngles = placer.array<float>(R);
    m.rotationReflectXs = placer.array<std::int32_t>(R);
    m.rotationReflectYs = placer.array<std::int32_t>(R);
    m.rotationMultiplyColors = placer.array<float[4]>(R);
    m.rotationScreenColors = placer.array<float[4]>(R);
    placeTable(placer, m.rotationTable, R, KR);
    for (float*& gathered : m.rotationGathered)
        gathered = placer.array<float>(KR);
    placeColorChannels(placer, m.rotationGatheredColors, KR);

    // Drawables.
    m.drawables = placer.array<Drawable>(A);
    m.drawableEnabled = placer.array<std::int32_t>(A);
    m.dynamicFlags = placer.array<std::uint8_t>(A);
    m.blendModes = placer.array<std::int32_t>(v6 ? 0 : A);
    m.drawOrders = placer.array<std::int32_t>(A);
    m.vertexPositions = placer.array<float*>(A);
    pools.positions = placer.bytes<float>(VA);
    m.opacities = placer.array<float>(A);
    m.multiplyColors = placer.array<float[4]>(A);
    m.screenColors = placer.array<float[4]>(A);
    m.snapshotRenderOrders = placer.array<std::int32_t>(A);
    m.snapshotDrawOrders = placer.array<std::int32_t>(A);
    m.snapshotOpacities = placer.array<float>(A);
    m.snapshotMultiplyColors = placer.array<float[4]>(A);
    m.snapshotScreenColors = placer.array<float[4]>(A);
    placeTable(placer, m.drawableTable, A, KA);
    m.drawableGatheredScalars = placer.array<float[8]>(KA);
    m.drawableGatheredPositions = placer.array<const float*>(KA);

    // Parameters and bindings.
    m.parameters = placer.array<Parameter>(M);
    m.parameterTypes = placer.array<std::int32_t>(v4 ? 0 : M);
    m.parameterValues = placer.array<float>(M);
    m.parameterBindings = placer.array<ParameterBinding>(parameterBindings);
    m.keyformBindings = placer.array<KeyformBinding>(keyformBindings);
    pools.bindingRefs = placer.array<ParameterBinding*>(NB);
    pools.offsets = placer.array<std::int32_t>(CB);
    pools.weights = placer.array<float>(CB);

    // Blend shapes.
    m.blendShapeConstraints = placer.array<BlendShapeConstraint>(constraintCount);
    m.blendShapeParameterBindings = placer.array<BlendShapeParameterBinding>(bsParameterBindings);
    m.blendShapeKeyformBindings = placer.array<BlendShapeKeyformBinding>(bsKeyformBindings);
    pools.constraints = placer.array<BlendShapeConstraint*>(X);
    const auto targets = [&](BlendShapeTargets& list, bool present, int countSlot) {
        list.count = present ? nonNegative(mocCount(moc, countSlot)) : 0;
        list.entries = placer.array<BlendShapeTarget>(list.count);
    };
    targets(m.partBlendShapes, v5, Moc3::partBlendShapeCount);
    targets(m.warpBlendShapes, v4, Moc3::warpBlendShapeCount);
    targets(m.rotationBlendShapes, v5, Moc3::rotationBlendShapeCount);
    targets(m.drawableBlendShapes, v4, Moc3::artMeshBlendShapeCount);
    targets(m.glueBlendShapes, v5, Moc3::glueBlendShapeCount);
    targets(m.offscreenBlendShapes, v6, Moc3::offscreenBlendShapeCount);

    // Render orders.
    m.drawOrderGroups = placer.array<DrawOrderGroup>(groups);
    m.drawOrderGroupObjects = placer.array<DrawOrderGroupObject>(groupObjects);
    m.bucketFirst = placer.array<std::int32_t>(L);
    m.bucketNext = placer.array<std::int32_t>(J);
    m.bucketLast = placer.array<std::int32_t>(L);

    // Glues.
    m.glues = placer.array<Glue>(G);
    m.glueIntensities = placer.array<float>(G);
    placeTable(placer, m.glueTable, G, KG);
    m.glueGatheredIntensities = placer.array<float>(KG);

    // Offscreens.
    m.offscreens = placer.array<Offscreen>(O);
    m.offscreenEnabled = placer.array<std::int32_t>(O);
    m.offscreenOpacities = placer.array<float>(O);
    m.offscreenMultiplyColors = placer.array<float[4]>(O);
    m.offscreenScreenColors = placer.array<float[4]>(O);
    placeTable(placer, m.offscreenTable, O, KO);
    m.offscreenGatheredOpacities = placer.array<float>(KO);
    placeColorChannels(placer, m.offscreenGatheredColors, KO);

    // Key lists below version 4.
    m.parameterKeyValues = placer.array<const float*>(v4 ? 0 : M);
    m.parameterKeyCounts = placer.array<std::int32_t>(v4 ? 0 : M);
    pools.keys = placer.array<float>(v4 ? 0 : Y);

    m.renderOrders = placer.array<std::int32_t>(std::uint64_t(A) + O);
}

std::uint64_t measure(const void* moc)
{
    Placer placer{nullptr, 0};
    ModelInstance scratch{};
    Pools pools{};
    layOut(moc, placer, scratch, pools);
    return placer.offset;
}

} // namespace

std::uint32_t modelSize(const void* moc)
{
    const std::uint64_t size = measure(moc);
    // An instance that does not fit 32 bits cannot be asked for; 0 makes initialisation fail.
    return size > UINT32_MAX ? 0 : static_cast<std::uint32_t>(size);
}

void* initializeModel(void* moc, void* address, std::uint32_t size)
{
    const std::uint64_t needed = measure(moc);
    if (needed > size || needed > UINT32_MAX)
        return nullptr;
    std::memset(address, 0, needed);
    ModelInstance& m = *new (address) ModelInstance{};
    Placer placer{static_cast<std::uint8_t*>(address), 0};
    Pools pools{};
    layOut(moc, placer, m, pools);

    m.fullUpdate = 1;
    m.keepY = (mocArray<std::uint8_t>(m, Moc3::canvasInfo)[Moc3::kCanvasFlags] & Moc3::kCanvasFlagKeepOrientation) ? 1 : 0;
    initializeParameters(m);
    initializeKeyformBindings(m, pools.bindingRefs, pools.offsets, pools.weights);
    initializeParts(m);
    initializeDeformers(m);
    {
        // Each warp's grid and each drawable's vertices start on a multiple of 16 bytes.
        std::uint8_t* grid = reinterpret_cast<std::uint8_t*>(pools.grids);
        for (std::int32_t w = 0; w < m.warpCount; ++w) {
            m.warpGrids[w] = reinterpret_cast<float*>(grid);
            grid += padded(8 * std::uint64_t(nonNegative(m.warps[w].pointCount)));
        }
        std::uint8_t* vertices = reinterpret_cast<std::uint8_t*>(pools.positions);
        const std::int32_t* vertexCounts = mocArray<std::int32_t>(m, Moc3::artMeshVertexCounts);
        for (std::int32_t d = 0; d < m.drawableCount; ++d) {
            m.vertexPositions[d] = reinterpret_cast<float*>(vertices);
            vertices += padded(8 * std::uint64_t(nonNegative(vertexCounts[d])));
        }
    }
    initializeDrawables(m);
    initializeDrawOrderGroups(m);
    initializeGlues(m);
    initializeParameterKeyLists(m, pools.keys);
    if (m.version >= 4)
        initializeBlendShapes(m, pools.constraints);
    if (m.version >= 6)
        initializeOffscreens(m);

    runUpdate(m);
    return address;
}

void updateModel(void* model)
{
    runUpdate(instanceOf(model));
}

void resetDrawableDynamicFlags(void* model)
{
    instanceOf(model).resetRequest = 1;
}

const void* modelMoc(const void* model)
{
    return instanceOf(model).moc;
}

} // namespace Vexalo::Morvex::Core

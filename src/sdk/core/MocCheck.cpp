// The consistency check: decides whether an untrusted moc3 image may be revived and used.
// Besides the placement of every section it tests every index, count and range that the
// update and the renderer later read or write through.
#include <cmath>
#include <cstring>

#include "sdk/core/CoreInternal.h"
#include "sdk/core/MocLayout.h"

namespace Vexalo::Morvex::Core {

namespace {

using Moc3::Count;

// The checks on the data of a placed, little-endian image, through a scratch record.
class DataCheck {
public:
    DataCheck(RuntimeRecord& record, int version) : m_record(record), m_version(Moc3::layoutVersion(version)) {}

    bool run()
    {
        return parts() && deformers() && warpDeformers() && rotationDeformers() && artMeshes() && parameters() &&
               warpKeyforms() && rotationKeyforms() && artMeshKeyforms() && keyformBindings() && maskEntries() &&
               drawOrderGroups() && glues() && bilinearFlags() && version4() && version5() && version6() &&
               invariants();
    }

private:
    // --- access -----------------------------------------------------------------------

    std::int64_t count(Count slot) const
    {
        if (slot >= Moc3::countSlotsInVersion(m_version))
            return 0;
        return static_cast<const std::int32_t*>(sectionSlot(&m_record, Moc3::countTable))[slot];
    }
    const std::int32_t* ints(int s) const { return static_cast<const std::int32_t*>(sectionSlot(&m_record, s)); }
    const float* floats(int s) const { return static_cast<const float*>(sectionSlot(&m_record, s)); }
    const std::uint16_t* halves(int s) const { return static_cast<const std::uint16_t*>(sectionSlot(&m_record, s)); }
    const char* ids(int s) const { return static_cast<const char*>(sectionSlot(&m_record, s)); }

    // --- rules --------------------------------------------------------------------------

    static bool valid(std::int64_t index, std::int64_t count) { return index >= 0 && index < count; }
    static bool validOrNone(std::int64_t index, std::int64_t count) { return index == -1 || valid(index, count); }

    // A begin and count over a pool: nothing is required of an empty range.
    static bool range(std::int64_t begin, std::int64_t n, std::int64_t poolSize)
    {
        if (n == 0)
            return true;
        return n > 0 && n <= poolSize && begin >= 0 && begin < poolSize && begin + n <= poolSize;
    }

    // A run of n floats from begin inside a pool. A negative begin is refused even when the
    // run's end lands inside the pool.
    static bool floatsInside(std::int64_t begin, std::int64_t n, std::int64_t poolSize)
    {
        return begin >= 0 && n >= 0 && begin + n <= poolSize;
    }

    bool allIds(int s, Count slot) const
    {
        const char* id = ids(s);
        for (std::int64_t i = 0; i < count(slot); ++i) {
            if (!std::memchr(id + i * Moc3::kIdSize, 0, Moc3::kIdSize))
                return false;
        }
        return true;
    }

    bool allFlags(int s, Count slot) const
    {
        const std::int32_t* flags = ints(s);
        for (std::int64_t i = 0; i < count(slot); ++i) {
            if (flags[i] != 0 && flags[i] != 1)
                return false;
        }
        return true;
    }

    bool allValid(int s, Count slot, Count target, bool noneAllowed) const
    {
        const std::int32_t* indices = ints(s);
        for (std::int64_t i = 0; i < count(slot); ++i) {
            if (noneAllowed ? !validOrNone(indices[i], count(target)) : !valid(indices[i], count(target)))
                return false;
        }
        return true;
    }

    bool allRanges(int beginSection, int countSection, Count slot, Count pool) const
    {
        const std::int32_t* begins = ints(beginSection);
        const std::int32_t* counts = ints(countSection);
        for (std::int64_t i = 0; i < count(slot); ++i) {
            if (!range(begins[i], counts[i], count(pool)))
                return false;
        }
        return true;
    }

    // --- the checks in their order --------------------------------------------------------

    bool parts() const
    {
        return allIds(Moc3::partIds, Moc3::partCount) &&
               allValid(Moc3::partKeyformBindingIndices, Moc3::partCount, Moc3::keyformBindingCount, false) &&
               allRanges(Moc3::partKeyformBegins, Moc3::partKeyformCounts, Moc3::partCount, Moc3::partKeyformCount) &&
               allFlags(Moc3::partVisibleFlags, Moc3::partCount) && allFlags(Moc3::partEnabledFlags, Moc3::partCount) &&
               allValid(Moc3::partParentPartIndices, Moc3::partCount, Moc3::partCount, true);
    }

    bool deformers() const
    {
        if (!allIds(Moc3::deformerIds, Moc3::deformerCount) ||
            !allValid(Moc3::deformerKeyformBindingIndices, Moc3::deformerCount, Moc3::keyformBindingCount, false) ||
            !allFlags(Moc3::deformerVisibleFlags, Moc3::deformerCount) ||
            !allFlags(Moc3::deformerEnabledFlags, Moc3::deformerCount) ||
            !allValid(Moc3::deformerParentPartIndices, Moc3::deformerCount, Moc3::partCount, true) ||
            !allValid(Moc3::deformerParentDeformerIndices, Moc3::deformerCount, Moc3::deformerCount, true))
            return false;
        const std::int32_t* types = ints(Moc3::deformerTypes);
        const std::int32_t* specific = ints(Moc3::deformerSpecificIndices);
        for (std::int64_t d = 0; d < count(Moc3::deformerCount); ++d) {
            if (types[d] == 0) {
                if (!valid(specific[d], count(Moc3::warpDeformerCount)))
                    return false;
            } else if (types[d] == 1) {
                if (!valid(specific[d], count(Moc3::rotationDeformerCount)))
                    return false;
            } else {
                return false;
            }
        }
        return true;
    }

    bool warpDeformers() const
    {
        if (!allValid(Moc3::warpDeformerKeyformBindingIndices, Moc3::warpDeformerCount, Moc3::keyformBindingCount,
                      false) ||
            !allRanges(Moc3::warpDeformerKeyformBegins, Moc3::warpDeformerKeyformCounts, Moc3::warpDeformerCount,
                       Moc3::warpKeyformCount))
            return false;
        const std::int32_t* rows = ints(Moc3::warpDeformerRows);
        const std::int32_t* columns = ints(Moc3::warpDeformerColumns);
        const std::int32_t* vertices = ints(Moc3::warpDeformerVertexCounts);
        for (std::int64_t w = 0; w < count(Moc3::warpDeformerCount); ++w) {
            if (rows[w] < 1 || columns[w] < 1 || vertices[w] < 1 ||
                vertices[w] != (static_cast<std::int64_t>(rows[w]) + 1) * (static_cast<std::int64_t>(columns[w]) + 1))
                return false;
        }
        return true;
    }

    bool rotationDeformers() const
    {
        return allValid(Moc3::rotationDeformerKeyformBindingIndices, Moc3::rotationDeformerCount,
                        Moc3::keyformBindingCount, false) &&
               allRanges(Moc3::rotationDeformerKeyformBegins, Moc3::rotationDeformerKeyformCounts,
                         Moc3::rotationDeformerCount, Moc3::rotationKeyformCount);
    }

    bool artMeshes() const
    {
        const Count meshes = Moc3::artMeshCount;
        if (!allIds(Moc3::artMeshIds, meshes) ||
            !allValid(Moc3::artMeshKeyformBindingIndices, meshes, Moc3::keyformBindingCount, false) ||
            !allRanges(Moc3::artMeshKeyformBegins, Moc3::artMeshKeyformCounts, meshes, Moc3::artMeshKeyformCount) ||
            !allFlags(Moc3::artMeshVisibleFlags, meshes) || !allFlags(Moc3::artMeshEnabledFlags, meshes) ||
            !allValid(Moc3::artMeshParentPartIndices, meshes, Moc3::partCount, true) ||
            !allValid(Moc3::artMeshParentDeformerIndices, meshes, Moc3::deformerCount, true))
            return false;
        const std::int32_t* textures = ints(Moc3::artMeshTextureIndices);
        const std::int32_t* vertices = ints(Moc3::artMeshVertexCounts);
        const std::int32_t* uvBegins = ints(Moc3::artMeshUvBegins);
        for (std::int64_t m = 0; m < count(meshes); ++m) {
            if (textures[m] < 0 || vertices[m] < 0 ||
                !floatsInside(uvBegins[m], 2 * static_cast<std::int64_t>(vertices[m]), count(Moc3::uvCount)))
                return false;
        }
        return allRanges(Moc3::artMeshTriangleIndexBegins, Moc3::artMeshTriangleIndexCounts, meshes,
                         Moc3::triangleIndexCount) &&
               allRanges(Moc3::artMeshMaskBegins, Moc3::artMeshMaskCounts, meshes, Moc3::maskIndexCount);
    }

    bool parameters() const
    {
        const Count parameters = Moc3::parameterCount;
        if (!allIds(Moc3::parameterIds, parameters) || !allFlags(Moc3::parameterRepeatFlags, parameters))
            return false;
        const std::int32_t* decimals = ints(Moc3::parameterDecimalPlaces);
        for (std::int64_t p = 0; p < count(parameters); ++p) {
            if (decimals[p] < 0)
                return false;
        }
        return allRanges(Moc3::parameterBindingBegins, Moc3::parameterBindingCounts, parameters,
                         Moc3::parameterBindingCount);
    }

    // Every keyform of each object's own range has its points inside the position pool.
    bool positionsOfKeyforms(Count objects, int beginSection, int countSection, int pointCountSection,
                             int positionBeginSection) const
    {
        const std::int32_t* begins = ints(beginSection);
        const std::int32_t* counts = ints(countSection);
        const std::int32_t* points = ints(pointCountSection);
        const std::int32_t* positionBegins = ints(positionBeginSection);
        for (std::int64_t o = 0; o < count(objects); ++o) {
            for (std::int64_t k = begins[o]; k < static_cast<std::int64_t>(begins[o]) + counts[o]; ++k) {
                if (!floatsInside(positionBegins[k], 2 * static_cast<std::int64_t>(points[o]),
                                  count(Moc3::keyformPositionCount)))
                    return false;
            }
        }
        return true;
    }

    bool warpKeyforms() const
    {
        return positionsOfKeyforms(Moc3::warpDeformerCount, Moc3::warpDeformerKeyformBegins,
                                   Moc3::warpDeformerKeyformCounts, Moc3::warpDeformerVertexCounts,
                                   Moc3::warpKeyformPositionBegins);
    }

    bool rotationKeyforms() const
    {
        return allFlags(Moc3::rotationKeyformReflectXFlags, Moc3::rotationKeyformCount) &&
               allFlags(Moc3::rotationKeyformReflectYFlags, Moc3::rotationKeyformCount);
    }

    bool artMeshKeyforms() const
    {
        return positionsOfKeyforms(Moc3::artMeshCount, Moc3::artMeshKeyformBegins, Moc3::artMeshKeyformCounts,
                                   Moc3::artMeshVertexCounts, Moc3::artMeshKeyformPositionBegins);
    }

    bool keyformBindings() const
    {
        return allValid(Moc3::keyformBindingParameterRefs, Moc3::keyformBindingParameterRefCount,
                        Moc3::parameterBindingCount, false) &&
               allRanges(Moc3::keyformBindingParameterRefBegins, Moc3::keyformBindingParameterRefCounts,
                         Moc3::keyformBindingCount, Moc3::keyformBindingParameterRefCount) &&
               allRanges(Moc3::parameterBindingKeyBegins, Moc3::parameterBindingKeyCounts, Moc3::parameterBindingCount,
                         Moc3::keyCount);
    }

    bool maskEntries() const { return allValid(Moc3::maskIndices, Moc3::maskIndexCount, Moc3::artMeshCount, true); }

    bool drawOrderGroups() const
    {
        if (!allRanges(Moc3::drawOrderGroupObjectBegins, Moc3::drawOrderGroupObjectCounts, Moc3::drawOrderGroupCount,
                       Moc3::drawOrderGroupObjectCount))
            return false;
        const std::int32_t* types = ints(Moc3::drawOrderGroupObjectTypes);
        const std::int32_t* indices = ints(Moc3::drawOrderGroupObjectIndices);
        const std::int32_t* groups = ints(Moc3::drawOrderGroupObjectGroupIndices);
        for (std::int64_t o = 0; o < count(Moc3::drawOrderGroupObjectCount); ++o) {
            if (types[o] == 0) {
                if (!valid(indices[o], count(Moc3::artMeshCount)))
                    return false;
            } else if (types[o] == 1) {
                if (!valid(indices[o], count(Moc3::partCount)))
                    return false;
            } else {
                return false;
            }
            if (!validOrNone(groups[o], count(Moc3::drawOrderGroupCount)))
                return false;
        }
        return true;
    }

    bool glues() const
    {
        const Count glues = Moc3::glueCount;
        if (!allIds(Moc3::glueIds, glues) ||
            !allValid(Moc3::glueKeyformBindingIndices, glues, Moc3::keyformBindingCount, false) ||
            !allRanges(Moc3::glueKeyformBegins, Moc3::glueKeyformCounts, glues, Moc3::glueKeyformCount) ||
            !allValid(Moc3::glueArtMeshIndicesA, glues, Moc3::artMeshCount, false) ||
            !allValid(Moc3::glueArtMeshIndicesB, glues, Moc3::artMeshCount, false) ||
            !allRanges(Moc3::gluePointBegins, Moc3::gluePointCounts, glues, Moc3::gluePointCount))
            return false;
        const std::int32_t* meshA = ints(Moc3::glueArtMeshIndicesA);
        const std::int32_t* meshB = ints(Moc3::glueArtMeshIndicesB);
        const std::int32_t* begins = ints(Moc3::gluePointBegins);
        const std::int32_t* counts = ints(Moc3::gluePointCounts);
        const std::int32_t* vertices = ints(Moc3::artMeshVertexCounts);
        const std::uint16_t* points = halves(Moc3::gluePointVertexIndices);
        for (std::int64_t g = 0; g < count(glues); ++g) {
            // Points pair a vertex of A with a vertex of B; the update passes over a last point
            // without a partner.
            for (std::int64_t i = begins[g]; i + 1 < static_cast<std::int64_t>(begins[g]) + counts[g]; i += 2) {
                if (points[i] >= vertices[meshA[g]] || points[i + 1] >= vertices[meshB[g]])
                    return false;
            }
        }
        return true;
    }

    bool bilinearFlags() const
    {
        return m_version < 2 || allFlags(Moc3::warpDeformerBilinearFlags, Moc3::warpDeformerCount);
    }

    // A blend shape family: targets valid, binding ranges, and the keyform range of the first
    // binding over the target family's keyforms. The update bounds what the later bindings
    // select, so they are not refused.
    bool blendShapes(Count shapes, int targetSection, Count targets, Count keyforms) const
    {
        const std::int32_t* target = ints(targetSection);
        const std::int32_t* bindingBegins = ints(targetSection + 1);
        const std::int32_t* bindingCounts = ints(targetSection + 2);
        const std::int32_t* keyformBegins = ints(Moc3::blendShapeKeyformBindingKeyformBegins);
        const std::int32_t* keyformCounts = ints(Moc3::blendShapeKeyformBindingKeyformCounts);
        for (std::int64_t s = 0; s < count(shapes); ++s) {
            if (!valid(target[s], count(targets)) ||
                !range(bindingBegins[s], bindingCounts[s], count(Moc3::blendShapeKeyformBindingCount)))
                return false;
            if (bindingCounts[s] > 0 && !range(keyformBegins[bindingBegins[s]], keyformCounts[bindingBegins[s]],
                                               count(keyforms)))
                return false;
        }
        return true;
    }

    bool colorRanges(Count objects, int colorBeginSection, int keyformCountSection, Count pool) const
    {
        return allRanges(colorBeginSection, keyformCountSection, objects, pool);
    }

    bool version4() const
    {
        if (m_version < 4)
            return true;
        if (!allRanges(Moc3::parameterKeyBegins, Moc3::parameterKeyCounts, Moc3::parameterCount, Moc3::keyCount) ||
            count(Moc3::keyformMultiplyColorCount) != count(Moc3::keyformScreenColorCount))
            return false;
        const Count colors = Moc3::keyformMultiplyColorCount;
        if (!colorRanges(Moc3::warpDeformerCount, Moc3::warpDeformerKeyformColorBegins, Moc3::warpDeformerKeyformCounts,
                         colors) ||
            !colorRanges(Moc3::rotationDeformerCount, Moc3::rotationDeformerKeyformColorBegins,
                         Moc3::rotationDeformerKeyformCounts, colors) ||
            !colorRanges(Moc3::artMeshCount, Moc3::artMeshKeyformColorBegins, Moc3::artMeshKeyformCounts, colors) ||
            !allFlags(Moc3::parameterTypes, Moc3::parameterCount) ||
            !allRanges(Moc3::parameterBlendShapeBindingBegins, Moc3::parameterBlendShapeBindingCounts,
                       Moc3::parameterCount, Moc3::blendShapeParameterBindingCount) ||
            !allRanges(Moc3::blendShapeParameterBindingKeyBegins, Moc3::blendShapeParameterBindingKeyCounts,
                       Moc3::blendShapeParameterBindingCount, Moc3::keyCount))
            return false;
        const std::int32_t* keyCounts = ints(Moc3::blendShapeParameterBindingKeyCounts);
        const std::int32_t* baseKeys = ints(Moc3::blendShapeParameterBindingBaseKeyIndices);
        for (std::int64_t b = 0; b < count(Moc3::blendShapeParameterBindingCount); ++b) {
            if (!valid(baseKeys[b], keyCounts[b]))
                return false;
        }
        if (!allValid(Moc3::blendShapeKeyformBindingParameterBindingIndices, Moc3::blendShapeKeyformBindingCount,
                      Moc3::blendShapeParameterBindingCount, false) ||
            !allRanges(Moc3::blendShapeKeyformBindingConstraintBegins, Moc3::blendShapeKeyformBindingConstraintCounts,
                       Moc3::blendShapeKeyformBindingCount, Moc3::blendShapeConstraintIndexCount) ||
            !blendShapes(Moc3::warpBlendShapeCount, Moc3::warpBlendShapeTargetIndices, Moc3::warpDeformerCount,
                         Moc3::warpKeyformCount) ||
            !blendShapes(Moc3::artMeshBlendShapeCount, Moc3::artMeshBlendShapeTargetIndices, Moc3::artMeshCount,
                         Moc3::artMeshKeyformCount) ||
            !allValid(Moc3::blendShapeConstraintIndices, Moc3::blendShapeConstraintIndexCount,
                      Moc3::blendShapeConstraintCount, false) ||
            !allValid(Moc3::blendShapeConstraintParameterIndices, Moc3::blendShapeConstraintCount,
                      Moc3::parameterCount, true))
            return false;
        return allRanges(Moc3::blendShapeConstraintValueBegins, Moc3::blendShapeConstraintValueCounts,
                         Moc3::blendShapeConstraintCount, Moc3::blendShapeConstraintValueCount);
    }

    bool version5() const
    {
        if (m_version < 5)
            return true;
        return allValid(Moc3::warpKeyformMultiplyColorIndices, Moc3::warpKeyformCount, Moc3::keyformMultiplyColorCount,
                        false) &&
               allValid(Moc3::warpKeyformScreenColorIndices, Moc3::warpKeyformCount, Moc3::keyformScreenColorCount,
                        false) &&
               allValid(Moc3::rotationKeyformMultiplyColorIndices, Moc3::rotationKeyformCount,
                        Moc3::keyformMultiplyColorCount, false) &&
               allValid(Moc3::rotationKeyformScreenColorIndices, Moc3::rotationKeyformCount,
                        Moc3::keyformScreenColorCount, false) &&
               allValid(Moc3::artMeshKeyformMultiplyColorIndices, Moc3::artMeshKeyformCount,
                        Moc3::keyformMultiplyColorCount, false) &&
               allValid(Moc3::artMeshKeyformScreenColorIndices, Moc3::artMeshKeyformCount,
                        Moc3::keyformScreenColorCount, false) &&
               blendShapes(Moc3::partBlendShapeCount, Moc3::partBlendShapeTargetIndices, Moc3::partCount,
                           Moc3::partKeyformCount) &&
               blendShapes(Moc3::rotationBlendShapeCount, Moc3::rotationBlendShapeTargetIndices,
                           Moc3::rotationDeformerCount, Moc3::rotationKeyformCount) &&
               blendShapes(Moc3::glueBlendShapeCount, Moc3::glueBlendShapeTargetIndices, Moc3::glueCount,
                           Moc3::glueKeyformCount);
    }

    static bool blendModeValid(std::int32_t word)
    {
        return (word & 0xff) <= 17 && ((word >> 8) & 0xff) <= 4;
    }

    bool version6() const
    {
        if (m_version < 6)
            return true;
        if (!allValid(Moc3::partOffscreenIndices, Moc3::partCount, Moc3::offscreenCount, true))
            return false;
        const std::int32_t* meshModes = ints(Moc3::artMeshBlendModes);
        for (std::int64_t m = 0; m < count(Moc3::artMeshCount); ++m) {
            if (!blendModeValid(meshModes[m]))
                return false;
        }
        const std::int32_t* owners = ints(Moc3::offscreenOwnerPartIndices);
        const std::int32_t* partOffscreens = ints(Moc3::partOffscreenIndices);
        const std::int32_t* offscreenModes = ints(Moc3::offscreenBlendModes);
        for (std::int64_t o = 0; o < count(Moc3::offscreenCount); ++o) {
            if (!valid(owners[o], count(Moc3::partCount)) || partOffscreens[owners[o]] != o ||
                !blendModeValid(offscreenModes[o]))
                return false;
        }
        return allRanges(Moc3::offscreenMaskBegins, Moc3::offscreenMaskCounts, Moc3::offscreenCount,
                         Moc3::maskIndexCount) &&
               allValid(Moc3::partKeyformOffscreenKeyformIndices, Moc3::partKeyformCount, Moc3::offscreenKeyformCount,
                        true) &&
               allValid(Moc3::offscreenKeyformMultiplyColorIndices, Moc3::offscreenKeyformCount,
                        Moc3::keyformMultiplyColorCount, false) &&
               allValid(Moc3::offscreenKeyformScreenColorIndices, Moc3::offscreenKeyformCount,
                        Moc3::keyformScreenColorCount, false) &&
               blendShapes(Moc3::offscreenBlendShapeCount, Moc3::offscreenBlendShapeTargetIndices,
                           Moc3::offscreenCount, Moc3::offscreenKeyformCount);
    }

    // --- invariants the update and the renderer index with ---------------------------------
    //
    // Only what protects an access, a loop or a recursion is refused here. Keyform counts
    // that differ from the product of their keys, blend shape keyform counts, keyform draw
    // orders outside their group's range and group totals are all bounded where the update
    // reads them, so files that hold them still load.

    bool invariants() const { return trianglesInsideMeshes() && partTreeIsAcyclic() && drawOrdersBounded(); }

    // The renderer and the clipping masks index the mesh's vertices with its triangles.
    bool trianglesInsideMeshes() const
    {
        const std::int32_t* begins = ints(Moc3::artMeshTriangleIndexBegins);
        const std::int32_t* counts = ints(Moc3::artMeshTriangleIndexCounts);
        const std::int32_t* vertices = ints(Moc3::artMeshVertexCounts);
        const std::uint16_t* indices = halves(Moc3::triangleIndices);
        for (std::int64_t m = 0; m < count(Moc3::artMeshCount); ++m) {
            for (std::int64_t i = begins[m]; i < static_cast<std::int64_t>(begins[m]) + counts[m]; ++i) {
                if (indices[i] >= vertices[m])
                    return false;
            }
        }
        return true;
    }

    // The colour overrides walk the part tree down from each part; a cycle would never end.
    bool partTreeIsAcyclic() const
    {
        const std::int32_t* parents = ints(Moc3::partParentPartIndices);
        const std::int64_t parts = count(Moc3::partCount);
        // A chain longer than the number of parts must repeat a part.
        for (std::int64_t p = 0; p < parts; ++p) {
            std::int64_t steps = 0;
            for (std::int32_t at = parents[p]; at != -1; at = parents[at]) {
                if (at == p || ++steps > parts)
                    return false;
            }
        }
        return true;
    }

    // A keyform draw order is a number the core can hold.
    static bool drawOrderHoldable(float value) { return std::isfinite(value) && std::fabs(value) <= 1.0e9f; }

    bool drawOrderPoolHoldable(int s, Count slot) const
    {
        for (std::int64_t k = 0; k < count(slot); ++k) {
            if (!drawOrderHoldable(floats(s)[k]))
                return false;
        }
        return true;
    }

    // Every update walks one bucket per draw order of every group, so the widths of all
    // non-empty groups together are bounded; authored files stay far below this. A group
    // whose minimum lies above its maximum is empty and has no buckets.
    bool drawOrdersBounded() const
    {
        if (!drawOrderPoolHoldable(Moc3::partKeyformDrawOrders, Moc3::partKeyformCount) ||
            !drawOrderPoolHoldable(Moc3::artMeshKeyformDrawOrders, Moc3::artMeshKeyformCount))
            return false;
        const std::int32_t* maxima = ints(Moc3::drawOrderGroupMaximumDrawOrders);
        const std::int32_t* minima = ints(Moc3::drawOrderGroupMinimumDrawOrders);
        constexpr std::int64_t kMaxBucketsPerUpdate = std::int64_t{1} << 20;
        std::int64_t buckets = 0;
        for (std::int64_t g = 0; g < count(Moc3::drawOrderGroupCount); ++g) {
            if (minima[g] > maxima[g])
                continue;
            buckets += static_cast<std::int64_t>(maxima[g]) - minima[g] + 1;
            if (buckets > kMaxBucketsPerUpdate)
                return false;
        }
        return true;
    }

    RuntimeRecord& m_record;
    int m_version;
};

} // namespace

std::int32_t checkMocConsistency(void* address, std::uint32_t size)
{
    constexpr const char* kSizeInvalid = "[MVX] [E]mvxHasMocConsistency: This moc3 size is invalid.\n";
    std::uint8_t* image = imageBytes(address);
    if (size < Moc3::kHeaderSize) {
        log(kLogLevelError, "%s", kSizeInvalid);
        return 0;
    }
    if (std::memcmp(image, "MOC3", 4) != 0) {
        log(kLogLevelError, "[MVX] [E]mvxHasMocConsistency: FileType is invalid.\n");
        return 0;
    }
    const int version = image[Moc3::kVersionOffset];
    if (version == 0) {
        log(kLogLevelError, "[MVX] [E]mvxHasMocConsistency: This moc3 ver is invalid [ver:%d].\n", version);
        return 0;
    }
    if (version > Moc3::kNewestVersion) {
        log(kLogLevelError,
            "[MVX] [E]mvxHasMocConsistency: The Core unsupport later than moc3 ver:[%d]. This moc3 ver is [%d].\n",
            Moc3::kNewestVersion, version);
        return 0;
    }
    RuntimeRecord* record = placeRuntimeRecord(address, size);
    if (!record) {
        log(kLogLevelError, "%s", kSizeInvalid);
        return 0;
    }
    const bool bigEndian = image[Moc3::kEndianOffset] != 0;
    if (bigEndian)
        reverseOffsetTable(address, version);
    alignas(64) RuntimeRecord scratch{};
    scratch.image = record->image;
    scratch.offsetTable = record->offsetTable;
    scratch.self = record->self;
    fillSectionAddresses(scratch, address, version);
    if (!sectionsPlacedWithin(scratch, address, size, version, bigEndian)) {
        log(kLogLevelError, "[MVX] [E]mvxHasMocConsistency: Header section is invalid.\n");
        if (bigEndian)
            reverseOffsetTable(address, version);
        return 0;
    }
    if (bigEndian) {
        reverseSections(scratch, version);
        image[Moc3::kEndianOffset] = 0;
    }
    if (!DataCheck(scratch, version).run()) {
        log(kLogLevelError, "[MVX] [E]mvxHasMocConsistency: Data section is invalid.\n");
        return 0;
    }
    return 1;
}

} // namespace Vexalo::Morvex::Core

// Glue: pulls pairs of vertices of two drawables towards each other with a mixed intensity.

#include "sdk/core/ModelStages.h"

namespace Vexalo::Morvex::Core {

void initializeGlues(ModelInstance& m)
{
    const std::int32_t* bindings = mocArray<std::int32_t>(m, Moc3::glueKeyformBindingIndices);
    const std::int32_t* begins = mocArray<std::int32_t>(m, Moc3::glueKeyformBegins);
    const std::int32_t* counts = mocArray<std::int32_t>(m, Moc3::glueKeyformCounts);
    const std::int32_t* meshesA = mocArray<std::int32_t>(m, Moc3::glueArtMeshIndicesA);
    const std::int32_t* meshesB = mocArray<std::int32_t>(m, Moc3::glueArtMeshIndicesB);
    const std::int32_t* pointBegins = mocArray<std::int32_t>(m, Moc3::gluePointBegins);
    const std::int32_t* pointCounts = mocArray<std::int32_t>(m, Moc3::gluePointCounts);
    const float* weights = mocArray<float>(m, Moc3::gluePointWeights);
    const std::uint16_t* vertexIndices = mocArray<std::uint16_t>(m, Moc3::gluePointVertexIndices);
    const std::int32_t pointPool = mocCount(m.moc, Moc3::gluePointCount);
    for (std::int32_t g = 0; g < m.glueCount; ++g) {
        Glue& glue = m.glues[g];
        glue.keyformBinding = keyformBindingAt(m, bindings[g]);
        const bool meshesValid =
            meshesA[g] >= 0 && meshesA[g] < m.drawableCount && meshesB[g] >= 0 && meshesB[g] < m.drawableCount;
        glue.drawableA = meshesValid ? meshesA[g] : -1;
        glue.drawableB = meshesValid ? meshesB[g] : -1;
        if (pointCounts[g] > 0 && rangeInside(pointBegins[g], pointCounts[g], pointPool)) {
            glue.pointCount = pointCounts[g];
            glue.weights = weights + pointBegins[g];
            glue.vertexIndices = vertexIndices + pointBegins[g];
        }
        glue.keyformBegin = begins[g];
        glue.keyformCount = counts[g];
        m.glueTable.capacities[g] = glue.keyformBinding ? glue.keyformBinding->capacity : 0;
    }
}

void gatherAndMixGlues(ModelInstance& m)
{
    const float* intensities = mocArray<float>(m, Moc3::glueKeyformIntensities);
    const std::int32_t keyforms = mocCount(m.moc, Moc3::glueKeyformCount);
    gatherScalarKeyforms(m.glueTable, m.glues, intensities, keyforms, m.glueGatheredIntensities);
    gUpdateRoutines.mixFloats(m.glueTable, m.glueGatheredIntensities, m.glueIntensities, nullptr);
}

void applyGlues(ModelInstance& m)
{
    for (std::int32_t g = 0; g < m.glueCount; ++g) {
        const Glue& glue = m.glues[g];
        if (glue.drawableA < 0)
            continue;
        const float intensity = m.glueIntensities[g];
        float* verticesA = m.vertexPositions[glue.drawableA];
        float* verticesB = m.vertexPositions[glue.drawableB];
        const std::int32_t countA = m.drawables[glue.drawableA].vertexCount;
        const std::int32_t countB = m.drawables[glue.drawableB].vertexCount;
        // Points come in pairs; an odd last point has no partner and is left alone. Vertex
        // offsets use the full index width, so indices past 32767 address their own vertex.
        for (std::int32_t k = 0; k + 1 < glue.pointCount; k += 2) {
            const std::int32_t iA = glue.vertexIndices[k];
            const std::int32_t iB = glue.vertexIndices[k + 1];
            if (iA >= countA || iB >= countB)
                continue;
            const float wA = glue.weights[k];
            const float wB = glue.weights[k + 1];
            const float ax = verticesA[2 * iA], ay = verticesA[2 * iA + 1];
            const float bx = verticesB[2 * iB], by = verticesB[2 * iB + 1];
            verticesA[2 * iA] = ax + (bx - ax) * wA * intensity;
            verticesA[2 * iA + 1] = ay + (by - ay) * wA * intensity;
            verticesB[2 * iB] = bx + (ax - bx) * wB * intensity;
            verticesB[2 * iB + 1] = by + (ay - by) * wB * intensity;
        }
    }
}

} // namespace Vexalo::Morvex::Core

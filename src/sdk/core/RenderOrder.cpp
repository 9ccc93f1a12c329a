// Render orders: draw order groups bucket-sort their objects by draw order, and nested
// groups take their place where their part sorts in the parent group.

#include "sdk/core/ModelStages.h"

namespace Vexalo::Morvex::Core {
namespace {

constexpr std::int32_t kPartObject = 1;
constexpr std::int32_t kDrawableObject = 0;
constexpr std::int32_t kIgnoredObject = -1; // names no valid object; gets no render order

// Where an object sorts in its group; a disabled one sorts first. Ignored objects keep
// their key, so they never count as moved.
std::int32_t sortKeyOf(const ModelInstance& m, const DrawOrderGroup& group, const DrawOrderGroupObject& object)
{
    if (object.type == kPartObject)
        return m.partEnabled[object.index] ? m.partDrawOrders[object.index] : group.minimum;
    if (object.type == kDrawableObject)
        return m.drawableEnabled[object.index] ? m.drawOrders[object.index] : group.minimum;
    return object.sortKey;
}

} // namespace

void initializeDrawOrderGroups(ModelInstance& m)
{
    const std::int32_t* begins = mocArray<std::int32_t>(m, Moc3::drawOrderGroupObjectBegins);
    const std::int32_t* counts = mocArray<std::int32_t>(m, Moc3::drawOrderGroupObjectCounts);
    const std::int32_t* totals = mocArray<std::int32_t>(m, Moc3::drawOrderGroupTotalCounts);
    const std::int32_t* maxima = mocArray<std::int32_t>(m, Moc3::drawOrderGroupMaximumDrawOrders);
    const std::int32_t* minima = mocArray<std::int32_t>(m, Moc3::drawOrderGroupMinimumDrawOrders);
    const std::int32_t objectCount = mocCount(m.moc, Moc3::drawOrderGroupObjectCount);
    for (std::int32_t g = 0; g < m.drawOrderGroupCount; ++g) {
        DrawOrderGroup& group = m.drawOrderGroups[g];
        // Objects are kept at their moc index, so overlapping ranges in a broken file
        // cannot hand out more records than there are.
        if (counts[g] > 0 && rangeInside(begins[g], counts[g], objectCount)) {
            group.objects = m.drawOrderGroupObjects + begins[g];
            group.objectCount = counts[g];
        }
        group.totalCount = totals[g];
        group.maximum = maxima[g];
        group.minimum = minima[g];
        const std::int64_t range = std::int64_t{maxima[g]} - minima[g] + 1;
        group.range = range < 1 ? 1 : static_cast<std::int32_t>(range);
        group.base = 0;
    }

    const std::int32_t* types = mocArray<std::int32_t>(m, Moc3::drawOrderGroupObjectTypes);
    const std::int32_t* indices = mocArray<std::int32_t>(m, Moc3::drawOrderGroupObjectIndices);
    const std::int32_t* childGroups = mocArray<std::int32_t>(m, Moc3::drawOrderGroupObjectGroupIndices);
    for (std::int32_t o = 0; o < objectCount; ++o) {
        DrawOrderGroupObject& object = m.drawOrderGroupObjects[o];
        const bool part = types[o] == kPartObject;
        const bool valid = indices[o] >= 0 && indices[o] < (part ? m.partCount : m.drawableCount);
        object.type = valid ? (part ? kPartObject : kDrawableObject) : kIgnoredObject;
        object.index = indices[o];
        object.childGroup = childGroups[o] >= 0 && childGroups[o] < m.drawOrderGroupCount ? childGroups[o] : -1;
    }
}

void updateRenderOrders(ModelInstance& m)
{
    // The render orders follow from the objects' sort keys alone (the group layout never
    // changes), so when no key moved since the last walk they are still right.
    bool changed = m.fullUpdate != 0;
    for (std::int32_t g = 0; g < m.drawOrderGroupCount && !changed; ++g) {
        const DrawOrderGroup& group = m.drawOrderGroups[g];
        for (std::int32_t o = 0; o < group.objectCount && !changed; ++o)
            changed = sortKeyOf(m, group, group.objects[o]) != group.objects[o].sortKey;
    }
    if (!changed)
        return;

    const bool v6 = m.version >= 6;
    for (std::int32_t g = 0; g < m.drawOrderGroupCount; ++g) {
        DrawOrderGroup& group = m.drawOrderGroups[g];
        for (std::int32_t b = 0; b < group.range; ++b) {
            m.bucketFirst[b] = -1;
            m.bucketLast[b] = -1;
        }
        for (std::int32_t o = 0; o < group.objectCount; ++o)
            m.bucketNext[o] = -1;

        for (std::int32_t o = 0; o < group.objectCount; ++o) {
            DrawOrderGroupObject& object = group.objects[o];
            if (object.type != kPartObject && object.type != kDrawableObject)
                continue;
            object.sortKey = sortKeyOf(m, group, object);
            // A draw order outside the group's range sorts at the nearer end; it never
            // indexes past the bucket lists.
            std::int64_t bucket = std::int64_t{object.sortKey} - group.minimum;
            if (bucket < 0)
                bucket = 0;
            if (bucket >= group.range)
                bucket = group.range - 1;
            const std::int32_t b = static_cast<std::int32_t>(bucket);
            if (m.bucketFirst[b] < 0)
                m.bucketFirst[b] = o;
            else
                m.bucketNext[m.bucketLast[b]] = o;
            m.bucketLast[b] = o;
        }

        std::int64_t next = group.base;
        for (std::int32_t b = 0; b < group.range; ++b) {
            for (std::int32_t o = m.bucketFirst[b]; o >= 0; o = m.bucketNext[o]) {
                const DrawOrderGroupObject& object = group.objects[o];
                if (object.type == kDrawableObject) {
                    m.renderOrders[object.index] = static_cast<std::int32_t>(next++);
                    continue;
                }
                const std::int32_t offscreen = v6 ? m.partOffscreenIndices[object.index] : -1;
                if (offscreen >= 0 && offscreen < m.offscreenCount)
                    m.renderOrders[m.drawableCount + offscreen] = static_cast<std::int32_t>(next++);
                if (object.childGroup >= 0) {
                    DrawOrderGroup& child = m.drawOrderGroups[object.childGroup];
                    child.base = static_cast<std::int32_t>(next);
                    next += child.totalCount;
                }
            }
        }
    }
}

} // namespace Vexalo::Morvex::Core

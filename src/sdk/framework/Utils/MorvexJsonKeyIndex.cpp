#include "sdk/framework/Utils/MorvexJsonKeyIndex.h"

namespace Vexalo::Morvex::Framework::Utils {

namespace {
// A hash of its own, seeded per process, so that keys made to collide under the strings'
// own hash do not all land in one bucket.
std::uint32_t processSeed()
{
    static const int anchor = 0;
    const auto address = reinterpret_cast<std::uintptr_t>(&anchor);
    return static_cast<std::uint32_t>(address ^ (address >> 32)) * 2654435761u;
}

std::uint32_t seededHash(const mvxString& key)
{
    std::uint32_t hash = 2166136261u ^ processSeed();
    const char* characters = key.GetChars();
    for (int i = 0; i < key.Length(); ++i) {
        hash ^= static_cast<unsigned char>(characters[i]);
        hash *= 16777619u;
    }
    return hash ^ (hash >> 16);
}
} // namespace

int MorvexJsonKeyIndex::BucketOf(const mvxString& key) const
{
    return static_cast<int>(seededHash(key) & static_cast<std::uint32_t>(_heads.Count() - 1));
}

int MorvexJsonKeyIndex::Find(const mvxString& key)
{
    if (!_active && _entries.Count() >= kFirstIndexedCount)
        Rebuild(kFirstBucketCount);
    if (!_active)
        return _entries.IndexOf(key);
    for (int i = _heads[BucketOf(key)]; i >= 0; i = _next[i]) {
        if (_entries.At(i).First == key)
            return i;
    }
    return -1;
}

void MorvexJsonKeyIndex::Added(int entryIndex)
{
    if (!_active)
        return;
    if (entryIndex != _next.Count()) {
        Deactivate();
        return;
    }
    if (_entries.Count() > _heads.Count()) {
        Rebuild(_heads.Count() * 2);
        return;
    }
    const int bucket = BucketOf(_entries.At(entryIndex).First);
    _next.Append(_heads[bucket]);
    if (_next.Count() != entryIndex + 1) {
        Deactivate();
        return;
    }
    _heads[bucket] = entryIndex;
}

void MorvexJsonKeyIndex::Rebuild(int bucketCount)
{
    Deactivate();
    const int count = _entries.Count();
    if (bucketCount < count)
        return;
    _heads.ResizeTo(bucketCount, -1);
    _next.ResizeTo(count, -1);
    if (_heads.Count() != bucketCount || _next.Count() != count) {
        Deactivate();
        return;
    }
    _active = true;
    for (int i = 0; i < count; ++i) {
        const int bucket = BucketOf(_entries.At(i).First);
        _next[i] = _heads[bucket];
        _heads[bucket] = i;
    }
}

void MorvexJsonKeyIndex::Deactivate()
{
    _heads.ReleaseAll();
    _next.ReleaseAll();
    _active = false;
}

} // namespace Vexalo::Morvex::Framework::Utils

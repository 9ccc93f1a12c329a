#pragma once
// Finds the keys an object being parsed already has. Objects keep their entries in a list
// that is searched from the start, which would make a document with many members take
// time quadratic in its size; past a few members the parser looks keys up here instead.
// Nothing outside the parser uses it.

#include <cstdint>

#include "sdk/framework/Utils/MorvexJsonValue.h"

namespace Vexalo::Morvex::Framework::Utils {

class MorvexJsonKeyIndex
{
public:
    explicit MorvexJsonKeyIndex(ValueMap& entries) : _entries(entries) {}

    // The entry index of the key, or -1.
    int Find(const mvxString& key);
    // The map has just appended an entry at this index.
    void Added(int entryIndex);

private:
    static constexpr int kFirstIndexedCount = 16;
    static constexpr int kFirstBucketCount = 64;

    // Rebuilds the buckets for every entry; without memory the index stays off and the
    // lookups fall back to the list.
    void Rebuild(int bucketCount);
    void Deactivate();
    int BucketOf(const mvxString& key) const;

    ValueMap& _entries;
    mvxVector<int> _heads; // bucket -> most recent entry in it, or -1
    mvxVector<int> _next;  // entry -> the entry before it in its bucket, or -1
    bool _active = false;
};

} // namespace Vexalo::Morvex::Framework::Utils

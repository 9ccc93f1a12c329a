#pragma once
// Finds a text among the texts of a list that is otherwise searched from the start. Such
// searches make building a list from outside input (a file's object members, the ids of a
// model) quadratic in its length; past a few entries the owner of the list asks this index
// instead. The list keeps its order: the index only maps texts to positions.

#include <cstdint>
#include <cstring>

#include "sdk/framework/Type/mvxString.h"
#include "sdk/framework/Type/mvxVector.h"

namespace Vexalo::Morvex::Framework {

// A hash of its own, seeded per process, so that texts made to collide under
// mvxString::HashCode do not all land in one bucket.
std::uint32_t mvxStringIndexHash(const char* characters, int length);

// Texts: int Count() const and TextAt(int) const, answering an mvxString or anything else
// with GetChars() and Length().
template <typename Texts>
class mvxStringIndex
{
public:
    explicit mvxStringIndex(const Texts& texts) : _texts(texts) {}
    mvxStringIndex(const mvxStringIndex&) = delete;
    mvxStringIndex& operator=(const mvxStringIndex&) = delete;

    // The position of the text, or -1.
    int Find(const char* characters, int length) const
    {
        if (!_active) {
            for (int i = 0; i < _texts.Count(); ++i) {
                if (Matches(i, characters, length))
                    return i;
            }
            return -1;
        }
        for (int i = _heads[BucketOf(characters, length)]; i >= 0; i = _next[i]) {
            if (Matches(i, characters, length))
                return i;
        }
        return -1;
    }

    // The list has just appended an entry at this position.
    void Added(int position)
    {
        const int count = _texts.Count();
        if (!_active) {
            if (count >= kFirstIndexedCount)
                Rebuild(kFirstBucketCount);
            return;
        }
        if (position != _next.Count() || count != position + 1) {
            Rebuild(_heads.Count());
            return;
        }
        if (count > _heads.Count()) {
            Rebuild(_heads.Count() * 2);
            return;
        }
        const auto& text = _texts.TextAt(position);
        const int bucket = BucketOf(text.GetChars(), text.Length());
        _next.Append(_heads[bucket]);
        if (_next.Count() != count) {
            Deactivate(); // without memory the searches fall back to the list
            return;
        }
        _heads[bucket] = position;
    }

private:
    static constexpr int kFirstIndexedCount = 16;
    static constexpr int kFirstBucketCount = 64;

    bool Matches(int position, const char* characters, int length) const
    {
        const auto& text = _texts.TextAt(position);
        return text.Length() == length && std::memcmp(text.GetChars(), characters, static_cast<std::size_t>(length)) == 0;
    }

    int BucketOf(const char* characters, int length) const
    {
        return static_cast<int>(mvxStringIndexHash(characters, length) &
                                static_cast<std::uint32_t>(_heads.Count() - 1));
    }

    void Rebuild(int bucketCount)
    {
        Deactivate();
        const int count = _texts.Count();
        while (bucketCount < count && bucketCount <= (1 << 29))
            bucketCount *= 2;
        if (bucketCount < count)
            return;
        _heads.ResizeTo(bucketCount, -1);
        _next.ResizeTo(count, -1);
        if (_heads.Count() != bucketCount || _next.Count() != count) {
            Deactivate();
            return;
        }
        for (int i = 0; i < count; ++i) {
            const auto& text = _texts.TextAt(i);
            const int bucket = BucketOf(text.GetChars(), text.Length());
            _next[i] = _heads[bucket];
            _heads[bucket] = i;
        }
        _active = true;
    }

    void Deactivate()
    {
        _heads.ReleaseAll();
        _next.ReleaseAll();
        _active = false;
    }

    const Texts& _texts;
    mvxVector<int> _heads; // bucket -> the latest position in it, or -1
    mvxVector<int> _next;  // position -> the position before it in its bucket, or -1
    bool _active = false;
};

} // namespace Vexalo::Morvex::Framework

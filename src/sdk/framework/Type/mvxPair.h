#pragma once
#include <utility>

namespace Vexalo::Morvex::Framework {

// One entry of an mvxMap. Built from a key alone, the value is zero (0.0, null, false).
template <typename K, typename V>
class mvxPair
{
public:
    mvxPair() : First(), Second() {}
    explicit mvxPair(const K& key) : First(key), Second() {}
    mvxPair(const K& key, const V& value) : First(key), Second(value) {}
    // The key built in place from its constructor's arguments, with the value given.
    template <typename... KeyArgs>
    mvxPair(std::in_place_t, const V& value, KeyArgs&&... keyArgs)
        : First(std::forward<KeyArgs>(keyArgs)...), Second(value)
    {
    }
    virtual ~mvxPair() {}

    K First;
    V Second;
};

} // namespace Vexalo::Morvex::Framework

#pragma once

namespace Vexalo::Morvex::Framework {

// One entry of an mvxMap. Built from a key alone, the value is zero (0.0, null, false).
template <typename K, typename V>
class mvxPair
{
public:
    mvxPair() : First(), Second() {}
    explicit mvxPair(const K& key) : First(key), Second() {}
    mvxPair(const K& key, const V& value) : First(key), Second(value) {}
    virtual ~mvxPair() {}

    K First;
    V Second;
};

} // namespace Vexalo::Morvex::Framework

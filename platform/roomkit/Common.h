#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <QByteArray>
#include <QString>

namespace ExitGames::Common {

using nByte = std::uint8_t;

class Hashtable;

// The values a room event or a player property can hold: byte, short, int, long, bool, string,
// byte, short and float arrays and nested tables.
using Object = std::variant<nByte, std::int16_t, std::int32_t, std::int64_t, bool, QString, QByteArray,
                            std::vector<std::int16_t>, std::vector<float>, std::shared_ptr<const Hashtable>>;

// A table key: a byte or a string.
using Key = std::variant<nByte, QString>;

// A key-value table in the order its keys were first put. Small by nature (events carry a
// handful of keys), so lookups are linear; tables read from the wire are built at once.
class Hashtable
{
public:
    using Entry = std::pair<Key, Object>;

    // Puts a value under a key, replacing the value the key held.
    void put(const Key& key, Object value);
    void put(const Key& key, const Hashtable& table);
    // The value under the key; null when the key is absent.
    const Object* getValue(const Key& key) const;
    bool contains(const Key& key) const { return getValue(key) != nullptr; }
    // The value under the key as T: nothing when the key is absent, T's empty value (0, false,
    // an empty text or list) when it holds another type.
    template <class T>
    std::optional<T> get(const Key& key) const;
    // Every key of `other` put into this table.
    void merge(const Hashtable& other);
    // A table of these entries as put() one after the other would give, in time linear in their
    // number (a received table can hold hundreds of thousands).
    static Hashtable fromEntries(std::vector<Entry> entries);

    int getSize() const { return static_cast<int>(entries.size()); }
    const std::vector<Entry>& getEntries() const { return entries; }
    bool operator==(const Hashtable& other) const;

private:
    std::vector<Entry> entries;
};

// A nested table as an Object (held shared: a value is never changed once put).
Object tableObject(const Hashtable& table);
// The table an Object holds; an empty table for any other value.
Hashtable tableOf(const Object& value);
bool sameValue(const Object& a, const Object& b);
// The value as text, for diagnostics.
QString toString(const Object& value);
QString toString(const Key& key);

template <class T>
std::optional<T> Hashtable::get(const Key& key) const
{
    const Object* value = getValue(key);
    if (!value)
        return std::nullopt;
    if constexpr (std::is_same_v<T, Hashtable>)
        return tableOf(*value);
    else if (const T* typed = std::get_if<T>(value))
        return *typed;
    return T{};
}

} // namespace ExitGames::Common

#include "roomkit/Common.h"

#include <array>
#include <cstdint>

#include <QHash>
#include <QStringList>

namespace ExitGames::Common {

void Hashtable::put(const Key& key, Object value)
{
    for (Entry& entry : entries) {
        if (entry.first == key) {
            entry.second = std::move(value);
            return;
        }
    }
    entries.emplace_back(key, std::move(value));
}

void Hashtable::put(const Key& key, const Hashtable& table)
{
    put(key, tableObject(table));
}

const Object* Hashtable::getValue(const Key& key) const
{
    for (const Entry& entry : entries) {
        if (entry.first == key)
            return &entry.second;
    }
    return nullptr;
}

void Hashtable::merge(const Hashtable& other)
{
    for (const Entry& entry : other.entries)
        put(entry.first, entry.second);
}

Hashtable Hashtable::fromEntries(std::vector<Entry> entries)
{
    Hashtable table;
    table.entries.reserve(entries.size());
    std::array<std::size_t, 256> byteAt;
    byteAt.fill(SIZE_MAX);
    QHash<QString, std::size_t> stringAt;
    for (Entry& entry : entries) {
        std::size_t* at = nullptr;
        if (const auto* byte = std::get_if<nByte>(&entry.first))
            at = &byteAt[*byte];
        else {
            auto it = stringAt.find(std::get<QString>(entry.first));
            if (it == stringAt.end())
                it = stringAt.insert(std::get<QString>(entry.first), SIZE_MAX);
            at = &it.value();
        }
        if (*at != SIZE_MAX) {
            table.entries[*at].second = std::move(entry.second);
            continue;
        }
        *at = table.entries.size();
        table.entries.push_back(std::move(entry));
    }
    return table;
}

bool Hashtable::operator==(const Hashtable& other) const
{
    if (entries.size() != other.entries.size())
        return false;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].first != other.entries[i].first || !sameValue(entries[i].second, other.entries[i].second))
            return false;
    }
    return true;
}

Object tableObject(const Hashtable& table)
{
    return std::make_shared<const Hashtable>(table);
}

Hashtable tableOf(const Object& value)
{
    if (const auto* table = std::get_if<std::shared_ptr<const Hashtable>>(&value); table && *table)
        return **table;
    return {};
}

bool sameValue(const Object& a, const Object& b)
{
    if (a.index() != b.index())
        return false;
    if (std::holds_alternative<std::shared_ptr<const Hashtable>>(a))
        return tableOf(a) == tableOf(b);
    return a == b;
}

QString toString(const Key& key)
{
    if (const auto* byte = std::get_if<nByte>(&key))
        return QString::number(*byte);
    return QLatin1Char('"') + std::get<QString>(key) + QLatin1Char('"');
}

QString toString(const Object& value)
{
    return std::visit(
        [](const auto& v) -> QString {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>)
                return v ? QStringLiteral("true") : QStringLiteral("false");
            else if constexpr (std::is_same_v<T, QString>)
                return QLatin1Char('"') + v + QLatin1Char('"');
            else if constexpr (std::is_same_v<T, QByteArray>)
                return QStringLiteral("bytes(%1)").arg(v.size());
            else if constexpr (std::is_same_v<T, std::vector<std::int16_t>> || std::is_same_v<T, std::vector<float>>) {
                QStringList items;
                for (auto item : v)
                    items << QString::number(item);
                return QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
            } else if constexpr (std::is_same_v<T, std::shared_ptr<const Hashtable>>) {
                QStringList items;
                if (v) {
                    for (const auto& [key, item] : v->getEntries())
                        items << toString(key) + QLatin1Char('=') + toString(item);
                }
                return QLatin1Char('{') + items.join(QStringLiteral(", ")) + QLatin1Char('}');
            } else
                return QString::number(v);
        },
        value);
}

} // namespace ExitGames::Common

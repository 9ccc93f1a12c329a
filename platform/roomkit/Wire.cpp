#include "roomkit/Wire.h"

#include <bit>
#include <cstring>

#define MSGPACK_NO_BOOST
#include <msgpack.hpp>

namespace ExitGames::Common::Wire {

namespace {

// Extension types of the values that share a MessagePack type with another kit type.
enum Ext : std::int8_t { ExtShort = 1, ExtInt = 2, ExtLong = 3, ExtShorts = 4, ExtFloats = 5 };

template <class T>
using BitsOf =
    std::conditional_t<sizeof(T) == 2, std::uint16_t, std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>;

template <class T>
void putBigEndian(char* out, T value)
{
    using U = BitsOf<T>;
    U bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (std::size_t i = 0; i < sizeof(U); ++i)
        out[i] = static_cast<char>(bits >> (8 * (sizeof(U) - 1 - i)));
}

template <class T>
T getBigEndian(const char* in)
{
    using U = BitsOf<T>;
    U bits = 0;
    for (std::size_t i = 0; i < sizeof(U); ++i)
        bits = static_cast<U>((bits << 8) | static_cast<unsigned char>(in[i]));
    T value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

struct Buffer
{
    QByteArray bytes;
    void write(const char* data, std::size_t size) { bytes.append(data, static_cast<qsizetype>(size)); }
};

using Packer = msgpack::packer<Buffer>;

bool pack(Packer& packer, const Object& value, int depth);

bool packKey(Packer& packer, const Key& key)
{
    if (const auto* byte = std::get_if<nByte>(&key)) {
        packer.pack_fix_uint8(*byte);
        return true;
    }
    const QByteArray text = std::get<QString>(key).toUtf8();
    packer.pack_str(static_cast<std::uint32_t>(text.size()));
    packer.pack_str_body(text.constData(), static_cast<std::uint32_t>(text.size()));
    return true;
}

template <class T>
void packArray(Packer& packer, std::int8_t type, const std::vector<T>& items)
{
    QByteArray data(static_cast<qsizetype>(items.size() * sizeof(T)), Qt::Uninitialized);
    for (std::size_t i = 0; i < items.size(); ++i)
        putBigEndian(data.data() + i * sizeof(T), items[i]);
    packer.pack_ext(static_cast<std::size_t>(data.size()), type);
    packer.pack_ext_body(data.constData(), static_cast<std::uint32_t>(data.size()));
}

template <class T>
void packScalar(Packer& packer, std::int8_t type, T value)
{
    char data[sizeof(T)];
    putBigEndian(data, value);
    packer.pack_ext(sizeof(T), type);
    packer.pack_ext_body(data, sizeof(T));
}

bool pack(Packer& packer, const Object& value, int depth)
{
    return std::visit(
        [&](const auto& v) -> bool {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, nByte>)
                packer.pack_fix_uint8(v);
            else if constexpr (std::is_same_v<T, std::int16_t>)
                packScalar(packer, ExtShort, v);
            else if constexpr (std::is_same_v<T, std::int32_t>)
                packScalar(packer, ExtInt, v);
            else if constexpr (std::is_same_v<T, std::int64_t>)
                packScalar(packer, ExtLong, v);
            else if constexpr (std::is_same_v<T, bool>)
                v ? packer.pack_true() : packer.pack_false();
            else if constexpr (std::is_same_v<T, QString>) {
                const QByteArray text = v.toUtf8();
                packer.pack_str(static_cast<std::uint32_t>(text.size()));
                packer.pack_str_body(text.constData(), static_cast<std::uint32_t>(text.size()));
            } else if constexpr (std::is_same_v<T, QByteArray>) {
                packer.pack_bin(static_cast<std::uint32_t>(v.size()));
                packer.pack_bin_body(v.constData(), static_cast<std::uint32_t>(v.size()));
            } else if constexpr (std::is_same_v<T, std::vector<std::int16_t>>)
                packArray(packer, ExtShorts, v);
            else if constexpr (std::is_same_v<T, std::vector<float>>)
                packArray(packer, ExtFloats, v);
            else {
                if (depth >= MaxDepth)
                    return false;
                const auto& entries = v ? v->getEntries() : std::vector<Hashtable::Entry>{};
                packer.pack_map(static_cast<std::uint32_t>(entries.size()));
                for (const auto& [key, item] : entries) {
                    if (!packKey(packer, key) || !pack(packer, item, depth + 1))
                        return false;
                }
            }
            return true;
        },
        value);
}

std::expected<Object, QString> convert(const msgpack::object& o);

std::expected<Key, QString> convertKey(const msgpack::object& o)
{
    if (o.type == msgpack::type::POSITIVE_INTEGER && o.via.u64 <= 0xff)
        return static_cast<nByte>(o.via.u64);
    if (o.type == msgpack::type::STR)
        return QString::fromUtf8(o.via.str.ptr, static_cast<qsizetype>(o.via.str.size));
    return std::unexpected(QStringLiteral("a table key that is neither a byte nor a string"));
}

template <class T>
std::expected<Object, QString> convertArray(const msgpack::object_ext& ext)
{
    if (ext.size % sizeof(T) != 0)
        return std::unexpected(QStringLiteral("an array whose length is not a whole number of items"));
    std::vector<T> items(ext.size / sizeof(T));
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i] = getBigEndian<T>(ext.data() + i * sizeof(T));
    return items;
}

template <class T>
std::expected<Object, QString> convertScalar(const msgpack::object_ext& ext)
{
    if (ext.size != sizeof(T))
        return std::unexpected(QStringLiteral("a number of the wrong size"));
    return getBigEndian<T>(ext.data());
}

std::expected<Object, QString> convert(const msgpack::object& o)
{
    switch (o.type) {
    case msgpack::type::POSITIVE_INTEGER:
        if (o.via.u64 > 0xff)
            return std::unexpected(QStringLiteral("an integer without a type"));
        return static_cast<nByte>(o.via.u64);
    case msgpack::type::BOOLEAN:
        return o.via.boolean;
    case msgpack::type::STR:
        return QString::fromUtf8(o.via.str.ptr, static_cast<qsizetype>(o.via.str.size));
    case msgpack::type::BIN:
        return QByteArray(o.via.bin.ptr, static_cast<qsizetype>(o.via.bin.size));
    case msgpack::type::EXT:
        switch (o.via.ext.type()) {
        case ExtShort:
            return convertScalar<std::int16_t>(o.via.ext);
        case ExtInt:
            return convertScalar<std::int32_t>(o.via.ext);
        case ExtLong:
            return convertScalar<std::int64_t>(o.via.ext);
        case ExtShorts:
            return convertArray<std::int16_t>(o.via.ext);
        case ExtFloats:
            return convertArray<float>(o.via.ext);
        default:
            return std::unexpected(QStringLiteral("unknown extension type %1").arg(o.via.ext.type()));
        }
    case msgpack::type::MAP: {
        std::vector<Hashtable::Entry> entries;
        entries.reserve(o.via.map.size);
        for (std::uint32_t i = 0; i < o.via.map.size; ++i) {
            auto key = convertKey(o.via.map.ptr[i].key);
            if (!key)
                return std::unexpected(key.error());
            auto value = convert(o.via.map.ptr[i].val);
            if (!value)
                return std::unexpected(value.error());
            entries.emplace_back(std::move(*key), std::move(*value));
        }
        return tableObject(Hashtable::fromEntries(std::move(entries)));
    }
    default:
        return std::unexpected(QStringLiteral("unknown type %1").arg(static_cast<int>(o.type)));
    }
}

// Big-endian fields of the message framing, each read only where the bytes hold it.
class Reader
{
public:
    explicit Reader(QByteArrayView bytes)
        : bytes(bytes)
    {}
    bool failed() const { return bad; }
    qsizetype left() const { return bytes.size() - pos; }
    QByteArrayView rest() const { return bytes.sliced(std::min(pos, bytes.size())); }
    template <class T>
    T number()
    {
        if (left() < static_cast<qsizetype>(sizeof(T))) {
            bad = true;
            return T{};
        }
        T value = getBigEndian<T>(bytes.data() + pos);
        pos += sizeof(T);
        return value;
    }
    std::uint8_t byte()
    {
        if (left() < 1) {
            bad = true;
            return 0;
        }
        return static_cast<std::uint8_t>(bytes[pos++]);
    }
    QByteArrayView take(qsizetype size)
    {
        if (size < 0 || left() < size) {
            bad = true;
            return {};
        }
        QByteArrayView out = bytes.sliced(pos, size);
        pos += size;
        return out;
    }

private:
    QByteArrayView bytes;
    qsizetype pos = 0;
    bool bad = false;
};

QString truncated()
{
    return QStringLiteral("a message shorter than its fields");
}

std::expected<Hashtable, QString> decodeTable(QByteArrayView bytes)
{
    auto value = decode(bytes);
    if (!value)
        return std::unexpected(value.error());
    if (!std::holds_alternative<std::shared_ptr<const Hashtable>>(*value))
        return std::unexpected(QStringLiteral("properties that are not a table"));
    return tableOf(*value);
}

std::expected<std::vector<PlayerEntry>, QString> readPlayers(Reader& in)
{
    const auto count = in.number<std::uint16_t>();
    // Each player takes at least ten bytes, which bounds the count by what arrived.
    if (in.failed() || count > in.left() / 10)
        return std::unexpected(truncated());
    std::vector<PlayerEntry> players;
    players.reserve(count);
    for (int i = 0; i < count; ++i) {
        PlayerEntry player;
        player.number = in.number<std::int32_t>();
        const QByteArrayView name = in.take(in.number<std::uint16_t>());
        const QByteArrayView properties = in.take(static_cast<qsizetype>(in.number<std::uint32_t>()));
        if (in.failed())
            return std::unexpected(truncated());
        player.name = QString::fromUtf8(name);
        auto table = decodeTable(properties);
        if (!table)
            return std::unexpected(table.error());
        player.properties = std::move(*table);
        players.push_back(std::move(player));
    }
    return players;
}

} // namespace

QByteArray encode(const Object& value)
{
    Buffer buffer;
    Packer out(buffer);
    try {
        if (!pack(out, value, 0) || buffer.bytes.size() > MaxMessageSize)
            return {};
    } catch (const std::exception&) {
        return {};
    }
    return buffer.bytes;
}

std::expected<Object, QString> decode(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return std::unexpected(QStringLiteral("no value"));
    if (bytes.size() > MaxMessageSize)
        return std::unexpected(QStringLiteral("a value above the message size limit"));
    const auto size = static_cast<std::size_t>(bytes.size());
    // No count can exceed what the bytes could hold: a table entry takes two bytes at least,
    // every other item one.
    const msgpack::unpack_limit limit(size, size / 2, size, size, size, MaxDepth);
    std::size_t offset = 0;
    try {
        msgpack::object_handle handle = msgpack::unpack(bytes.data(), size, offset, nullptr, nullptr, limit);
        if (offset != size)
            return std::unexpected(QStringLiteral("%1 bytes after the value").arg(size - offset));
        return convert(handle.get());
    } catch (const std::exception& error) {
        return std::unexpected(QStringLiteral("malformed value (%1)").arg(QString::fromUtf8(error.what())));
    }
}

QByteArray writeRaise(nByte code, bool reliable, const std::vector<int>& targets, const QByteArray& content)
{
    if (targets.size() > 255)
        return {};
    QByteArray out(3 + 4 * static_cast<qsizetype>(targets.size()), Qt::Uninitialized);
    out[0] = static_cast<char>(code);
    out[1] = reliable ? 1 : 0;
    out[2] = static_cast<char>(targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i)
        putBigEndian<std::int32_t>(out.data() + 3 + 4 * i, targets[i]);
    out += content;
    return out;
}

QByteArray writeProperties(const Hashtable& properties)
{
    return encode(tableObject(properties));
}

std::expected<EventMessage, QString> readEvent(QByteArrayView body)
{
    Reader in(body);
    EventMessage event;
    event.sender = in.number<std::int32_t>();
    event.code = in.byte();
    if (in.failed())
        return std::unexpected(truncated());
    auto content = decode(in.rest());
    if (!content)
        return std::unexpected(content.error());
    event.content = std::move(*content);
    return event;
}

std::expected<WelcomeMessage, QString> readWelcome(QByteArrayView body)
{
    Reader in(body);
    WelcomeMessage welcome;
    welcome.self = in.number<std::int32_t>();
    welcome.roomName = QString::fromUtf8(in.take(in.byte()));
    if (in.failed())
        return std::unexpected(truncated());
    auto players = readPlayers(in);
    if (!players)
        return std::unexpected(players.error());
    welcome.players = std::move(*players);
    return welcome;
}

std::expected<JoinMessage, QString> readJoin(QByteArrayView body)
{
    Reader in(body);
    JoinMessage join;
    join.number = in.number<std::int32_t>();
    if (in.failed())
        return std::unexpected(truncated());
    auto players = readPlayers(in);
    if (!players)
        return std::unexpected(players.error());
    join.players = std::move(*players);
    return join;
}

std::expected<LeaveMessage, QString> readLeave(QByteArrayView body)
{
    Reader in(body);
    LeaveMessage leave;
    leave.number = in.number<std::int32_t>();
    leave.inactive = in.byte() != 0;
    if (in.failed())
        return std::unexpected(truncated());
    return leave;
}

std::expected<PropertiesMessage, QString> readPropertiesMessage(QByteArrayView body)
{
    Reader in(body);
    PropertiesMessage message;
    message.number = in.number<std::int32_t>();
    if (in.failed())
        return std::unexpected(truncated());
    auto table = decodeTable(in.rest());
    if (!table)
        return std::unexpected(table.error());
    message.properties = std::move(*table);
    return message;
}

} // namespace ExitGames::Common::Wire

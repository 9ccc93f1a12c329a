#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "roomkit/Wire.h"

namespace {

using namespace ExitGames::Common;

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

Object nested(int depth)
{
    Hashtable table;
    table.put(nByte(0), nByte(1));
    for (int i = 1; i < depth; ++i) {
        Hashtable outer;
        outer.put(nByte(0), table);
        table = outer;
    }
    return tableObject(table);
}

TEST(RoomWire, EveryValueTypeComesBackAsItWasWritten)
{
    Hashtable inner;
    inner.put(QStringLiteral("shareModel"), true);
    inner.put(nByte(7), std::vector<float>{});
    Hashtable table;
    table.put(nByte(0), nByte(255));
    table.put(nByte(1), std::int16_t(std::numeric_limits<std::int16_t>::min()));
    table.put(nByte(2), std::int32_t(-70000));
    table.put(nByte(3), std::int64_t(std::numeric_limits<std::int64_t>::min()));
    table.put(nByte(4), false);
    table.put(nByte(5), QStringLiteral("ノリ <> \u00e9"));
    table.put(nByte(6), QByteArray("\x00\x01\xff", 3));
    table.put(nByte(8), std::vector<std::int16_t>{-1, 0, 32767});
    table.put(nByte(9), std::vector<float>{-0.0f, 1.5f, std::numeric_limits<float>::max()});
    table.put(QStringLiteral("nested"), inner);
    table.put(QString(), QString());

    const QByteArray bytes = Wire::encode(tableObject(table));
    ASSERT_FALSE(bytes.isEmpty());
    const auto back = Wire::decode(bytes);
    ASSERT_TRUE(back.has_value()) << back.error().toStdString();
    EXPECT_EQ(tableOf(*back), table);
    EXPECT_TRUE(std::signbit(std::get<std::vector<float>>(*tableOf(*back).getValue(nByte(9)))[0]));
}

TEST(RoomWire, IntegersKeepTheirKitType)
{
    // One number, four kit types: each reads back as the type it was written as.
    const std::vector<Object> values{nByte(5), std::int16_t(5), std::int32_t(5), std::int64_t(5)};
    std::vector<QByteArray> written;
    for (const Object& value : values) {
        written.push_back(Wire::encode(value));
        const auto back = Wire::decode(written.back());
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->index(), value.index());
        EXPECT_TRUE(sameValue(*back, value));
    }
    for (std::size_t i = 1; i < written.size(); ++i)
        EXPECT_NE(written[i], written[0]);
}

TEST(RoomWire, AGetOfAnotherTypeGivesTheEmptyValue)
{
    Hashtable table;
    table.put(nByte(3), std::int32_t(9));
    EXPECT_EQ(table.get<std::int16_t>(nByte(3)), std::optional<std::int16_t>(0));
    EXPECT_EQ(table.get<QString>(nByte(3)), std::optional<QString>(QString()));
    EXPECT_FALSE(table.get<std::int32_t>(nByte(4)).has_value());
    EXPECT_EQ(table.get<std::int32_t>(nByte(3)), std::optional<std::int32_t>(9));
    // A string key and a byte key of the same look are two keys.
    table.put(QStringLiteral("3"), true);
    EXPECT_EQ(table.getSize(), 2);
}

TEST(RoomWire, TablesNestEightDeepAndNoDeeper)
{
    const auto eight = Wire::decode(Wire::encode(nested(8)));
    EXPECT_TRUE(eight.has_value());
    EXPECT_TRUE(Wire::encode(nested(9)).isEmpty());
    // Nine levels as another writer could send them.
    QByteArray nine;
    for (int i = 0; i < 9; ++i)
        nine += hex("8100");
    nine += hex("01");
    EXPECT_FALSE(Wire::decode(nine).has_value());
}

struct Refused
{
    const char* name;
    QByteArray bytes;
};

TEST(RoomWire, MalformedValuesAreRefused)
{
    const std::vector<Refused> cases{
        {"nothing", QByteArray()},
        {"nil", hex("c0")},
        {"a float without a kit type", hex("ca3f800000")},
        {"a negative integer without a kit type", hex("ff")},
        {"an integer above a byte", hex("cd0100")},
        {"a MessagePack array", hex("9101")},
        {"a string longer than the message", hex("d90a6162")},
        {"a byte array claiming 4 GiB", hex("c6ffffffff00")},
        {"a table claiming 4 billion entries", hex("dfffffffff0101")},
        {"a table with fewer entries than it claims", hex("83000101")},
        {"an unknown extension type", hex("d5090001")},
        {"a short of four bytes", hex("d60100000001")},
        {"a float array of three bytes", hex("c70305000000")},
        {"a short array of odd length", hex("c7030400000000")},
        {"a table key that is a bool", hex("81c301")},
        {"a table key that is a table", hex("818001")},
        {"bytes after the value", hex("0101")},
        {"a truncated long", hex("d70300000001")},
    };
    for (const Refused& c : cases)
        EXPECT_FALSE(Wire::decode(c.bytes).has_value()) << c.name;
}

TEST(RoomWire, NothingAboveTheMessageLimitIsWrittenOrRead)
{
    EXPECT_TRUE(Wire::encode(QByteArray(Wire::MaxMessageSize, 'x')).isEmpty());
    EXPECT_FALSE(Wire::encode(QByteArray(Wire::MaxMessageSize - 16, 'x')).isEmpty());
    QByteArray large = hex("c6") + QByteArray(4, '\0') + QByteArray(Wire::MaxMessageSize, 'x');
    const quint32 size = Wire::MaxMessageSize;
    large[1] = char(size >> 24);
    large[2] = char(size >> 16);
    large[3] = char(size >> 8);
    large[4] = char(size);
    EXPECT_FALSE(Wire::decode(large).has_value());
}

// The count of targets is one byte, and the server reads 0 as "everyone": a list it cannot
// hold is not written.
TEST(RoomWire, ARaiseNamesAtMost255Targets)
{
    const QByteArray content = hex("c3");
    struct Case
    {
        std::size_t targets;
        bool written;
    };
    for (const Case c : {Case{0, true}, Case{1, true}, Case{255, true}, Case{256, false}, Case{257, false}}) {
        SCOPED_TRACE(c.targets);
        std::vector<int> targets(c.targets);
        for (std::size_t i = 0; i < c.targets; ++i)
            targets[i] = int(i) + 1;
        const QByteArray raise = Wire::writeRaise(nByte(4), true, targets, content);
        if (!c.written) {
            EXPECT_TRUE(raise.isEmpty());
            continue;
        }
        ASSERT_EQ(raise.size(), qsizetype(3 + 4 * c.targets) + content.size());
        EXPECT_EQ(quint8(raise[2]), c.targets);
        if (c.targets > 0) {
            EXPECT_EQ(raise.mid(3 + 4 * qsizetype(c.targets - 1), 4), hex("000000") + char(c.targets));
        }
        EXPECT_EQ(raise.right(content.size()), content);
    }
}

TEST(RoomWire, ByteValuesAcceptEveryIntegerFormThatHoldsThem)
{
    // Other MessagePack writers pick their own integer widths for small numbers.
    for (const char* bytes : {"05", "cc05", "cd0005", "ce00000005", "d005", "d10005"}) {
        const auto value = Wire::decode(hex(bytes));
        ASSERT_TRUE(value.has_value()) << bytes;
        EXPECT_EQ(std::get<nByte>(*value), 5) << bytes;
    }
}

TEST(RoomWire, MessagesOfTheRoomAreReadOnlyWhereTheirBytesReach)
{
    Hashtable shares;
    shares.put(QStringLiteral("shareModel"), true);
    const QByteArray props = Wire::encode(tableObject(shares));
    // One player: number 3, name "Aki", its properties.
    QByteArray player = hex("00000003") + hex("0003") + "Aki";
    const quint32 size = props.size();
    const char sizeBytes[4] = {char(size >> 24), char(size >> 16), char(size >> 8), char(size)};
    player += QByteArray(sizeBytes, 4) + props;
    const QByteArray join = hex("00000003") + hex("0001") + player;

    const auto read = Wire::readJoin(join);
    ASSERT_TRUE(read.has_value()) << read.error().toStdString();
    ASSERT_EQ(read->players.size(), 1u);
    EXPECT_EQ(read->players[0].number, 3);
    EXPECT_EQ(read->players[0].name, QStringLiteral("Aki"));
    EXPECT_EQ(read->players[0].properties, shares);

    for (qsizetype cut = 0; cut < join.size(); ++cut)
        EXPECT_FALSE(Wire::readJoin(join.left(cut)).has_value()) << cut;
    // A count far above what the bytes could hold.
    EXPECT_FALSE(Wire::readJoin(hex("00000003ffff") + player).has_value());
    // Properties that are not a table.
    EXPECT_FALSE(Wire::readPropertiesMessage(hex("0000000301")).has_value());
    EXPECT_FALSE(Wire::readEvent(hex("000000")).has_value());
    EXPECT_FALSE(Wire::readLeave(hex("00000001")).has_value());
    const auto event = Wire::readEvent(hex("00000002"
                                           "63"
                                           "8100c3"));
    ASSERT_TRUE(event.has_value());
    EXPECT_EQ(event->sender, 2);
    EXPECT_EQ(event->code, 99);
}

TEST(RoomWire, ATableOfVeryManyKeysIsReadInOnePass)
{
    // As a hostile participant could send within the size limit: 100 000 distinct keys, then a
    // repeated one, which keeps its first place and takes the last value.
    std::vector<Hashtable::Entry> entries;
    for (int i = 0; i < 100000; ++i)
        entries.emplace_back(QStringLiteral("k%1").arg(i), nByte(1));
    entries.emplace_back(QStringLiteral("k0"), nByte(2));
    entries.emplace_back(nByte(0), nByte(3));
    const Hashtable table = Hashtable::fromEntries(entries);
    ASSERT_EQ(table.getSize(), 100001);
    EXPECT_EQ(table.get<nByte>(QStringLiteral("k0")), nByte(2));
    EXPECT_EQ(std::get<QString>(table.getEntries()[0].first), QStringLiteral("k0"));
    EXPECT_EQ(table.get<nByte>(nByte(0)), nByte(3));

    const QByteArray bytes = Wire::encode(tableObject(table));
    ASSERT_FALSE(bytes.isEmpty());
    ASSERT_LE(bytes.size(), Wire::MaxMessageSize);
    const auto back = Wire::decode(bytes);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(tableOf(*back).getSize(), 100001);
}

} // namespace

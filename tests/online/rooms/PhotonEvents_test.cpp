#include <gtest/gtest.h>

#include "online/rooms/PhotonEvents.h"
#include "roomkit/Wire.h"

namespace {

using namespace Vexalo::Orvena::Photon;
using ExitGames::Common::Hashtable;
using ExitGames::Common::nByte;

QBitArray mask(int size, std::initializer_list<int> set)
{
    QBitArray bits(size);
    for (int i : set)
        bits.setBit(i);
    return bits;
}

nByte k(auto key)
{
    return static_cast<nByte>(key);
}

// Through the wire's bytes, as a peer receives it.
Hashtable overTheWire(const Hashtable& table)
{
    const auto back =
        ExitGames::Common::Wire::decode(ExitGames::Common::Wire::encode(ExitGames::Common::tableObject(table)));
    return back ? ExitGames::Common::tableOf(*back) : Hashtable();
}

const QUrl storage(QStringLiteral("https://storage.example.test/files/"));

TEST(RoomEvents, FramesComeBackAsTheyWereWritten)
{
    struct Case
    {
        const char* name;
        FrameData frame;
        int type;
        int revision;
    };
    FrameData model;
    model.time = 1767000000123;
    model.type = 0;
    model.revision = 300;
    model.intChanges = mask(20, {0, 7, 19});
    model.intValues = {-5, 32767, 0};
    model.floatChanges = mask(9, {0, 8});
    model.floatValues = {0.25f, -1.5f};
    FrameData camera;
    camera.time = 5;
    camera.type = 257;
    camera.floatChanges = QBitArray(78, true);
    for (int i = 0; i < 78; ++i)
        camera.floatValues.append(float(i));
    for (const Case& c : {Case{"model", model, 0, 300 % 256}, Case{"camera", camera, 1, 0}}) {
        const auto table = writeFrameData(c.frame);
        ASSERT_TRUE(table) << c.name;
        const auto read = readFrameData(overTheWire(*table));
        ASSERT_TRUE(read) << c.name;
        EXPECT_EQ(read->time, c.frame.time) << c.name;
        EXPECT_EQ(read->type, c.type) << c.name;
        EXPECT_EQ(read->revision, c.revision) << c.name;
        EXPECT_EQ(read->intChanges, c.frame.intChanges) << c.name;
        EXPECT_EQ(read->intValues, c.frame.intValues) << c.name;
        EXPECT_EQ(read->floatChanges, c.frame.floatChanges) << c.name;
        EXPECT_EQ(read->floatValues, c.frame.floatValues) << c.name;
    }
}

TEST(RoomEvents, MasksTravelAsLeastSignificantBitFirstBytes)
{
    FrameData frame;
    frame.intChanges = mask(9, {0, 8});
    frame.intValues = {1, 2};
    const auto table = writeFrameData(frame);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->get<QByteArray>(k(FrameDataKey::IntChanges)), QByteArray("\x01\x01", 2));
    EXPECT_EQ(table->get<std::int16_t>(k(FrameDataKey::IntSize)), std::int16_t(9));
    // The empty float mask still travels with its size, without values.
    EXPECT_EQ(table->get<std::int16_t>(k(FrameDataKey::FloatSize)), std::int16_t(0));
    EXPECT_EQ(table->get<QByteArray>(k(FrameDataKey::FloatChanges)), QByteArray());
    EXPECT_FALSE(table->contains(k(FrameDataKey::FloatValues)));
    std::vector<int> keys;
    for (const auto& entry : table->getEntries())
        keys.push_back(std::get<nByte>(entry.first));
    EXPECT_EQ(keys, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));

    FrameData empty;
    const auto emptyTable = writeFrameData(empty);
    ASSERT_TRUE(emptyTable);
    EXPECT_FALSE(emptyTable->contains(k(FrameDataKey::IntValues)));
    const auto read = readFrameData(*emptyTable);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->intChanges.isEmpty());
    EXPECT_TRUE(read->intValues.isEmpty());
}

TEST(RoomEvents, FramesWithMissingKeysAreReadWithDefaultsAndShortArraysAreDropped)
{
    const auto read = readFrameData(Hashtable());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->type, 2);
    EXPECT_EQ(read->time, 0);

    // A mask without its values reads as zeros for the set bits.
    Hashtable noValues;
    noValues.put(k(FrameDataKey::IntSize), std::int16_t(4));
    noValues.put(k(FrameDataKey::IntChanges), QByteArray(1, char(0x05)));
    const auto zeros = readFrameData(noValues);
    ASSERT_TRUE(zeros);
    EXPECT_EQ(zeros->intValues, (QList<qint16>{0, 0}));

    struct Short
    {
        const char* name;
        FrameDataKey sizeKey, maskKey, valuesKey;
        std::int16_t size;
        QByteArray bits;
        bool floats;
        int values;
    };
    for (const Short& c : {
             Short{"int mask of 1 byte for 9 bits", FrameDataKey::IntSize, FrameDataKey::IntChanges,
                   FrameDataKey::IntValues, 9, QByteArray(1, char(0xff)), false, 9},
             Short{"two int values for three bits", FrameDataKey::IntSize, FrameDataKey::IntChanges,
                   FrameDataKey::IntValues, 8, QByteArray(1, char(0x07)), false, 2},
             Short{"float mask of 1 byte for 16 bits", FrameDataKey::FloatSize, FrameDataKey::FloatChanges,
                   FrameDataKey::FloatValues, 16, QByteArray(1, char(0x01)), true, 1},
             Short{"one float value for two bits", FrameDataKey::FloatSize, FrameDataKey::FloatChanges,
                   FrameDataKey::FloatValues, 8, QByteArray(1, char(0x03)), true, 1},
         }) {
        Hashtable table;
        table.put(k(c.sizeKey), c.size);
        table.put(k(c.maskKey), c.bits);
        if (c.floats)
            table.put(k(c.valuesKey), std::vector<float>(c.values, 1.0f));
        else
            table.put(k(c.valuesKey), std::vector<std::int16_t>(c.values, 1));
        EXPECT_FALSE(readFrameData(table)) << c.name;
    }
}

TEST(RoomEvents, RecordsWhoseSixteenBitFieldsWouldBeCutAreNotWritten)
{
    FrameData frame;
    frame.intChanges = QBitArray(32768);
    WriteRefusal why = WriteRefusal::None;
    EXPECT_FALSE(writeFrameData(frame, &why));
    EXPECT_EQ(why, WriteRefusal::MaskTooLarge);
    frame.intChanges = QBitArray(32767);
    EXPECT_TRUE(writeFrameData(frame, &why));

    DownloadEventData data;
    data.linkId = 40000;
    EXPECT_FALSE(writeDownloadEvent(data, &why));
    EXPECT_EQ(why, WriteRefusal::LinkIdOutOfRange);
    data.linkId = -1;
    data.urls = QList<QUrl>(32768, QUrl(QStringLiteral("https://storage.example.test/files/a")));
    EXPECT_FALSE(writeDownloadEvent(data, &why));
    EXPECT_EQ(why, WriteRefusal::TooManyLinks);
}

TEST(RoomEvents, DownloadLinksTravelJoinedAndAListWithALinkOutsideTheStorageIsRefused)
{
    DownloadEventData data;
    data.type = DownloadType::Item;
    data.linkId = 7;
    data.urls = {QUrl(QStringLiteral("https://storage.example.test/files/a.zip")),
                 QUrl(QStringLiteral("https://storage.example.test/files/b?part=2")),
                 QUrl(QStringLiteral("https://storage.example.test/files/c"))};
    for (int i = 0; i < 16; ++i)
        data.matrix[i] = float(i);
    const auto table = writeDownloadEvent(data);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->get<std::int16_t>(k(DownloadKey::Size)), std::int16_t(3));
    EXPECT_EQ(table->get<QString>(k(DownloadKey::Urls))->count(QStringLiteral("<>")), 2);
    const DownloadEventData read = readDownloadEvent(overTheWire(*table), storage);
    EXPECT_EQ(read.urls, data.urls);
    EXPECT_EQ(read.type, DownloadType::Item);
    EXPECT_EQ(read.linkId, 7);
    EXPECT_EQ(read.matrix, data.matrix);

    // A part that is no link at all is dropped; one link that leads elsewhere refuses them all,
    // whatever else the list holds.
    const QString a = QStringLiteral("https://storage.example.test/files/a");
    const QString b = QStringLiteral("https://storage.example.test/files/b");
    struct Case
    {
        const char* name;
        QString links;
        QList<QUrl> kept;
    };
    const std::vector<Case> cases{
        {"a trailing empty part", a + "<>" + b + "<>", {QUrl(a), QUrl(b)}},
        {"another host", a + "<>http://127.0.0.1:8080/admin<>" + b, {}},
        {"a host that only begins like the storage's", a + "<>https://storage.example.test.evil.test/files/x", {}},
        {"a path that climbs out", QStringLiteral("https://storage.example.test/files/../secret<>") + a, {}},
        {"user information", a + "<>https://me@storage.example.test/files/c", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hashtable links = *table;
        links.put(k(DownloadKey::Urls), c.links);
        EXPECT_EQ(readDownloadEvent(links, storage).urls, c.kept);
    }
    // A storage named without its closing "/" holds its folder's files, not those of a folder
    // whose name only begins like it.
    const QUrl bare(QStringLiteral("https://storage.example.test/storage"));
    const QString inside = QStringLiteral("https://storage.example.test/storage/a");
    const Case bareCases[] = {
        {"inside the folder", inside, {QUrl(inside)}},
        {"a sibling folder", inside + "<>https://storage.example.test/storage-x/b", {}},
    };
    for (const Case& c : bareCases) {
        SCOPED_TRACE(c.name);
        Hashtable links = *table;
        links.put(k(DownloadKey::Urls), c.links);
        EXPECT_EQ(readDownloadEvent(links, bare).urls, c.kept);
    }

    // A short matrix keeps the identity.
    Hashtable shortMatrix = *table;
    shortMatrix.put(k(DownloadKey::Matrix), std::vector<float>(15, 2.0f));
    EXPECT_EQ(readDownloadEvent(shortMatrix, storage).matrix, DownloadEventData().matrix);
    // Without any keys: the defaults.
    const DownloadEventData none = readDownloadEvent(Hashtable(), storage);
    EXPECT_TRUE(none.urls.isEmpty());
    EXPECT_EQ(none.type, DownloadType::Model);
    EXPECT_EQ(none.linkId, -1);
}

} // namespace

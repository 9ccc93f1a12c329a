#include <gtest/gtest.h>

#include <QIODevice>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <stdexcept>

#include "tracking/mobile/UsbmuxFrameReader.h"
#include "tracking/mobile/UsbmuxHeader.h"
#include "tracking/mobile/UsbmuxPlist.h"

using namespace Vexalo::Orvena::Mobile;

namespace {

std::string thrownText(const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::logic_error& e) {
        return e.what();
    }
    return {};
}

// A stream that holds what the test feeds it, as a socket holds what has arrived.
class Pipe : public QIODevice
{
public:
    Pipe() { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
    void feed(const QByteArray& bytes) { queue.append(bytes); }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return queue.size() + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 max) override
    {
        const qint64 n = qMin<qint64>(max, queue.size());
        std::memcpy(data, queue.constData(), size_t(n));
        queue.remove(0, n);
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray queue;
};

QByteArray header(quint32 length, quint32 type = 1)
{
    UsbmuxHeader h;
    h.length = length;
    h.type = type;
    return h.toBytes();
}

const QByteArray declaration = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

} // namespace

TEST(UsbmuxHeader, LittleEndianWordsBothWays)
{
    UsbmuxHeader h;
    h.length = 0x01020304;
    h.version = 1;
    h.type = 8;
    h.tag = 0xA0B0C0D0;
    const QByteArray bytes = h.toBytes();
    EXPECT_EQ(bytes.toHex(), QByteArray("04030201" "01000000" "08000000" "d0c0b0a0"));
    const UsbmuxHeader back = UsbmuxHeader::fromBytes(bytes + "tail");
    EXPECT_EQ(back.length, h.length);
    EXPECT_EQ(back.version, 1u);
    EXPECT_EQ(back.type, 8u);
    EXPECT_EQ(back.tag, h.tag);
    EXPECT_EQ(thrownText([&] { UsbmuxHeader::fromBytes(bytes.first(15)); }), "invalid bytes: header");

    const QByteArray frame = usbmuxFrame(UsbmuxHeader::phoneType, "abcd");
    EXPECT_EQ(frame.toHex(), QByteArray("14000000" "01000000" "01000000" "00000000" "61626364"));
}

TEST(UsbmuxPlist, ListenAndConnectDocumentsByteForByte)
{
    const QByteArray listen = plistToBytes(QVariantHash{{QStringLiteral("MessageType"), QStringLiteral("Listen")}});
    // The writer ends the document with a line break, after the last tag.
    EXPECT_EQ(listen, declaration + "<plist version=\"1.0\"><dict><key>MessageType</key><string>Listen</string></dict></plist>\n");
    EXPECT_FALSE(listen.contains("DOCTYPE"));
    EXPECT_FALSE(listen.chopped(1).contains('\n'));
    EXPECT_EQ(listen.count("<key>"), 1);

    const QVariantHash connect{{QStringLiteral("MessageType"), QStringLiteral("Connect")},
                               {QStringLiteral("DeviceID"), 7},
                               {QStringLiteral("PortNumber"), 12756}};
    // The pairs follow the dictionary's own order, which is the process's hash order.
    QByteArray pairs;
    for (auto it = connect.cbegin(); it != connect.cend(); ++it) {
        const QByteArray value = it.value().typeId() == QMetaType::Int
                                     ? "<integer>" + QByteArray::number(it.value().toInt()) + "</integer>"
                                     : "<string>" + it.value().toString().toUtf8() + "</string>";
        pairs += "<key>" + it.key().toUtf8() + "</key>" + value;
    }
    EXPECT_EQ(plistToBytes(connect), declaration + "<plist version=\"1.0\"><dict>" + pairs + "</dict></plist>\n");
    EXPECT_EQ(plistFromBytes(plistToBytes(connect)), connect);
}

TEST(UsbmuxPlist, WriterTakesOnlyTheFourKinds)
{
    const QVariantHash nested{{QStringLiteral("a"), QVariantList{1, QStringLiteral("x"), QVariantHash{{QStringLiteral("b"), -5}}}}};
    EXPECT_EQ(plistFromBytes(plistToBytes(nested)), nested);
    for (const QVariant& value : {QVariant(true), QVariant(1.5), QVariant(QByteArray("x")), QVariant(qint64(1))})
        EXPECT_EQ(thrownText([&] {
                      plistToBytes(QVariantHash{{QStringLiteral("k"), value}});
                  }),
                  "invalid variant")
            << value.typeName();
}

TEST(UsbmuxPlist, ReaderCases)
{
    struct Case
    {
        const char* name;
        QByteArray document;
        QVariantHash expected;
        bool valid = true;
    };
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//x//DTD PLIST 1.0//EN\" \"x.dtd\">\n";
    const auto plist = [&](const QByteArray& body) { return head + "<plist version=\"1.0\">" + body + "</plist>"; };
    const Case cases[] = {
        {"whitespace and line breaks between elements",
         plist("\n<dict>\n\t<key> MessageType </key>\n\t<string> Result </string>\n\t<key>Number</key>\n\t<integer>\n 42 \n</integer>\n</dict>\n"),
         {{"MessageType", "Result"}, {"Number", 42}}},
        {"attached with properties",
         plist("<dict><key>DeviceID</key><integer>3</integer><key>Properties</key><dict><key>SerialNumber</key>"
               "<string>abc</string><key>LocationID</key><integer>-2</integer></dict></dict>"),
         {{"DeviceID", 3}, {"Properties", QVariantHash{{"SerialNumber", "abc"}, {"LocationID", -2}}}}},
        {"array", plist("<dict><key>L</key><array> <integer>1</integer> <string>s</string> </array></dict>"),
         {{"L", QVariantList{1, "s"}}}},
        {"integer beyond 32 bits reads 0", plist("<dict><key>N</key><integer>2147483648</integer></dict>"), {{"N", 0}}},
        {"integer that is no number reads 0", plist("<dict><key>N</key><integer>4x</integer></dict>"), {{"N", 0}}},
        {"a repeated key keeps the last value",
         plist("<dict><key>N</key><integer>1</integer><key>N</key><integer>2</integer></dict>"), {{"N", 2}}},
        {"true anywhere", plist("<dict><key>A</key><array><true/></array></dict>"), {}, false},
        {"data", plist("<dict><key>D</key><data>AAAA</data></dict>"), {}, false},
        {"real", plist("<dict><key>D</key><real>1.5</real></dict>"), {}, false},
        {"key without a value", plist("<dict><key>D</key></dict>"), {}, false},
        {"something else than a key", plist("<dict><string>x</string></dict>"), {}, false},
        {"no dictionary", plist("<array></array>"), {}, false},
        {"cut short", plist("<dict><key>D</key><integer>1</integer>").chopped(8), {}, false},
        {"not XML", "\x01\x02garbage", {}, false},
        {"empty", "", {}, false},
    };
    for (const Case& c : cases) {
        if (c.valid) {
            QVariantHash result;
            EXPECT_NO_THROW(result = plistFromBytes(c.document)) << c.name;
            EXPECT_EQ(result, c.expected) << c.name;
        } else {
            EXPECT_EQ(thrownText([&] { plistFromBytes(c.document); }), "invalid plist") << c.name;
        }
    }
}

TEST(UsbmuxPlist, NestingIsBoundedAtSixteen)
{
    const auto nested = [](int depth) {
        QByteArray open, close;
        for (int i = 1; i < depth; ++i) {
            open += "<key>k</key><dict>";
            close += "</dict>";
        }
        return "<plist><dict>" + open + close + "</dict></plist>";
    };
    EXPECT_NO_THROW(plistFromBytes(nested(16)));
    EXPECT_EQ(thrownText([&] { plistFromBytes(nested(17)); }), "invalid plist");
    EXPECT_EQ(thrownText([&] { plistFromBytes(nested(100000)); }), "invalid plist");
}

TEST(UsbmuxFrameReader, FramesInOneReadAndInPieces)
{
    Pipe pipe;
    UsbmuxFrameReader reader;
    QList<QPair<quint32, QByteArray>> frames;
    const auto handler = [&](const UsbmuxHeader& h, const QByteArray& payload) { frames.append({h.type, payload}); };

    pipe.feed(usbmuxFrame(1, "first") + usbmuxFrame(8, "second") + usbmuxFrame(1, ""));
    EXPECT_TRUE(reader.read(pipe, handler));
    ASSERT_EQ(frames.size(), 3);
    EXPECT_EQ(frames[0], qMakePair(1u, QByteArray("first")));
    EXPECT_EQ(frames[1], qMakePair(8u, QByteArray("second")));
    EXPECT_EQ(frames[2], qMakePair(1u, QByteArray()));

    frames.clear();
    const QByteArray frame = usbmuxFrame(1, "a payload of some length");
    pipe.feed(frame.first(12));
    EXPECT_TRUE(reader.read(pipe, handler));
    pipe.feed(frame.sliced(12, 10));
    EXPECT_TRUE(reader.read(pipe, handler));
    EXPECT_TRUE(frames.isEmpty());
    pipe.feed(frame.sliced(22));
    EXPECT_TRUE(reader.read(pipe, handler));
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames[0].second, QByteArray("a payload of some length"));
}

TEST(UsbmuxFrameReader, AFailingFrameIsDroppedAndReadingGoesOn)
{
    Pipe pipe;
    UsbmuxFrameReader reader;
    QList<QByteArray> handled;
    pipe.feed(usbmuxFrame(1, "bad") + usbmuxFrame(1, "good"));
    EXPECT_TRUE(reader.read(pipe, [&](const UsbmuxHeader&, const QByteArray& payload) {
        if (payload == "bad")
            throw std::logic_error("invalid plist");
        handled.append(payload);
    }));
    EXPECT_EQ(handled, QList<QByteArray>{"good"});
}

TEST(UsbmuxFrameReader, LengthsOutsideTheBoundsEndTheStream)
{
    for (const quint32 length : {0u, 15u, UsbmuxFrameReader::maxFrameLength + 1, 0xFFFFFFFFu}) {
        Pipe pipe;
        UsbmuxFrameReader reader;
        int handled = 0;
        pipe.feed(header(length) + QByteArray(64, 'x'));
        EXPECT_FALSE(reader.read(pipe, [&](const UsbmuxHeader&, const QByteArray&) { ++handled; })) << length;
        EXPECT_EQ(handled, 0);
    }
    // The largest allowed frame is awaited and taken.
    Pipe pipe;
    UsbmuxFrameReader reader;
    qsizetype size = -1;
    pipe.feed(header(UsbmuxFrameReader::maxFrameLength));
    EXPECT_TRUE(reader.read(pipe, [&](const UsbmuxHeader&, const QByteArray& p) { size = p.size(); }));
    pipe.feed(QByteArray(UsbmuxFrameReader::maxFrameLength - 16, 'y'));
    EXPECT_TRUE(reader.read(pipe, [&](const UsbmuxHeader&, const QByteArray& p) { size = p.size(); }));
    EXPECT_EQ(size, qsizetype(UsbmuxFrameReader::maxFrameLength - 16));
}

TEST(UsbmuxFrameReader, LoggedPayloadsShowAtMostSixtyFourBytes)
{
    EXPECT_EQ(UsbmuxFrameReader::describePayload("\x01\x02"), QStringLiteral("2 bytes: 01 02"));
    const QString long_ = UsbmuxFrameReader::describePayload(QByteArray(1000, '\x7f'));
    EXPECT_TRUE(long_.startsWith(QStringLiteral("1000 bytes: 7f")));
    EXPECT_EQ(long_.count(QStringLiteral("7f")), 64);
}

#include <gtest/gtest.h>

#include <stdexcept>

#include "tracking/mobile/MobileIndex.h"
#include "tracking/mobile/OscMessage.h"

using namespace Vexalo::Orvena;
using Mobile::OscMessage;

namespace {

QByteArray encode(const QString& address, const QVariantList& arguments = {})
{
    OscMessage message;
    message.address = address;
    message.arguments = arguments;
    return message.toBytes();
}

// The text of the error a call throws, or an empty text when it throws none.
template<typename F>
std::string errorOf(F&& call)
{
    try {
        call();
    } catch (const std::logic_error& e) {
        return e.what();
    }
    return {};
}

std::string decodeError(const QByteArray& bytes)
{
    return errorOf([&] { OscMessage::fromBytes(bytes); });
}

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

const QString root = QStringLiteral("/Vexalo/Orvena/VIZA/Tracker/");

} // namespace

TEST(OscMessage, LayoutOfTextsBlobsAndNumbers)
{
    // "/a" and no arguments: the two characters, two NULs, the comma and three NULs.
    EXPECT_EQ(encode("/a"), hex("2f610000" "2c000000"));
    EXPECT_EQ(encode("/a", {QVariant(QString("abc"))}), hex("2f610000" "2c730000" "61626300"));
    EXPECT_EQ(encode("/a", {QVariant(QString("abcd"))}), hex("2f610000" "2c730000" "6162636400000000"));
    EXPECT_EQ(encode("/a", {QVariant(QByteArray())}), hex("2f610000" "2c620000" "00000000"));
    EXPECT_EQ(encode("/a", {QVariant(QByteArray("12345"))}),
              hex("2f610000" "2c620000" "00000005" "3132333435000000"));
    EXPECT_EQ(encode("/a", {QVariant(1.0f), QVariant(1)}), hex("2f610000" "2c666900" "3f800000" "00000001"));
    EXPECT_EQ(encode("/a", {QVariant(-2)}), hex("2f610000" "2c690000" "fffffffe"));
}

TEST(OscMessage, SizesOfTheProgramsOwnMessages)
{
    EXPECT_EQ(encode(root + "Beacon/Mobile").size(), 48);
    EXPECT_EQ(encode(root + "CameraReset").size(), 44);
    EXPECT_EQ(encode(root + "Request", {QVariant(root + "UserName")}).size(), 80);
    EXPECT_EQ(encode(root + "ModelTransfer/Port", {QVariant(50000)}).size(), 56);
}

TEST(OscMessage, EveryAddressRoundTrips)
{
    const QStringList tails{"UserName", "ARKit/Camera", "ARKit/FaceTracking/Pose",
                            "ARKit/FaceTracking/BlendShapeLocations", "ARKit/FaceTracking/CalculatedParameters",
                            "ARKit/FaceTracking/FaceFound", "Actions/Pushed", "Actions/Released", "Actions/Clicked",
                            "Actions/Checked", "Actions/ValueChanged", "Request", "CameraReset", "Beacon/Mobile",
                            "ModelTransfer/Port", "ModelTransfer/Data"};
    const QVariantList arguments{QVariant(1), QVariant(2), QVariant(QString("näme")), QVariant(0.25f),
                                 QVariant(QByteArray("\0\1\2", 3)), QVariant(-7)};
    for (const QString& tail : tails) {
        const QByteArray bytes = encode(root + tail, arguments);
        EXPECT_EQ(bytes.size() % 4, 0) << tail.toStdString();
        const OscMessage back = OscMessage::fromBytes(bytes);
        EXPECT_EQ(back.address, root + tail);
        ASSERT_EQ(back.arguments.size(), arguments.size());
        for (qsizetype i = 0; i < arguments.size(); ++i) {
            EXPECT_EQ(back.arguments[i].typeId(), arguments[i].typeId()) << tail.toStdString() << " " << i;
            EXPECT_EQ(back.arguments[i], arguments[i]) << tail.toStdString() << " " << i;
        }
    }
}

TEST(OscMessage, DecodingFailures)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
        const char* error;
    };
    const Case cases[] = {
        {"empty tags", hex("2f610000" "00000000"), "invalid bytes: type tag"},
        {"tags without comma", hex("2f610000" "69000000"), "invalid bytes: type tag"},
        {"address without NUL", QByteArray("/abc"), "invalid bytes: string"},
        {"address padding cut off", hex("2f616263" "6400"), "invalid bytes: string"},
        {"empty input", QByteArray(), "invalid bytes: string"},
        {"empty address", hex("00000000" "2c000000"), "invalid bytes: address pattern"},
        {"no leading slash", hex("61000000" "2c000000"), "invalid bytes: address pattern"},
        {"bundle", QByteArray("#bundle\0", 8) + hex("0000000000000001"), "invalid bytes: address pattern"},
        {"forbidden character", QByteArray("/a*b\0\0\0\0", 8) + hex("2c000000"), "invalid bytes: address pattern"},
        {"unknown tag", hex("2f610000" "2c640000" "0000000000000000"), "invalid type tag: d"},
        {"float cut to 3 bytes", hex("2f610000" "2c660000" "3f8000"), "Invalid bytes: fromBytes"},
        {"int missing", hex("2f610000" "2c690000"), "Invalid bytes: fromBytes"},
        {"blob count cut", hex("2f610000" "2c620000" "0000"), "Invalid bytes: fromBytes"},
        {"negative blob", hex("2f610000" "2c620000" "ffffffff"), "invalid bytes: blob"},
        {"blob past the end", hex("2f610000" "2c620000" "00000008" "01020304"), "invalid bytes: blob"},
        {"blob padding cut off", hex("2f610000" "2c620000" "00000005" "0102030405"), "invalid bytes: blob"},
        {"huge blob count", hex("2f610000" "2c620000" "7fffffff" "01020304"), "invalid bytes: blob"},
        {"text argument without NUL", hex("2f610000" "2c730000" "41424344"), "invalid bytes: string"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeError(c.bytes), c.error) << c.name;
}

TEST(OscMessage, AcceptedEdges)
{
    const OscMessage none = OscMessage::fromBytes(hex("2f610000" "2c000000"));
    EXPECT_EQ(none.address, "/a");
    EXPECT_TRUE(none.arguments.isEmpty());

    // Bytes after the last argument are ignored, and padding is not checked.
    const OscMessage tail = OscMessage::fromBytes(hex("2f610000" "2c690000" "00000001" "deadbeef"));
    ASSERT_EQ(tail.arguments.size(), 1);
    EXPECT_EQ(tail.arguments[0], QVariant(1));
    const OscMessage padded = OscMessage::fromBytes(hex("2f6100ff" "2c0000ff"));
    EXPECT_EQ(padded.address, "/a");

    const OscMessage types = OscMessage::fromBytes(encode("/a", {QVariant(1.5f), QVariant(3)}));
    EXPECT_EQ(types.arguments[0].typeId(), QMetaType::Float);
    EXPECT_EQ(types.arguments[1].typeId(), QMetaType::Int);
}

TEST(OscMessage, EncodingFailures)
{
    EXPECT_EQ(errorOf([] { encode("/a", {QVariant(1.0)}); }), "invalid argument");
    EXPECT_EQ(errorOf([] { encode("/a", {QVariant(true)}); }), "invalid argument");
    EXPECT_EQ(errorOf([] { encode("/a", {QVariant(1u)}); }), "invalid argument");
    EXPECT_EQ(errorOf([] { encode("/a", {QVariant(qint64(1))}); }), "invalid argument");
    EXPECT_EQ(encode("/a", {QVariant(1.0f)}), hex("2f610000" "2c660000" "3f800000"));
    for (const char* bad : {"", "a", "/a b", "/#", "/a*", "/a,", "/?", "/[", "/]", "/{", "/}"})
        EXPECT_EQ(errorOf([bad] { encode(QString::fromLatin1(bad)); }), "invalid address pattern") << bad;
}

TEST(OscMessage, AddressCheck)
{
    EXPECT_TRUE(OscMessage::isValidAddress("/"));
    EXPECT_TRUE(OscMessage::isValidAddress(root + "UserName"));
    EXPECT_FALSE(OscMessage::isValidAddress(""));
    EXPECT_FALSE(OscMessage::isValidAddress("Vexalo/"));
    EXPECT_FALSE(OscMessage::isValidAddress("#bundle"));
}

TEST(MobileIndex, KeyTexts)
{
    EXPECT_EQ(Mobile::Index::blendShapes, 52);
    EXPECT_EQ(Mobile::Index::parameters, 18);
    EXPECT_EQ(Mobile::Index::blendShapeKey(0), "EyeBlinkLeft");
    EXPECT_EQ(Mobile::Index::blendShapeKey(23), "MouthSmileLeft");
    EXPECT_EQ(Mobile::Index::blendShapeKey(51), "TongueOut");
    EXPECT_EQ(Mobile::Index::blendShapeKey(52), "None");
    EXPECT_EQ(Mobile::Index::blendShapeKey(53), "");
    EXPECT_EQ(Mobile::Index::blendShapeKey(-1), "");
    EXPECT_EQ(Mobile::Index::parameterKey(0), "NormalizedX");
    EXPECT_EQ(Mobile::Index::parameterKey(17), "TongueOut");
    EXPECT_EQ(Mobile::Index::parameterKey(18), "None");
    EXPECT_EQ(Mobile::Index::parameterKey(19), "");
}

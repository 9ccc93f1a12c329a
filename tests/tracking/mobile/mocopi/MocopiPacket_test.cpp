#include <cmath>
#include <limits>

#include <QSignalSpy>
#include <gtest/gtest.h>

#include "MocopiTestSupport.h"
#include "support/CaptureLog.h"
#include "tracking/mobile/mocopi/Bone.h"
#include "tracking/mobile/mocopi/Box.h"
#include "tracking/mobile/mocopi/Device.h"
#include "tracking/mobile/mocopi/ParseTransform.h"
#include "tracking/mobile/mocopi/Receiver.h"

namespace {

using namespace Vexalo::Orvena;
using namespace MocopiTest;
using Mocopi::Device;
using Mocopi::Receiver;
using W::box;

const QHostAddress sender(QStringLiteral("127.0.0.1"));

void feed(Receiver& receiver, const QByteArray& packet, const QHostAddress& from = sender, quint16 port = 50000)
{
    receiver.processDatagram(packet, from, port);
}

W::Pose moved(float x)
{
    W::Pose pose;
    pose.translation = {x, 0.0f, 0.0f};
    return pose;
}

// --- Boxes and fields --------------------------------------------------------------------------

TEST(MocopiBox, ReadsOnlyWhatFitsAndNeverWrapsTheLength)
{
    struct Case
    {
        const char* name;
        W::Bytes data;
        bool valid;
        qsizetype rest;
    };
    const Case cases[] = {
        {"under the header", "abcdefg", false, 7},
        {"empty content", box("abcd", ""), true, 0},
        {"content and more", box("abcd", "xyz") + "tail", true, 4},
        {"length past the end", box("abcd", "xyz", 4), false, 11},
        {"length 2^32-1", box("abcd", "xyz", 0xFFFFFFFFu), false, 11},
    };
    for (const Case& c : cases) {
        const QByteArray data = bytes(c.data);
        QByteArrayView view(data);
        const Mocopi::Box b = Mocopi::readBox(view);
        EXPECT_EQ(b.isValid(), c.valid) << c.name;
        EXPECT_EQ(view.size(), c.rest) << c.name;
        if (c.valid) {
            EXPECT_EQ(b.tagText(), "abcd") << c.name;
        }
    }
    EXPECT_EQ(Mocopi::readField<qint16>(QByteArrayView("\x01", 1)), std::nullopt);
    EXPECT_EQ(Mocopi::readField<qint16>(QByteArrayView("\xfe\xff\x05", 3)), std::optional<qint16>(-2));
    EXPECT_EQ(Mocopi::readField<quint32>(QByteArrayView("\x01\x02\x03\x04", 4)), std::optional<quint32>(0x04030201));
}

TEST(MocopiBox, TransformRotatesFirstThenTranslatesAndRefusesShortOrNonFiniteData)
{
    W::Pose pose;
    pose.rotation = W::rotation(90.0f, 0.0f, 0.0f, 1.0f);
    pose.translation = {1.0f, 2.0f, 3.0f};
    const QByteArray exact = bytes(W::transform(pose));
    const std::optional<QMatrix4x4> m = Mocopi::parseTransform(exact);
    ASSERT_TRUE(m);
    const QVector3D p = m->map(QVector3D(1.0f, 0.0f, 0.0f));
    EXPECT_NEAR(p.x(), 1.0f, 1e-5f);
    EXPECT_NEAR(p.y(), 3.0f, 1e-5f);
    EXPECT_NEAR(p.z(), 3.0f, 1e-5f);
    EXPECT_EQ(Mocopi::parseTransform(exact + "1234"), m); // 32 bytes: the first 28 count
    EXPECT_EQ(Mocopi::parseTransform(exact.left(27)), std::nullopt);
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e30f}) {
        W::Pose broken = pose;
        broken.rotation[0] = bad;
        EXPECT_EQ(Mocopi::parseTransform(bytes(W::transform(broken))), std::nullopt) << bad;
    }
}

// --- Faults ------------------------------------------------------------------------------------

struct Fault
{
    const char* name;
    W::Bytes packet;
    QtMsgType level;
    const char* message;
    // Rows of a frame run after a skeleton definition made the device.
    bool frame;
    // Whether the packet was announced (skeletonDefinitionReceived or frameDataReceived).
    bool announced;
    // Whether a skeleton row leaves a device behind.
    bool device = false;
};

W::Bytes bone(int id, int parent)
{
    return W::boneData({id, parent, {}});
}

TEST(MocopiPacket, EveryFaultIsLoggedWithItsTextAndLevel)
{
    const W::Bytes head = W::head();
    const W::Bytes sndf = W::sender();
    const W::Bytes tran = box("tran", W::transform({}));
    const auto skdf = [](const W::Bytes& bons) { return box("skdf", box("bons", bons)); };
    const auto fram = [](const W::Bytes& content) { return box("fram", content); };
    const auto btrs = [&fram](const W::Bytes& list) { return fram(box("btrs", list)); };
    const W::Bytes broken = box("fnum", W::i32(1), 9);
    const Fault faults[] = {
        {"under 8 bytes", "abc", QtWarningMsg, "Box type is not Head", false, false},
        {"HEAD", box("HEAD", "") + sndf + skdf(bone(0, -1)), QtWarningMsg, "Box type is not Head", false, false},
        {"head length 2^32-1", box("head", "", 0xFFFFFFFFu) + sndf + skdf(""), QtWarningMsg, "Box type is not Head",
         false, false},
        {"broken box in head", box("head", broken) + sndf + skdf(""), QtWarningMsg, "Invalid box!", false, false},
        {"other box in head", box("head", box("ftyp", "sony motion format") + box("vrsn", W::u8(1)) + box("xtra", ""))
                                  + sndf + skdf(""),
         QtDebugMsg, "Unexpected box type 1: \"xtra\"", false, true, true},
        {"no ftyp", box("head", box("vrsn", W::u8(1))) + sndf + skdf(""), QtWarningMsg, "Unsupported format", false,
         false},
        {"ftyp with a zero", W::head(std::string_view("sony motion format\0", 19)) + sndf + skdf(""), QtWarningMsg,
         "Unsupported format", false, false},
        {"ftyp in capitals", W::head("SONY MOTION FORMAT") + sndf + skdf(""), QtWarningMsg, "Unsupported format",
         false, false},
        {"no vrsn", box("head", box("ftyp", "sony motion format")) + sndf + skdf(""), QtWarningMsg,
         "Unsupported version", false, false},
        {"version 2", W::head("sony motion format", 2) + sndf + skdf(""), QtWarningMsg, "Unsupported version", false,
         false},
        {"no sndf", head + skdf(""), QtWarningMsg, "Box type is not SenderDefinition", false, false},
        {"broken box in sndf", head + box("sndf", broken) + skdf(""), QtWarningMsg, "Invalid box!!", false, false},
        {"other box in sndf", head + box("sndf", box("abcd", "")) + skdf(""), QtDebugMsg,
         "Unexpected box type 2: \"abcd\"", false, true, true},
        {"head and sndf only", head + sndf, QtWarningMsg, "Box type is not SkeletonDefinition or FrameData", false,
         false},
        {"third box unknown", head + sndf + box("abcd", ""), QtWarningMsg,
         "Box type is not SkeletonDefinition or FrameData", false, false},
        {"broken box in skdf", head + sndf + box("skdf", broken), QtWarningMsg, "Invalid box!!!", false, false, true},
        {"other box in skdf", head + sndf + box("skdf", box("abcd", "") + box("bons", bone(0, -1))), QtDebugMsg,
         "Unexpected box type 4: \"abcd\"", false, true, true},
        {"other box in bons", head + sndf + skdf(bone(0, -1) + box("bndx", "")), QtWarningMsg,
         "Box type is not BoneData", false, false, true},
        {"broken box in bons", head + sndf + skdf(bone(0, -1) + broken), QtWarningMsg, "Box type is not BoneData",
         false, false, true},
        {"broken box in bndt", head + sndf + skdf(box("bndt", broken)), QtWarningMsg, "Invalid box!!!!", false, false, true},
        {"other box in bndt", head + sndf + skdf(box("bndt", box("bnid", W::i16(3)) + box("abcd", ""))), QtDebugMsg,
         "Unexpected box type 3: \"abcd\"", false, true, true},
        {"tran of 27 bytes in bndt", head + sndf + skdf(box("bndt", box("bnid", W::i16(3)) + box("tran", W::Bytes(27, '\0')))),
         QtWarningMsg, "Invalid transform data", false, false, true},
        {"no bnid in bndt", head + sndf + skdf(box("bndt", box("pbid", W::i16(0)) + tran)), QtWarningMsg,
         "Invalid bone ID", false, false, true},
        {"negative bnid", head + sndf + skdf(bone(-2, -1)), QtWarningMsg, "Invalid bone ID", false, false, true},
        {"bnid 27 in bndt", head + sndf + skdf(bone(27, -1) + bone(1, 0)), QtDebugMsg, "Bone ID is out of range: 27",
         false, true, true},
        {"broken box in fram", head + sndf + fram(broken), QtWarningMsg, "Invalid box!!!!!", true, false},
        {"length 2^32-1 in fram", head + sndf + fram(box("fnum", W::i32(1), 0xFFFFFFFFu)), QtWarningMsg,
         "Invalid box!!!!!", true, false},
        {"other box in fram", head + sndf + fram(box("abcd", "")), QtDebugMsg, "Unexpected box type 6: \"abcd\"", true,
         true},
        {"other box in btrs", head + sndf + btrs(box("bndt", "")), QtWarningMsg, "Box type is not BoneTransformData",
         true, false},
        {"broken box in btdt", head + sndf + btrs(box("btdt", broken)), QtWarningMsg, "Invalid box!!!!!!", true, false},
        {"pbid in btdt", head + sndf + btrs(box("btdt", box("bnid", W::i16(1)) + box("pbid", W::i16(0)))), QtDebugMsg,
         "Unexpected box type 5: \"pbid\"", true, true},
        {"tran of 27 bytes in btdt", head + sndf + btrs(box("btdt", box("bnid", W::i16(1)) + box("tran", W::Bytes(27, '\0')))),
         QtWarningMsg, "Invalid transform data", true, false},
        {"no bnid in btdt", head + sndf + btrs(box("btdt", tran)), QtWarningMsg, "Invalid bone ID", true, false},
        {"bnid 27 in btdt", head + sndf + btrs(W::boneTransform(27, {})), QtDebugMsg, "Bone ID is out of range: 27",
         true, true},
    };
    for (const Fault& f : faults) {
        Receiver receiver;
        int announced = 0;
        if (f.frame) {
            feed(receiver, skeleton());
            QObject::connect(receiver.devices().first(), &Device::frameDataReceived, [&announced] { ++announced; });
        } else {
            QObject::connect(&receiver, &Receiver::deviceAdded, [&announced](Device* device) {
                QObject::connect(device, &Device::skeletonDefinitionReceived, [&announced] { ++announced; });
            });
        }
        CaptureLog log;
        feed(receiver, bytes(f.packet));
        EXPECT_TRUE(log.hasExactly(f.level, f.message)) << f.name;
        if (f.level == QtDebugMsg) {
            EXPECT_EQ(log.count(QtWarningMsg, ""), 0) << f.name;
        }
        EXPECT_EQ(announced, f.announced ? 1 : 0) << f.name;
        // A fault after the skeleton box was recognised keeps the device it created.
        EXPECT_EQ(receiver.devices().size(), f.frame || f.device ? 1 : 0) << f.name;
    }
}

// --- Skeletons and frames ------------------------------------------------------------------------

TEST(MocopiPacket, ASkeletonMakesOneDeviceAnnouncedBeforeItsBonesAreSet)
{
    Receiver receiver;
    QList<Device*> added;
    bool bonesSetWhenAdded = true;
    QObject::connect(&receiver, &Receiver::deviceAdded, [&](Device* device) {
        added.append(device);
        bonesSetWhenAdded = device->bones()[1]->parentBone() != nullptr;
    });
    CaptureLog log;
    feed(receiver, skeleton() + "bytes after the third box");
    ASSERT_EQ(added.size(), 1);
    EXPECT_FALSE(bonesSetWhenAdded);
    Device* device = added.first();
    EXPECT_EQ(device->address(), sender);
    EXPECT_EQ(device->port(), 50000);
    ASSERT_EQ(device->bones().size(), 27);
    EXPECT_EQ(device->bones()[13]->parentBone(), device->bones()[12]);
    EXPECT_EQ(device->bones()[0]->parentBone(), nullptr);
    EXPECT_NEAR(device->bones()[10]->globalDefaultMatrix()(1, 3), 1.5f, 1e-5f);
    EXPECT_EQ(log.count(QtWarningMsg, ""), 0);
    EXPECT_EQ(log.count(QtDebugMsg, ""), 0);

    // Again from the same sender, now on another port, and as an IPv4-mapped IPv6 address.
    QSignalSpy skeletons(device, &Device::skeletonDefinitionReceived);
    feed(receiver, skeleton(), sender, 50001);
    feed(receiver, skeleton(), QHostAddress(QStringLiteral("::ffff:127.0.0.1")), 50002);
    EXPECT_EQ(added.size(), 1);
    EXPECT_EQ(receiver.devices().size(), 1);
    EXPECT_EQ(skeletons.count(), 2);
    EXPECT_EQ(device->port(), 50002);
}

TEST(MocopiPacket, AFrameBeforeTheSkeletonIsDroppedSilently)
{
    Receiver receiver;
    CaptureLog log;
    feed(receiver, restFrame({1, 0.5f, 10.0, true}));
    EXPECT_TRUE(receiver.devices().isEmpty());
    EXPECT_EQ(log.count(QtWarningMsg, ""), 0);
    EXPECT_EQ(log.count(QtDebugMsg, ""), 0);
}

TEST(MocopiPacket, ParentIdsOutsideTheSkeletonLeaveNoParentAndLoopsAreRefused)
{
    Receiver receiver;
    feed(receiver, skeleton());
    Device* device = receiver.devices().first();
    const QList<Mocopi::Bone*> bones = device->bones();
    const auto define = [&](const W::Bytes& boneList) {
        feed(receiver, bytes(W::packet(box("skdf", box("bons", boneList)))));
    };
    struct Case
    {
        const char* name;
        W::Bytes bone;
    };
    const Case orphans[] = {
        {"pbid -1", W::boneData({1, -1, {}})},
        {"pbid 27", W::boneData({1, 27, {}})},
        {"no pbid", box("bndt", box("bnid", W::i16(1)) + box("tran", W::transform({})))},
    };
    for (const Case& c : orphans) {
        define(W::boneData({1, 0, {}}));
        ASSERT_EQ(bones[1]->parentBone(), bones[0]) << c.name;
        define(c.bone);
        EXPECT_EQ(bones[1]->parentBone(), nullptr) << c.name;
    }

    // A bone under itself or under one of its descendants keeps the parent it had.
    define(W::boneData({1, 0, {}}));
    CaptureLog log;
    QSignalSpy skeletons(device, &Device::skeletonDefinitionReceived);
    define(W::boneData({0, 7, moved(1.0f)}) + W::boneData({2, 2, {}}));
    EXPECT_EQ(bones[0]->parentBone(), nullptr);
    EXPECT_EQ(bones[2]->parentBone(), bones[1]);
    EXPECT_EQ(skeletons.count(), 1);
    EXPECT_EQ(log.count(QtDebugMsg, "cycle"), 2);
    EXPECT_EQ(log.count(QtWarningMsg, ""), 0);
    // The rest of the definition still applies.
    EXPECT_NEAR(bones[0]->defaultMatrix()(0, 3), 1.0f, 1e-6f);
    EXPECT_NEAR(bones[7]->globalDefaultMatrix()(0, 3), 1.0f, 1e-6f);
}

TEST(MocopiPacket, FrameFieldsAndTheSenderTime)
{
    Receiver receiver;
    feed(receiver, skeleton());
    Device* device = receiver.devices().first();
    QSignalSpy frames(device, &Device::frameDataReceived);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        W::FrameFields fields;
        int number;
        float time;
        qint64 ms;
    };
    const Case cases[] = {
        {{7, 1.5f, 0.0625, true}, 7, 1.5f, 63},
        {{-3, 0.0f, -0.0625, false}, -3, 0.0f, -63},
        {{7, 2.0f, 1.7e9, true}, 7, 2.0f, 1'700'000'000'000},
        {{std::nullopt, std::nullopt, std::nullopt, true}, 0, 0.0f, 0},
        {{1, 1.0f, nan, true}, 1, 1.0f, 0},
        {{1, 1.0f, inf, true}, 1, 1.0f, 0},
        {{1, 1.0f, -inf, true}, 1, 1.0f, 0},
        {{1, 1.0f, 1e300, true}, 1, 1.0f, 0},
    };
    for (const Case& c : cases) {
        frames.clear();
        feed(receiver, restFrame(c.fields));
        ASSERT_EQ(frames.count(), 1);
        EXPECT_EQ(frames[0][0].toInt(), c.number);
        EXPECT_EQ(frames[0][1].toFloat(), c.time);
        const QDateTime utc = frames[0][2].toDateTime();
        EXPECT_EQ(utc.toMSecsSinceEpoch(), c.ms) << c.ms;
        EXPECT_EQ(utc.timeSpec(), Qt::UTC);
    }
}

TEST(MocopiPacket, FramesSetMatricesOnceAndKeepWhatAFaultDidBeforeIt)
{
    Receiver receiver;
    feed(receiver, skeleton());
    Device* device = receiver.devices().first();
    Mocopi::Bone* hand = device->bones()[18];
    QSignalSpy changes(hand, &Mocopi::Bone::matrixChanged);
    QSignalSpy frames(device, &Device::frameDataReceived);
    const QByteArray frame = bytes(W::packet(W::frameBody({{18, moved(0.5f)}})));
    feed(receiver, frame);
    feed(receiver, frame);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(frames.count(), 2);
    EXPECT_NEAR(hand->matrix()(0, 3), 0.5f, 1e-6f);

    // Bone 18 is set before the bad transform of bone 17 ends the packet.
    const W::Bytes badTran = box("btdt", box("bnid", W::i16(17)) + box("tran", W::Bytes(20, '\0')));
    feed(receiver, bytes(W::packet(box("fram", box("btrs", W::boneTransform(18, moved(0.25f)) + badTran)))));
    EXPECT_EQ(frames.count(), 2);
    EXPECT_NEAR(hand->matrix()(0, 3), 0.25f, 1e-6f);
    EXPECT_TRUE(device->bones()[17]->matrix().isIdentity());
}

TEST(MocopiPacket, AtMostEightSendersAreKept)
{
    Receiver receiver;
    for (int i = 1; i <= Receiver::MaxDevices; ++i)
        feed(receiver, skeleton(), QHostAddress(QStringLiteral("127.0.0.%1").arg(i)));
    ASSERT_EQ(receiver.devices().size(), 8);
    CaptureLog log;
    feed(receiver, skeleton(), QHostAddress(QStringLiteral("127.0.0.9")));
    feed(receiver, restFrame(), QHostAddress(QStringLiteral("127.0.0.9")));
    EXPECT_EQ(receiver.devices().size(), 8);
    EXPECT_EQ(receiver.findDevice(QHostAddress(QStringLiteral("127.0.0.9"))), nullptr);
    EXPECT_EQ(log.count(QtWarningMsg, "refusing another sender"), 1);
    // The kept ones still count.
    QSignalSpy frames(receiver.devices().first(), &Device::frameDataReceived);
    feed(receiver, restFrame(), QHostAddress(QStringLiteral("127.0.0.1")));
    EXPECT_EQ(frames.count(), 1);
}

TEST(MocopiBone, GlobalMatricesMultiplyParentTimesChild)
{
    Device device(sender, 1);
    const QList<Mocopi::Bone*> bones = device.bones();
    QMatrix4x4 turn;
    turn.rotate(90.0f, 0.0f, 0.0f, 1.0f);
    QMatrix4x4 step;
    step.translate(1.0f, 0.0f, 0.0f);
    bones[1]->setParentBone(bones[0]);
    bones[0]->setMatrix(turn);
    bones[1]->setMatrix(step);
    const QVector3D end = bones[1]->globalMatrix().map(QVector3D());
    EXPECT_NEAR(end.x(), 0.0f, 1e-6f);
    EXPECT_NEAR(end.y(), 1.0f, 1e-6f);
    EXPECT_TRUE(bones[1]->globalDefaultMatrix().isIdentity());

    QSignalSpy parents(bones[1], &Mocopi::Bone::parentBoneChanged);
    bones[1]->setParentBone(bones[0]);
    EXPECT_EQ(parents.count(), 0);
    // A deleted parent reads as none.
    delete bones[0];
    EXPECT_EQ(bones[1]->parentBone(), nullptr);
}

TEST(MocopiPacket, OnlySendersOnThisMachinesNetworksAreHeard)
{
    Receiver receiver;
    CaptureLog log;
    // A documentation address: no machine's own network.
    const QHostAddress far(QStringLiteral("203.0.113.7"));
    feed(receiver, skeleton(), far);
    feed(receiver, skeleton(), QHostAddress(QStringLiteral("::ffff:203.0.113.7")));
    EXPECT_TRUE(receiver.devices().isEmpty());
    EXPECT_EQ(log.count(QtWarningMsg, "outside the local networks"), 1);
    for (const char* near : {"127.0.0.5", "10.1.2.3", "192.168.7.8", "169.254.3.4"})
        feed(receiver, skeleton(), QHostAddress(QLatin1String(near)));
    EXPECT_EQ(receiver.devices().size(), 4);
}

} // namespace

// The packet steps of the receiver: head, sender definition, then a skeleton definition or a
// frame, applied to the sender's device while they are read.
#include <cmath>
#include <stdexcept>

#include <QDateTime>
#include <QDebug>

#include "tracking/mobile/mocopi/Bone.h"
#include "tracking/mobile/mocopi/Box.h"
#include "tracking/mobile/mocopi/Device.h"
#include "tracking/mobile/mocopi/ParseTransform.h"
#include "tracking/mobile/mocopi/Packet.h"

namespace Vexalo::Orvena::Mocopi {

namespace {

struct Failure : std::logic_error
{
    using std::logic_error::logic_error;
};

// Tags are compared byte for byte, case-sensitively.
bool is(const Box& box, const char (&tag)[5])
{
    return box.tag == QByteArrayView(tag, 4);
}

void unexpected(int where, const Box& box)
{
    static const char* const texts[] = {"Unexpected box type 1:", "Unexpected box type 2:", "Unexpected box type 3:",
                                        "Unexpected box type 4:", "Unexpected box type 5:", "Unexpected box type 6:"};
    qDebug() << texts[where - 1] << box.tagText();
}

QMatrix4x4 transformOf(const Box& box)
{
    const std::optional<QMatrix4x4> m = parseTransform(box.content);
    if (!m)
        throw Failure("Invalid transform data");
    return *m;
}

// The bone a transform is for, or null when its id lies beyond the skeleton.
Bone* boneOf(const QList<Bone*>& bones, int id)
{
    if (id < 0)
        throw Failure("Invalid bone ID");
    if (id >= bones.size()) {
        qDebug() << "Bone ID is out of range:" << id;
        return nullptr;
    }
    return bones[id];
}

void readHead(QByteArrayView& packet)
{
    const Box head = readBox(packet);
    if (!is(head, "head"))
        throw Failure("Box type is not Head");
    QByteArrayView format;
    quint8 version = 0;
    for (QByteArrayView rest = head.content; !rest.isEmpty();) {
        const Box box = readBox(rest);
        if (!box.isValid())
            throw Failure("Invalid box!");
        if (is(box, "ftyp"))
            format = box.content;
        else if (is(box, "vrsn"))
            version = readField<quint8>(box.content).value_or(0);
        else
            unexpected(1, box);
    }
    if (format != QByteArrayView("sony motion format"))
        throw Failure("Unsupported format");
    if (version != 1)
        throw Failure("Unsupported version");
}

void readSender(QByteArrayView& packet)
{
    const Box sender = readBox(packet);
    if (!is(sender, "sndf"))
        throw Failure("Box type is not SenderDefinition");
    for (QByteArrayView rest = sender.content; !rest.isEmpty();) {
        const Box box = readBox(rest);
        if (!box.isValid())
            throw Failure("Invalid box!!");
        if (is(box, "ipad"))
            (void)readField<Bytes8>(box.content);
        else if (is(box, "rcvp"))
            (void)readField<quint16>(box.content);
        else
            unexpected(2, box);
    }
}

void readBoneData(const Box& boneData, const QList<Bone*>& bones)
{
    QMatrix4x4 matrix;
    int id = -1;
    int parentId = -1;
    for (QByteArrayView rest = boneData.content; !rest.isEmpty();) {
        const Box box = readBox(rest);
        if (!box.isValid())
            throw Failure("Invalid box!!!!");
        if (is(box, "bnid"))
            id = readField<qint16>(box.content).value_or(-1);
        else if (is(box, "pbid"))
            parentId = readField<qint16>(box.content).value_or(-1);
        else if (is(box, "tran"))
            matrix = transformOf(box);
        else
            unexpected(3, box);
    }
    Bone* bone = boneOf(bones, id);
    if (!bone)
        return;
    bone->setParentBone(parentId >= 0 && parentId < bones.size() ? bones[parentId] : nullptr);
    bone->setDefaultMatrix(matrix);
}

} // namespace

void readSkeleton(const Box& skeleton, Device& device)
{
    const QList<Bone*> bones = device.bones();
    for (QByteArrayView rest = skeleton.content; !rest.isEmpty();) {
        const Box box = readBox(rest);
        if (!box.isValid())
            throw Failure("Invalid box!!!");
        if (!is(box, "bons")) {
            unexpected(4, box);
            continue;
        }
        for (QByteArrayView list = box.content; !list.isEmpty();) {
            const Box boneData = readBox(list);
            if (!is(boneData, "bndt"))
                throw Failure("Box type is not BoneData");
            readBoneData(boneData, bones);
        }
    }
    emit device.skeletonDefinitionReceived();
}

namespace {

void readBoneTransform(const Box& transform, const QList<Bone*>& bones)
{
    QMatrix4x4 matrix;
    int id = -1;
    for (QByteArrayView rest = transform.content; !rest.isEmpty();) {
        const Box box = readBox(rest);
        if (!box.isValid())
            throw Failure("Invalid box!!!!!!");
        if (is(box, "bnid"))
            id = readField<qint16>(box.content).value_or(-1);
        else if (is(box, "tran"))
            matrix = transformOf(box);
        else
            unexpected(5, box);
    }
    if (Bone* bone = boneOf(bones, id))
        bone->setMatrix(matrix);
}

// Milliseconds nearest to the sender time, halves away from zero; a time that has no such
// 64-bit number (not finite, or too large) reads as absent.
qint64 millisecondsOf(double seconds)
{
    const double ms = seconds * 1000.0;
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (!std::isfinite(ms) || ms >= limit || ms < -limit)
        return 0;
    return std::llround(ms);
}

} // namespace

void readFrame(const Box& frame, Device& device)
{
    const QList<Bone*> bones = device.bones();
    qint32 frameNumber = 0;
    float timestamp = 0.0f;
    double senderTime = 0.0;
    for (QByteArrayView rest = frame.content; !rest.isEmpty();) {
        const Box box = readBox(rest);
        if (!box.isValid())
            throw Failure("Invalid box!!!!!");
        if (is(box, "fnum")) {
            frameNumber = readField<qint32>(box.content).value_or(0);
        } else if (is(box, "time")) {
            timestamp = readField<float>(box.content).value_or(0.0f);
        } else if (is(box, "uttm")) {
            senderTime = readField<double>(box.content).value_or(0.0);
        } else if (is(box, "tmcd")) {
        } else if (is(box, "btrs")) {
            for (QByteArrayView list = box.content; !list.isEmpty();) {
                const Box transform = readBox(list);
                if (!is(transform, "btdt"))
                    throw Failure("Box type is not BoneTransformData");
                readBoneTransform(transform, bones);
            }
        } else {
            unexpected(6, box);
        }
    }
    emit device.frameDataReceived(frameNumber, timestamp,
                                  QDateTime::fromMSecsSinceEpoch(millisecondsOf(senderTime), Qt::UTC));
}


Box readPacketBody(QByteArrayView packet)
{
    readHead(packet);
    readSender(packet);
    Box body = readBox(packet);
    if (!is(body, "skdf") && !is(body, "fram"))
        throw Failure("Box type is not SkeletonDefinition or FrameData");
    return body;
}

bool isSkeletonDefinition(const Box& body)
{
    return is(body, "skdf");
}

} // namespace Vexalo::Orvena::Mocopi

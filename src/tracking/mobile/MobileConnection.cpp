#include "tracking/mobile/MobileConnection.h"

#include <stdexcept>

#include "tracking/mobile/OscMessage.h"

namespace Vexalo::Orvena::Viza {

namespace {

const QString prefix = QStringLiteral("/Vexalo/Orvena/VIZA/Tracker/");

bool isType(const QVariant& v, QMetaType::Type type)
{
    return v.typeId() == type;
}

// Arguments first..last (inclusive) all of one type.
bool allOfType(const QVariantList& args, qsizetype first, qsizetype last, QMetaType::Type type)
{
    for (qsizetype i = first; i <= last; ++i)
        if (!isType(args.at(i), type))
            return false;
    return true;
}

[[noreturn]] void refuse(const char* text)
{
    throw std::logic_error(text);
}

// A matrix sent column by column, written into the storage in that order.
QMatrix4x4 matrixFrom(const QVariantList& args, qsizetype first)
{
    QMatrix4x4 m;
    float* data = m.data();
    for (int k = 0; k < 16; ++k)
        data[k] = args.at(first + k).value<float>();
    return m;
}

QStringList textsFrom(const QVariantList& args, const char* failure)
{
    QStringList texts;
    texts.reserve(args.size() - 2);
    for (qsizetype i = 2; i < args.size(); ++i) {
        if (!isType(args.at(i), QMetaType::QString))
            refuse(failure);
        texts.append(args.at(i).toString());
    }
    return texts;
}

} // namespace

struct MobileConnection::Impl
{
    int majorVersion = 0;
    int minorVersion = 0;
    QString name;
    QString uuid;
};

MobileConnection::MobileConnection(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Impl>())
{
}

MobileConnection::~MobileConnection() = default;

int MobileConnection::majorVersion() const
{
    return d->majorVersion;
}

int MobileConnection::minorVersion() const
{
    return d->minorVersion;
}

QString MobileConnection::name() const
{
    return d->name;
}

QString MobileConnection::uuid() const
{
    return d->uuid;
}

void MobileConnection::handleMessage(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    const Mobile::OscMessage message = Mobile::OscMessage::fromBytes(bytes);
    const QVariantList& args = message.arguments;
    const qsizetype count = args.size();
    if (count < 2 || !isType(args.at(0), QMetaType::Int))
        refuse("invalid arguments");
    d->majorVersion = args.at(0).toInt();
    if (!isType(args.at(1), QMetaType::Int))
        refuse("invalid arguments");
    d->minorVersion = args.at(1).toInt();

    const QString& address = message.address;
    const QStringView tail = address.startsWith(prefix) ? QStringView(address).sliced(prefix.size()) : QStringView();

    if (tail == u"ARKit/Camera") {
        if (count != 34 || !allOfType(args, 2, 33, QMetaType::Float))
            refuse("invalid arguments: Camera");
        const QMatrix4x4 projection = matrixFrom(args, 2);
        const QMatrix4x4 view = matrixFrom(args, 18);
        emit projectionMatrixReceived(projection);
        emit viewMatrixReceived(view);
    } else if (tail == u"ARKit/FaceTracking/Pose") {
        if (count != 19 || !isType(args.at(2), QMetaType::QString))
            refuse("invalid arguments: Pose");
        d->uuid = args.at(2).toString();
        if (!allOfType(args, 3, 18, QMetaType::Float))
            refuse("invalid arguments: Pose");
        emit poseMatrixReceived(matrixFrom(args, 3));
    } else if (tail == u"ARKit/FaceTracking/BlendShapeLocations") {
        if (count != 3 + Mobile::Index::blendShapes || !isType(args.at(2), QMetaType::QString))
            refuse("invalid arguments: BlendShape");
        d->uuid = args.at(2).toString();
        if (!allOfType(args, 3, count - 1, QMetaType::Float))
            refuse("invalid arguments: BlendShape");
        BlendShapeWeights weights{};
        for (int k = 0; k < Mobile::Index::blendShapes; ++k)
            weights[k] = args.at(3 + k).value<float>();
        emit blendShapesReceived(weights);
    } else if (tail == u"ARKit/FaceTracking/CalculatedParameters") {
        if (count != 3 + Mobile::Index::parameters || !isType(args.at(2), QMetaType::QString))
            refuse("invalid arguments: Parameters");
        d->uuid = args.at(2).toString();
        if (!allOfType(args, 3, count - 1, QMetaType::Float))
            refuse("invalid arguments: Parameters");
        CalculatedParameters values{};
        for (int k = 0; k < Mobile::Index::parameters; ++k)
            values[k] = args.at(3 + k).value<float>();
        emit parametersReceived(values);
    } else if (tail == u"ARKit/FaceTracking/FaceFound") {
        if (count != 3 || !isType(args.at(2), QMetaType::Int))
            refuse("invalid arguments: FaceFound");
        emit faceFoundReceived(args.at(2).toInt() != 0);
    } else if (tail == u"Actions/Pushed") {
        emit pushed(textsFrom(args, "invalid arguments: Pushed"));
    } else if (tail == u"Actions/Released") {
        emit released(textsFrom(args, "invalid arguments: Released"));
    } else if (tail == u"Actions/Clicked") {
        emit clicked(textsFrom(args, "invalid arguments: Clicked"));
    } else if (tail == u"Actions/Checked") {
        // The decoder yields no boolean, so only a message without pairs passes; nothing in the
        // program listens to it.
        if (count % 2 != 0)
            refuse("invalid arguments: Checked");
        QHash<QString, bool> states;
        for (qsizetype i = 2; i < count; i += 2) {
            if (!isType(args.at(i), QMetaType::QString) || !isType(args.at(i + 1), QMetaType::Bool))
                refuse("invalid arguments: Checked");
            states.insert(args.at(i).toString(), args.at(i + 1).toBool());
        }
        emit checked(states);
    } else if (tail == u"Actions/ValueChanged") {
        if (count % 2 != 0)
            refuse("invalid arguments: ValueChanged");
        QHash<QString, float> values;
        for (qsizetype i = 2; i < count; i += 2) {
            if (!isType(args.at(i), QMetaType::QString) || !isType(args.at(i + 1), QMetaType::Float))
                refuse("invalid arguments: ValueChanged");
            values.insert(args.at(i).toString(), args.at(i + 1).value<float>());
        }
        emit valueChanged(values);
    } else if (tail == u"UserName") {
        if (count < 3 || !isType(args.at(2), QMetaType::QString))
            refuse("invalid arguments: UserName");
        QString name = args.at(2).toString();
        if (name.size() > maxNameLength)
            name.truncate(name.at(maxNameLength - 1).isHighSurrogate() ? maxNameLength - 1 : maxNameLength);
        if (name != d->name) {
            d->name = name;
            emit nameChanged(name);
        }
        emit userNameReceived(name);
    } else {
        throw std::logic_error(QStringLiteral("unknown address pattern: %1").arg(address).toStdString());
    }
}

} // namespace Vexalo::Orvena::Viza

#include "plugin/api/Message.h"

#include <QJsonValue>
#include <QMetaEnum>

namespace Vexalo::Orvena::PluginApi {

namespace {

// keyToValue also takes a scope-qualified key and stops at an embedded NUL; the name must
// come back from valueToKey unchanged, so only the bare key itself matches.
template <class Holder>
int valueOf(const QString& name)
{
    const QMetaEnum meta = QMetaEnum::fromType<typename Holder::Enum>();
    const QByteArray key = name.toUtf8();
    bool ok = false;
    const int value = meta.keyToValue(key.constData(), &ok);
    if (!ok || value < 0 || key != meta.valueToKey(value))
        return 0;
    return value;
}

template <class Holder>
QString nameOf(int value)
{
    return QString::fromLatin1(QMetaEnum::fromType<typename Holder::Enum>().valueToKey(value));
}

} // namespace

Type::Enum typeFromName(const QString& name)
{
    return static_cast<Type::Enum>(valueOf<Type>(name));
}

Method::Enum methodFromName(const QString& name)
{
    return static_cast<Method::Enum>(valueOf<Method>(name));
}

QString typeName(Type::Enum type)
{
    return nameOf<Type>(type);
}

QString methodName(Method::Enum method)
{
    return nameOf<Method>(method);
}

Message Message::fromJsonObject(const QJsonObject& object)
{
    Message message;
    message.version = object.value(QLatin1String("xWPlugin")).toString();
    // In UTC: the instant is all a message carries, and a local time would consult the zone files
    // for every message.
    message.timestamp = QDateTime::fromMSecsSinceEpoch(object.value(QLatin1String("Timestamp")).toInteger(0), Qt::UTC);
    message.id = object.value(QLatin1String("Id")).toString();
    message.type = typeFromName(object.value(QLatin1String("Type")).toString());
    message.method = methodFromName(object.value(QLatin1String("Method")).toString());
    message.data = object.value(QLatin1String("Data")).toObject();
    return message;
}

QJsonObject Message::toJsonObject() const
{
    QJsonObject object;
    object.insert(QLatin1String("xWPlugin"), version);
    object.insert(QLatin1String("Timestamp"), timestamp.toMSecsSinceEpoch());
    object.insert(QLatin1String("Id"), id);
    object.insert(QLatin1String("Type"), typeName(type));
    object.insert(QLatin1String("Method"), methodName(method));
    object.insert(QLatin1String("Data"), data);
    return object;
}

} // namespace Vexalo::Orvena::PluginApi

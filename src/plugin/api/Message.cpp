#include "plugin/api/Message.h"

#include <QHash>
#include <QJsonValue>
#include <QMetaEnum>

namespace Vexalo::Orvena::PluginApi {

namespace {

// The names of an enumeration, read from its meta-object once: every message names its type
// and method, in both directions. Only the bare key names its value (keyToValue would also take
// a scope-qualified key and stop at an embedded NUL), and a value with several keys answers to
// the one valueToKey gives.
template <class Holder>
struct Names
{
    QHash<QString, int> values;
    QHash<int, QString> names;

    Names()
    {
        const QMetaEnum meta = QMetaEnum::fromType<typename Holder::Enum>();
        for (int i = 0; i < meta.keyCount(); ++i) {
            const int value = meta.value(i);
            const QByteArray key(meta.key(i));
            if (value < 0 || key != meta.valueToKey(value))
                continue;
            values.insert(QString::fromLatin1(key), value);
            names.insert(value, QString::fromLatin1(key));
        }
    }
    static const Names& of()
    {
        static const Names names;
        return names;
    }
};

template <class Holder>
int valueOf(const QString& name)
{
    return Names<Holder>::of().values.value(name, 0);
}

template <class Holder>
QString nameOf(int value)
{
    return Names<Holder>::of().names.value(value);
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

#include "online/account/SecretServiceLocks.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QList>
#include <QMap>

namespace Vexalo::Orvena::Viza::Keychain {

namespace {

const QString serviceName = QStringLiteral("org.freedesktop.secrets");
const QString servicePath = QStringLiteral("/org/freedesktop/secrets");
const QString serviceInterface = QStringLiteral("org.freedesktop.Secret.Service");
const QString collectionInterface = QStringLiteral("org.freedesktop.Secret.Collection");

using Attributes = QMap<QString, QString>;

struct Answer
{
    QDBusMessage reply;
    // No verdict: an answer that says nothing of locks (no such method, no service) leaves the
    // access to the keychain library, as before.
    bool unknown = false;
    std::optional<StoreResult> refusal;
};

Answer ask(const QDBusMessage& call, std::chrono::milliseconds timeout)
{
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, int(timeout.count()));
    if (reply.type() == QDBusMessage::ReplyMessage)
        return {reply, false, std::nullopt};
    const QDBusError::ErrorType error = QDBusError(reply).type();
    if (error == QDBusError::NoReply || error == QDBusError::Timeout || error == QDBusError::TimedOut)
        return {reply, false,
                StoreResult{StoreError::Unavailable,
                            QStringLiteral("The secret service did not answer within %1 ms").arg(timeout.count()),
                            {}}};
    return {reply, true, std::nullopt};
}

StoreResult locked(const QString& why)
{
    return {StoreError::Unavailable,
            QStringLiteral("the keyring is locked (%1); it is not asked to unlock, which would open a prompt").arg(why),
            {}};
}

std::optional<StoreResult> entryLocked(const QString& service, const QString& key, std::chrono::milliseconds timeout)
{
    QDBusMessage search =
        QDBusMessage::createMethodCall(serviceName, servicePath, serviceInterface, QStringLiteral("SearchItems"));
    search << QVariant::fromValue(Attributes{{QStringLiteral("user"), key}, {QStringLiteral("server"), service}});
    const Answer answer = ask(search, timeout);
    if (answer.refusal || answer.unknown)
        return answer.refusal;
    const QList<QVariant> values = answer.reply.arguments();
    if (values.size() < 2)
        return std::nullopt;
    const auto lockedItems = qdbus_cast<QList<QDBusObjectPath>>(values.at(1));
    if (lockedItems.isEmpty())
        return std::nullopt;
    return locked(QStringLiteral("a locked collection holds the entry"));
}

std::optional<StoreResult> defaultCollectionLocked(std::chrono::milliseconds timeout)
{
    QDBusMessage alias =
        QDBusMessage::createMethodCall(serviceName, servicePath, serviceInterface, QStringLiteral("ReadAlias"));
    alias << QStringLiteral("default");
    const Answer named = ask(alias, timeout);
    if (named.refusal || named.unknown)
        return named.refusal;
    const QList<QVariant> values = named.reply.arguments();
    const QString collection = values.isEmpty() ? QString() : qdbus_cast<QDBusObjectPath>(values.first()).path();
    if (collection.isEmpty() || collection == QLatin1String("/"))
        return locked(QStringLiteral("there is no default collection to store into"));

    QDBusMessage property = QDBusMessage::createMethodCall(
        serviceName, collection, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    property << collectionInterface << QStringLiteral("Locked");
    const Answer state = ask(property, timeout);
    if (state.refusal || state.unknown)
        return state.refusal;
    const QList<QVariant> answer = state.reply.arguments();
    if (!answer.isEmpty() && qdbus_cast<QDBusVariant>(answer.first()).variant().toBool())
        return locked(QStringLiteral("its default collection is locked"));
    return std::nullopt;
}

} // namespace

std::optional<StoreResult> refusalBeforePrompt(const QString& service, const QString& key, bool stores,
                                               std::chrono::milliseconds timeout)
{
    static const QMetaType attributes = qDBusRegisterMetaType<Attributes>();
    Q_UNUSED(attributes);
    // The keychain library stores into the default collection alone, and reads and removes
    // wherever the entry lies.
    return stores ? defaultCollectionLocked(timeout) : entryLocked(service, key, timeout);
}

} // namespace Vexalo::Orvena::Viza::Keychain

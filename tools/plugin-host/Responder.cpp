#include "Responder.h"

#include <cstdio>
#include <unistd.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeySequence>

#include "SignalTap.h"
#include "plugin/api/Adapter.h"
#include "plugin/api/Connection.h"
#include "plugin/api/Records.h"
#include "plugin/api/WebSocketServer.h"

using namespace Vexalo::Orvena::PluginApi;

namespace {

void printLine(const QJsonObject& object)
{
    const QByteArray line = QJsonDocument(object).toJson(QJsonDocument::Compact);
    std::fwrite(line.constData(), 1, std::size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QString methodOfSignal(const QByteArray& name)
{
    QString method = QString::fromLatin1(name.left(name.size() - int(qstrlen("Requested"))));
    method[0] = method[0].toUpper();
    return method;
}

QJsonObject pluginInfoToJson(const PluginInfo& info)
{
    return {{QStringLiteral("token"), info.token},
            {QStringLiteral("name"), info.name},
            {QStringLiteral("developer"), info.developer},
            {QStringLiteral("version"), info.version},
            {QStringLiteral("apiVersion"), info.apiVersion},
            {QStringLiteral("iconNull"), info.icon.isNull()},
            {QStringLiteral("iconWidth"), info.icon.width()},
            {QStringLiteral("iconHeight"), info.icon.height()},
            {QStringLiteral("isTrackingDevice"), info.isTrackingDevice},
            {QStringLiteral("origin"), info.origin}};
}

} // namespace

QJsonValue argumentToJson(const QVariant& value)
{
    const QMetaType type = value.metaType();
    if (type == QMetaType::fromType<int>())
        return value.toInt();
    if (type == QMetaType::fromType<bool>())
        return value.toBool();
    if (type == QMetaType::fromType<QString>())
        return value.toString();
    if (type == QMetaType::fromType<qulonglong>())
        return QString::number(value.toULongLong());
    if (type == QMetaType::fromType<qlonglong>())
        return double(value.toLongLong());
    if (type == QMetaType::fromType<QStringList>())
        return QJsonArray::fromStringList(value.toStringList());
    if (type == QMetaType::fromType<PluginInfo>())
        return pluginInfoToJson(value.value<PluginInfo>());
    return QJsonValue(QString::fromLatin1(type.name()));
}

Responder::Responder(Adapter* adapter, WebSocketServer* server)
    : adapter(adapter),
      server(server)
{
    new SignalTap(
        adapter, "Requested",
        [this](const QMetaMethod& signal, const QVariantList& arguments) { heard(signal, arguments); }, this);
    // What went out, so the suite sees when an answer was dropped: its envelope without Data.
    connect(adapter, &Adapter::messageSent, this, [](const QString& token, const QString& text) {
        QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
        message.remove(QStringLiteral("Data"));
        message.insert(QStringLiteral("token"), token);
        printLine({{QStringLiteral("sent"), message}});
    });
    input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(input, &QSocketNotifier::activated, this, &Responder::readCommands);
}

void Responder::heard(const QMetaMethod& signal, const QVariantList& arguments)
{
    QJsonArray values;
    for (const QVariant& argument : arguments)
        values.append(argumentToJson(argument));
    printLine({{QStringLiteral("signal"), QString::fromLatin1(signal.name())}, {QStringLiteral("args"), values}});
    const QString method = methodOfSignal(signal.name());
    if (holding.contains(method)) {
        held.append({method, arguments});
        return;
    }
    answer(method, arguments);
}

void Responder::answer(const QString& method, const QVariantList& arguments)
{
    Adapter* target = adapter;
    if (!target)
        return;
    const int id = arguments.value(0).toInt();
    const auto error = errors.constFind(method);
    if (error != errors.constEnd()) {
        const QJsonObject how = *error;
        errors.erase(error);
        const QByteArray slot = how.value(QStringLiteral("slot")).toString().toLatin1();
        const QString value = how.value(QStringLiteral("value")).toString();
        if (!QMetaObject::invokeMethod(target, slot.constData(), Q_ARG(int, id)) &&
            !QMetaObject::invokeMethod(target, slot.constData(), Q_ARG(int, id),
                                       Q_ARG(qulonglong, value.toULongLong())))
            QMetaObject::invokeMethod(target, slot.constData(), Q_ARG(int, id), Q_ARG(QString, value));
        return;
    }
    if (method == QStringLiteral("RegisterPlugin")) {
        QString token = QStringLiteral("HostToken%1").arg(++issued);
        token += QString(64 - token.size(), QLatin1Char('x'));
        target->respondRegisterPlugin(id, token);
    } else if (method == QStringLiteral("EstablishConnection")) {
        target->respondEstablishConnection(id, arguments.value(1).value<PluginInfo>().token, false);
    } else if (method == QStringLiteral("GetConnectionStatus")) {
        target->respondGetConnectionStatus(id, !arguments.value(1).toString().isEmpty(), false);
    } else if (method == QStringLiteral("GetScenes")) {
        target->respondGetScenes(id, {});
    } else {
        const QByteArray slot = "respond" + method.toLatin1();
        QMetaObject::invokeMethod(target, slot.constData(), Q_ARG(int, id));
    }
}

void Responder::command(const QJsonObject& command)
{
    const QString name = command.value(QStringLiteral("command")).toString();
    if (name == QStringLiteral("error")) {
        errors.insert(command.value(QStringLiteral("method")).toString(), command);
    } else if (name == QStringLiteral("hold")) {
        holding << command.value(QStringLiteral("method")).toString();
    } else if (name == QStringLiteral("release")) {
        holding.clear();
        const auto waiting = std::exchange(held, {});
        for (const auto& [method, arguments] : waiting)
            answer(method, arguments);
    } else if (name == QStringLiteral("close")) {
        if (WebSocketServer* target = server)
            target->close();
    }
    printLine({{QStringLiteral("ack"), name}});
}

void Responder::readCommands()
{
    char buffer[65536];
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0) {
        // The suite closed our input: the run is over.
        input->setEnabled(false);
        QCoreApplication::quit();
        return;
    }
    pendingInput.append(buffer, got);
    qsizetype end;
    while ((end = pendingInput.indexOf('\n')) >= 0) {
        const QByteArray line = pendingInput.left(end);
        pendingInput.remove(0, end + 1);
        if (!line.trimmed().isEmpty())
            command(QJsonDocument::fromJson(line).object());
    }
}

#include "Responder.h"

#include <cstdio>
#include <unistd.h>

#include <QColor>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeySequence>
#include <functional>

#include "FixedRecords.h"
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

// Invalid colours are null; valid ones give their 8-bit channels and their fractions.
QJsonValue colorToJson(const QColor& color)
{
    if (!color.isValid())
        return QJsonValue::Null;
    return QJsonObject{{QStringLiteral("red"), color.red()},     {QStringLiteral("green"), color.green()},
                       {QStringLiteral("blue"), color.blue()},   {QStringLiteral("alpha"), color.alpha()},
                       {QStringLiteral("redF"), color.redF()},   {QStringLiteral("greenF"), color.greenF()},
                       {QStringLiteral("blueF"), color.blueF()}, {QStringLiteral("alphaF"), color.alphaF()}};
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
    if (type == QMetaType::fromType<QHash<QString, float>>()) {
        QJsonObject object;
        const auto map = value.value<QHash<QString, float>>();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            object.insert(it.key(), double(it.value()));
        return object;
    }
    if (type == QMetaType::fromType<QHash<QString, QJsonValue>>()) {
        QJsonObject object;
        const auto map = value.value<QHash<QString, QJsonValue>>();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            object.insert(it.key(), it.value().isNull() ? QJsonValue(QStringLiteral("<null>")) : it.value());
        return object;
    }
    if (type == QMetaType::fromType<QList<VizaParameterInfo>>()) {
        QJsonArray array;
        for (const VizaParameterInfo& p : value.value<QList<VizaParameterInfo>>())
            array.append(QJsonObject{{QStringLiteral("id"), p.id},
                                     {QStringLiteral("createdBy"), p.createdBy},
                                     {QStringLiteral("group"), p.group},
                                     {QStringLiteral("max"), double(p.max)},
                                     {QStringLiteral("min"), double(p.min)},
                                     {QStringLiteral("base"), double(p.base)},
                                     {QStringLiteral("repeat"), p.repeat}});
        return array;
    }
    if (type == QMetaType::fromType<DrawableColor>()) {
        const DrawableColor color = value.value<DrawableColor>();
        return QJsonObject{{QStringLiteral("multiply"), colorToJson(color.multiplyColor)},
                           {QStringLiteral("screen"), colorToJson(color.screenColor)}};
    }
    if (type == QMetaType::fromType<Transition>()) {
        const Transition t = value.value<Transition>();
        QJsonObject object{{QStringLiteral("absolute"), t.absolute},
                           {QStringLiteral("delay"), double(t.delay)},
                           {QStringLiteral("easing"), t.easing}};
        const auto optional = [&](const char* key, const std::optional<float>& v) {
            if (v)
                object.insert(QLatin1String(key), double(*v));
        };
        optional("positionX", t.positionX);
        optional("positionY", t.positionY);
        optional("scale", t.scale);
        optional("rotation", t.rotation);
        return object;
    }
    if (type == QMetaType::fromType<QKeySequence>())
        return value.value<QKeySequence>().toString(QKeySequence::PortableText);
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
        // The error slots take the request id, then an id, a path or nothing.
        const QMetaObject* meta = target->metaObject();
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod candidate = meta->method(i);
            if (candidate.name() != slot)
                continue;
            if (candidate.parameterCount() == 1)
                candidate.invoke(target, Q_ARG(int, id));
            else if (candidate.parameterMetaType(1) == QMetaType::fromType<qulonglong>())
                candidate.invoke(target, Q_ARG(int, id), Q_ARG(qulonglong, value.toULongLong()));
            else
                candidate.invoke(target, Q_ARG(int, id), Q_ARG(QString, value));
            break;
        }
        return;
    }
    using Answer = std::function<void(Responder*, Adapter*, int, const QVariantList&)>;
    static const QHash<QString, Answer> table = {
        {QStringLiteral("RegisterPlugin"),
         [](Responder* self, Adapter* a, int id, const QVariantList&) {
             QString token = QStringLiteral("HostToken%1").arg(++self->issued);
             token += QString(64 - token.size(), QLatin1Char('x'));
             a->respondRegisterPlugin(id, token);
         }},
        {QStringLiteral("EstablishConnection"),
         [](Responder*, Adapter* a, int id, const QVariantList& args) {
             a->respondEstablishConnection(id, args.value(1).value<PluginInfo>().token, true);
         }},
        {QStringLiteral("GetConnectionStatus"),
         [](Responder*, Adapter* a, int id, const QVariantList& args) {
             a->respondGetConnectionStatus(id, !args.value(1).toString().isEmpty(), false);
         }},
        {QStringLiteral("GetVizaParameters"),
         [](Responder*, Adapter* a, int id, const QVariantList&) {
             a->respondGetVizaParameters(id, fixed::vizaParameters());
         }},
        {QStringLiteral("GetVizaParameterValues"),
         [](Responder*, Adapter* a, int id, const QVariantList&) {
             a->respondGetVizaParameterValues(id, fixed::vizaValues());
         }},
        {QStringLiteral("GetMorvexParameters"),
         [](Responder*, Adapter* a, int id, const QVariantList&) {
             a->respondGetMorvexParameters(id, fixed::morvexParameters());
         }},
        {QStringLiteral("GetMorvexParameterValues"),
         [](Responder*, Adapter* a, int id, const QVariantList&) {
             a->respondGetMorvexParameterValues(id, fixed::morvexValues());
         }},
        {QStringLiteral("GetScenes"),
         [](Responder*, Adapter* a, int id, const QVariantList&) { a->respondGetScenes(id, fixed::scenes()); }},
        {QStringLiteral("GetCurrentSceneId"),
         [](Responder*, Adapter* a, int id, const QVariantList&) { a->respondGetCurrentSceneId(id, 0); }},
        {QStringLiteral("GetRegisteredModels"),
         [](Responder*, Adapter* a, int id, const QVariantList&) {
             a->respondGetRegisteredModels(id, fixed::registeredModels());
         }},
        {QStringLiteral("GetRegisteredModelIcons"),
         [](Responder*, Adapter* a, int id, const QVariantList&) {
             a->respondGetRegisteredModelIcons(id, fixed::registeredModelIcons());
         }},
        {QStringLiteral("RegisterModel"),
         [](Responder*, Adapter* a, int id, const QVariantList& args) {
             a->respondRegisterModel(id, QStringLiteral("/library") + args.value(2).toString());
         }},
        {QStringLiteral("AddModel"),
         [](Responder*, Adapter* a, int id, const QVariantList&) { a->respondAddModel(id, 10002); }},
        {QStringLiteral("ChangeModel"),
         [](Responder*, Adapter* a, int id, const QVariantList&) { a->respondChangeModel(id, 10003); }},
        {QStringLiteral("GetModels"),
         [](Responder*, Adapter* a, int id, const QVariantList&) { a->respondGetModels(id, fixed::models()); }},
        {QStringLiteral("GetCurrentModelId"),
         [](Responder*, Adapter* a, int id, const QVariantList&) { a->respondGetCurrentModelId(id, 0, 10000); }},
        {QStringLiteral("GetPartsTree"),
         [](Responder*, Adapter* a, int id, const QVariantList&) { a->respondGetPartsTree(id, fixed::partsTree()); }},
        {QStringLiteral("GetParts"),
         [](Responder*, Adapter* a, int id, const QVariantList&) { a->respondGetParts(id, fixed::parts()); }},
        {QStringLiteral("GetDrawables"),
         [](Responder*, Adapter* a, int id, const QVariantList&) { a->respondGetDrawables(id, fixed::drawables()); }},
        {QStringLiteral("GetMotions"),
         [](Responder*, Adapter* a, int id, const QVariantList&) { a->respondGetMotions(id, fixed::motions()); }},
        {QStringLiteral("GetExpressions"),
         [](Responder*, Adapter* a, int id, const QVariantList&) {
             a->respondGetExpressions(id, fixed::expressions());
         }},
        {QStringLiteral("GetRegisteredItems"),
         [](Responder*, Adapter* a, int id, const QVariantList&) {
             a->respondGetRegisteredItems(id, fixed::registeredItems());
         }},
        {QStringLiteral("AddItem"),
         [](Responder*, Adapter* a, int id, const QVariantList&) { a->respondAddItem(id, QStringLiteral("20001")); }},
        {QStringLiteral("GetItems"),
         [](Responder*, Adapter* a, int id, const QVariantList&) { a->respondGetItems(id, fixed::items()); }},
        {QStringLiteral("GetEffects"),
         [](Responder*, Adapter* a, int id, const QVariantList&) { a->respondGetEffects(id, fixed::effects()); }},
        {QStringLiteral("GetEffectParameters"),
         [](Responder*, Adapter* a, int id, const QVariantList&) {
             a->respondGetEffectParameters(id, fixed::effectParameters());
         }},
        {QStringLiteral("GetEffectGroups"),
         [](Responder*, Adapter* a, int id, const QVariantList&) {
             a->respondGetEffectGroups(id, fixed::effectGroups());
         }},
    };
    const auto row = table.constFind(method);
    if (row != table.constEnd()) {
        (*row)(this, target, id, arguments);
        return;
    }
    // Every other method answers with empty Data: its slot takes the request id alone.
    const QByteArray slot = "respond" + method.toLatin1();
    if (!QMetaObject::invokeMethod(target, slot.constData(), Q_ARG(int, id)))
        target->sendNotImplementedError(id);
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
    } else if (name == QStringLiteral("notify")) {
        notify(command.value(QStringLiteral("slot")).toString(), command.value(QStringLiteral("token")));
    } else if (name == QStringLiteral("close")) {
        if (WebSocketServer* target = server)
            target->close();
    }
    printLine({{QStringLiteral("ack"), name}});
}

void Responder::notify(const QString& slot, const QJsonValue& token)
{
    Adapter* target = adapter;
    WebSocketServer* transport = server;
    if (!target || !transport)
        return;
    Connection* connection = token.isString() ? transport->findConnection(token.toString()) : nullptr;
    if (slot == QStringLiteral("notifyLaunchButtonClicked"))
        target->notifyLaunchButtonClicked(connection);
    else if (slot == QStringLiteral("notifyEnabledChanged"))
        target->notifyEnabledChanged(connection, true);
    else if (slot == QStringLiteral("notifyCurrentSceneChanged"))
        target->notifyCurrentSceneChanged(connection, 1);
    else if (slot == QStringLiteral("notifyCurrentModelChanged"))
        target->notifyCurrentModelChanged(connection, 10001);
    else if (slot == QStringLiteral("notifyFrameUpdated"))
        target->notifyFrameUpdated(connection, fixed::frame());
    else if (slot == QStringLiteral("notifyScenesChanged"))
        target->notifyScenesChanged(connection, fixed::scenes());
    else if (slot == QStringLiteral("notifyModelsChanged"))
        target->notifyModelsChanged(connection, fixed::models());
    else if (slot == QStringLiteral("notifyItemsChanged"))
        target->notifyItemsChanged(connection, fixed::items());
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

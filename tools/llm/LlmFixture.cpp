#include "LlmFixture.h"

#include <memory>

#include <QHostAddress>
#include <QJsonDocument>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

namespace {

QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// An answer's object as the switches send it: whole, or its first half.
QByteArray sent(const QJsonObject& object, bool broken)
{
    const QByteArray whole = compact(object);
    return broken ? whole.left(whole.size() / 2) : whole;
}

QJsonObject chunk(const QJsonObject& delta)
{
    return {{QStringLiteral("id"), QStringLiteral("chatcmpl-fixture")},
            {QStringLiteral("object"), QStringLiteral("chat.completion.chunk")},
            {QStringLiteral("choices"),
             QJsonArray{QJsonObject{{QStringLiteral("index"), 0}, {QStringLiteral("delta"), delta}}}}};
}

} // namespace

bool LlmFixtureSwitches::set(const QString& name, const QString& value)
{
    bool ok = true;
    auto number = [&] { return value.toInt(&ok); };
    auto flag = [&] { return value.isEmpty() || value == QLatin1String("1") || value == QLatin1String("true"); };
    if (name == QLatin1String("stream"))
        stream = flag();
    else if (name == QLatin1String("answer"))
        answer = value;
    else if (name == QLatin1String("answer-repeat"))
        answerRepeat = std::max(1, number());
    else if (name == QLatin1String("script")) {
        const QJsonDocument document = QJsonDocument::fromJson(value.toUtf8());
        ok = document.isObject();
        script = document.object();
    } else if (name == QLatin1String("chunk-bytes"))
        chunkBytes = number();
    else if (name == QLatin1String("chunk-delay-ms"))
        chunkDelayMs = number();
    else if (name == QLatin1String("piece-chars"))
        pieceChars = std::max(1, number());
    else if (name == QLatin1String("crlf"))
        crlf = flag();
    else if (name == QLatin1String("no-space"))
        noSpace = flag();
    else if (name == QLatin1String("done"))
        done = flag();
    else if (name == QLatin1String("role-only"))
        roleOnly = flag();
    else if (name == QLatin1String("broken"))
        broken = flag();
    else if (name == QLatin1String("usage"))
        usage = flag();
    else if (name == QLatin1String("error-object"))
        errorObject = value;
    else if (name == QLatin1String("delay-ms"))
        delayMs = number();
    else if (name == QLatin1String("stall-after-deltas"))
        stallAfterDeltas = number();
    else if (name == QLatin1String("status"))
        status = number();
    else if (name == QLatin1String("reject"))
        reject = value;
    else if (name == QLatin1String("reject-style"))
        rejectStyle = value;
    else if (name == QLatin1String("status-after-deltas"))
        statusAfterDeltas = number();
    else if (name == QLatin1String("redirect"))
        redirect = value;
    else if (name == QLatin1String("models"))
        models = value.isEmpty() ? QStringList() : value.split(QLatin1Char(','));
    else if (name == QLatin1String("models-body"))
        modelsBody = value;
    else if (name == QLatin1String("models-need-x-api-key"))
        modelsNeedXApiKey = flag();
    else if (name == QLatin1String("models-status"))
        modelsStatus = number();
    else
        return false;
    return ok;
}

LlmFixture::LlmFixture(LlmFixtureSwitches switches, QObject* parent)
    : QObject(parent),
      defaults(switches),
      config(std::move(switches))
{
    serveHttpRequests(&server, this, [this](QTcpSocket* socket, const Request& request) { handle(socket, request); });
}

bool LlmFixture::listen(quint16 port)
{
    return server.listen(QHostAddress::LocalHost, port);
}

void LlmFixture::handle(QTcpSocket* socket, const Request& request)
{
    const QString path = request.url.path();
    if (path == QLatin1String("/_fixture/log")) {
        respond(socket, 200, compact({{QStringLiteral("requests"), log}}));
        return;
    }
    if (path == QLatin1String("/_fixture/reset")) {
        config = defaults;
        log = QJsonArray();
        respond(socket, 200, "{}");
        return;
    }
    if (path == QLatin1String("/_fixture/set")) {
        for (const auto& [name, value] : QUrlQuery(request.url).queryItems(QUrl::FullyDecoded)) {
            if (!config.set(name, value)) {
                respond(socket, 400, "{\"error\":\"unknown switch\"}");
                return;
            }
        }
        respond(socket, 200, "{}");
        return;
    }
    QJsonObject headers;
    for (auto it = request.headers.cbegin(); it != request.headers.cend(); ++it)
        headers.insert(QString::fromLatin1(it.key()), QString::fromUtf8(it.value()));
    log.append(QJsonObject{{QStringLiteral("method"), QString::fromLatin1(request.method)},
                           {QStringLiteral("path"), path},
                           {QStringLiteral("headers"), headers},
                           {QStringLiteral("body"), QString::fromUtf8(request.body)}});
    if (!config.redirect.isEmpty()) {
        respond(socket, 307, "{}", "application/json", "Location: " + config.redirect.toUtf8() + "\r\n");
        return;
    }
    if (path.endsWith(QLatin1String("/chat/completions")) && request.method == "POST")
        chat(socket, request);
    else if (path.endsWith(QLatin1String("/models")) && request.method == "GET")
        models(socket, request);
    else
        respond(socket, 404, "{\"error\":{\"message\":\"not found\"}}");
}

void LlmFixture::chat(QTcpSocket* socket, const Request& request)
{
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    if (!config.reject.isEmpty()) {
        const QString& key = config.reject;
        if (body.contains(key)) {
            QJsonObject error{{QStringLiteral("type"), QStringLiteral("invalid_request_error")}};
            if (config.reject == QLatin1String("max_tokens")) {
                error.insert(QStringLiteral("message"),
                             QStringLiteral("Unsupported parameter: 'max_tokens' is not supported with this model. "
                                            "Use 'max_completion_tokens' instead."));
            } else {
                error.insert(QStringLiteral("message"),
                             QStringLiteral("Unsupported parameter: '%1' is not supported.").arg(config.reject));
            }
            if (config.rejectStyle == QLatin1String("param"))
                error.insert(QStringLiteral("param"), config.reject);
            respond(socket, 400, compact({{QStringLiteral("error"), error}}));
            return;
        }
    }
    if (config.status > 0) {
        respond(socket, config.status,
                compact({{QStringLiteral("error"),
                          QJsonObject{{QStringLiteral("message"),
                                       QStringLiteral("forced status; your key %1")
                                           .arg(QString::fromUtf8(request.headers.value("authorization")))}}}}));
        return;
    }
    QString lastUser;
    for (const QJsonValue& message : body.value(QLatin1String("messages")).toArray()) {
        if (message.toObject().value(QLatin1String("role")).toString() == QLatin1String("user"))
            lastUser = message.toObject().value(QLatin1String("content")).toString();
    }
    QString text = config.answer.isEmpty() ? QStringLiteral("echo: ") + lastUser : config.answer;
    if (config.script.contains(lastUser))
        text = config.script.value(lastUser).toString();
    text = text.repeated(config.answerRepeat);

    if (!config.stream || !body.value(QLatin1String("stream")).toBool()) {
        QJsonObject answer{{QStringLiteral("object"), QStringLiteral("chat.completion")},
                           {QStringLiteral("choices"),
                            QJsonArray{QJsonObject{{QStringLiteral("index"), 0},
                                                   {QStringLiteral("message"),
                                                    QJsonObject{{QStringLiteral("role"), QStringLiteral("assistant")},
                                                                {QStringLiteral("content"), text}}}}}}};
        if (config.usage)
            answer.insert(QStringLiteral("usage"), QJsonObject{{QStringLiteral("prompt_tokens"), 10},
                                                               {QStringLiteral("completion_tokens"), 5},
                                                               {QStringLiteral("total_tokens"), 15}});
        QPointer<QTcpSocket> target(socket);
        QTimer::singleShot(config.delayMs, this, [this, target, answer, broken = config.broken] {
            if (target)
                respond(target, 200, sent(answer, broken));
        });
        return;
    }

    const QByteArray end = config.crlf ? "\r\n" : "\n";
    const QByteArray prefix = config.noSpace ? "data:" : "data: ";
    auto event = [&](const QJsonObject& object) { return prefix + sent(object, config.broken) + end + end; };
    QList<QByteArray> events;
    events.append(": fixture comment" + end + "event: message" + end +
                  event(chunk({{QStringLiteral("role"), QStringLiteral("assistant")}})));
    if (!config.errorObject.isEmpty())
        events.append(event({{QStringLiteral("error"), QJsonObject{{QStringLiteral("message"), config.errorObject}}}}));
    int deltas = 0;
    bool stalled = false;
    if (!config.roleOnly) {
        for (qsizetype at = 0; at < text.size(); at += config.pieceChars) {
            if (config.stallAfterDeltas >= 0 && deltas >= config.stallAfterDeltas) {
                stalled = true;
                break;
            }
            events.append(event(chunk({{QStringLiteral("content"), text.mid(at, config.pieceChars)}})));
            ++deltas;
        }
    }
    if (!stalled) {
        events.append(
            event(QJsonObject{{QStringLiteral("choices"),
                               QJsonArray{QJsonObject{{QStringLiteral("index"), 0},
                                                      {QStringLiteral("delta"), QJsonObject()},
                                                      {QStringLiteral("finish_reason"), QStringLiteral("stop")}}}}}));
        if (config.usage)
            events.append(event({{QStringLiteral("choices"), QJsonArray()},
                                 {QStringLiteral("usage"), QJsonObject{{QStringLiteral("prompt_tokens"), 10},
                                                                       {QStringLiteral("completion_tokens"), 5},
                                                                       {QStringLiteral("total_tokens"), 15}}}}));
        if (config.done)
            events.append(prefix + "[DONE]" + end + end);
    }
    QList<QByteArray> pieces;
    if (config.chunkBytes > 0) {
        const QByteArray all = events.join();
        for (qsizetype at = 0; at < all.size(); at += config.chunkBytes)
            pieces.append(all.mid(at, config.chunkBytes));
    } else {
        pieces = events;
    }
    // Without a length: the stream ends when the connection closes.
    const int status = config.statusAfterDeltas > 0 ? config.statusAfterDeltas : 200;
    pieces.prepend("HTTP/1.1 " + QByteArray::number(status) + ' ' + httpReason(status) +
                   "\r\nContent-Type: text/event-stream\r\nCache-Control: no-cache\r\nConnection: close\r\n\r\n");
    QPointer<QTcpSocket> target(socket);
    QTimer::singleShot(config.delayMs, this, [this, target, pieces, stalled] {
        if (target)
            streamPieces(target, pieces, !stalled);
    });
}

void LlmFixture::streamPieces(QTcpSocket* socket, QList<QByteArray> pieces, bool close)
{
    while (!pieces.isEmpty()) {
        socket->write(pieces.takeFirst());
        socket->flush();
        if (config.chunkDelayMs > 0 && !pieces.isEmpty()) {
            QPointer<QTcpSocket> target(socket);
            QTimer::singleShot(config.chunkDelayMs, this, [this, target, pieces, close] {
                if (target)
                    streamPieces(target, pieces, close);
            });
            return;
        }
    }
    if (close)
        socket->disconnectFromHost();
}

void LlmFixture::models(QTcpSocket* socket, const Request& request)
{
    if (config.modelsNeedXApiKey && !request.headers.contains("x-api-key")) {
        respond(socket, 401, "{\"error\":{\"message\":\"use x-api-key\"}}");
        return;
    }
    if (config.modelsStatus > 0) {
        respond(socket, config.modelsStatus, "{\"error\":{\"message\":\"forced\"}}");
        return;
    }
    if (!config.modelsBody.isEmpty()) {
        respond(socket, 200, config.modelsBody.toUtf8());
        return;
    }
    QJsonArray data;
    for (const QString& id : config.models)
        data.append(QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("object"), QStringLiteral("model")}});
    QPointer<QTcpSocket> target(socket);
    const QByteArray body =
        compact({{QStringLiteral("object"), QStringLiteral("list")}, {QStringLiteral("data"), data}});
    QTimer::singleShot(config.delayMs, this, [this, target, body] {
        if (target)
            respond(target, 200, body);
    });
}

void LlmFixture::respond(QTcpSocket* socket, int status, const QByteArray& body, const QByteArray& contentType,
                         const QByteArray& extraHeaders)
{
    respondHttp(socket, status, body, contentType, extraHeaders);
}

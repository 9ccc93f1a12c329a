#include "online/ai/LlmClient.h"

#include <algorithm>
#include <limits>

#include <QDebug>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include "online/ai/LlmStream.h"

namespace Vexalo::Orvena::Llm {

namespace {

constexpr int kModelsTimeoutMs = 15000;
constexpr qsizetype kLoggedBodyBytes = 1024;

// One single-shot timer per request, tied to the reply, never restarted by incoming data.
void armTimeout(QNetworkReply* reply, int milliseconds)
{
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, [reply] {
        if (reply->isRunning()) {
            reply->setProperty("timeout", true);
            reply->abort();
        }
    });
    timer->start(milliseconds);
}

void logFailure(const char* label, QNetworkReply* reply, const QByteArray& body, const QString& apiKey)
{
    qWarning().noquote() << label << "failed:" << int(reply->error()) << redactSecrets(reply->errorString(), apiKey);
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid())
        qWarning().noquote() << "  HTTP status:" << status.toInt();
    if (!body.isEmpty())
        qWarning().noquote() << "  Response body:"
                             << redactSecrets(QString::fromUtf8(body.left(kLoggedBodyBytes)), apiKey);
}

// Redirects are never followed (a key must not travel to where the server points): one is an
// answer of its own, not an empty one.
bool isRedirect(QNetworkReply* reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 300 && status < 400;
}

void logRedirect(const char* label, QNetworkReply* reply, const QString& apiKey)
{
    const QUrl target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    qWarning().noquote() << label << "refused: the server redirects to"
                         << redactSecrets(target.toString(QUrl::RemoveUserInfo), apiKey)
                         << "( HTTP" << reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() << ")";
}

QByteArray requestBody(const QList<ChatMessage>& messages, const QString& model, const RequestOptions& options,
                       const CompatibilityFlags& flags)
{
    QJsonArray list;
    for (const ChatMessage& message : messages)
        list.append(QJsonObject{{QStringLiteral("role"), message.role}, {QStringLiteral("content"), message.content}});
    QJsonObject body{{QStringLiteral("model"), model},
                     {QStringLiteral("messages"), list},
                     {QStringLiteral("stream"), options.stream}};
    if (!flags.omitTemperature)
        body.insert(QStringLiteral("temperature"), options.temperature);
    if (options.maxTokens > 0)
        body.insert(flags.useMaxCompletionTokens ? QStringLiteral("max_completion_tokens")
                                                 : QStringLiteral("max_tokens"),
                    options.maxTokens);
    if (options.stream && options.includeUsage && !flags.omitStreamOptions)
        body.insert(QStringLiteral("stream_options"), QJsonObject{{QStringLiteral("include_usage"), true}});
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

} // namespace

QString normalizeBaseUrl(const QString& baseUrl)
{
    QString url = baseUrl;
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

bool isLoopbackHost(const QUrl& url)
{
    const QString host = url.host(QUrl::FullyDecoded).toLower();
    if (host == QLatin1String("localhost"))
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool isInsecureApiKeyUrl(const QUrl& url, const std::optional<QString>& apiKey)
{
    return apiKey && !apiKey->isEmpty() && url.scheme() == QLatin1String("http") && url.isValid() &&
           !url.host(QUrl::FullyDecoded).isEmpty() && !isLoopbackHost(url);
}

std::variant<QNetworkRequest, Error> buildRequest(const QString& baseUrl, const QString& path,
                                                  const std::optional<QString>& apiKey, AuthStyle style)
{
    const QString text = normalizeBaseUrl(baseUrl) + path;
    const QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) ||
        url.host(QUrl::FullyDecoded).isEmpty()) {
        qWarning().noquote() << "Invalid LLM URL:" << redactSecrets(text, apiKey.value_or(QString()));
        return Error::InvalidUrl;
    }
    if (isInsecureApiKeyUrl(url, apiKey)) {
        qWarning().noquote() << "Refusing to send API key over insecure URL. scheme:" << url.scheme();
        return Error::InsecureUrl;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (apiKey && !apiKey->isEmpty()) {
        if (style == AuthStyle::Bearer) {
            request.setRawHeader("Authorization", "Bearer " + apiKey->toUtf8());
        } else {
            request.setRawHeader("x-api-key", apiKey->toUtf8());
            request.setRawHeader("anthropic-version", "2023-06-01");
        }
    }
    return request;
}

std::optional<CompatibilityFix> classifyBadRequest(const QByteArray& body, const CompatibilityFlags& used,
                                                   const RequestOptions& options)
{
    QString param;
    QString message;
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (document.isObject() && document.object().value(QLatin1String("error")).isObject()) {
        const QJsonObject error = document.object().value(QLatin1String("error")).toObject();
        param = error.value(QLatin1String("param")).toString();
        message = error.value(QLatin1String("message")).toString().toLower();
    } else {
        message = QString::fromUtf8(body).toLower();
    }
    auto names = [&](const char* parameter) {
        const QLatin1String name(parameter);
        return param.isEmpty() ? message.contains(name) : param.compare(name, Qt::CaseInsensitive) == 0;
    };
    if (options.maxTokens > 0 && !used.useMaxCompletionTokens && names("max_tokens") &&
        message.contains(QLatin1String("max_completion_tokens")))
        return CompatibilityFix::UseMaxCompletionTokens;
    if (!used.omitTemperature && names("temperature"))
        return CompatibilityFix::OmitTemperature;
    if (options.stream && options.includeUsage && !used.omitStreamOptions && names("stream_options"))
        return CompatibilityFix::OmitStreamOptions;
    return std::nullopt;
}

const char* fixText(std::optional<CompatibilityFix> fix)
{
    if (!fix)
        return "unknown";
    switch (*fix) {
    case CompatibilityFix::OmitTemperature:
        return "omitting temperature";
    case CompatibilityFix::UseMaxCompletionTokens:
        return "using max_completion_tokens";
    case CompatibilityFix::OmitStreamOptions:
        return "omitting stream_options";
    }
    return "unknown";
}

struct LlmClient::InFlight
{
    QPointer<QNetworkReply> reply;
    QString apiKey;
    StreamParser stream;
    QString accumulated;
    bool finished = false;
    bool usageLogged = false;
};

struct LlmClient::Impl
{
    LlmClient* q;
    QPointer<QNetworkAccessManager> network;
    std::unique_ptr<InFlight> inFlight;
    QPointer<QNetworkReply> modelsReply;
    QString rememberedBaseUrl;
    QString rememberedModel;
    CompatibilityFlags rememberedFlags;

    // The record goes before the final signal, so a handler may start the next request.
    std::unique_ptr<InFlight> takeInFlight() { return std::move(inFlight); }

    void startRequest(const QList<ChatMessage>& messages, const QString& model, const QString& baseUrl,
                      const std::optional<QString>& apiKey, const RequestOptions& options,
                      std::optional<CompatibilityFlags> explicitFlags)
    {
        if (inFlight) {
            qWarning().noquote() << "LlmClient::startRequest: request already in-flight, ignoring.";
            return;
        }
        QNetworkAccessManager* manager = network.data();
        if (!manager) {
            qWarning().noquote() << "LlmClient::startRequest: QNetworkAccessManager has been destroyed.";
            emit q->errorOccurred(Error::RequestFailed);
            return;
        }
        inFlight = std::make_unique<InFlight>();
        inFlight->apiKey = apiKey.value_or(QString());
        auto built = buildRequest(baseUrl, QStringLiteral("/chat/completions"), apiKey, AuthStyle::Bearer);
        if (const Error* error = std::get_if<Error>(&built)) {
            inFlight.reset();
            emit q->errorOccurred(*error);
            return;
        }
        QNetworkRequest request = std::get<QNetworkRequest>(built);
        CompatibilityFlags flags;
        const QString normalized = normalizeBaseUrl(baseUrl);
        if (explicitFlags) {
            flags = *explicitFlags;
        } else if (normalized == rememberedBaseUrl && model == rememberedModel) {
            flags = rememberedFlags;
        } else {
            rememberedBaseUrl = normalized;
            rememberedModel = model;
            rememberedFlags = {};
        }
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        if (options.stream)
            request.setRawHeader("Accept", "text/event-stream");
        QNetworkReply* reply = manager->post(request, requestBody(messages, model, options, flags));
        // What arrives waits in the connection until it is read, not in memory without bound.
        reply->setReadBufferSize(2 * StreamParser::maxLineBytes);
        inFlight->reply = reply;
        armTimeout(reply, int(std::min<unsigned int>(options.timeoutMs, unsigned(std::numeric_limits<int>::max()))));
        connect(reply, &QNetworkReply::readyRead, q, [this, reply] {
            if (inFlight && inFlight->reply == reply)
                onReadyRead();
        });
        connect(reply, &QNetworkReply::finished, q, [=, this] {
            if (inFlight && inFlight->reply == reply)
                onRequestFinished(reply, messages, model, baseUrl, apiKey, options, flags);
        });
    }

    // False when the server's stream overflowed and the request has ended.
    bool parse(const QByteArray& bytes)
    {
        for (const QJsonObject& object : inFlight->stream.feed(bytes)) {
            const QString text = extractContent(object, inFlight->apiKey);
            if (!text.isEmpty()) {
                inFlight->accumulated += text;
                emit q->deltaReceived(text, inFlight->accumulated);
                if (!inFlight)
                    return false; // a handler cancelled
            }
            if (!inFlight->usageLogged && logUsage(object))
                inFlight->usageLogged = true;
        }
        if (!inFlight->stream.overflowed())
            return true;
        qWarning().noquote() << "LLM response exceeds its size limits; kept" << inFlight->accumulated.size()
                             << "characters.";
        std::unique_ptr<InFlight> ended = takeInFlight();
        if (QNetworkReply* reply = ended->reply.data()) {
            QObject::disconnect(reply, nullptr, q, nullptr);
            reply->abort();
            reply->deleteLater();
        }
        emit q->errorOccurred(Error::ResponseTooLong);
        return false;
    }

    void onReadyRead()
    {
        if (QNetworkReply* reply = inFlight->reply.data())
            parse(reply->readAll());
    }

    void onRequestFinished(QNetworkReply* reply, const QList<ChatMessage>& messages, const QString& model,
                           const QString& baseUrl, const std::optional<QString>& apiKey, const RequestOptions& options,
                           const CompatibilityFlags& flags)
    {
        const QNetworkReply::NetworkError error = reply->error();
        const bool timedOut = reply->property("timeout").toBool();
        if (error == QNetworkReply::OperationCanceledError) {
            reply->deleteLater();
            inFlight.reset();
            if (timedOut) {
                qWarning().noquote() << "LLM request timed out.";
                emit q->errorOccurred(Error::Timeout);
            } else {
                qDebug().noquote() << "LLM request canceled by user.";
                emit q->requestEnded();
            }
            return;
        }
        if (error != QNetworkReply::NoError) {
            const QByteArray body = inFlight->stream.body() + reply->readAll().left(StreamParser::maxBodyBytes);
            logFailure("LLM request", reply, body, inFlight->apiKey);
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            const bool streamed = !inFlight->accumulated.isEmpty();
            reply->deleteLater();
            inFlight.reset();
            const std::optional<CompatibilityFix> fix =
                status == 400 && !streamed ? classifyBadRequest(body, flags, options) : std::nullopt;
            if (!fix) {
                emit q->errorOccurred(Error::RequestFailed);
                return;
            }
            CompatibilityFlags retry = flags;
            switch (*fix) {
            case CompatibilityFix::OmitTemperature:
                retry.omitTemperature = true;
                break;
            case CompatibilityFix::UseMaxCompletionTokens:
                retry.useMaxCompletionTokens = true;
                break;
            case CompatibilityFix::OmitStreamOptions:
                retry.omitStreamOptions = true;
                break;
            }
            qWarning().noquote() << "LLM request: retrying by" << fixText(fix);
            startRequest(messages, model, baseUrl, apiKey, options, retry);
            return;
        }
        if (isRedirect(reply)) {
            reply->deleteLater();
            const QString key = takeInFlight()->apiKey;
            logRedirect("LLM request", reply, key);
            emit q->errorOccurred(Error::Redirected);
            return;
        }
        if (normalizeBaseUrl(baseUrl) == rememberedBaseUrl && model == rememberedModel)
            rememberedFlags = flags;
        if (reply->bytesAvailable() > 0 && !parse(reply->readAll()))
            return;
        completeResponse(reply);
    }

    void completeResponse(QNetworkReply* reply)
    {
        if (!inFlight || inFlight->finished)
            return;
        const QByteArray rest = reply->readAll();
        reply->deleteLater();
        if (!inFlight->accumulated.isEmpty()) {
            inFlight->finished = true;
            const QString text = takeInFlight()->accumulated;
            qDebug().noquote() << "LLM response received (SSE):" << text;
            emit q->finished(text);
            return;
        }
        std::unique_ptr<InFlight> ended = takeInFlight();
        const QJsonDocument document = QJsonDocument::fromJson(ended->stream.body() + rest);
        if (document.isObject()) {
            if (!ended->usageLogged)
                logUsage(document.object());
            const QString text = extractContent(document.object(), ended->apiKey);
            if (!text.isEmpty()) {
                qDebug().noquote() << "LLM response received (non-streaming fallback):" << text;
                emit q->finished(text);
                return;
            }
        }
        qWarning().noquote() << "LLM response content is empty.";
        emit q->errorOccurred(Error::EmptyResponse);
    }

    void fetchModels(const QString& baseUrl, const std::optional<QString>& apiKey, AuthStyle style)
    {
        if (QNetworkReply* running = modelsReply.data()) {
            modelsReply = nullptr;
            running->abort();
        }
        QNetworkAccessManager* manager = network.data();
        if (!manager) {
            qWarning().noquote() << "LlmClient::fetchModels: QNetworkAccessManager has been destroyed.";
            emit q->modelsFetchFailed(Error::RequestFailed);
            return;
        }
        auto built = buildRequest(baseUrl, QStringLiteral("/models"), apiKey, style);
        if (const Error* error = std::get_if<Error>(&built)) {
            emit q->modelsFetchFailed(*error);
            return;
        }
        QNetworkReply* reply = manager->get(std::get<QNetworkRequest>(built));
        modelsReply = reply;
        armTimeout(reply, kModelsTimeoutMs);
        connect(reply, &QNetworkReply::finished, q, [=, this] { onModelsFinished(reply, baseUrl, apiKey, style); });
    }

    void onModelsFinished(QNetworkReply* reply, const QString& baseUrl, const std::optional<QString>& apiKey,
                          AuthStyle style)
    {
        reply->deleteLater();
        const bool current = modelsReply == reply;
        if (current)
            modelsReply = nullptr;
        const QNetworkReply::NetworkError error = reply->error();
        if (error == QNetworkReply::OperationCanceledError) {
            if (reply->property("timeout").toBool()) {
                qWarning().noquote() << "LLM models fetch timed out.";
                emit q->modelsFetchFailed(Error::Timeout);
            }
            return;
        }
        if (!current)
            return; // superseded by a newer fetch
        const QString key = apiKey.value_or(QString());
        const QByteArray body = reply->readAll().left(StreamParser::maxBodyBytes);
        if (error != QNetworkReply::NoError) {
            logFailure("LLM models fetch", reply, body, key);
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (style == AuthStyle::Bearer && !key.isEmpty() && status == 401) {
                qWarning().noquote() << "LLM models fetch: retrying with x-api-key.";
                fetchModels(baseUrl, apiKey, AuthStyle::XApiKey);
                return;
            }
            emit q->modelsFetchFailed(Error::RequestFailed);
            return;
        }
        if (isRedirect(reply)) {
            logRedirect("LLM models fetch", reply, key);
            emit q->modelsFetchFailed(Error::Redirected);
            return;
        }
        const QJsonDocument document = QJsonDocument::fromJson(body);
        if (!document.isObject()) {
            qWarning().noquote() << "LLM models response is not a JSON object.";
            emit q->modelsFetchFailed(Error::EmptyResponse);
            return;
        }
        QStringList ids;
        for (const QJsonValue& entry : document.object().value(QLatin1String("data")).toArray()) {
            const QString id = entry.toObject().value(QLatin1String("id")).toString();
            if (!id.isEmpty())
                ids.append(id);
        }
        emit q->modelsReceived(ids);
    }
};

LlmClient::LlmClient(QNetworkAccessManager* network, QObject* parent)
    : QObject(parent),
      d(std::make_unique<Impl>())
{
    d->q = this;
    d->network = network;
    qRegisterMetaType<Error>("Llm::Error");
}

LlmClient::~LlmClient()
{
    if (d->inFlight) {
        if (QNetworkReply* reply = d->inFlight->reply.data()) {
            disconnect(reply, nullptr, this, nullptr);
            reply->abort();
            reply->deleteLater();
        }
    }
    if (QNetworkReply* reply = d->modelsReply.data()) {
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
    }
}

void LlmClient::startRequest(const QList<ChatMessage>& messages, const QString& model, const QString& baseUrl,
                             const std::optional<QString>& apiKey, const RequestOptions& options)
{
    d->startRequest(messages, model, baseUrl, apiKey, options, std::nullopt);
}

void LlmClient::fetchModels(const QString& baseUrl, const std::optional<QString>& apiKey)
{
    d->fetchModels(baseUrl, apiKey, AuthStyle::Bearer);
}

void LlmClient::cancel()
{
    if (!d->inFlight)
        return;
    // abort() finishes the reply at once: its handler ends the request before this returns.
    if (QNetworkReply* reply = d->inFlight->reply.data()) {
        reply->abort();
        return;
    }
    d->inFlight.reset();
    emit requestEnded();
}

bool LlmClient::isBusy() const
{
    return bool(d->inFlight);
}

} // namespace Vexalo::Orvena::Llm

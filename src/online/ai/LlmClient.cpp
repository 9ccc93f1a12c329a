#include "online/ai/LlmClient.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <limits>

#include <QDebug>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QTimer>

#include "online/ai/LlmStream.h"
#include "online/http/HttpRequest.h"

namespace Vexalo::Orvena::Llm {

namespace Http = Viza::Http;

namespace {

using std::chrono::milliseconds;

constexpr int kModelsTimeoutMs = 15000;
constexpr qsizetype kLoggedBodyBytes = 1024;
// An answer in the debug log: its start and its length.
constexpr qsizetype kLoggedTextCharacters = 1024;
// What is kept of an answer with an error status, which is a short JSON text: a server that
// fails with a body without end is taken at its status once this much of it has come.
constexpr qsizetype kErrorBodyBytes = 64 * 1024;
// A stream is parsed in slices of this size, in turns of the event loop of its own and for at
// most this long in each; the rest waits for the next turn, so that the window draws in between
// however fast the pieces come.
constexpr qsizetype kSliceBytes = 16 * 1024;
constexpr qint64 kParseBudgetMs = 4;

// How a transfer ended, kept once its request is gone.
struct Ended
{
    Http::Failure failure = Http::Failure::None;
    int status = 0;
    QString why;
};

Ended endOf(const Http::Request& request)
{
    return {.failure = request.failure(), .status = request.status(), .why = request.errorString()};
}

// The error the user is told: the cause as far as it is known.
Error errorOf(const Ended& end)
{
    using Http::Failure;
    switch (end.failure) {
    case Failure::Deadline:
    case Failure::Stalled:
        return Error::Timeout;
    case Failure::TooLarge:
        return Error::ResponseTooLong;
    case Failure::RedirectRefused:
    case Failure::TooManyRedirects:
        return Error::Redirected;
    case Failure::Status:
        if (end.status == 401 || end.status == 403)
            return Error::KeyRefused;
        if (end.status >= 500 && end.status < 600)
            return Error::ServerError;
        return Error::RequestFailed;
    case Failure::HostNotFound:
        return Error::Unreachable;
    case Failure::Unreachable:
        // Cut after the server had answered: the address is right, the answer broke off.
        return end.status > 0 ? Error::UnreadableResponse : Error::Unreachable;
    case Failure::None:
    case Failure::NoNetwork:
    case Failure::Network:
    case Failure::Aborted:
        break;
    }
    return Error::RequestFailed;
}

bool isTimeout(const Ended& end)
{
    return end.failure == Http::Failure::Deadline || end.failure == Http::Failure::Stalled;
}

// The cause as the request names it (the HTTP status and its reason where the server answered
// with an error), the status, and the start of the body.
void logFailure(const char* label, const Ended& end, const QByteArray& body, const QString& apiKey)
{
    qWarning().noquote() << label << "failed:" << redactSecrets(end.why, apiKey);
    if (end.status > 0)
        qWarning().noquote() << "  HTTP status:" << end.status;
    if (!body.isEmpty())
        qWarning().noquote() << "  Response body:"
                             << redactSecrets(QString::fromUtf8(body.left(kLoggedBodyBytes)), apiKey);
}

// Redirects are never followed (a key must not travel to where the server points): one is an
// answer of its own, refused as its headers come.
bool isRedirect(int status)
{
    return status >= 300 && status < 400;
}

void logRedirect(const char* label, const Http::Request& request, const QString& apiKey)
{
    const QByteArray location = request.rawHeader("Location").left(kLoggedBodyBytes);
    const QUrl target = request.url().resolved(QUrl::fromEncoded(location));
    qWarning().noquote() << label << "refused: the server redirects to"
                         << redactSecrets(target.toString(QUrl::RemoveUserInfo), apiKey) << "( HTTP" << request.status()
                         << ")";
}

QString loggedText(const QString& text)
{
    if (text.size() <= kLoggedTextCharacters)
        return text;
    return QStringLiteral("%1… (%2 characters)").arg(text.left(kLoggedTextCharacters)).arg(text.size());
}

// Ends a request without hearing from it again.
void drop(QPointer<Http::Request>& request, QObject* listener)
{
    if (Http::Request* running = request.data()) {
        QObject::disconnect(running, nullptr, listener, nullptr);
        running->abort();
    }
    request = nullptr;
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
    // Tells this request from a later one that a listener started meanwhile.
    quint64 serial = 0;
    QPointer<Http::Request> request;
    QString apiKey;
    StreamParser stream;
    QString accumulated;
    // How much of the accumulated text listeners have had.
    qsizetype announced = 0;
    // The pieces that came and wait to be parsed, oldest first; of the first, `parsedOfFirst`
    // bytes are.
    std::deque<QByteArray> backlog;
    qsizetype parsedOfFirst = 0;
    // The start of an answer with an error status, for the log and the choice of a fix.
    QByteArray errorBody;
    // How the transfer ended, once it has: told when all that came before is parsed.
    std::optional<Ended> ended;
    bool usageLogged = false;
    // What a retry sends again.
    QList<ChatMessage> messages;
    QString model;
    QString baseUrl;
    std::optional<QString> key;
    RequestOptions options;
    CompatibilityFlags flags;
};

struct LlmClient::Impl
{
    LlmClient* q;
    QPointer<QNetworkAccessManager> network;
    std::unique_ptr<InFlight> inFlight;
    quint64 serial = 0;
    QPointer<Http::Request> modelsRequest;
    QString rememberedBaseUrl;
    QString rememberedModel;
    CompatibilityFlags rememberedFlags;
    // Hands out the text parsed since the last delta, at most once a frame.
    QTimer deltaTimer;
    QElapsedTimer sinceDelta;
    // Parses the rest of what came in the next turn of the event loop.
    QTimer parseTimer;

    // The record goes before the final signal, so a handler may start the next request.
    std::unique_ptr<InFlight> takeInFlight()
    {
        deltaTimer.stop();
        parseTimer.stop();
        return std::move(inFlight);
    }

    bool owns(const Http::Request* request) const { return inFlight && inFlight->request == request; }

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
            emit q->errorOccurred(Error::RequestFailed, 0);
            return;
        }
        inFlight = std::make_unique<InFlight>();
        inFlight->serial = ++serial;
        inFlight->apiKey = apiKey.value_or(QString());
        auto built = buildRequest(baseUrl, QStringLiteral("/chat/completions"), apiKey, AuthStyle::Bearer);
        if (const Error* error = std::get_if<Error>(&built)) {
            inFlight.reset();
            emit q->errorOccurred(*error, 0);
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
        inFlight->messages = messages;
        inFlight->model = model;
        inFlight->baseUrl = baseUrl;
        inFlight->key = apiKey;
        inFlight->options = options;
        inFlight->flags = flags;
        // The client's own time-out is the whole answer's, never restarted by what comes; the
        // stream's limit is the client's too.
        const milliseconds timeout(
            std::min<unsigned int>(options.timeoutMs, unsigned(std::numeric_limits<int>::max())));
        const Http::Request::Options bounds{.kind = Http::Kind::Stream,
                                            .maxBytes = StreamParser::maxBodyBytes,
                                            .deadline = timeout,
                                            .inactivity = timeout,
                                            .redirectHosts = {},
                                            .keepBody = false,
                                            .sameOrigin = true};
        Http::Request* sent =
            Http::Request::post(manager, request, requestBody(messages, model, options, flags), bounds, q);
        inFlight->request = sent;
        sinceDelta.invalidate();
        connect(sent, &Http::Request::headersReceived, q, [this, sent] {
            if (owns(sent))
                onHeaders();
        });
        connect(sent, &Http::Request::receivedData, q, [this, sent](const QByteArray& piece) {
            if (owns(sent))
                onPiece(piece);
        });
        connect(sent, &Http::Request::finished, q, [this, sent] {
            if (owns(sent)) {
                inFlight->ended = endOf(*sent);
                inFlight->request = nullptr;
                scheduleParse();
            }
        });
    }

    void onHeaders()
    {
        const Http::Request& request = *inFlight->request;
        const int status = request.status();
        if (!isRedirect(status))
            return;
        logRedirect("LLM request", request, inFlight->apiKey);
        drop(inFlight->request, q);
        takeInFlight();
        emit q->errorOccurred(Error::Redirected, status);
    }

    void onPiece(const QByteArray& piece)
    {
        InFlight& f = *inFlight;
        const int status = f.request->status();
        if (status < 400) {
            f.backlog.push_back(piece);
            scheduleParse();
            return;
        }
        // An error answer is read as the stream it may be, and kept for the log and the fix.
        const QByteArray kept = piece.left(kErrorBodyBytes - f.errorBody.size());
        f.errorBody += kept;
        f.backlog.push_back(kept);
        if (f.errorBody.size() >= kErrorBodyBytes) {
            qWarning().noquote() << "LLM request: the error answer reaches" << kErrorBodyBytes
                                 << "bytes and is not read further.";
            drop(f.request, q);
            f.ended =
                Ended{.failure = Http::Failure::Status, .status = status, .why = QStringLiteral("HTTP %1").arg(status)};
        }
        scheduleParse();
    }

    // The pieces of many reads may come in one turn of the event loop: they are parsed in a turn
    // of their own.
    void scheduleParse()
    {
        if (!parseTimer.isActive())
            parseTimer.start(0);
    }

    // Parses what came, a slice at a time and for at most its budget in this turn; the end of the
    // transfer is told once all that came before it is parsed.
    void parse()
    {
        InFlight* f = inFlight.get();
        if (!f)
            return;
        QElapsedTimer spent;
        spent.start();
        while (!f->backlog.empty()) {
            const QByteArray& first = f->backlog.front();
            const qsizetype take = std::min(kSliceBytes, first.size() - f->parsedOfFirst);
            const QByteArray slice = first.mid(f->parsedOfFirst, take);
            f->parsedOfFirst += take;
            if (f->parsedOfFirst >= first.size()) {
                f->backlog.pop_front();
                f->parsedOfFirst = 0;
            }
            for (const QJsonObject& object : f->stream.feed(slice)) {
                f->accumulated += extractContent(object, f->apiKey);
                if (!f->usageLogged && logUsage(object))
                    f->usageLogged = true;
            }
            if (f->stream.overflowed()) {
                // Past the stream's limits: the text that fits is kept and nothing more is read.
                const int status = f->request ? f->request->status() : f->ended ? f->ended->status : 0;
                drop(f->request, q);
                f->backlog.clear();
                f->ended = Ended{.failure = Http::Failure::TooLarge, .status = status, .why = {}};
                break;
            }
            if (!f->backlog.empty() && spent.elapsed() >= kParseBudgetMs) {
                parseTimer.start(0);
                break;
            }
        }
        if (f->accumulated.size() > f->announced && !deltaTimer.isActive()) {
            const qint64 since = sinceDelta.isValid() ? sinceDelta.elapsed() : deltaIntervalMs;
            deltaTimer.start(int(std::clamp<qint64>(deltaIntervalMs - since, 0, deltaIntervalMs)));
        }
        if (f->backlog.empty() && f->ended)
            complete();
    }

    // The text since the last delta, to every listener; false where one of them ended the
    // request.
    bool announce()
    {
        InFlight* f = inFlight.get();
        if (!f || f->announced >= f->accumulated.size())
            return true;
        deltaTimer.stop();
        const quint64 current = f->serial;
        const QString delta = f->accumulated.mid(f->announced);
        // A listener's cancel ends the record while the signal is still on its way to the others.
        const QString accumulated = f->accumulated;
        f->announced = accumulated.size();
        sinceDelta.start();
        emit q->deltaReceived(delta, accumulated);
        return inFlight && inFlight->serial == current;
    }

    void complete()
    {
        if (!announce())
            return;
        std::unique_ptr<InFlight> f = takeInFlight();
        const Ended end = *f->ended;
        if (end.failure == Http::Failure::None) {
            succeed(*f);
            return;
        }
        const Error error = errorOf(end);
        if (error == Error::Timeout) {
            qWarning().noquote() << "LLM request timed out.";
            emit q->errorOccurred(error, end.status);
            return;
        }
        if (error == Error::ResponseTooLong) {
            qWarning().noquote() << "LLM response exceeds its size limits; kept" << f->accumulated.size()
                                 << "characters.";
            emit q->errorOccurred(error, end.status);
            return;
        }
        logFailure("LLM request", end, f->errorBody, f->apiKey);
        const bool streamed = !f->accumulated.isEmpty();
        const std::optional<CompatibilityFix> fix =
            end.failure == Http::Failure::Status && end.status == 400 && !streamed
                ? classifyBadRequest(f->errorBody, f->flags, f->options)
                : std::nullopt;
        if (!fix) {
            emit q->errorOccurred(error, end.status);
            return;
        }
        CompatibilityFlags retry = f->flags;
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
        startRequest(f->messages, f->model, f->baseUrl, f->key, f->options, retry);
    }

    void succeed(const InFlight& f)
    {
        if (normalizeBaseUrl(f.baseUrl) == rememberedBaseUrl && f.model == rememberedModel)
            rememberedFlags = f.flags;
        if (!f.accumulated.isEmpty()) {
            qDebug().noquote() << "LLM response received (SSE):" << loggedText(f.accumulated);
            emit q->finished(f.accumulated);
            return;
        }
        bool unreadable = false;
        if (f.stream.isStream()) {
            // Events came, and not one of them could be read.
            unreadable = f.stream.objectsRead() == 0 && f.stream.unreadableLines() > 0;
        } else {
            const QByteArray& body = f.stream.body();
            const QJsonDocument document = QJsonDocument::fromJson(body);
            if (document.isObject()) {
                if (!f.usageLogged)
                    logUsage(document.object());
                const QString text = extractContent(document.object(), f.apiKey);
                if (!text.isEmpty()) {
                    qDebug().noquote() << "LLM response received (non-streaming fallback):" << loggedText(text);
                    emit q->finished(text);
                    return;
                }
            } else {
                unreadable = !body.trimmed().isEmpty();
            }
        }
        if (unreadable) {
            qWarning().noquote() << "LLM response could not be read:"
                                 << redactSecrets(Http::logText(f.stream.body()), f.apiKey);
            emit q->errorOccurred(Error::UnreadableResponse, f.ended->status);
            return;
        }
        qWarning().noquote() << "LLM response content is empty.";
        emit q->errorOccurred(Error::EmptyResponse, f.ended->status);
    }

    void fetchModels(const QString& baseUrl, const std::optional<QString>& apiKey, AuthStyle style)
    {
        // A running fetch is superseded and tells nothing.
        drop(modelsRequest, q);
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
        // A list of every model a large service offers stays well within the stream's limit.
        const Http::Request::Options bounds{.kind = Http::Kind::Json,
                                            .maxBytes = StreamParser::maxBodyBytes,
                                            .deadline = milliseconds(kModelsTimeoutMs),
                                            .inactivity = milliseconds(kModelsTimeoutMs),
                                            .redirectHosts = {},
                                            .keepBody = true,
                                            .sameOrigin = true};
        Http::Request* sent = Http::Request::get(manager, std::get<QNetworkRequest>(built), bounds, q);
        modelsRequest = sent;
        const QString key = apiKey.value_or(QString());
        connect(sent, &Http::Request::headersReceived, q, [=, this] {
            if (modelsRequest != sent || !isRedirect(sent->status()))
                return;
            logRedirect("LLM models fetch", *sent, key);
            drop(modelsRequest, q);
            emit q->modelsFetchFailed(Error::Redirected);
        });
        connect(sent, &Http::Request::receivedData, q, [=, this] {
            if (modelsRequest != sent || sent->status() < 400 || sent->received() < kErrorBodyBytes)
                return;
            const Ended end{.failure = Http::Failure::Status,
                            .status = sent->status(),
                            .why = QStringLiteral("HTTP %1").arg(sent->status())};
            const QByteArray body = sent->body().left(kErrorBodyBytes);
            drop(modelsRequest, q);
            onModelsEnded(end, body, baseUrl, apiKey, style);
        });
        connect(sent, &Http::Request::finished, q, [=, this] {
            if (modelsRequest != sent)
                return;
            modelsRequest = nullptr;
            onModelsEnded(endOf(*sent), sent->takeBody(), baseUrl, apiKey, style);
        });
    }

    void onModelsEnded(const Ended& end, const QByteArray& body, const QString& baseUrl,
                       const std::optional<QString>& apiKey, AuthStyle style)
    {
        const QString key = apiKey.value_or(QString());
        if (isTimeout(end)) {
            qWarning().noquote() << "LLM models fetch timed out.";
            emit q->modelsFetchFailed(Error::Timeout);
            return;
        }
        if (end.failure != Http::Failure::None) {
            logFailure("LLM models fetch", end, body, key);
            if (style == AuthStyle::Bearer && !key.isEmpty() && end.failure == Http::Failure::Status &&
                end.status == 401) {
                qWarning().noquote() << "LLM models fetch: retrying with x-api-key.";
                fetchModels(baseUrl, apiKey, AuthStyle::XApiKey);
                return;
            }
            emit q->modelsFetchFailed(errorOf(end));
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
    d->deltaTimer.setSingleShot(true);
    // Never early: two deltas are always a frame apart.
    d->deltaTimer.setTimerType(Qt::PreciseTimer);
    d->parseTimer.setSingleShot(true);
    connect(&d->deltaTimer, &QTimer::timeout, this, [this] { d->announce(); });
    connect(&d->parseTimer, &QTimer::timeout, this, [this] { d->parse(); });
    qRegisterMetaType<Error>("Llm::Error");
}

LlmClient::~LlmClient()
{
    if (d->inFlight)
        drop(d->inFlight->request, this);
    drop(d->modelsRequest, this);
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
    drop(d->inFlight->request, this);
    d->takeInFlight();
    qDebug().noquote() << "LLM request canceled by user.";
    emit requestEnded();
}

bool LlmClient::isBusy() const
{
    return bool(d->inFlight);
}

} // namespace Vexalo::Orvena::Llm

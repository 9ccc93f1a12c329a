#include "online/http/HttpRequest.h"

#include <algorithm>
#include <array>
#include <limits>
#include <mutex>

#include <QDebug>
#include <QElapsedTimer>
#include <QHttpMultiPart>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

namespace Vexalo::Orvena::Viza::Http {

namespace {

using std::chrono::milliseconds;

// What the reply holds before the socket waits: a body is taken from it as it comes, so the
// rest stays with the sender.
constexpr qint64 replyBufferBytes = 256 * 1024;

constexpr std::array<Limits, 4> shippedLimits{{
    // Json: an account, a token, a version answer; the largest real one is a few KiB.
    {qint64(4) << 20, milliseconds(60000), milliseconds(30000), 0},
    // Text: the catalogue's lists and the release notes.
    {qint64(8) << 20, milliseconds(120000), milliseconds(60000), 0},
    // Stream: a chat's reply; its client names its own limit and deadline.
    {qint64(16) << 20, milliseconds(300000), milliseconds(60000), 0},
    // Package: a model, a voice library, a speech model (the largest real one is a few hundred
    // MiB); the deadline grows with its size at a slow line's rate.
    {qint64(2) << 30, milliseconds(120000), milliseconds(60000), 64 * 1024},
}};

struct State
{
    std::mutex lock;
    std::array<Limits, 4> limits = shippedLimits;
    QStringList redirectHosts;
};

State& state()
{
    static State s;
    return s;
}

QString failureText(Failure failure)
{
    switch (failure) {
    case Failure::None:
        return {};
    case Failure::NoNetwork:
        return QStringLiteral("no network access manager");
    case Failure::HostNotFound:
        return QStringLiteral("host not found");
    case Failure::Unreachable:
        return QStringLiteral("the server cannot be reached");
    case Failure::Status:
        return QStringLiteral("the server answered with an error");
    case Failure::TooLarge:
        return QStringLiteral("the answer is too large");
    case Failure::Deadline:
        return QStringLiteral("not done within its deadline");
    case Failure::Stalled:
        return QStringLiteral("nothing came for too long");
    case Failure::RedirectRefused:
        return QStringLiteral("a redirect was refused");
    case Failure::TooManyRedirects:
        return QStringLiteral("too many redirects");
    case Failure::Network:
        return QStringLiteral("the transfer failed");
    case Failure::Aborted:
        return QStringLiteral("aborted");
    }
    return {};
}

Failure failureOf(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::NoError:
        return Failure::None;
    case QNetworkReply::HostNotFoundError:
        return Failure::HostNotFound;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return Failure::Unreachable;
    case QNetworkReply::TooManyRedirectsError:
        return Failure::TooManyRedirects;
    case QNetworkReply::InsecureRedirectError:
        return Failure::RedirectRefused;
    case QNetworkReply::OperationCanceledError:
        return Failure::Aborted;
    default:
        break;
    }
    // The 2xx range of Qt's numbers are content errors (4xx answers), the 4xx range server
    // errors (5xx answers).
    if ((error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError) ||
        (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError))
        return Failure::Status;
    return Failure::Network;
}

// A QTimer counts in int milliseconds.
int timerMs(milliseconds ms)
{
    return int(std::clamp<qint64>(ms.count(), 0, std::numeric_limits<int>::max()));
}

bool sameHost(const QUrl& a, const QUrl& b)
{
    return a.host().compare(b.host(), Qt::CaseInsensitive) == 0;
}

int portOf(const QUrl& url)
{
    return url.port(url.scheme() == u"https" ? 443 : url.scheme() == u"http" ? 80 : -1);
}

bool sameOrigin(const QUrl& a, const QUrl& b)
{
    return a.scheme() == b.scheme() && sameHost(a, b) && portOf(a) == portOf(b);
}

} // namespace

Limits limits(Kind kind)
{
    State& s = state();
    std::lock_guard guard(s.lock);
    return s.limits[size_t(kind)];
}

void setLimits(Kind kind, const Limits& limits)
{
    State& s = state();
    std::lock_guard guard(s.lock);
    s.limits[size_t(kind)] = limits;
}

void resetLimits()
{
    State& s = state();
    std::lock_guard guard(s.lock);
    s.limits = shippedLimits;
}

void setRedirectHosts(const QStringList& hosts)
{
    State& s = state();
    std::lock_guard guard(s.lock);
    s.redirectHosts = hosts;
}

QStringList redirectHosts()
{
    State& s = state();
    std::lock_guard guard(s.lock);
    return s.redirectHosts;
}

QString logText(const QByteArray& body, int bytes)
{
    if (body.size() <= bytes)
        return QString::fromUtf8(body);
    return QStringLiteral("%1… (%2 bytes)").arg(QString::fromUtf8(body.left(bytes))).arg(body.size());
}

QString logUrl(const QUrl& url)
{
    return url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment);
}

struct Request::Impl
{
    Options options;
    Limits bounds;
    QUrl requested;
    // Where the request stands after the redirects it followed.
    QUrl at;
    int redirects = 0;
    QPointer<QNetworkReply> reply;
    QByteArray body;
    qint64 received = 0;
    qint64 declared = 0;
    qint64 sent = 0;
    Failure failure = Failure::None;
    // What the network library said, where the failure was its own.
    QNetworkReply::NetworkError transport = QNetworkReply::NoError;
    QString why;
    int status = 0;
    bool finished = false;
    QElapsedTimer clock;
    QTimer deadline;
    QTimer inactivity;

    // Where the kind has no rate of its own, what is sent is given a whole second for each this
    // many bytes: an upload of a few megabytes with a small answer still has its time on a slow
    // line, and a small one keeps the kind's deadline as it is.
    qint64 sendRate = 0;

    milliseconds allowed() const
    {
        if (bounds.bytesPerSecond <= 0)
            return bounds.deadline + milliseconds(sendRate > 0 ? sent / sendRate * 1000 : 0);
        const qint64 size = std::max(declared, received) + sent;
        const qint64 rate = bounds.bytesPerSecond;
        return bounds.deadline + milliseconds(size / rate * 1000 + size % rate * 1000 / rate);
    }
};

Request::Request(QNetworkAccessManager*, const QNetworkRequest& request, const Options& options, QObject* parent)
    : QObject(parent),
      d(std::make_unique<Impl>())
{
    d->options = options;
    d->requested = request.url();
    d->at = request.url();
    d->bounds = limits(options.kind);
    if (options.maxBytes > 0)
        d->bounds.maxBytes = options.maxBytes;
    if (options.deadline.count() > 0)
        d->bounds.deadline = options.deadline;
    if (options.inactivity.count() > 0)
        d->bounds.inactivity = options.inactivity;
    d->sendRate = limits(Kind::Package).bytesPerSecond;
    d->clock.start();
    d->deadline.setSingleShot(true);
    d->inactivity.setSingleShot(true);
    connect(&d->deadline, &QTimer::timeout, this, [this] {
        const milliseconds limit = d->allowed();
        const milliseconds elapsed(d->clock.elapsed());
        if (elapsed < limit) {
            d->deadline.start(timerMs(limit - elapsed));
            return;
        }
        fail(Failure::Deadline, QStringLiteral("not done within its deadline of %1 ms").arg(limit.count()));
    });
    connect(&d->inactivity, &QTimer::timeout, this, [this] {
        fail(Failure::Stalled, QStringLiteral("nothing came for %1 ms").arg(d->bounds.inactivity.count()));
    });
}

Request::~Request()
{
    if (d->reply) {
        d->reply->disconnect(this);
        d->reply->abort();
        d->reply->deleteLater();
    }
}

namespace {

QNetworkRequest bounded(QNetworkRequest request)
{
    // Redirects are checked one by one (attach()).
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(maxRedirects + 1);
    // Every answer is taken as the bytes that came: inflated, a small compressed body could grow
    // past any bound before one byte of it is read.
    if (!request.hasRawHeader("Accept-Encoding"))
        request.setRawHeader("Accept-Encoding", "identity");
    // The transfer time-out is ours (inactivity), which says what happened.
    request.setTransferTimeout(0);
    return request;
}

} // namespace

template <typename Send>
Request* Request::start(QNetworkAccessManager* network, const QNetworkRequest& request, const Options& options,
                        QObject* parent, Send&& send)
{
    auto* self = new Request(network, request, options, parent);
    if (!network) {
        QTimer::singleShot(0, self, [self] {
            self->fail(Failure::NoNetwork, QStringLiteral("no network access manager to send it with"));
        });
        return self;
    }
    self->d->reply = send(network, bounded(request));
    self->attach();
    return self;
}

Request* Request::get(QNetworkAccessManager* network, const QNetworkRequest& request, const Options& options,
                      QObject* parent)
{
    return start(network, request, options, parent,
                 [](QNetworkAccessManager* n, const QNetworkRequest& r) { return n->get(r); });
}

Request* Request::post(QNetworkAccessManager* network, const QNetworkRequest& request, const QByteArray& body,
                       const Options& options, QObject* parent)
{
    Request* self = start(network, request, options, parent,
                          [&body](QNetworkAccessManager* n, const QNetworkRequest& r) { return n->post(r, body); });
    self->d->sent = body.size();
    return self;
}

Request* Request::post(QNetworkAccessManager* network, const QNetworkRequest& request, QHttpMultiPart* body,
                       const Options& options, QObject* parent)
{
    Request* self = start(network, request, options, parent,
                          [body](QNetworkAccessManager* n, const QNetworkRequest& r) { return n->post(r, body); });
    if (self->d->reply)
        body->setParent(self->d->reply);
    else
        body->setParent(self);
    return self;
}

Request* Request::put(QNetworkAccessManager* network, const QNetworkRequest& request, const QByteArray& body,
                      const Options& options, QObject* parent)
{
    Request* self = start(network, request, options, parent,
                          [&body](QNetworkAccessManager* n, const QNetworkRequest& r) { return n->put(r, body); });
    self->d->sent = body.size();
    return self;
}

Request* Request::send(QNetworkAccessManager* network, const QNetworkRequest& request, const QByteArray& verb,
                       const QByteArray& body, const Options& options, QObject* parent)
{
    Request* self = start(network, request, options, parent, [&](QNetworkAccessManager* n, const QNetworkRequest& r) {
        return n->sendCustomRequest(r, verb, body);
    });
    self->d->sent = body.size();
    return self;
}

Request* Request::send(QNetworkAccessManager* network, const QNetworkRequest& request, const QByteArray& verb,
                       QHttpMultiPart* body, const Options& options, QObject* parent)
{
    Request* self = start(network, request, options, parent, [&](QNetworkAccessManager* n, const QNetworkRequest& r) {
        return n->sendCustomRequest(r, verb, body);
    });
    if (self->d->reply)
        body->setParent(self->d->reply);
    else
        body->setParent(self);
    return self;
}

void Request::attach()
{
    QNetworkReply* reply = d->reply;
    reply->setReadBufferSize(replyBufferBytes);
    const auto moved = [this] {
        if (d->bounds.inactivity.count() > 0 && !d->finished)
            d->inactivity.start(timerMs(d->bounds.inactivity));
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply, moved] {
        moved();
        d->status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        bool known = false;
        const qint64 declared = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known) {
            if (declared > d->bounds.maxBytes) {
                fail(Failure::TooLarge, QStringLiteral("declares %1 bytes, over the limit of %2 bytes")
                                            .arg(declared)
                                            .arg(d->bounds.maxBytes));
                return;
            }
            d->declared = std::max<qint64>(declared, 0);
        }
        emit headersReceived();
    });
    connect(reply, &QNetworkReply::redirected, this, [this, reply, moved](const QUrl& target) {
        moved();
        // The reply already names the target here: the place it was at is kept apart.
        const QUrl from = d->at;
        if (++d->redirects > maxRedirects) {
            fail(Failure::TooManyRedirects, QStringLiteral("more than %1 redirects").arg(maxRedirects));
            return;
        }
        const bool downgrade = from.scheme() == u"https" && target.scheme() != u"https";
        bool allowed = !downgrade && (target.scheme() == u"http" || target.scheme() == u"https");
        if (allowed && d->options.sameOrigin) {
            allowed = sameOrigin(from, target);
        } else if (allowed && !sameHost(from, target)) {
            const QStringList hosts = d->options.redirectHosts + redirectHosts();
            allowed = std::any_of(hosts.begin(), hosts.end(), [&](const QString& host) {
                return host.compare(target.host(), Qt::CaseInsensitive) == 0;
            });
        }
        if (!allowed) {
            fail(Failure::RedirectRefused,
                 QStringLiteral("a redirect from %1 to %2 was refused").arg(logUrl(from), logUrl(target)));
            return;
        }
        d->at = target;
        // A body of a redirect is not the answer.
        d->body.clear();
        d->received = 0;
        d->declared = 0;
        emit reply->redirectAllowed();
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, moved] {
        moved();
        read();
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        if (!d->finished)
            emit downloadProgress(received, total);
    });
    connect(reply, &QNetworkReply::uploadProgress, this, [this, moved](qint64 sent, qint64 total) {
        if (d->finished)
            return;
        moved();
        d->sent = std::max(d->sent, total);
        emit uploadProgress(sent, total);
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        if (d->finished)
            return;
        d->status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        read();
        if (d->finished)
            return;
        if (reply->error() != QNetworkReply::NoError) {
            d->transport = reply->error();
            // Qt names some error statuses as protocol errors (400 among them): an HTTP error
            // status is the server's answer, whatever Qt calls it.
            const Failure failure = d->status >= 400 ? Failure::Status : failureOf(reply->error());
            QString why = reply->errorString();
            if (failure == Failure::Status && d->status > 0)
                why = QStringLiteral("HTTP %1 %2")
                          .arg(d->status)
                          .arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
            fail(failure, why.trimmed());
            return;
        }
        // Only a 2xx status is an answer (Qt ends a redirect loop with the status of its last
        // interim answer and no error).
        const bool web = d->at.scheme() == u"http" || d->at.scheme() == u"https";
        if (web && (d->status < 200 || d->status >= 300)) {
            fail(Failure::Status, QStringLiteral("HTTP %1 is no answer").arg(d->status));
            return;
        }
        finish();
    });
    d->deadline.start(timerMs(d->allowed()));
    moved();
}

void Request::read()
{
    QNetworkReply* reply = d->reply;
    if (!reply || d->finished)
        return;
    while (reply->bytesAvailable() > 0) {
        const qint64 room = d->bounds.maxBytes - d->received;
        if (room <= 0) {
            fail(Failure::TooLarge, QStringLiteral("larger than the limit of %1 bytes").arg(d->bounds.maxBytes));
            return;
        }
        const QByteArray piece = reply->read(std::min(reply->bytesAvailable(), room));
        if (piece.isEmpty())
            return;
        d->received += piece.size();
        if (d->options.keepBody)
            d->body.append(piece);
        QPointer<Request> alive(this);
        emit receivedData(piece);
        if (!alive || d->finished)
            return;
    }
}

void Request::fail(Failure failure, QString why)
{
    if (d->finished)
        return;
    d->failure = failure;
    d->why = why.isEmpty() ? failureText(failure) : std::move(why);
    if (failure != Failure::Status)
        d->body.clear();
    if (QNetworkReply* reply = d->reply) {
        reply->disconnect(this);
        reply->abort();
    }
    finish();
}

void Request::finish()
{
    if (d->finished)
        return;
    d->finished = true;
    d->deadline.stop();
    d->inactivity.stop();
    if (QNetworkReply* reply = d->reply) {
        reply->disconnect(this);
        reply->deleteLater();
    }
    QPointer<Request> alive(this);
    emit finished();
    if (alive)
        deleteLater();
}

void Request::abort()
{
    fail(Failure::Aborted, QStringLiteral("aborted"));
}

bool Request::isFinished() const
{
    return d->finished;
}
bool Request::succeeded() const
{
    return d->finished && d->failure == Failure::None;
}
Failure Request::failure() const
{
    return d->failure;
}
QString Request::errorString() const
{
    return d->why;
}
int Request::status() const
{
    return d->status;
}

bool Request::isNetworkFailure() const
{
    switch (d->failure) {
    case Failure::NoNetwork:
    case Failure::HostNotFound:
    case Failure::Unreachable:
    case Failure::Stalled:
    case Failure::Deadline:
    case Failure::Network:
        return true;
    default:
        return false;
    }
}

QString Request::errorKey() const
{
    if (d->transport != QNetworkReply::NoError) {
        if (const char* key = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(d->transport))
            return QString::fromLatin1(key);
    }
    switch (d->failure) {
    case Failure::None:
        return {};
    case Failure::HostNotFound:
        return QStringLiteral("HostNotFoundError");
    case Failure::Unreachable:
        return QStringLiteral("ConnectionRefusedError");
    case Failure::Deadline:
    case Failure::Stalled:
        return QStringLiteral("TimeoutError");
    case Failure::TooLarge:
    case Failure::Status:
        return QStringLiteral("UnknownContentError");
    case Failure::RedirectRefused:
        return QStringLiteral("InsecureRedirectError");
    case Failure::TooManyRedirects:
        return QStringLiteral("TooManyRedirectsError");
    case Failure::Aborted:
        return QStringLiteral("OperationCanceledError");
    case Failure::NoNetwork:
    case Failure::Network:
        break;
    }
    return QStringLiteral("UnknownNetworkError");
}

const QByteArray& Request::body() const
{
    return d->body;
}
QByteArray Request::takeBody()
{
    return std::exchange(d->body, {});
}
qint64 Request::received() const
{
    return d->received;
}

QUrl Request::url() const
{
    if (QNetworkReply* reply = d->reply)
        return reply->url();
    return d->requested;
}

QVariant Request::header(QNetworkRequest::KnownHeaders header) const
{
    if (QNetworkReply* reply = d->reply)
        return reply->header(header);
    return {};
}

QByteArray Request::rawHeader(const QByteArray& name) const
{
    if (QNetworkReply* reply = d->reply)
        return reply->rawHeader(name);
    return {};
}

} // namespace Vexalo::Orvena::Viza::Http

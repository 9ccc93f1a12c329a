#pragma once
#include <chrono>
#include <memory>

#include <QByteArray>
#include <QNetworkRequest>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

class QHttpMultiPart;
class QIODevice;
class QNetworkAccessManager;

namespace Vexalo::Orvena::Viza::Http {

// What a request asks a server for; the kind sets how much of an answer is taken and for how
// long, so that no server can hold the program or fill its memory.
enum class Kind {
    // An API's answer: a small JSON document or text.
    Json,
    // A published text: a catalogue list, release notes.
    Text,
    // An answer read while it streams in (a chat's reply), handed out in pieces.
    Stream,
    // A file to keep: a model, an item, a voice library, a speech model.
    Package,
};

// The bounds of one kind.
struct Limits
{
    // A body past this fails; a declared length past it is refused with the headers.
    qint64 maxBytes = 0;
    // The whole transfer, whatever keeps it moving.
    std::chrono::milliseconds deadline{0};
    // No byte moved either way for this long.
    std::chrono::milliseconds inactivity{0};
    // More than zero: the deadline grows a second for each this many bytes of the body (the
    // larger of the declared and the received length) and of what is sent, so a large file on a
    // slow line still arrives. Zero: only what is sent grows it, a whole second for each of the
    // Package kind's this many, so that an upload with a small answer still has its time.
    qint64 bytesPerSecond = 0;
};

// The kind's bounds as they stand (the shipped ones unless changed).
Limits limits(Kind kind);
// Changes one kind's bounds for every later request (tests, the services' settings).
void setLimits(Kind kind, const Limits& limits);
// Puts every kind's shipped bounds back.
void resetLimits();

// Hosts besides a request's own that any redirect may lead to (the services' settings).
void setRedirectHosts(const QStringList& hosts);
QStringList redirectHosts();

// At most this many redirects are followed.
constexpr int maxRedirects = 10;

// Why a request failed.
enum class Failure {
    None,
    // No network access manager to send it with.
    NoNetwork,
    // The server's name was not found.
    HostNotFound,
    // Nothing listens at the address, or the connection was cut.
    Unreachable,
    // The server answered with an HTTP error status (status() holds it).
    Status,
    // The body grew past its limit, or declared more.
    TooLarge,
    // Not done within its deadline.
    Deadline,
    // Nothing moved for the inactivity time.
    Stalled,
    // A redirect left the request's host or went from https to http.
    RedirectRefused,
    // More than maxRedirects redirects.
    TooManyRedirects,
    // The transport failed otherwise (TLS, protocol).
    Network,
    // The caller aborted it.
    Aborted,
};

// One request to a server, bounded by its kind. Made by the functions below, it deletes itself
// once finished() has been delivered; hold it in a QPointer to abort it earlier.
class Request : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        Kind kind = Kind::Json;
        // Where more than zero, these stand for the kind's own (a stream takes its client's limit).
        qint64 maxBytes = 0;
        std::chrono::milliseconds deadline{0};
        std::chrono::milliseconds inactivity{0};
        // Further hosts this request may be redirected to.
        QStringList redirectHosts;
        // False: the body is only handed out through received(), never kept (a stream parsed as
        // it comes). The byte limit still counts it.
        bool keepBody = true;
        // True for a request that carries a credential (a bearer token, a code, a refresh token):
        // a redirect must keep its scheme, host and port, whatever hosts are named.
        bool sameOrigin = false;
    };

    ~Request() override;

    static Request* get(QNetworkAccessManager* network, const QNetworkRequest& request, const Options& options,
                        QObject* parent = nullptr);
    static Request* post(QNetworkAccessManager* network, const QNetworkRequest& request, const QByteArray& body,
                         const Options& options, QObject* parent = nullptr);
    // The multi-part body is taken over.
    static Request* post(QNetworkAccessManager* network, const QNetworkRequest& request, QHttpMultiPart* body,
                         const Options& options, QObject* parent = nullptr);
    static Request* put(QNetworkAccessManager* network, const QNetworkRequest& request, const QByteArray& body,
                        const Options& options, QObject* parent = nullptr);
    // Any other verb ("DELETE", ...); the multi-part body is taken over.
    static Request* send(QNetworkAccessManager* network, const QNetworkRequest& request, const QByteArray& verb,
                         const QByteArray& body, const Options& options, QObject* parent = nullptr);
    static Request* send(QNetworkAccessManager* network, const QNetworkRequest& request, const QByteArray& verb,
                         QHttpMultiPart* body, const Options& options, QObject* parent = nullptr);

    // Ends it now as Aborted; finished() follows.
    void abort();

    bool isFinished() const;
    // Finished without a failure: a 2xx answer taken whole.
    bool succeeded() const;
    Failure failure() const;
    // What went wrong, in a line for the log and the user (empty while it went right).
    QString errorString() const;
    // The HTTP status of the answer; 0 before one came or without one.
    int status() const;
    // True where the failure lies on the way to the server rather than in its answer.
    bool isNetworkFailure() const;
    // The network library's name for the failure, as services name their errors (its error
    // code's key, "ContentNotFoundError" for a 404); the bounds' own failures take the nearest:
    // "TimeoutError" past the deadline or the inactivity time, "UnknownContentError" for an
    // answer too large, "InsecureRedirectError" for a refused redirect. Empty while it went right.
    QString errorKey() const;

    // The body as far as it was kept.
    const QByteArray& body() const;
    QByteArray takeBody();
    // Bytes of the body received so far, kept or not.
    qint64 received() const;

    QUrl url() const;
    QVariant header(QNetworkRequest::KnownHeaders header) const;
    QByteArray rawHeader(const QByteArray& name) const;

signals:
    // The headers of the answer have come (status() is known).
    void headersReceived();
    // A piece of the body, in order.
    void receivedData(const QByteArray& piece);
    void downloadProgress(qint64 received, qint64 total);
    void uploadProgress(qint64 sent, qint64 total);
    void finished();

private:
    struct Impl;
    Request(QNetworkAccessManager* network, const QNetworkRequest& request, const Options& options, QObject* parent);
    template <typename Send>
    static Request* start(QNetworkAccessManager* network, const QNetworkRequest& request, const Options& options,
                          QObject* parent, Send&& send);
    void attach();
    void read();
    void fail(Failure failure, QString why);
    void finish();

    std::unique_ptr<Impl> d;
};

// A body for a log line: at most `bytes` of it, then how much there was.
QString logText(const QByteArray& body, int bytes = 200);
// A URL for a log line: without its query and its user, which may carry keys.
QString logUrl(const QUrl& url);

} // namespace Vexalo::Orvena::Viza::Http

#pragma once
#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QUrl>

#include "LoopbackHttp.h"

class QTcpSocket;

// How the fixture answers; every field is a switch of the same name, on the command line
// ("--name value") or while it runs ("GET /_fixture/set?name=value"; "/_fixture/reset" restores
// the defaults).
struct LlmFixtureSwitches
{
    bool stream = true;        // honour "stream": true with server-sent events
    QString answer;            // the answer text; empty: "echo: " and the last user message
    int answerRepeat = 1;      // the answer text this many times over (an answer too long to keep)
    QJsonObject script;        // answers by last user message (a JSON object of texts), before answer
    int chunkBytes = 0;        // the stream is written in pieces of this many bytes (0: one piece per event)
    int chunkDelayMs = 0;      // between pieces
    int pieceChars = 4;        // characters of the answer per delta
    bool crlf = false;         // "\r\n" line ends
    bool noSpace = false;      // "data:" without the space
    bool done = true;          // a closing "data: [DONE]"
    bool roleOnly = false;     // chunks that carry only the role, no content
    bool broken = false;       // every JSON object of the answer cut in half: data that cannot be read
    bool usage = false;        // a usage chunk at the end
    QString errorObject;       // an error object with this message within the stream
    int delayMs = 0;           // before the answer starts
    int stallAfterDeltas = -1; // after this many deltas nothing more is sent (the connection stays open)
    int status = 0;            // an error status forced on chat requests (0: none)
    QString reject;            // "temperature", "max_tokens" or "stream_options": 400 while the body has that key
    QString rejectStyle = QStringLiteral("param"); // "param": named in "param"; "message": only in the message
    int statusAfterDeltas = 0;                     // the stream is sent under this error status (0: 200)
    QString redirect;                              // chat and models requests are redirected (307) there
    QStringList models = {QStringLiteral("model-a"), QStringLiteral("model-b")};
    QString modelsBody;             // sent instead of the models document when set
    bool modelsNeedXApiKey = false; // 401 to "Authorization", the list to "x-api-key"
    int modelsStatus = 0;

    bool set(const QString& name, const QString& value);
};

// An OpenAI-compatible chat-completions server on a loopback port, for tests. Every request
// (method, path, headers, body) is kept for "GET /_fixture/log".
class LlmFixture : public QObject
{
    Q_OBJECT
public:
    explicit LlmFixture(LlmFixtureSwitches switches, QObject* parent = nullptr);
    bool listen(quint16 port);
    quint16 port() const { return server.serverPort(); }

private:
    using Request = HttpRequest;
    void handle(QTcpSocket* socket, const Request& request);
    void chat(QTcpSocket* socket, const Request& request);
    void models(QTcpSocket* socket, const Request& request);
    void respond(QTcpSocket* socket, int status, const QByteArray& body,
                 const QByteArray& contentType = "application/json", const QByteArray& extraHeaders = {});
    void streamPieces(QTcpSocket* socket, QList<QByteArray> pieces, bool close);

    LlmFixtureSwitches defaults;
    LlmFixtureSwitches config;
    QTcpServer server;
    QJsonArray log;
};

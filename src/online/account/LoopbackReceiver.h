#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>

#include "online/account/OidcConfig.h"

class QTcpSocket;

namespace Vexalo::Orvena::Oidc {

// One request line of the browser's redirect, parsed.
struct CallbackRequest
{
    QString path;
    QString code;
    QString state;
    QString error;
    QString errorDescription;
    bool valid = false;
};

// The one-shot HTTP listener on 127.0.0.1 that receives the sign-in server's redirect and
// answers it with a small page.
class LoopbackReceiver : public QObject
{
    Q_OBJECT
public:
    // A request line longer than this without its line end is dropped.
    static constexpr int maxRequestLineBytes = 8192;
    static constexpr int defaultConnectionTimeoutMs = 10000;

    explicit LoopbackReceiver(QObject* parent = nullptr);
    ~LoopbackReceiver() override;

    bool listen(int firstPort, int lastPort, const QString& path, const QString& expectedState);
    void stop();
    QString redirectUri() const;
    int port() const { return boundPort; }

    // A connection that has not finished its request by then is dropped.
    void setConnectionTimeoutMs(int ms) { connectionTimeoutMs = ms; }
    void setPageTexts(const CallbackPageTexts& texts) { pageTexts = texts; }
    const CallbackPageTexts& texts() const { return pageTexts; }

    static CallbackRequest parseRequestLine(const QString& line);
    static QByteArray callbackPage(const CallbackPageTexts& texts, bool success);

signals:
    void callbackReceived(QString code, QString state, QString error);

private:
    void acceptConnections();
    void handleData(QTcpSocket* socket, QByteArray* buffer);
    void closeOtherConnections(QTcpSocket* answering);

    QTcpServer server;
    QString path = QStringLiteral("/callback");
    QString expectedState;
    CallbackPageTexts pageTexts;
    int boundPort = 0;
    int connectionTimeoutMs = defaultConnectionTimeoutMs;
    bool connected = false;
    // The attempt's redirect has been answered and signalled.
    bool answered = false;
    QList<QPointer<QTcpSocket>> openConnections;
};

} // namespace Vexalo::Orvena::Oidc

#pragma once
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

class QWebSocket;
class QWebSocketServer;

namespace Vexalo::Orvena::Tools {

// The model editor's side of the editor link, for tests and for trying the link by hand: a
// WebSocket server on a loopback port that answers registration, approval, model and edit-mode
// questions from settable values, and sends export and edit-mode notices on demand.
class FakeEditor : public QObject
{
    Q_OBJECT
public:
    explicit FakeEditor(QObject* parent = nullptr);
    ~FakeEditor() override;

    // Port 0 lets the system choose; false when the port cannot be bound.
    bool listen(quint16 port = 0);
    // Stops taking connections; the open ones stay.
    void stopListening();
    bool isListening() const;
    quint16 port() const;

    // The token that registration answers with; empty: a new one for every registration.
    void setToken(const QString& token);
    void setApproved(bool approved);
    void setModelUid(const QString& uid);
    void setEditMode(const QString& mode);
    // While silent, requests are recorded but not answered.
    void setSilent(bool silent);

    // Events to every connected client.
    void notifyExported(const QString& mocPath);
    void notifyEditMode(const QString& mode);
    void sendText(const QString& text);
    // Closes every connection with the given close code.
    void closeConnections(int code = 1000);

    int connectionCount() const;
    // Every message received so far, oldest first, and the count of connections ever accepted.
    const QList<QJsonObject>& received() const { return messages; }
    int acceptedCount() const { return accepted; }
    // The close code of the connection that ended last; -1 before any ended.
    int lastCloseCode() const { return closeCode; }
    // The messages received with that method.
    QList<QJsonObject> receivedWith(const QString& method) const;
    void clearReceived() { messages.clear(); }

signals:
    void messageReceived(const QJsonObject& message);
    void connected();
    void disconnected();

private:
    void onConnection();
    void onMessage(QWebSocket* client, const QString& text);
    void respond(QWebSocket* client, const QString& method, const QJsonObject& data);
    static QString envelope(const QString& type, const QString& method, const QJsonObject& data);

    QWebSocketServer* server;
    QList<QWebSocket*> clients;
    QList<QJsonObject> messages;
    QString token;
    QString modelUid;
    QString editMode;
    bool approved = false;
    bool silent = false;
    int accepted = 0;
    int issued = 0;
    int closeCode = -1;
};

} // namespace Vexalo::Orvena::Tools

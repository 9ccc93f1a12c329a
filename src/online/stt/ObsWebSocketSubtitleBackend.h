#pragma once
#include <QPointer>

#include "online/stt/BaseSubtitleBackend.h"

namespace Vexalo::Orvena::Viza {

// Shows the caption in a text input of the streaming program, as a client of its WebSocket
// server (protocol version 5): identifies itself, answering the server's challenge when it
// asks for one, and replaces the input's "text" setting for each caption. While active it keeps
// the connection up, reconnecting after 1, 2, 4 ... 60 s.
class ObsWebSocketSubtitleBackend : public BaseSubtitleBackend
{
    Q_OBJECT
public:
    explicit ObsWebSocketSubtitleBackend(QObject* parent = nullptr);
    ~ObsWebSocketSubtitleBackend() override;

    // Where the link stands, as the settings screen shows it: off, opening the connection,
    // connected and waiting for the server to accept the identification, accepted (captions go
    // out), or waiting to try again after a failure.
    enum class LinkState { Idle, Connecting, Connected, Identified, Waiting };
    Q_ENUM(LinkState)

    QString backendName() const override;
    LinkState linkState() const;
    // Each applies from the next connection (URL, password) or request (source name); an open
    // connection stays.
    void setUrl(const QString& url);
    void setSourceName(const QString& name);
    void setPassword(const QString& password);

    // The answer to the server's challenge: Base64(SHA-256(Base64(SHA-256(password + salt)) +
    // challenge)).
    static QString authenticationString(const QString& password, const QString& challenge, const QString& salt);

    // Messages from the server above this many bytes are dropped unread.
    static constexpr qsizetype maxMessageBytes = 1 << 20;

signals:
    void linkStateChanged();

protected:
    bool writeText(const QString& text) override;
    void onStarted() override;
    void onStopped() override;

private:
    class Impl;
    QPointer<Impl> d;
};

} // namespace Vexalo::Orvena::Viza

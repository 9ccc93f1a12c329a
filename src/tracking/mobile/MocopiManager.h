#pragma once
#include <memory>

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "tracking/SourceParameters.h"

namespace Vexalo::Orvena::Mocopi {
class Bone;
}

namespace Vexalo::Orvena::Viza {

class Settings;

// The mocopi service: listens on the port of the settings while they say so, keeps the list
// of senders, and turns every frame of every sender into named body values.
class MocopiManager : public QObject
{
    Q_OBJECT
public:
    MocopiManager(Settings* settings, QObject* parent = nullptr);
    ~MocopiManager() override;

    bool isListening() const;
    // Starts on `port()` or stops; nothing when already in that state. A failed start leaves
    // listening off and the setting as it was.
    void setListening(bool on);
    int port() const;
    // Stored in the settings; a running receiver keeps its port until the next start.
    void setPort(int port);
    // The senders' addresses, in the order they were first heard.
    QStringList devices() const;

    // The mocopi attributes, registered once per process.
    static void registerAttributes();
    // The body values of one frame from a sender's 27 bones (an empty set for any other count).
    static Framework::SourceParameters computeParameters(const QList<Mocopi::Bone*>& bones);

signals:
    void portChanged(int port);
    void listeningChanged(bool listening);
    void devicesChanged();
    // The body values of one frame of one sender.
    void received(const QString& address, const Vexalo::Orvena::Framework::SourceParameters& values);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza

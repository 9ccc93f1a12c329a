#pragma once
#include <memory>

#include <QObject>
#include <QStringList>

namespace Vexalo::Orvena::Viza {
class VizaCore;
}

namespace Vexalo::Orvena::Viza::Qml {

// The motion-capture receiver as the screens see it: its port, whether it listens, the senders
// it has heard, whether frames are arriving, and how strongly the models weigh its values.
// Nothing is cached: every read asks the manager or the settings.
class MocopiContext : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList ipAddressList READ ipAddressList CONSTANT FINAL)
    Q_PROPERTY(int port READ port WRITE setPort NOTIFY portChanged FINAL)
    Q_PROPERTY(bool listening READ isListening WRITE setListening NOTIFY listeningChanged FINAL)
    Q_PROPERTY(QStringList deviceList READ deviceList NOTIFY deviceListChanged FINAL)
    Q_PROPERTY(float weight READ weight WRITE setWeight NOTIFY weightChanged FINAL)
    Q_PROPERTY(bool receiving READ isReceiving NOTIFY receivingChanged FINAL)

public:
    // How long after the last frame `receiving` still holds.
    static constexpr int receptionMs = 1000;

    explicit MocopiContext(VizaCore* core, QObject* parent = nullptr, int receptionIntervalMs = receptionMs);
    ~MocopiContext() override;

    VizaCore* liveCore() const;

    // This machine's addresses a sender can reach, the loopback address among them.
    QStringList ipAddressList() const;
    int port() const;
    void setPort(int port);
    bool isListening() const;
    // Switching on also puts the current model's mocopi source in waiting, so it follows the
    // first sender heard.
    void setListening(bool on);
    QStringList deviceList() const;
    float weight() const;
    // Only finite values above 0: the window shows the weight on a logarithmic slider.
    void setWeight(float weight);
    bool isReceiving() const;

signals:
    void portChanged();
    void listeningChanged();
    void deviceListChanged();
    void weightChanged();
    void receivingChanged();

private:
    void onReceived();

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza::Qml

#pragma once
#include <QObject>
#include <QString>

namespace Vexalo::Orvena::Spout2 {

// The Spout texture sender. Texture sharing of this kind does not exist on this platform
// (isAvailable() is false); the switch is kept so settings and screens follow it.
class Manager : public QObject
{
    Q_OBJECT
public:
    explicit Manager(QObject* parent = nullptr);
    ~Manager() override;

    static bool isAvailable();

    void setEnabled(bool on);
    bool isEnabled() const;

    // Offers a window's capture area as a sender of that name. Refused here, where no texture
    // can be shared.
    bool addCaptureItem(QObject* item, const QString& name);

signals:
    void enabledChanged(bool on);

private:
    bool enabled = false;
};

} // namespace Vexalo::Orvena::Spout2

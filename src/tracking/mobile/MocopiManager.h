#pragma once
#include <memory>

#include <QObject>
#include <QString>

#include "tracking/SourceParameters.h"

namespace Vexalo::Orvena::Viza {

class Settings;

// The mocopi receiver: listens on the configured port while enabled. This build opens no socket.
class MocopiManager : public QObject
{
    Q_OBJECT
public:
    MocopiManager(Settings* settings, QObject* parent = nullptr);
    ~MocopiManager() override;

    void setEnabled(bool on);
    bool isEnabled() const;

signals:
    void enabledChanged(bool on);
    // The body values of one frame of one sender.
    void received(const QString& address, const Vexalo::Orvena::Framework::SourceParameters& values);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza

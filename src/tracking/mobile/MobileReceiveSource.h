#pragma once
#include <memory>

#include <QKeyCombination>
#include <QString>

#include "tracking/AbstractTrackingSource.h"

namespace Vexalo::Orvena::Viza {

class VizaCore;

// A model's face from the companion phone app. Each source follows one phone by its address;
// values and keys of every other phone are ignored. A waiting source attaches to the first phone
// that sends values. The phone server hands every decoded value set and key to all sources
// through the class-wide entry points.
class MobileReceiveSource : public AbstractTrackingSource
{
    Q_OBJECT
public:
    MobileReceiveSource(VizaCore* core, QObject* parent = nullptr);
    ~MobileReceiveSource() override;

    Type type() const override;

    void setDeviceId(const QString& address);
    void setWaiting(bool waiting = true);
    bool isWaiting() const;
    QString deviceId() const;
    Framework::SourceParameters rawParameters() const;
    Framework::SourceParameters parameters() const;

    static void receiveParameters(const QString& address, const QString& name,
                                  const Framework::SourceParameters& values);
    static void receiveKeyPressed(const QString& address, QKeyCombination key);
    static void receiveKeyReleased(const QString& address, QKeyCombination key);
    static void receiveKeyClicked(const QString& address, QKeyCombination key);

signals:
    void connected();
    void keyPressed(QKeyCombination key);
    void keyReleased(QKeyCombination key);
    void keyClicked(QKeyCombination key);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza

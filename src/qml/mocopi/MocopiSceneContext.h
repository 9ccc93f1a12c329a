#pragma once
#include <memory>

#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include "tracking/SourceParameters.h"

namespace Vexalo::Orvena::Viza {
class MocopiSource;
class Scene;
}

namespace Vexalo::Orvena::Viza::Qml {

// The motion-capture values of one scene window: which sender drives the current model, the
// scale of the hand positions, and the latest calibrated values of that sender for display.
// It listens through a mocopi source of its own that only follows the current model's sender.
class MocopiSceneContext : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString device READ device WRITE setDevice NOTIFY deviceChanged FINAL)
    Q_PROPERTY(float handPositionScale READ handPositionScale WRITE setHandPositionScale NOTIFY
                   handPositionScaleChanged FINAL)
    Q_PROPERTY(QStringList ids READ ids CONSTANT FINAL)
    Q_PROPERTY(QVariantMap values READ values NOTIFY valuesChanged FINAL)
    Q_PROPERTY(QVariantMap normalizedValues READ normalizedValues NOTIFY valuesChanged FINAL)

public:
    // The scene may be null (its window outlived it).
    explicit MocopiSceneContext(Scene* scene, QObject* parent = nullptr);
    ~MocopiSceneContext() override;

    Scene* scene() const;
    // The context's own source, which follows the current model's sender.
    MocopiSource* source() const;

    // The current model's sender; "" without a current model.
    QString device() const;
    void setDevice(const QString& address);
    // The mean of the lower and upper scales of the six hand positions.
    float handPositionScale() const;
    // Sets both scales of the six hand positions; only finite values above 0 (the window shows
    // the scale on a logarithmic slider).
    void setHandPositionScale(float scale);

    // The 76 body values of a frame, in the order the window lists them.
    static const QStringList& ids();
    QVariantMap values() const;
    // Each value on 0..1 over its attribute's range; 0 where the range is empty.
    QVariantMap normalizedValues() const;

    // What each calibrated frame of the source does: stores its values (0 for names it lacks)
    // and announces them once.
    void display(const Framework::SourceParameters& values);

signals:
    void deviceChanged();
    void handPositionScaleChanged();
    void valuesChanged();

private:
    void followCurrentModel();

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza::Qml

#pragma once
#include <memory>

#include <QObject>

#include "core/scene/SceneIds.h"
#include "core/tracking/AbstractTrackingSource.h"

namespace Vexalo::Orvena::Viza {

class Scene;
class VizaCore;

// One loaded character model inside a scene: its tracking sources and value inputs, scripts,
// motions and expressions, items and live settings. A model is an ordinary (holder) model or an
// item model; the role is fixed at construction.
class Model : public QObject
{
    Q_OBJECT
public:
    using TrackingType = AbstractTrackingSource::Type;
    enum SourceErrorType
    {
        Camera = 0,
        Audio = 1,
        Ai = 2,
    };
    Q_ENUM(SourceErrorType)

    Model(QObject* owner, bool isItem, QObject* parent = nullptr);
    ~Model() override;

    // The model's scene-object id (10000..19999).
    ModelId id() const;
    bool isItem() const;
    // The scene object that holds the model, null once it is gone.
    QObject* scene() const;
    VizaCore* vizaCore() const;

    // One frame: the steady clock in nanoseconds and the system clock in 100-ns ticks.
    void update(qint64 nowNs, qint64 ticks);

signals:
    void trackingTypeChanged(Vexalo::Orvena::Viza::Model::TrackingType type);
    void sourceErrorOccured(Vexalo::Orvena::Viza::Model::SourceErrorType type, const QString& errorString);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza

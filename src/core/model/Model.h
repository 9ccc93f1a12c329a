#pragma once
#include <memory>
#include <optional>
#include <utility>

#include <QList>
#include <QMatrix4x4>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVector2D>
#include <QVector3D>

#include "core/model/SampleStamp.h"
#include "framework/model/Model.h"
#include "framework/vizasettings/Curve.h"
#include "core/scene/SceneIds.h"
#include "tracking/SourceParameters.h"
#include "core/tracking/AbstractTrackingSource.h"

namespace Vexalo::Orvena::Framework {
class VizaSettings;
}

namespace Vexalo::Orvena::Viza {

class Scene;
class VizaCore;

// One loaded character model inside a scene: its tracking sources and value inputs, scripts,
// motions and expressions, items and live settings. A model is an ordinary (holder) model or an
// item model; the role is fixed at construction.
class Model : public Framework::Model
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

    bool isItem() const;
    // The scene object that holds the model, null once it is gone.
    QObject* scene() const;
    VizaCore* vizaCore() const;

    // The live settings child; throws std::runtime_error when it is missing.
    Framework::VizaSettings* vizaSettings() const;

    // The connections of one control, as the editors' control parameters see them.
    bool hasConnection(const QString& controlId) const;
    void removeConnection(const QString& controlId);
    // The part of the control's tracking curve the curve editor has selected, with its kind.
    std::optional<std::pair<QVector2D, Framework::CurvePointType>> selectedCurvePoint(const QString& controlId) const;
    // Sets the weight of the physics settings of one parameter and stores all weights in the
    // live settings; only warns without physics.
    void setPhysicsWeight(const QString& parameterId, float weight);
    // The values of the transform controls "<X>", "<Y>" and "<Z>".
    QVector3D transformValues() const;

    // One frame: the steady clock in nanoseconds and the tracking clock in 100-ns ticks. A local
    // model merges its inputs, evaluates its live settings into parameter values and advances its
    // framework model; a participant's model plays back the received frames instead.
    void update(qint64 nowNs, qint64 wallTicks);
    void resetUpdateClock();
    // Control id to a fraction 0..1 of the parameter's range ("<X>", "<Y>", "<Z>": the offsets).
    void applyParameterValues(const QHash<QString, float>& values);
    // Control id to a value in the parameter's own units.
    void applyDirectParameterValues(const QHash<QString, float>& values);
    void applyCollaborationMatrix(QMatrix4x4 matrix);

    // The merged tracking values of the last frame.
    Framework::SourceParameters sourceValues() const;

    // Value inputs. Producers only store values here; the frame reads them at its own pace.
    // Values of unregistered attributes and values that are not finite are dropped.
    void pushSourceValues(const QString& key, const Framework::SourceParameters& values, const SampleStamp& stamp);
    void pushSourceValuesNow(const QString& key, const Framework::SourceParameters& values);
    void setPluginSourceValues(const Framework::SourceParameters& values);
    void setPluginParameterValues(const Framework::SourceParameters& values);
    void previewParameterValue(const QString& parameterId, float value);
    void previewSourceValue(const QString& name, float value);
    bool pushCollaborationParameterValues(const QList<float>& values, qint64 ticks);
    bool pushCollaborationPartOpacities(const QList<float>& values, qint64 ticks);
    bool pushCollaborationMatrix(const QMatrix4x4& matrix, qint64 ticks);
    void setCollaborationMode(int mode);
    int collaborationMode() const;
    // Stores the participant's placement (its z translation zeroed) without moving the model.
    void setCollaborationMatrix(QMatrix4x4 matrix);
    QMatrix4x4 collaborationMatrix() const;
    int participantUserNo() const;
    void setEmotion(int emotion);
    void resetEmotion();

    // Distinct source keys a model keeps buffers for, and pushes per key and second it accepts;
    // both far above what real trackers send, so a runaway producer cannot grow memory.
    static constexpr qsizetype maxSourceKeys = 256;
    static constexpr int maxPushesPerSecond = 1000;

signals:
    void trackingTypeChanged(Vexalo::Orvena::Viza::Model::TrackingType type);
    void sourceErrorOccured(Vexalo::Orvena::Viza::Model::SourceErrorType type, const QString& errorString);
    void sourceValuesChanged(const Vexalo::Orvena::Framework::SourceParameters& values);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Vexalo::Orvena::Viza

#include "core/model/Model.h"

#include <cmath>
#include <stdexcept>

#include <QHash>
#include <QLoggingCategory>
#include <QPointer>

#include "core/VizaCore.h"
#include "core/scene/Scene.h"
#include "core/scene/TimedFrameQueue.h"
#include "core/settings/DayFraction.h"
#include "core/settings/Settings.h"
#include "framework/model/Parameter.h"
#include "framework/model/Part.h"
#include "framework/transform/Transform2D.h"
#include "framework/vizasettings/VizaSettings.h"
#include "tracking/EmotionBlend.h"
#include "tracking/SourceAttributes.h"
#include "tracking/SourceBufferSet.h"
#include "tracking/TimedSourceValues.h"
#include "tracking/TrackingClock.h"

namespace Vexalo::Orvena::Viza {

namespace {
// The values a producer may hand in: finite ones, and with `registeredOnly` only those of
// registered tracking attributes. The set is passed on unchanged (shared) when all pass.
Framework::SourceParameters acceptedValues(const Framework::SourceParameters& values, bool registeredOnly)
{
    const QHash<QString, float>& data = values.data();
    auto accepted = [registeredOnly](const QString& id, float v) {
        return std::isfinite(v) && (!registeredOnly || Framework::SourceAttributes::isRegistered(id));
    };
    bool all = true;
    for (auto it = data.cbegin(); it != data.cend() && all; ++it)
        all = accepted(it.key(), it.value());
    if (all)
        return values;
    Framework::SourceParameters kept;
    for (auto it = data.cbegin(); it != data.cend(); ++it) {
        if (accepted(it.key(), it.value()))
            kept.insert(it.key(), it.value());
    }
    return kept;
}

struct PushRate
{
    qint64 second = -1;
    int count = 0;
};
} // namespace

struct Model::Impl
{
    QPointer<QObject> scene;
    QPointer<Framework::VizaSettings> vizaSettings;
    QHash<QString, float> evaluated;
    bool isItem = false;
    qint64 lastUpdateNs = 0;
    Framework::SourceParameters sourceValues = Framework::SourceAttributes::baseParameters();
    Framework::SourceParameters trackingValues = Framework::SourceAttributes::baseParameters();
    Framework::SourceBufferSet sourceBuffers;
    QHash<QString, PushRate> pushRates;
    bool keyCapWarned = false;
    Framework::EmotionBlend emotion;
    Framework::TimedSourceValues pluginSourceValues{1, 500};
    Framework::TimedSourceValues pluginParameterValues{1, 500};
    Framework::TimedSourceValues editorParameterValues{1, 500};
    Framework::TimedSourceValues editorSourceValues{1, 500};
    TimedFrameQueue collaborationParameterQueue;
    TimedFrameQueue collaborationPartOpacityQueue;
    TimedFrameQueue collaborationMatrixQueue;
    int collaborationMode = 0;
    int participantUserNo = -1;
    QMatrix4x4 collaborationMatrix;

    // Whether one more push under the key fits the bounds; counts it when it does.
    bool admitPush(Model* model, const QString& key, qint64 timeMs)
    {
        if (!sourceBuffers.buffers.contains(key) && sourceBuffers.buffers.size() >= maxSourceKeys) {
            if (!keyCapWarned) {
                qWarning() << "[Model::pushSourceValues] too many tracking sources; ignoring" << key << "of model"
                           << model->id();
                keyCapWarned = true;
            }
            return false;
        }
        PushRate& rate = pushRates[key];
        const qint64 second = timeMs / 1000;
        if (rate.second != second) {
            rate.second = second;
            rate.count = 0;
        }
        return ++rate.count <= maxPushesPerSecond;
    }
};

Model::Model(QObject* owner, bool isItem, QObject* parent)
    : Framework::Model(parent)
    , d(std::make_unique<Impl>())
{
    d->scene = owner;
    d->isItem = isItem;
    d->vizaSettings = findChild<Framework::VizaSettings*>();
}

Model::~Model() = default;

bool Model::isItem() const
{
    return d->isItem;
}

QObject* Model::scene() const
{
    return d->scene;
}

VizaCore* Model::vizaCore() const
{
    auto* scene = qobject_cast<Scene*>(d->scene.data());
    return scene ? scene->vizaCore() : nullptr;
}

Framework::VizaSettings* Model::vizaSettings() const
{
    if (!d->vizaSettings)
        throw std::runtime_error("Null live settings!!");
    return d->vizaSettings;
}

Framework::SourceParameters Model::sourceValues() const
{
    return d->sourceValues;
}

void Model::update(qint64 nowNs, qint64 wallTicks)
{
    if (d->lastUpdateNs == 0)
        d->lastUpdateNs = nowNs;
    const qint64 elapsedNs = nowNs - d->lastUpdateNs;
    const qint64 nowMs = wallTicks / 10000;
    Settings* settings = nullptr;
    if (VizaCore* core = vizaCore())
        settings = core->settings();

    if (d->collaborationMode == 0) {
        Framework::SourceParameters values;
        values.merge(d->sourceBuffers.read(nowMs));
        values.merge(d->pluginSourceValues.current());
        d->trackingValues.merge(values);
        values.merge(d->editorSourceValues.current());
        d->sourceValues.merge(values);
        // Forget the push counts of sources whose buffers the read dropped.
        for (auto it = d->pushRates.begin(); it != d->pushRates.end();) {
            if (d->sourceBuffers.buffers.contains(it.key()))
                ++it;
            else
                it = d->pushRates.erase(it);
        }
        emit sourceValuesChanged(d->sourceValues);

        const float day = settings ? dayFraction(wallTicks / 10000000, settings->timeOffsetHours()) : 0.0f;
        if (Framework::VizaSettings* live = d->vizaSettings) {
            d->evaluated = live->evaluate(elapsedNs / 1000000, d->sourceValues, day);
            applyParameterValues(d->evaluated);
        }
    } else {
        const QList<Framework::Parameter*> params = parameters();
        const QList<float> values = d->collaborationParameterQueue.current(wallTicks);
        for (qsizetype i = 0; i < values.size() && i < params.size(); ++i) {
            if (params[i])
                params[i]->setBaseValue(values[i]);
        }
        const QList<float> matrix = d->collaborationMatrixQueue.current(wallTicks);
        if (matrix.size() == 16)
            applyCollaborationMatrix(QMatrix4x4(matrix.constData()).transposed());
        const QList<Framework::Part*> partList = parts();
        const QList<float> opacities = d->collaborationPartOpacityQueue.current(wallTicks);
        if (!opacities.isEmpty() && opacities.size() == partList.size()) {
            for (qsizetype i = 0; i < partList.size(); ++i)
                partList[i]->setOpacity(opacities[i]);
        }
    }

    applyDirectParameterValues(d->pluginParameterValues.current().data());
    applyDirectParameterValues(d->editorParameterValues.current().data());
    if (settings)
        Framework::Model::update(elapsedNs, float(settings->physicsFps()));
    d->lastUpdateNs = nowNs;
}

namespace {
template <typename Convert>
void applyValues(Model& model, const QHash<QString, float>& values, Convert convert)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QString& id = it.key();
        if (id.startsWith(QLatin1Char('<')))
            continue;
        if (Framework::Parameter* p = model.parameter(id))
            p->setBaseValue(convert(p, it.value()));
    }
}
} // namespace

void Model::applyParameterValues(const QHash<QString, float>& values)
{
    applyValues(*this, values, [](Framework::Parameter* p, float v) {
        return p->minimumValue() + (p->maximumValue() - p->minimumValue()) * v;
    });
    if (auto it = values.constFind(QStringLiteral("<X>")); it != values.cend())
        setX(2.0f * it.value() - 1.0f);
    if (auto it = values.constFind(QStringLiteral("<Y>")); it != values.cend())
        setY(2.0f * it.value() - 1.0f);
    if (auto it = values.constFind(QStringLiteral("<Z>")); it != values.cend())
        setZoom(2.0f * it.value() - 1.0f);
}

void Model::applyDirectParameterValues(const QHash<QString, float>& values)
{
    applyValues(*this, values, [](Framework::Parameter*, float v) { return v; });
    if (auto it = values.constFind(QStringLiteral("<X>")); it != values.cend())
        setX(it.value());
    if (auto it = values.constFind(QStringLiteral("<Y>")); it != values.cend())
        setY(it.value());
    if (auto it = values.constFind(QStringLiteral("<Z>")); it != values.cend())
        setZoom(it.value());
}

void Model::applyCollaborationMatrix(QMatrix4x4 matrix)
{
    matrix(2, 3) = 0.0f;
    // The placement follows the participant's moves while keeping its own place here.
    const QMatrix4x4 moved = transform().matrix() * d->collaborationMatrix.inverted() * matrix;
    transform().setTransform(Framework::Transform2D::fromMatrix(moved));
    d->collaborationMatrix = matrix;
}

void Model::resetUpdateClock()
{
    d->lastUpdateNs = 0;
}

void Model::pushSourceValues(const QString& key, const Framework::SourceParameters& values, const SampleStamp& stamp)
{
    const qint64 timeMs = stamp.time / 10000;
    if (!std::isfinite(stamp.weight) || !d->admitPush(this, key, timeMs))
        return;
    Framework::SourceBuffer& buffer = d->sourceBuffers.buffer(key);
    buffer.append(timeMs, acceptedValues(values, true), stamp.weight);
    d->sourceBuffers.buffer(key).fixedWindowMs = stamp.window;
}

void Model::pushSourceValuesNow(const QString& key, const Framework::SourceParameters& values)
{
    pushSourceValues(key, values, {Framework::TrackingClock::nowTicks(), 1.0f, std::nullopt});
}

void Model::setPluginSourceValues(const Framework::SourceParameters& values)
{
    d->pluginSourceValues.push(acceptedValues(values, true), Framework::TrackingClock::nowTicks());
}

void Model::setPluginParameterValues(const Framework::SourceParameters& values)
{
    d->pluginParameterValues.push(acceptedValues(values, false), Framework::TrackingClock::nowTicks());
}

void Model::previewParameterValue(const QString& parameterId, float value)
{
    if (std::isfinite(value))
        d->editorParameterValues.push({{parameterId, value}}, Framework::TrackingClock::nowTicks());
}

void Model::previewSourceValue(const QString& name, float value)
{
    d->editorSourceValues.push(acceptedValues({{name, value}}, true), Framework::TrackingClock::nowTicks());
}

bool Model::pushCollaborationParameterValues(const QList<float>& values, qint64 ticks)
{
    return d->collaborationParameterQueue.push(values, ticks);
}

bool Model::pushCollaborationPartOpacities(const QList<float>& values, qint64 ticks)
{
    return d->collaborationPartOpacityQueue.push(values, ticks);
}

bool Model::pushCollaborationMatrix(const QMatrix4x4& matrix, qint64 ticks)
{
    const float* data = matrix.constData();
    return d->collaborationMatrixQueue.push(QList<float>(data, data + 16), ticks);
}

void Model::setCollaborationMode(int mode)
{
    d->collaborationMode = mode == 1 ? 1 : 0;
}

int Model::collaborationMode() const
{
    return d->collaborationMode;
}

void Model::setCollaborationMatrix(QMatrix4x4 matrix)
{
    matrix(2, 3) = 0.0f;
    d->collaborationMatrix = matrix;
}

QMatrix4x4 Model::collaborationMatrix() const
{
    return d->collaborationMatrix;
}

int Model::participantUserNo() const
{
    return d->participantUserNo;
}

void Model::setEmotion(int emotion)
{
    d->emotion.start(emotion);
}

void Model::resetEmotion()
{
    d->emotion.reset();
}

} // namespace Vexalo::Orvena::Viza

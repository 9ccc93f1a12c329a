#include "core/model/Model.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <stdexcept>

#include <QHash>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

#include "app/DisplayDelay.h"
#include "core/VizaCore.h"
#include "framework/loading/ModelLoadManager.h"
#include "core/model/ModelImpl.h"
#include "core/model/WallClock.h"
#include "core/model/ModelScripts.h"
#include "core/scene/Scene.h"
#include "core/scene/TimedFrameQueue.h"
#include "core/settings/DayFraction.h"
#include "core/settings/Settings.h"
#include "develop/OptionValues.h"
#include "framework/item/ItemBehavior.h"
#include "framework/item/ItemController.h"
#include "framework/model/Expression.h"
#include "framework/model/Motion.h"
#include "framework/model/Parameter.h"
#include "framework/model/Part.h"
#include "framework/model/Physics.h"
#include "framework/model/VedoveRazo.h"
#include "framework/transform/Transform2D.h"
#include "framework/vizasettings/VizaSettings.h"
#include "script/ScriptModel.h"
#include "tracking/AutoBlink.h"
#include "tracking/EmotionBlend.h"
#include "tracking/SourceAttributes.h"
#include "tracking/SourceBufferSet.h"
#include "tracking/TimedSourceValues.h"
#include "tracking/TrackingClock.h"
#include "tracking/VoiceHeadMotion.h"
#include "tracking/audio/AiTrackingSource.h"
#include "tracking/audio/AudioConversion.h"
#include "tracking/audio/AudioTrackingSource.h"
#include "tracking/audio/LipSyncManager.h"
#include "tracking/camera/HandsAnalyzerSource.h"
#include "tracking/SourceParameter.h"
#include "tracking/control/ControlParameter.h"
#include "tracking/mobile/MocopiSource.h"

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

QPointer<Framework::ModelLoadManager>& loadManagerSlot()
{
    static QPointer<Framework::ModelLoadManager> manager;
    return manager;
}

} // namespace


Model::Model(QObject* owner, bool isItem, QObject* parent)
    : Framework::Model(parent)
    , d(std::make_unique<Impl>())
{
    d->scene = owner;
    d->isItem = isItem;
    VizaCore* core = vizaCore();
    d->scripts.model = this;
    if (core)
        d->scripts.scriptManager = core->scriptManagerPort();

    if (isItem)
        d->itemBehavior = new Framework::ItemBehavior(Framework::ItemReference(this));
    else
        d->itemController = new Framework::ItemController(this);

    d->vizaSettings = findChild<Framework::VizaSettings*>();

    d->expressionDelayTimer = new QTimer(this);
    d->expressionDelayTimer->setObjectName(QStringLiteral("expressionDelayTimer"));
    d->expressionDelayTimer->setSingleShot(true);
    connect(d->expressionDelayTimer, &QTimer::timeout, this, [this] {
        if (ExpressionAction* pending = d->pendingExpressionAction)
            pending->setActive(true);
    });

    connectDevices(core);
    // The emotion is laid over the AI voice's face only; once another tracking takes the face,
    // what the overlay wrote would stay on it where the new source writes nothing.
    connect(this, &Model::trackingTypeChanged, this, [this](TrackingType type) {
        const bool shown = d->emotion.state != Framework::EmotionBlend::Idle || !d->emotion.current.isEmpty();
        if (type != AbstractTrackingSource::Ai && shown)
            resetEmotion();
    });

    if (LipSyncManager* lipSync = core ? core->lipSyncManager() : nullptr) {
        connect(lipSync, &LipSyncManager::scaleChanged, this, [this](float scale) {
            if (Framework::VedoveRazo* sync = rizadeZiza())
                sync->setVolumeRatio(scale);
        });
        connect(lipSync, &LipSyncManager::audioBufferChanged, this, &Model::feedRizadeZiza);
    }

    if (Framework::VizaSettings* live = d->vizaSettings) {
        connect(live, &Framework::VizaSettings::motionEventChanged, this, [this](const QString& key, const QString& text) {
            if (Framework::Motion* m = findMotionByName(key))
                m->setGroupText(text);
        });
        connect(live, &Framework::VizaSettings::motionFadeInChanged, this,
                [this](const QString& key, std::chrono::milliseconds ms) {
                    if (Framework::Motion* m = findMotionByName(key))
                        m->setFadeIn(ms);
                });
        connect(live, &Framework::VizaSettings::motionFadeOutChanged, this,
                [this](const QString& key, std::chrono::milliseconds ms) {
                    if (Framework::Motion* m = findMotionByName(key))
                        m->setFadeOut(ms);
                });
        connect(live, &Framework::VizaSettings::motionOverridingPhysicsChanged, this,
                [this](const QString& key, bool on) {
                    if (Framework::Motion* m = findMotionByName(key))
                        m->setOverridingPhysics(on);
                });
        connect(live, &Framework::VizaSettings::expressionFadeInChanged, this,
                [this](const QString& key, std::chrono::milliseconds ms) {
                    if (Framework::Expression* e = findExpressionByName(key))
                        e->setFadeIn(ms);
                });
        connect(live, &Framework::VizaSettings::expressionFadeOutChanged, this,
                [this](const QString& key, std::chrono::milliseconds ms) {
                    if (Framework::Expression* e = findExpressionByName(key))
                        e->setFadeOut(ms);
                });
        connect(live, &Framework::VizaSettings::expressionIsExclusiveGroupChanged, this,
                [this](const QString& key, bool on) {
                    if (Framework::Expression* e = findExpressionByName(key))
                        e->setExclusiveGroup(on);
                });
    }
}

Model::~Model()
{
    // The face source may still signal into the model while it stops.
    d->faceTrackingSource.reset();
}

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

HotkeysManager* Model::actionHotkeysManager() const
{
    VizaCore* core = vizaCore();
    return core ? core->hotkeysManager() : nullptr;
}

void Model::connectSourceValues(QObject* context, std::function<void(const Framework::SourceParameters&)> receiver)
{
    connect(this, &Model::sourceValuesChanged, context, std::move(receiver));
}

Framework::VizaSettings* Model::vizaSettings() const
{
    if (!d->vizaSettings)
        throw std::runtime_error("Null live settings!!");
    return d->vizaSettings;
}

void Model::setModelLoadManager(Framework::ModelLoadManager* manager)
{
    loadManagerSlot() = manager;
}

Framework::ModelLoadManager* Model::modelLoadManager()
{
    return loadManagerSlot();
}

Model::Origin Model::origin() const
{
    return d->origin;
}

QRectF Model::initialBoundingRect() const
{
    return d->initialBoundingRect;
}

Framework::SourceParameters Model::sourceValues() const
{
    return d->sourceValues;
}

AbstractTrackingSource* Model::faceTrackingSource() const
{
    return d->faceTrackingSource.get();
}

void Model::setFaceTrackingSource(std::unique_ptr<AbstractTrackingSource> source)
{
    if (source.get() == d->faceTrackingSource.get())
        return;
    forgetMissingCamera();
    const TrackingType before = d->faceTrackingSource ? d->faceTrackingSource->type() : AbstractTrackingSource::None;
    d->faceTrackingSource = std::move(source);
    const TrackingType after = d->faceTrackingSource ? d->faceTrackingSource->type() : AbstractTrackingSource::None;
    if (before != after)
        emit trackingTypeChanged(after);
}

bool Model::isUsingAudio() const
{
    return dynamic_cast<AudioTrackingSource*>(d->faceTrackingSource.get()) != nullptr;
}

bool Model::isUsingAi() const
{
    return dynamic_cast<AiTrackingSource*>(d->faceTrackingSource.get()) != nullptr;
}

bool Model::isAiModel() const
{
    const VizaCore* core = vizaCore();
    return core && core->aiModel() == this;
}

void Model::feedRizadeZiza(const QByteArray& buffer)
{
    VizaCore* core = vizaCore();
    LipSyncManager* lipSync = core ? core->lipSyncManager() : nullptr;
    Framework::VedoveRazo* sync = rizadeZiza();
    if (d->collaborationMode != 0 || !sync || !lipSync)
        return;
    const bool active = !isUsingAi() && isRizadeZizaEnabled() && lipSync->volumePreview() > lipSync->threshold();
    sync->setEnabled(active);
    if (sync->isEnabled()) {
        const QAudioFormat format = lipSync->audioFormat();
        sync->appendSamples(Audio::convertToFormat(buffer, format), format.sampleRate());
    } else {
        sync->reset();
    }
}

// ---------------------------------------------------------------------------------------------
// Per-frame update

void Model::update(qint64 nowNs, qint64 wallTicks)
{
    if (d->lastUpdateNs == 0)
        d->lastUpdateNs = nowNs;
    const qint64 elapsedNs = nowNs - d->lastUpdateNs;
    const qint64 nowMs = wallTicks / 10000;
    VizaCore* core = vizaCore();
    Settings* settings = core ? core->settings() : nullptr;

    if (d->collaborationMode == 0) {
        Framework::SourceParameters values;
        values.merge(d->sourceBuffers.read(nowMs));
        // Forget the push counts of sources whose buffers the read dropped. Every buffer has its
        // count, so while there are as many counts as buffers there is none to forget.
        if (d->pushRates.size() != d->sourceBuffers.buffers.size()) {
            for (auto it = d->pushRates.begin(); it != d->pushRates.end();) {
                if (d->sourceBuffers.buffers.contains(it.key()))
                    ++it;
                else
                    it = d->pushRates.erase(it);
            }
        }

        auto* audio = dynamic_cast<AudioTrackingSource*>(d->faceTrackingSource.get());
        auto* ai = dynamic_cast<AiTrackingSource*>(d->faceTrackingSource.get());
        const bool voiceDriven = audio || ai;
        if ((settings && settings->autoBlinkEnabled()) || voiceDriven)
            d->eyeBlink.update(values, nowMs, voiceDriven);
        if (voiceDriven) {
            const float activity = audio ? audio->voiceActivity() : ai->voiceActivity();
            d->autoBlink.update(values, nowMs, activity);
        }
        if (ai) {
            d->emotion.update(values, nowMs);
            // For the frames that follow: the face reads its voice's timeline that much ahead.
            if (const DisplayDelay* delay = core ? core->displayDelay() : nullptr)
                ai->setDisplayDelay(delay->seconds());
        }
        values.merge(d->pluginSourceValues.current());
        // The scripts' input shares the tracking values of the last frame; let go of it first,
        // so the merge writes into the table in place instead of copying it.
        d->scripts.releaseInput();
        d->trackingValues.merge(values);

        d->scripts.update(d->trackingValues);
        d->scripts.mergeWritten(values);
        d->scripts.collectParameterValues();

        values.merge(d->editorSourceValues.current());
        d->sourceValues.merge(values);
        emit sourceValuesChanged(d->sourceValues);

        // The time of day is the computer's clock of this frame, not the tracking clock, which
        // keeps the time it had at start-up plus the steady time since.
        const float day = settings ? dayFraction(WallClock::nowMs() / 1000, settings->timeOffsetHours()) : 0.0f;
        if (Framework::VizaSettings* live = d->vizaSettings) {
            live->evaluateControls(elapsedNs / 1000000, d->sourceValues, day, d->controlValues);
            applyControlValues();
        }
    } else {
        const bool receiving = d->faceTrackingSource
                               && d->faceTrackingSource->type() == AbstractTrackingSource::CollaborationNetwork;
        if (receiving) {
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
            if (opacities.size() == partList.size()) {
                for (qsizetype i = 0; i < partList.size(); ++i)
                    partList[i]->setOpacity(opacities[i]);
            }
        }
    }

    applyDirectParameterValues(d->pluginParameterValues.current().data());
    applyDirectParameterValues(d->scripts.scriptParameterValues.current().data());
    applyDirectParameterValues(d->editorParameterValues.current().data());
    if (settings)
        Framework::Model::update(elapsedNs, float(settings->physicsFps()));
    // Views of the values are told at most every 33 ms, not every frame.
    if (!d->sourceParameterObjects.isEmpty() && d->lastRefreshNs < nowNs - refreshIntervalNs) {
        for (QObject* object : std::as_const(d->sourceParameterObjects)) {
            auto* source = static_cast<SourceParameter*>(object);
            if (source->isWatched())
                emit source->valueChanged(source->value());
        }
        for (QObject* object : std::as_const(d->controlParameterObjects)) {
            auto* control = static_cast<ControlParameter*>(object);
            emit control->valueChanged(control->value());
        }
        d->lastRefreshNs = nowNs;
    }
    d->lastUpdateNs = nowNs;

    if (d->collaborationMode != 1 && elapsedNs != 0) {
        if (Framework::Physics* p = physics()) {
            const float keep = 1.0f - Qml::OptionValues::physicsWindDecay();
            p->setWind(p->wind() * keep);
        }
    }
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

void Model::applyControlValues()
{
    const Framework::VizaSettings::ControlValues& values = d->controlValues;
    const QList<Framework::Parameter*> current = parameters();
    if (d->controlTargetsOf != values.serial || !current.isSharedWith(d->controlTargetParameters)) {
        d->controlTargets.assign(std::size_t(values.controls.size()), nullptr);
        std::fill(std::begin(d->transformControls), std::end(d->transformControls), -1);
        static const QString transforms[3] = {QStringLiteral("<X>"), QStringLiteral("<Y>"), QStringLiteral("<Z>")};
        for (qsizetype i = 0; i < values.controls.size(); ++i) {
            const QString& id = values.controls[i];
            if (!id.startsWith(QLatin1Char('<'))) {
                d->controlTargets[std::size_t(i)] = parameter(id);
                continue;
            }
            for (int axis = 0; axis < 3; ++axis)
                if (id == transforms[axis])
                    d->transformControls[axis] = int(i);
        }
        d->controlTargetsOf = values.serial;
        d->controlTargetParameters = current;
    }
    for (std::size_t i = 0; i < d->controlTargets.size(); ++i) {
        Framework::Parameter* p = d->controlTargets[i];
        const float v = values.values[i];
        if (p && !std::isnan(v))
            p->setBaseValue(p->minimumValue() + (p->maximumValue() - p->minimumValue()) * v);
    }
    // The placement the transform controls drive, announced once however many of them moved.
    const auto transform = [&](int axis) -> std::optional<float> {
        const int place = d->transformControls[axis];
        const float v = place >= 0 ? values.values[std::size_t(place)] : std::numeric_limits<float>::quiet_NaN();
        return std::isnan(v) ? std::nullopt : std::optional<float>(2.0f * v - 1.0f);
    };
    setOffsetsAndZoom(transform(0), transform(1), transform(2));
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
    setLocalMatrix(localMatrix() * d->collaborationMatrix.inverted() * matrix);
    d->collaborationMatrix = matrix;
}

void Model::motionEventFired(const QString& text)
{
    userEvent(text);
}

void Model::userEvent(const QString& text)
{
    d->scripts.userEvent(text);
}

void Model::resetUpdateClock()
{
    d->lastUpdateNs = 0;
}

// ---------------------------------------------------------------------------------------------
// Placement

bool Model::setPlacementMatrix(const QMatrix4x4& matrix)
{
    const Framework::TransformWithAspect decomposed = Framework::Transform2D::fromMatrixWithAspect(matrix);
    // A degenerate matrix has no aspect; taking none keeps the placement finite.
    const float aspect =
        std::isfinite(decomposed.aspect) && decomposed.aspect != 0.0f ? decomposed.aspect : 1.0f;
    const QMatrix4x4 neutral = Framework::Transform2D::toMatrixWithAspect(Framework::Transform2D{}, aspect);
    return transform().setTransform(Framework::Transform2D::fromMatrix(matrix.inverted() * neutral), 0.0f,
                                    QEasingCurve::Linear);
}

void Model::resetPlacementToView()
{
    setPlacementMatrix(mvpMatrix() * localMatrix().inverted());
}

bool Model::setLocalMatrix(const QMatrix4x4& matrix)
{
    const QMatrix4x4 t = transform().matrix();
    return transform().setTransform(Framework::Transform2D::fromMatrix(matrix * localMatrix().inverted() * t), 0.0f,
                                    QEasingCurve::Linear);
}

// ---------------------------------------------------------------------------------------------
// Value inputs

void Model::pushSourceValues(const QString& key, const Framework::SourceParameters& values, const SampleStamp& stamp)
{
    const qint64 timeMs = stamp.time / 10000;
    if (!std::isfinite(stamp.weight) || !d->admitPush(this, key, timeMs))
        return;
    Framework::SourceBuffer& buffer = d->sourceBuffers.buffer(key);
    buffer.append(timeMs, values, stamp.weight, Framework::SourceBuffer::Ids::RegisteredOnly);
    buffer.fixedWindowMs = stamp.window;
    buffer.prompt = stamp.prompt;
}

void Model::pushSourceValuesNow(const QString& key, const Framework::SourceParameters& values)
{
    pushSourceValues(key, values, {Framework::TrackingClock::nowTicks(), 1.0f, std::nullopt});
}

void Model::pushSourceRow(const QString& key, const Framework::SourceRow& row, const SampleStamp& stamp)
{
    const qint64 timeMs = stamp.time / 10000;
    if (!std::isfinite(stamp.weight) || !d->admitPush(this, key, timeMs))
        return;
    Framework::SourceBuffer& buffer = d->sourceBuffers.buffer(key);
    buffer.append(timeMs, row, stamp.weight, Framework::SourceBuffer::Ids::RegisteredOnly);
    buffer.fixedWindowMs = stamp.window;
    buffer.prompt = stamp.prompt;
}

void Model::pushSourceRowNow(const QString& key, const Framework::SourceRow& row)
{
    pushSourceRow(key, row, {Framework::TrackingClock::nowTicks(), 1.0f, std::nullopt});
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

bool Model::setCollaborationMatrix(QMatrix4x4 matrix)
{
    if (!Framework::isFinite(matrix))
        return false;
    matrix(2, 3) = 0.0f;
    d->collaborationMatrix = matrix;
    return true;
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
    // The merged values keep what the overlay wrote last wherever no source writes again: its ids
    // go back to their rest values, or the expression would stay on the face.
    for (auto it = d->emotion.current.cbegin(); it != d->emotion.current.cend(); ++it) {
        const Framework::SourceAttributes::Attribute attribute = Framework::SourceAttributes::attribute(it.key());
        if (attribute.id.isEmpty())
            d->sourceValues.remove(it.key());
        else
            d->sourceValues.insert(it.key(), attribute.base);
    }
    d->emotion.reset();
}

} // namespace Vexalo::Orvena::Viza

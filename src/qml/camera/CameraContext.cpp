#include "qml/camera/CameraContext.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <QAudioDevice>
#include <QDebug>
#include <QMediaDevices>
#include <QPointer>
#include <QQuickItem>

#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "core/settings/Settings.h"
#include "online/rooms/CollaborationManager.h"
#include "qml/camera/AdjusterItem.h"
#include "qml/camera/CameraWindowState.h"
#include "qml/input/InputSettings.h"
#include "qtex/Dialogs.h"
#include "tracking/FaceParameters.h"
#include "tracking/HandsParameters.h"
#include "tracking/camera/FaceAnalyzerSource.h"
#include "tracking/camera/FaceTrackingInterface.h"
#include "tracking/camera/HandsAnalyzerSource.h"
#include "tracking/camera/HandsTrackingInterface.h"
#include "tracking/capture/CameraInfoModel.h"
#include "tracking/mediapipe/FacePreview.h"
#include "tracking/mediapipe/HandsPreview.h"
#include "tracking/mobile/MobileManager.h"
#include "tracking/mobile/MobileReceiveSource.h"
#include "tracking/mobile/MocopiSource.h"

namespace Vexalo::Orvena::Viza::Qml {

namespace {

using Framework::FaceParameters;
using Framework::HandsParameters;
using Framework::SourceParameters;
using SourceType = AbstractTrackingSource::Type;

// The 76 values a mocopi sender yields, in the order the body rows show them.
const QStringList& mocopiBodyParameterNames()
{
    static const QStringList names{
        "Yaw", "Pitch", "Roll", "RollRelative", "PositionX", "PositionY", "PositionZ", "HipSway", "TorsoAngleX",
        "TorsoAngleY", "TorsoAngleZ", "BodyPositionX", "BodyPositionY", "BodyPositionZ", "UpperArmLeftAngleY",
        "UpperArmLeftAngleZ", "UpperArmLeftAngleZRelative", "LowerArmLeftAngleX", "LowerArmLeftAngleY",
        "LowerArmLeftAngleZ", "LowerArmLeftAngleZRelative", "ElbowLeftAngle", "ElbowLeftPositionX",
        "ElbowLeftPositionY", "ElbowLeftPositionZ", "UpperArmRightAngleY", "UpperArmRightAngleZ",
        "UpperArmRightAngleZRelative", "LowerArmRightAngleX", "LowerArmRightAngleY", "LowerArmRightAngleZ",
        "LowerArmRightAngleZRelative", "ElbowRightAngle", "ElbowRightPositionX", "ElbowRightPositionY",
        "ElbowRightPositionZ", "HandLeftFound", "HandLeftAngleX", "HandLeftAngleY", "HandLeftAngleZ",
        "HandLeftPositionX", "HandLeftPositionY", "HandLeftPositionZ", "HandRightFound", "HandRightAngleX",
        "HandRightAngleY", "HandRightAngleZ", "HandRightPositionX", "HandRightPositionY", "HandRightPositionZ",
        "UpperLegLeftAngleY", "UpperLegLeftAngleZ", "LowerLegLeftAngleX", "LowerLegLeftAngleY", "LowerLegLeftAngleZ",
        "LowerLegLeftAngleZRelative", "KneeLeftAngle", "KneeLeftPositionX", "KneeLeftPositionY", "KneeLeftPositionZ",
        "UpperLegRightAngleY", "UpperLegRightAngleZ", "LowerLegRightAngleX", "LowerLegRightAngleY",
        "LowerLegRightAngleZ", "LowerLegRightAngleZRelative", "KneeRightAngle", "KneeRightPositionX",
        "KneeRightPositionY", "KneeRightPositionZ", "FootLeftPositionX", "FootLeftPositionY", "FootLeftPositionZ",
        "FootRightPositionX", "FootRightPositionY", "FootRightPositionZ",
    };
    return names;
}

// One hand's calibration: waits for a hand that is seen and holds still, then averages it.
struct HandCalibration
{
    int firstKey = 0;
    bool calibrating = false;
    int accepted = 0;
    QList<SourceParameters> samples;

    void reset()
    {
        calibrating = false;
        accepted = 0;
        samples.clear();
    }

    QString key(int offset) const { return HandsParameters::typeName(firstKey + offset); }

    bool addSample(const SourceParameters& raw)
    {
        if (!calibrating)
            return false;
        if (!(raw.value(key(0)) > 0.5f))
            return false;
        samples.append(raw);
        ++accepted;
        if (samples.size() < CameraContext::HandCalibrationSamples)
            return false;
        while (samples.size() > CameraContext::HandCalibrationSamples)
            samples.removeFirst();
        const float tolerance = static_cast<float>(accepted) * 0.01f;
        for (int offset : {4, 5, 6}) {
            const QString id = key(offset);
            float lo = samples.first().value(id);
            float hi = lo;
            for (const SourceParameters& sample : samples) {
                const float v = sample.value(id);
                // A value that is not a number is never steady.
                if (!std::isfinite(v))
                    return false;
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
            if (hi - lo > tolerance)
                return false;
        }
        calibrating = false;
        return true;
    }

    // The mean of the held samples for the hand's 13 values.
    QHash<QString, float> average() const
    {
        QHash<QString, float> means;
        for (int offset = 0; offset < 13; ++offset) {
            const QString id = key(offset);
            float sum = 0.0f;
            for (const SourceParameters& sample : samples)
                sum += sample.value(id);
            means.insert(id, sum / static_cast<float>(CameraContext::HandCalibrationSamples));
        }
        return means;
    }
};

} // namespace

struct CameraContext::Impl
{
    QPointer<Scene> scene;
    std::unique_ptr<FaceAnalyzerSource> faceMirror;
    std::unique_ptr<HandsAnalyzerSource> handsMirror;
    std::unique_ptr<MobileReceiveSource> phoneMirror;
    std::unique_ptr<MocopiSource> mocopiMirror;
    std::unique_ptr<FacePreview> facePreview;
    std::unique_ptr<HandsPreview> handsPreview;
    QStringList collaborationNames;
    QList<int> collaborationNumbers;
    QList<AdjusterItem*> faceRows;
    QList<AdjusterItem*> phoneRows;
    QList<AdjusterItem*> handRows;
    QList<AdjusterItem*> bodyRows;
    HandCalibration left{0, false, 0, {}};
    HandCalibration right{HandsParameters::HandRightFound, false, 0, {}};
    QPointer<InputSettings> input;
    std::unique_ptr<QMediaDevices> mediaDevices;
    CameraWindowState* windowState = nullptr;

    VizaCore* core() const { return scene ? scene->vizaCore() : nullptr; }
    Settings* settings() const
    {
        VizaCore* c = core();
        return c ? c->settings() : nullptr;
    }
    MobileManager* mobile() const
    {
        VizaCore* c = core();
        return c ? c->mobileManager() : nullptr;
    }
    Model* current() const { return scene ? scene->currentModel() : nullptr; }
    bool isCurrent(ModelId id) const
    {
        Model* model = current();
        return model && static_cast<ModelId>(model->id()) == id;
    }
    int kind() const
    {
        Model* model = current();
        return model ? model->trackingSourceType() : SourceType::None;
    }
    QList<Model*> selected() const { return scene ? scene->selectedModels() : QList<Model*>(); }

    // The store key of each row list, and whether the store can be used for it.
    struct Key
    {
        QString tracking;
        QString device;
        bool available = false;
    };
    Key faceKey() const
    {
        Key key;
        if (auto analyzer = faceMirror->analyzer().lock())
            key.tracking = analyzer->name();
        key.device = faceMirror->cameraId();
        key.available = settings() && faceMirror->isRunning();
        return key;
    }
    Key handKey() const
    {
        Key key;
        if (auto analyzer = handsMirror->analyzer().lock())
            key.tracking = analyzer->name();
        key.device = handsMirror->cameraId();
        key.available = settings() && handsMirror->isRunning();
        return key;
    }
    Key phoneKey() const
    {
        Key key{QStringLiteral("mobile"), QString(), settings() != nullptr};
        if (MobileManager* manager = mobile()) {
            for (const MobileManager::Device& device : manager->devices()) {
                if (device.address == phoneMirror->deviceId()) {
                    key.device = device.name;
                    break;
                }
            }
        }
        return key;
    }
    Key bodyKey() const { return {QStringLiteral("mocopi"), QString(), settings() != nullptr}; }

    Adjuster::Parameter parameter(const Key& key, const QString& id) const
    {
        Settings* s = settings();
        if (!key.available || !s)
            return Adjuster::Parameter(QString());
        return s->adjusterParameter(key.tracking, key.device, id);
    }
    void store(const Key& key, const Adjuster::Parameter& parameter) const
    {
        if (Settings* s = settings(); s && key.available && !parameter.id.isEmpty())
            s->setAdjusterParameter(key.tracking, key.device, parameter);
    }

    void load(const QList<AdjusterItem*>& rows, const Key& key) const
    {
        for (AdjusterItem* row : rows) {
            const Adjuster::Parameter p = parameter(key, row->id());
            if (p.id != row->id())
                continue;
            row->setDefaultValue(p.defaultValue);
            row->setLowerScale(p.lowerScale);
            row->setUpperScale(p.upperScale);
        }
    }
    void reloadAdjusters() const
    {
        load(faceRows, faceKey());
        load(phoneRows, phoneKey());
        load(handRows, handKey());
        load(bodyRows, bodyKey());
    }

    QList<QObject*> adjuster() const
    {
        QList<QObject*> rows;
        if (faceMirror->isRunning())
            for (AdjusterItem* row : faceRows)
                rows.append(row);
        if (!phoneMirror->deviceId().isEmpty())
            for (AdjusterItem* row : phoneRows)
                rows.append(row);
        if (handsMirror->isRunning())
            for (AdjusterItem* row : handRows)
                rows.append(row);
        return rows;
    }
};

CameraContext::CameraContext(Scene* scene, InputSettings* inputSettings, QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Impl>())
{
    d->scene = scene;
    VizaCore* core = d->core();
    Settings* settings = d->settings();
    d->faceMirror = std::make_unique<FaceAnalyzerSource>(settings);
    d->handsMirror = std::make_unique<HandsAnalyzerSource>(settings);
    d->phoneMirror = std::make_unique<MobileReceiveSource>(core);
    d->mocopiMirror = std::make_unique<MocopiSource>(settings, core ? core->mocopiManager() : nullptr);
    d->facePreview = std::make_unique<FacePreview>();
    d->handsPreview = std::make_unique<HandsPreview>();
    d->input = inputSettings;
    d->mediaDevices = std::make_unique<QMediaDevices>();
    d->windowState = new CameraWindowState(this);

    for (int i = 0; i < FaceParameters::Count; ++i) {
        d->faceRows.append(new AdjusterItem(i + 1, FaceParameters::typeName(i), this));
        d->phoneRows.append(new AdjusterItem(i + 1, FaceParameters::typeName(i), this));
    }
    for (int i = 0; i < HandsParameters::Count; ++i)
        d->handRows.append(new AdjusterItem(i + 1, HandsParameters::typeName(i), this));
    const QStringList phoneExtras{"EyeSmileLeft", "EyeSmileRight", "EyeWide", "MouthX"};
    for (int i = 0; i < phoneExtras.size(); ++i)
        d->phoneRows.append(new AdjusterItem(23 + i, phoneExtras[i], this));
    const QStringList& body = mocopiBodyParameterNames();
    for (int i = 0; i < body.size(); ++i)
        d->bodyRows.append(new AdjusterItem(i + 1, body[i], this));

    // Every change of a row's numbers goes to the store of its list, all three numbers at once.
    const auto bindStore = [this](const QList<AdjusterItem*>& rows, auto key) {
        for (AdjusterItem* row : rows) {
            const auto write = [this, row, key] {
                const Impl::Key k = ((*d).*key)();
                Adjuster::Parameter p = d->parameter(k, row->id());
                if (p.id.isEmpty())
                    return;
                p.defaultValue = row->defaultValue();
                p.lowerScale = row->lowerScale();
                p.upperScale = row->upperScale();
                d->store(k, p);
            };
            connect(row, &AdjusterItem::defaultValueChanged, this, write);
            connect(row, &AdjusterItem::lowerScaleChanged, this, write);
            connect(row, &AdjusterItem::upperScaleChanged, this, write);
        }
    };
    bindStore(d->faceRows, &Impl::faceKey);
    bindStore(d->phoneRows, &Impl::phoneKey);
    bindStore(d->handRows, &Impl::handKey);
    bindStore(d->bodyRows, &Impl::bodyKey);

    const auto updateFaceSource = [this] {
        VizaCore* c = d->core();
        if (!c)
            return;
        bool analyzerChanged = false;
        const auto faceMesh = c->faceMesh();
        if (d->faceMirror->analyzer().lock() != faceMesh) {
            d->faceMirror->setAnalyzer(faceMesh);
            analyzerChanged = true;
        }
        QString cameraId;
        QString videoPath;
        if (Model* model = d->current()) {
            if (model->trackingSourceType() == SourceType::WebCamera)
                cameraId = model->cameraDeviceId();
            else if (model->trackingSourceType() == SourceType::Video)
                videoPath = model->videoFile();
        }
        if (!videoPath.isEmpty() && videoPath != d->faceMirror->videoFile()) {
            d->faceMirror->setVideoFile(videoPath);
        } else if (cameraId == d->faceMirror->cameraId()) {
            if (!analyzerChanged)
                return;
        } else {
            // The empty id leaves the mirror without a camera.
            d->faceMirror->setCameraId(cameraId);
        }
        d->reloadAdjusters();
        emit adjusterChanged(adjuster());
        emit faceAdjustersChanged();
        emit faceFoundAdjusterChanged();
    };
    const auto updateHandsSource = [this] {
        VizaCore* c = d->core();
        if (!c)
            return;
        bool changed = false;
        const auto hands = c->hands();
        if (d->handsMirror->analyzer().lock() != hands) {
            d->handsMirror->setAnalyzer(hands);
            changed = true;
        }
        Model* model = d->current();
        const QString id = model && model->isUsingHandTracking() ? model->handTrackingDeviceId() : QString();
        if (id != d->handsMirror->cameraId()) {
            d->handsMirror->setCameraId(id);
            changed = true;
        }
        if (!changed)
            return;
        d->reloadAdjusters();
        emit adjusterChanged(adjuster());
        emit handAdjustersChanged();
    };
    const auto updateMobileSource = [this] {
        if (!d->core())
            return;
        Model* model = d->current();
        const QString id =
            model && model->trackingSourceType() == SourceType::MobileNetwork ? model->mobileUserId() : QString();
        if (id == d->phoneMirror->deviceId())
            return;
        d->phoneMirror->setDeviceId(id);
        d->reloadAdjusters();
        emit adjusterChanged(adjuster());
        emit faceAdjustersChanged();
        emit faceFoundAdjusterChanged();
    };
    const auto updateMocopiSource = [this] {
        if (!d->core())
            return;
        Model* model = d->current();
        const QString address = model ? model->mocopiAddress() : QString();
        if (address == d->mocopiMirror->address())
            return;
        d->mocopiMirror->setAddress(address);
        d->reloadAdjusters();
        emit adjusterChanged(adjuster());
        emit bodyAdjustersChanged();
    };
    const auto clearFacePreview = [this] { d->facePreview->clear(); };
    const auto clearHandsPreview = [this] { d->handsPreview->clear(); };

    // The face group.
    connect(d->faceMirror.get(), &FaceAnalyzerSource::parametersChanged, this, [this] {
        const SourceParameters values = d->faceMirror->relativeParameters();
        for (int i = 0; i < FaceParameters::Count && i < d->faceRows.size(); ++i)
            d->faceRows[i]->setValue(values.value(FaceParameters::typeName(i)));
    });
    connect(d->faceMirror.get(), &FaceAnalyzerSource::frameProcessed, this, &CameraContext::analyzerFrameProcessed);
    connect(d->faceMirror.get(), &FaceAnalyzerSource::displayInfoChanged, this,
            [this](const Framework::AnalyzerDisplayInfo& info) {
                FacePreview* preview = d->facePreview.get();
                if (!preview->parentItem() || !preview->isVisible())
                    return;
                preview->setImageSize(info.imageSize);
                preview->setPoints(info.points);
                preview->update();
            });
    updateFaceSource();

    // The hands group, with the hand calibration after the live values.
    connect(d->handsMirror.get(), &HandsAnalyzerSource::parametersChanged, this, [this] {
        const SourceParameters values = d->handsMirror->relativeParameters();
        for (int i = 0; i < HandsParameters::Count && i < d->handRows.size(); ++i) {
            const QString id = HandsParameters::typeName(i);
            if (values.contains(id))
                d->handRows[i]->setValue(values.value(id));
        }
        if (!d->left.calibrating && !d->right.calibrating)
            return;
        const SourceParameters raw = d->handsMirror->parameters();
        for (HandCalibration* record : {&d->left, &d->right}) {
            if (!record->calibrating || !record->addSample(raw))
                continue;
            const QHash<QString, float> average = record->average();
            const Impl::Key key = d->handKey();
            for (int offset = 1; offset <= 6; ++offset) {
                Adjuster::Parameter p = d->parameter(key, record->key(offset));
                if (p.id.isEmpty())
                    continue;
                p.defaultValue = average.value(p.id);
                d->store(key, p);
            }
            Adjuster::Parameter distance = d->parameter(key, QStringLiteral("HandDistance"));
            if (!distance.id.isEmpty()) {
                const auto stored = [&](const char* id) { return d->parameter(key, QString::fromLatin1(id)).defaultValue; };
                const float a = stored("HandLeftPositionX"), b = stored("HandLeftPositionY"),
                            c = stored("HandLeftPositionZ");
                const float e = stored("HandRightPositionX"), f = stored("HandRightPositionY"),
                            g = stored("HandRightPositionZ");
                const float value = std::sqrt((-a - e) * (-a - e) + (b - f) * (b - f) + (c - g) * (c - g));
                if (std::isfinite(value)) {
                    distance.defaultValue = value;
                    d->store(key, distance);
                }
            }
            if (record == &d->left)
                emit calibratingLeftHandChanged(false);
            else
                emit calibratingRightHandChanged(false);
        }
    });
    connect(d->handsMirror.get(), &HandsAnalyzerSource::frameProcessed, this, &CameraContext::analyzerFrameProcessed);
    connect(d->handsMirror.get(), &HandsAnalyzerSource::displayInfoChanged, this,
            [this](const Framework::AnalyzerDisplayInfo& left, const Framework::AnalyzerDisplayInfo& right) {
                HandsPreview* preview = d->handsPreview.get();
                if (!preview->parentItem() || !preview->isVisible())
                    return;
                preview->setImageSize(left.imageSize);
                preview->setLeftPoints(left.points);
                preview->setLeftLines(left.lines);
                preview->setLeftPolygon(left.polygon);
                preview->setRightPoints(right.points);
                preview->setRightLines(right.lines);
                preview->setRightPolygon(right.polygon);
                preview->update();
            });
    updateHandsSource();

    // The phone group.
    connect(d->phoneMirror.get(), &MobileReceiveSource::parametersChanged, this, [this] {
        const SourceParameters values = d->phoneMirror->relativeParameters();
        for (AdjusterItem* row : std::as_const(d->phoneRows))
            row->setValue(values.value(row->id()));
    });
    updateMobileSource();

    // The mocopi group.
    connect(d->mocopiMirror.get(), &MocopiSource::shiftedParametersChanged, this,
            [this](const SourceParameters& values) {
                for (AdjusterItem* row : std::as_const(d->bodyRows))
                    if (values.contains(row->id()))
                        row->setValue(values.value(row->id()));
            });
    updateMocopiSource();

    // The previews tell their mirror whether anyone looks at the landmarks.
    const auto faceVisibility = [this] {
        d->faceMirror->setDisplayInfoEnabled(d->facePreview->parentItem() && d->facePreview->isVisible());
    };
    const auto handsVisibility = [this] {
        d->handsMirror->setDisplayInfoEnabled(d->handsPreview->parentItem() && d->handsPreview->isVisible());
    };
    connect(d->facePreview.get(), &QQuickItem::parentChanged, this, faceVisibility);
    connect(d->facePreview.get(), &QQuickItem::visibleChanged, this, faceVisibility);
    faceVisibility();
    connect(d->handsPreview.get(), &QQuickItem::parentChanged, this, handsVisibility);
    connect(d->handsPreview.get(), &QQuickItem::visibleChanged, this, handsVisibility);
    handsVisibility();

    // The relays of the property signals.
    if (scene) {
        connect(scene, &Scene::currentModelChanged, this,
                [this, updateFaceSource, updateHandsSource, updateMobileSource, updateMocopiSource, clearFacePreview,
                 clearHandsPreview] {
                    updateFaceSource();
                    updateHandsSource();
                    updateMobileSource();
                    updateMocopiSource();
                    clearFacePreview();
                    clearHandsPreview();
                    emit webCameraNamesChanged(webCameraNames());
                    emit usingWebCameraChanged(usingWebCamera());
                    emit webCameraIndexChanged(webCameraIndex());
                    emit usingHandTrackingChanged(usingHandTracking());
                    emit handTrackingIndexChanged(handTrackingIndex());
                    emit usingMobileNetworkChanged(usingMobileNetwork());
                    emit mobileWaitingChanged(mobileWaiting());
                    emit mobileIndexChanged(mobileIndex());
                    emit usingCollaborationNetworkChanged(usingCollaborationNetwork());
                    emit isOtherUserModelChanged(otherUserModel());
                    emit collaborationIndexChanged(collaborationIndex());
                    emit usingAudioTrackingChanged(usingAudioTracking());
                    emit audioTrackingIndexChanged(audioTrackingIndex());
                    emit pluginTrackingDeviceTokenChanged(pluginTrackingDeviceToken());
                    emit videoFileChanged(videoFile());
                });
        connect(scene, &Scene::trackingTypeChanged, this,
                [this, updateFaceSource, updateMobileSource, clearFacePreview](ModelId id) {
                    updateFaceSource();
                    updateMobileSource();
                    clearFacePreview();
                    if (!d->isCurrent(id))
                        return;
                    emit usingWebCameraChanged(usingWebCamera());
                    emit webCameraIndexChanged(webCameraIndex());
                    emit usingMobileNetworkChanged(usingMobileNetwork());
                    emit mobileIndexChanged(mobileIndex());
                    emit usingCollaborationNetworkChanged(usingCollaborationNetwork());
                    emit collaborationIndexChanged(collaborationIndex());
                    emit usingAudioTrackingChanged(usingAudioTracking());
                    emit audioTrackingIndexChanged(audioTrackingIndex());
                    emit videoFileChanged(videoFile());
                });
        connect(scene, &Scene::cameraDeviceIdChanged, this, [this, updateFaceSource, clearFacePreview](ModelId id) {
            updateFaceSource();
            clearFacePreview();
            if (d->isCurrent(id))
                emit webCameraIndexChanged(webCameraIndex());
        });
        connect(scene, &Scene::missingCameraDeviceIdChanged, this, [this](ModelId id) {
            if (!d->isCurrent(id))
                return;
            emit webCameraNamesChanged(webCameraNames());
            emit usingWebCameraChanged(usingWebCamera());
            emit webCameraIndexChanged(webCameraIndex());
        });
        connect(scene, &Scene::isUsingHandTrackingChanged, this,
                [this, updateHandsSource, clearHandsPreview](ModelId id) {
                    updateHandsSource();
                    clearHandsPreview();
                    if (!d->isCurrent(id))
                        return;
                    emit usingHandTrackingChanged(usingHandTracking());
                    emit handTrackingIndexChanged(handTrackingIndex());
                });
        connect(scene, &Scene::handTrackingDeviceIdChanged, this,
                [this, updateHandsSource, clearHandsPreview](ModelId id) {
                    updateHandsSource();
                    clearHandsPreview();
                    if (d->isCurrent(id))
                        emit handTrackingIndexChanged(handTrackingIndex());
                });
        connect(scene, &Scene::mobileUserIdChanged, this, [this, updateMobileSource](ModelId id) {
            updateMobileSource();
            if (!d->isCurrent(id))
                return;
            emit mobileWaitingChanged(mobileWaiting());
            emit mobileIndexChanged(mobileIndex());
        });
        connect(scene, &Scene::mocopiAddressChanged, this, [updateMocopiSource] { updateMocopiSource(); });
        connect(scene, &Scene::collaborationUserNoChanged, this, [this](ModelId id) {
            if (d->isCurrent(id))
                emit collaborationIndexChanged(collaborationIndex());
        });
        connect(scene, &Scene::audioTrackingDeviceIdChanged, this, [this](ModelId id) {
            if (d->isCurrent(id))
                emit audioTrackingIndexChanged(audioTrackingIndex());
        });
        connect(scene, &Scene::pluginTrackingDeviceTokenChanged, this, [this](ModelId id) {
            if (d->isCurrent(id))
                emit pluginTrackingDeviceTokenChanged(pluginTrackingDeviceToken());
        });
    }
    if (inputSettings) {
        connect(inputSettings, &InputSettings::cameraDeviceListChanged, this, [this] {
            emit webCameraNamesChanged(webCameraNames());
            emit webCameraIndexChanged(webCameraIndex());
            emit usingHandTrackingChanged(usingHandTracking());
            emit handTrackingIndexChanged(handTrackingIndex());
        });
    }
    connect(d->mediaDevices.get(), &QMediaDevices::audioInputsChanged, this, [this] {
        emit audioTrackingNamesChanged(audioTrackingNames());
        emit audioTrackingIndexChanged(audioTrackingIndex());
    });
    if (settings) {
        connect(settings, &Settings::inputCorrectionLevelChanged, this, &CameraContext::inputCorrectionLevelChanged);
        connect(settings, &Settings::autoCameraChanged, this, &CameraContext::autoCameraChanged);
        connect(settings, &Settings::adaptiveSamplerEnabledChanged, this,
                &CameraContext::adaptiveSamplerEnabledChanged);
        connect(settings, &Settings::adjusterParameterChanged, this,
                [this](const QString& tracking, const QString& device, const Adjuster::Parameter& parameter) {
                    const QList<AdjusterItem*>* rows = nullptr;
                    const Impl::Key face = d->faceKey();
                    const Impl::Key hand = d->handKey();
                    if (tracking == face.tracking && !face.tracking.isEmpty()) {
                        if (device != d->faceMirror->cameraId())
                            return;
                        rows = &d->faceRows;
                    } else if (tracking == hand.tracking && !hand.tracking.isEmpty()) {
                        if (device != d->handsMirror->cameraId())
                            return;
                        rows = &d->handRows;
                    } else if (tracking == u"mobile") {
                        if (device != d->phoneKey().device)
                            return;
                        rows = &d->phoneRows;
                    } else if (tracking == u"mocopi") {
                        rows = &d->bodyRows;
                    } else {
                        return;
                    }
                    for (AdjusterItem* row : *rows) {
                        if (row->id() != parameter.id)
                            continue;
                        row->setDefaultValue(parameter.defaultValue);
                        row->setLowerScale(parameter.lowerScale);
                        row->setUpperScale(parameter.upperScale);
                        return;
                    }
                });
    }
    if (MobileManager* mobile = d->mobile()) {
        const auto statusChanged = [this] {
            emit usingMobileNetworkChanged(usingMobileNetwork());
            emit mobileWaitingChanged(mobileWaiting());
        };
        connect(mobile, &MobileManager::udpStatusChanged, this, statusChanged);
        connect(mobile, &MobileManager::usbmuxStatusChanged, this, statusChanged);
        connect(mobile, &MobileManager::deviceChanged, this, [this] {
            emit mobileNamesChanged(mobileNames());
            emit mobileIndexChanged(mobileIndex());
        });
    }
    if (CollaborationManager* collaboration = core ? core->collaborationManager() : nullptr) {
        connect(collaboration, &CollaborationManager::otherUsersChanged, this, [this] {
            d->collaborationNames.clear();
            d->collaborationNumbers.clear();
            VizaCore* c = d->core();
            if (CollaborationManager* manager = c ? c->collaborationManager() : nullptr) {
                for (int i = 0; i < manager->otherUserCount(); ++i) {
                    if (manager->isSharingModel(i))
                        continue;
                    d->collaborationNames.append(manager->userName(i));
                    d->collaborationNumbers.append(manager->userNo(i));
                }
            }
            emit collaborationNamesChanged(d->collaborationNames);
            emit collaborationIndexChanged(collaborationIndex());
        });
    }
    connect(this, &CameraContext::analyzerFrameProcessed, d->windowState, &CameraWindowState::frameProcessed);
    connect(this, &CameraContext::faceFoundAdjusterChanged, d->windowState,
            [this] { d->windowState->setFaceFoundAdjuster(faceFoundAdjuster()); });
    d->windowState->setFaceFoundAdjuster(faceFoundAdjuster());
}

CameraContext::~CameraContext()
{
    // The previews may sit in a window's item tree; they leave it before they go.
    if (d->facePreview)
        d->facePreview->setParentItem(nullptr);
    if (d->handsPreview)
        d->handsPreview->setParentItem(nullptr);
}

bool CameraContext::usingWebCamera() const
{
    if (d->kind() == SourceType::WebCamera)
        return true;
    Model* model = d->current();
    return model && !model->missingCameraDeviceId().isEmpty();
}

bool CameraContext::usingHandTracking() const
{
    Model* model = d->current();
    return model && model->isUsingHandTracking();
}

QStringList CameraContext::handCameraNames() const
{
    if (!d->input)
        return {};
    QStringList names;
    for (const CameraDeviceInfo& device : CameraInfoModel::devices())
        names.append(device.displayName());
    return names;
}

// The listed cameras, then the current model's chosen camera while its device is away, marked
// as not connected: the choice shows, and picking it tries the camera at once.
QStringList CameraContext::webCameraNames() const
{
    QStringList names = handCameraNames();
    Model* model = d->current();
    if (d->input && model && !model->missingCameraDeviceId().isEmpty() &&
        CameraInfoModel::indexOf(model->missingCameraDeviceId()) < 0)
        names.append(tr("%1（未接続）").arg(model->missingCameraName()));
    return names;
}

int CameraContext::webCameraIndex() const
{
    Model* model = d->current();
    if (!model || !d->input || !usingWebCamera())
        return -1;
    const QString missing = model->missingCameraDeviceId();
    if (model->cameraDeviceId().isEmpty() && !missing.isEmpty()) {
        const int listed = CameraInfoModel::indexOf(missing);
        return listed >= 0 ? listed : int(CameraInfoModel::devices().size());
    }
    return CameraInfoModel::indexOf(model->cameraDeviceId());
}

int CameraContext::handTrackingIndex() const
{
    Model* model = d->current();
    if (!model || !d->input || !usingHandTracking())
        return -1;
    return CameraInfoModel::indexOf(model->handTrackingDeviceId());
}

namespace {

void reportFailure(const QString& text)
{
    QtEx::showMessageBox({QMessageBox::Warning, QStringLiteral("Error"), text, QMessageBox::Ok});
}

} // namespace

void CameraContext::setWebCameraIndex(int index)
{
    if (!d->input)
        return;
    const QList<CameraDeviceInfo> devices = CameraInfoModel::devices();
    QString id = index >= 0 && index < devices.size() ? devices[index].id : QString();
    // The row after the listed ones is the current model's camera that is away. While the model
    // tries that camera again it is not marked missing for a moment, but it stays the choice.
    if (Model* current = d->current(); current && index == devices.size()) {
        id = current->missingCameraDeviceId();
        const QString chosen = current->cameraDeviceId();
        const bool listed = std::any_of(devices.cbegin(), devices.cend(),
                                        [&](const CameraDeviceInfo& device) { return device.id == chosen; });
        if (id.isEmpty() && !listed)
            id = chosen;
    }
    for (Model* model : d->selected()) {
        model->setCameraDeviceId(id);
        if (model->cameraDeviceId() != id) {
            qWarning() << "Failed to set camera device ID!" << index << model->cameraDeviceId();
            reportFailure(tr("カメラの設定に失敗しました。OSの許可設定を確認してください。"));
            return;
        }
    }
}

void CameraContext::setHandTrackingIndex(int index)
{
    if (!d->input)
        return;
    const QList<CameraDeviceInfo> devices = CameraInfoModel::devices();
    const QString id = index >= 0 && index < devices.size() ? devices[index].id : QString();
    for (Model* model : d->selected()) {
        model->setHandTrackingDeviceId(id);
        if (model->handTrackingDeviceId() != id) {
            qWarning() << "Failed to set hand tracking device ID!" << index << model->handTrackingDeviceId();
            reportFailure(tr("ハンドトラッキングカメラの設定に失敗しました。OSの許可設定を確認してください。"));
            return;
        }
    }
}

int CameraContext::inputCorrectionLevel() const
{
    Settings* s = d->settings();
    return s ? s->inputCorrectionLevel() : 50;
}

void CameraContext::setInputCorrectionLevel(int level)
{
    if (Settings* s = d->settings())
        s->setInputCorrectionLevel(level);
}

bool CameraContext::autoCamera() const
{
    Settings* s = d->settings();
    return s && s->autoCamera();
}

void CameraContext::setAutoCamera(bool on)
{
    if (Settings* s = d->settings())
        s->setAutoCamera(on);
}

bool CameraContext::adaptiveSamplerEnabled() const
{
    Settings* s = d->settings();
    return s ? s->adaptiveSamplerEnabled() : true;
}

void CameraContext::setAdaptiveSamplerEnabled(bool on)
{
    if (Settings* s = d->settings())
        s->setAdaptiveSamplerEnabled(on);
}

bool CameraContext::calibratingLeftHand() const
{
    return d->left.calibrating;
}

void CameraContext::setCalibratingLeftHand(bool on)
{
    if (on == d->left.calibrating)
        return;
    qInfo() << "Calibrate left hand";
    d->left.reset();
    d->left.calibrating = on;
    emit calibratingLeftHandChanged(on);
}

bool CameraContext::calibratingRightHand() const
{
    return d->right.calibrating;
}

void CameraContext::setCalibratingRightHand(bool on)
{
    if (on == d->right.calibrating)
        return;
    qInfo() << "Calibrate right hand";
    d->right.reset();
    d->right.calibrating = on;
    emit calibratingRightHandChanged(on);
}

bool CameraContext::usingMobileNetwork() const
{
    MobileManager* mobile = d->mobile();
    return d->kind() == SourceType::MobileNetwork && mobile
           && (mobile->udpStatus() != MobileManager::NotRun || mobile->usbmuxStatus() != MobileManager::NotRun);
}

bool CameraContext::mobileWaiting() const
{
    Model* model = d->current();
    return model && model->trackingSourceType() == SourceType::MobileNetwork && model->isMobileWaiting();
}

QStringList CameraContext::mobileNames() const
{
    QStringList names;
    if (MobileManager* mobile = d->mobile())
        for (const MobileManager::Device& device : mobile->devices())
            names.append(device.name.isEmpty() ? device.address : device.name);
    return names;
}

int CameraContext::mobileIndex() const
{
    Model* model = d->current();
    MobileManager* mobile = d->mobile();
    if (!model || !mobile)
        return -1;
    const QList<MobileManager::Device> devices = mobile->devices();
    for (int i = 0; i < devices.size(); ++i)
        if (devices[i].address == model->mobileUserId())
            return i;
    return -1;
}

void CameraContext::setMobileIndex(int index)
{
    if (!d->mobile())
        return;
    for (Model* model : d->selected()) {
        MobileManager* mobile = d->mobile();
        const QList<MobileManager::Device> devices = mobile ? mobile->devices() : QList<MobileManager::Device>();
        model->setMobileUserId(index >= 0 && index < devices.size() ? devices[index].address : QString());
    }
}

bool CameraContext::usingCollaborationNetwork() const
{
    return d->kind() == SourceType::CollaborationNetwork;
}

bool CameraContext::otherUserModel() const
{
    Model* model = d->current();
    return model && model->isCollaborationLocked();
}

QStringList CameraContext::collaborationNames() const
{
    return d->collaborationNames;
}

int CameraContext::collaborationIndex() const
{
    Model* model = d->current();
    return model ? static_cast<int>(d->collaborationNumbers.indexOf(model->collaborationUserNo())) : -1;
}

void CameraContext::setCollaborationIndex(int index)
{
    // An index the cache does not hold names nobody: the models stop following a participant.
    if (index < 0 || index >= d->collaborationNumbers.size()) {
        for (Model* model : d->selected())
            if (model->trackingSourceType() == SourceType::CollaborationNetwork)
                model->clearFaceTrackingSource();
        return;
    }
    const int userNo = d->collaborationNumbers[index];
    for (Model* model : d->selected())
        model->setCollaborationUserNo(userNo);
}

bool CameraContext::usingAudioTracking() const
{
    return d->kind() == SourceType::Audio;
}

void CameraContext::setUsingAudioTracking(bool on)
{
    for (Model* model : d->selected())
        model->setUsingAudio(on);
}

QStringList CameraContext::audioTrackingNames() const
{
    QStringList names;
    for (const QAudioDevice& device : QMediaDevices::audioInputs())
        names.append(device.description());
    return names;
}

int CameraContext::audioTrackingIndex() const
{
    Model* model = d->current();
    if (!model || !usingAudioTracking())
        return -1;
    const QByteArray id = model->audioTrackingDeviceId().toUtf8();
    const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
    for (int i = 0; i < inputs.size(); ++i)
        if (inputs[i].id() == id)
            return i;
    return -1;
}

void CameraContext::setAudioTrackingIndex(int index)
{
    const QList<QAudioDevice> inputs = QMediaDevices::audioInputs();
    if (index < 0 || index >= inputs.size())
        return;
    const QString id = QString::fromUtf8(inputs[index].id());
    for (Model* model : d->selected())
        model->setAudioTrackingDeviceId(id);
}

QString CameraContext::pluginTrackingDeviceToken() const
{
    Model* model = d->current();
    return model ? model->pluginTrackingDeviceToken() : QString();
}

void CameraContext::setPluginTrackingDeviceToken(const QString& token)
{
    for (Model* model : d->selected())
        model->setPluginTrackingDeviceToken(token);
}

QList<QObject*> CameraContext::adjuster() const
{
    return d->adjuster();
}

QList<QObject*> CameraContext::faceAdjusters() const
{
    QList<QObject*> rows;
    if (d->faceMirror->isRunning())
        for (AdjusterItem* row : d->faceRows)
            rows.append(row);
    if (!d->phoneMirror->deviceId().isEmpty())
        for (AdjusterItem* row : d->phoneRows)
            rows.append(row);
    return rows;
}

QList<QObject*> CameraContext::handAdjusters() const
{
    QList<QObject*> rows;
    if (d->handsMirror->isRunning())
        for (AdjusterItem* row : d->handRows)
            rows.append(row);
    return rows;
}

QList<QObject*> CameraContext::bodyAdjusters() const
{
    QList<QObject*> rows;
    if (!d->mocopiMirror->address().isEmpty())
        for (AdjusterItem* row : d->bodyRows)
            rows.append(row);
    return rows;
}

QObject* CameraContext::faceFoundAdjuster() const
{
    if (d->faceMirror->isRunning())
        return d->faceRows.first();
    if (!d->phoneMirror->deviceId().isEmpty())
        return d->phoneRows.first();
    return nullptr;
}

QString CameraContext::videoFile() const
{
    Model* model = d->current();
    if (!model)
        return {};
    const int kind = model->trackingSourceType();
    if (kind != SourceType::WebCamera && kind != SourceType::Video)
        return {};
    auto* source = qobject_cast<FaceAnalyzerSource*>(model->faceTrackingSource());
    return source ? source->videoFile() : QString();
}

CameraWindowState* CameraContext::windowState() const
{
    return d->windowState;
}

void CameraContext::clear()
{
    for (Model* model : d->selected())
        model->clearFaceTrackingSource();
}

void CameraContext::setVideoOutput(QQuickItem* item)
{
    if (!item)
        return;
    d->facePreview->setParentItem(item);
    d->handsPreview->setParentItem(item);
    // The landmarks cover the preview whatever its size.
    for (QQuickItem* preview : {static_cast<QQuickItem*>(d->facePreview.get()),
                                static_cast<QQuickItem*>(d->handsPreview.get())}) {
        preview->setSize(item->size());
        connect(item, &QQuickItem::widthChanged, preview, [preview, item] { preview->setWidth(item->width()); });
        connect(item, &QQuickItem::heightChanged, preview, [preview, item] { preview->setHeight(item->height()); });
    }
}

bool CameraContext::calibrate()
{
    try {
        if (usingWebCamera() && d->faceMirror->isRunning()) {
            d->faceMirror->calibrate();
            const FaceParameters current = d->faceMirror->faceParameters();
            for (int i = 1; i < FaceParameters::Count && i < d->faceRows.size(); ++i)
                d->faceRows[i]->setDefaultValue(current[i]);
            return true;
        }
        if (usingMobileNetwork()) {
            MobileManager* mobile = d->mobile();
            return mobile && mobile->requestCalibration(d->phoneMirror->deviceId());
        }
    } catch (const std::exception& e) {
        qWarning() << "[calibrate]" << e.what();
    }
    return false;
}

void CameraContext::startSampling(const QString& category)
{
    qDebug() << "startSampling";
    static const QHash<QString, QStringList> ids{
        {QStringLiteral("Yaw"), {QStringLiteral("Yaw")}},
        {QStringLiteral("Pitch"), {QStringLiteral("Pitch")}},
        {QStringLiteral("Roll"), {QStringLiteral("Roll")}},
        {QStringLiteral("Brow"), {QStringLiteral("BrowYLeft"), QStringLiteral("BrowYRight")}},
        {QStringLiteral("Look"), {QStringLiteral("EyeLookX"), QStringLiteral("EyeLookY")}},
    };
    const auto it = ids.constFind(category);
    if (it == ids.constEnd())
        return;
    for (QObject* object : adjuster())
        if (auto* row = qobject_cast<AdjusterItem*>(object))
            row->setSampling(it->contains(row->id()));
}

void CameraContext::stopSampling()
{
    qDebug() << "stopSampling";
    for (QObject* object : adjuster())
        if (auto* row = qobject_cast<AdjusterItem*>(object))
            row->setSampling(false);
}

void CameraContext::resetSamples()
{
    qDebug() << "resetSamples";
    for (QObject* object : adjuster())
        if (auto* row = qobject_cast<AdjusterItem*>(object))
            row->clearSamples();
}

void CameraContext::applySamples()
{
    qDebug() << "applySamples";
    for (QObject* object : adjuster())
        if (auto* row = qobject_cast<AdjusterItem*>(object))
            row->applySamples();
}

QQuickItem* CameraContext::facePreview() const
{
    return d->facePreview.get();
}

QQuickItem* CameraContext::handsPreview() const
{
    return d->handsPreview.get();
}

FaceAnalyzerSource* CameraContext::faceMirror() const
{
    return d->faceMirror.get();
}

HandsAnalyzerSource* CameraContext::handsMirror() const
{
    return d->handsMirror.get();
}

MobileReceiveSource* CameraContext::phoneMirror() const
{
    return d->phoneMirror.get();
}

MocopiSource* CameraContext::mocopiMirror() const
{
    return d->mocopiMirror.get();
}

void CameraContext::setStatus(const QString&) {}

} // namespace Vexalo::Orvena::Viza::Qml

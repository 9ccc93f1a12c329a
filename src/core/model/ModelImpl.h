#pragma once
// The private part of the live model, shared by the files that implement it.
#include <cstdint>
#include <memory>
#include <vector>

#include <QHash>
#include <QList>
#include <QLoggingCategory>
#include <QMatrix4x4>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QTimer>

#include "actions/ModelActions.h"
#include "core/model/Model.h"
#include "core/model/ModelScripts.h"
#include "core/scene/TimedFrameQueue.h"
#include "framework/item/ItemBehavior.h"
#include "framework/item/ItemController.h"
#include "framework/loading/ModelLoadManager.h"
#include "framework/transform/Transform2D.h"
#include "framework/vizasettings/VizaSettings.h"
#include "tracking/AutoBlink.h"
#include "tracking/EmotionBlend.h"
#include "tracking/SourceAttributes.h"
#include "tracking/SourceBufferSet.h"
#include "tracking/TimedSourceValues.h"
#include "tracking/VoiceHeadMotion.h"
#include "tracking/camera/HandsAnalyzerSource.h"
#include "tracking/control/ControlParameter.h"
#include "tracking/mobile/MocopiSource.h"

namespace Vexalo::Orvena::Viza {

struct PushRate
{
    qint64 second = -1;
    int count = 0;
};

// User-interface value objects are refreshed at most this often.
constexpr qint64 refreshIntervalNs = 33'000'000;

struct Model::Impl
{
    QPointer<QObject> scene;
    qint64 lastRefreshNs = 0;
    qint64 lastUpdateNs = 0;
    ModelScripts scripts;
    QPointer<Framework::ItemController> itemController;
    QPointer<Framework::ItemBehavior> itemBehavior;
    // Per attached object: drops its entries when it is destroyed while still listed.
    QHash<QObject*, QMetaObject::Connection> itemLifetimeLinks;
    QPointer<Framework::VizaSettings> vizaSettings;
    Framework::SourceParameters sourceValues = Framework::SourceAttributes::baseParameters();
    Framework::SourceParameters trackingValues = Framework::SourceAttributes::baseParameters();
    Framework::SourceBufferSet sourceBuffers;
    // The control values of the last frame; kept so that a frame reuses its memory.
    Framework::VizaSettings::ControlValues controlValues;
    // The parameter each of their controls drives (or none), found for one list of controls and
    // one list of the model's parameters, which is kept to tell that it has not changed; the
    // places of the transform controls "<X>", "<Y>" and "<Z>", -1 for none.
    std::vector<Framework::Parameter*> controlTargets;
    std::uint64_t controlTargetsOf = 0;
    QList<Framework::Parameter*> controlTargetParameters;
    int transformControls[3] = {-1, -1, -1};
    Framework::AutoBlink eyeBlink;
    Framework::VoiceHeadMotion autoBlink;
    Framework::EmotionBlend emotion;
    Framework::TimedSourceValues pluginSourceValues{1, 500};
    Framework::TimedSourceValues pluginParameterValues{1, 500};
    Framework::TimedSourceValues editorParameterValues{1, 500};
    Framework::TimedSourceValues editorSourceValues{1, 500};
    TimedFrameQueue collaborationParameterQueue;
    TimedFrameQueue collaborationPartOpacityQueue;
    TimedFrameQueue collaborationMatrixQueue;
    QRectF initialBoundingRect;
    Framework::Transform2D lastTransform;
    bool locked = false;
    QList<QMetaObject::Connection> followLinks;
    std::unique_ptr<AbstractTrackingSource> faceTrackingSource;
    // The chosen webcam while its device is away, the last listed name of a camera (and whose),
    // whether it was listed usable at the last look, the timer of those looks, and whether its
    // failures are to be kept quiet (a start by itself, until its first frame).
    QString missingCameraId;
    QString listedCameraId;
    QString listedCameraName;
    bool missingCameraListed = false;
    QPointer<QTimer> missingCameraTimer;
    bool cameraStartQuiet = false;
    QString cameraBeforePhone;
    QPointer<HandsAnalyzerSource> handsSource;
    // The hands' source key and the camera it was made for, made again when the camera changes.
    QString handsKey;
    QString handsKeyOf;
    QPointer<MocopiSource> mocopiSource;
    QString pluginTrackingDeviceToken;
    int collaborationMode = 0;
    bool lipSyncEnabled = true;
    int participantUserNo = -1;
    bool collaborationLocked = false;
    QMatrix4x4 collaborationMatrix;
    bool isItem = false;
    Origin origin = Origin::None;
    // The live settings hold the document of the model's own viza.json (a folder's, with its
    // path, or an archive's, which has none): its connections are the user's, not defaults.
    bool vizaJsonRead = false;
    QString vizaJsonName;
    std::optional<Model::VizaJsonNotice> vizaJsonNotice;
    QHash<QString, PushRate> pushRates;
    bool keyCapWarned = false;
    QList<QObject*> controlParameterObjects;
    QList<QObject*> sourceParameterObjects;
    QList<QObject*> actionObjects;
    QList<VexaloControlParameter*> physicsControlObjects;
    // The controls by id for each kind of lookup (0 model parameters, 1 transforms, 2 any),
    // so that the editors' lists of every source cost one search of the children in all.
    struct ControlIndex
    {
        bool valid = false;
        QHash<QString, QPointer<ControlParameter>> byKind[3];
    };
    ControlIndex controlIndex;
    QTimer* expressionDelayTimer = nullptr;
    QPointer<ExpressionAction> pendingExpressionAction;

    // Whether one more push under the key fits the bounds; counts it when it does.
    bool admitPush(Model* model, const QString& key, qint64 timeMs)
    {
        if (sourceBuffers.buffers.size() >= maxSourceKeys && !sourceBuffers.buffers.contains(key)) {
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

} // namespace Vexalo::Orvena::Viza

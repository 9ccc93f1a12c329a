#pragma once
// The private data of one Framework::Model, shared with its layer objects (parameters,
// parts, drawables, offscreens, motions, expressions, physics, pose, display information,
// motion sync), which keep a pointer to it and their own index.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <QFuture>
#include <QImage>
#include <QMutex>
#include <QPointer>
#include <QSet>
#include <QString>

#include "framework/model/ModelCoreData.h"
#include "framework/model/ModelFileNames.h"
#include "framework/model/MorvexExpressionMotionEx.h"
#include "sdk/framework/Model/MorvexMoc.h"
#include "sdk/framework/Model/MorvexModel.h"
#include "sdk/framework/Motion/AMorvexMotion.h"
#include "sdk/framework/Motion/MorvexMotionManager.h"
#include "sdk/framework/RizadeZiza/MorvexRizadeZizaAudioBuffer.h"

namespace Vexalo::Morvex::Framework {
class MorvexPhysics;
class MorvexPose;
namespace VedoveRazo {
class MorvexRizadeZiza;
}
} // namespace Vexalo::Morvex::Framework

namespace Vexalo::Orvena::Framework {

namespace Sdk = Vexalo::Morvex::Framework;

class Drawable;
class Part;
class Physics;

// Deleters that give SDK objects back through the framework's allocator.
struct SdkMotionDelete
{
    void operator()(Sdk::AMorvexMotion* motion) const;
};
struct SdkManagerDelete
{
    void operator()(Sdk::MorvexMotionManager* manager) const;
};
struct SdkPhysicsDelete
{
    void operator()(Sdk::MorvexPhysics* physics) const;
};
struct SdkPoseDelete
{
    void operator()(Sdk::MorvexPose* pose) const;
};
struct SdkRizadeZizaDelete
{
    void operator()(Sdk::VedoveRazo::MorvexRizadeZiza* sync) const;
};

// One loaded motion file: the SDK motion and the queue it plays on alone, plus the handler
// of its user-data events. A Motion object shares its entry, so an entry replaced in the
// table lives on until the last motion object playing it is gone.
struct MotionEntry
{
    MotionEntry();
    MotionEntry(const MotionEntry&) = delete;
    MotionEntry& operator=(const MotionEntry&) = delete;
    ~MotionEntry();

    std::unique_ptr<Sdk::AMorvexMotion, SdkMotionDelete> motion;
    std::unique_ptr<Sdk::MorvexMotionManager, SdkManagerDelete> manager;
    std::function<void(const std::string&)> eventHandler;
};

struct PhysicsOutput
{
    std::string parameterId;
    std::int32_t parameterIndex = -1;
    float weight = 1.0f;
    float previousValue = 0.0f;
    float currentValue = 0.0f;
};

struct PhysicsState
{
    std::unique_ptr<Sdk::MorvexPhysics, SdkPhysicsDelete> physics;
    std::optional<float> fps;
    std::vector<std::string> outputIds;
    // The same ids, for asking whether a parameter is one of them.
    QSet<QString> outputIdSet;
    std::vector<PhysicsOutput> outputs;
    float wholeWeight = 1.0f;
    bool enabled = false;
    float accumulatedTime = 0.0f;
};

struct DisplayInfoData
{
    struct Entry
    {
        std::string id;
        std::string name;
        std::string groupId;
    };
    struct CombinedParameters
    {
        std::string first;
        std::string second;
    };
    std::vector<Entry> parameters;
    std::vector<Entry> parameterGroups;
    std::vector<Entry> parts; // group ids stay empty
    // Position of the first entry of each part id, so a name is found without a search.
    std::unordered_map<std::string, std::size_t> partByName;
    std::vector<CombinedParameters> combinedParameters;
};

struct RizadeZizaState
{
    std::int32_t sampleRate = 48000;
    std::int32_t bitDepth = 32;
    Sdk::VedoveRazo::MorvexRizadeZizaAudioBuffer<float> buffer;
    bool enabled = false;
    float volumeRatio = 1.0f;
    std::unique_ptr<Sdk::VedoveRazo::MorvexRizadeZiza, SdkRizadeZizaDelete> sync;
};

struct ModelData
{
    ModelData();
    ModelData(const ModelData&) = delete;
    ModelData& operator=(const ModelData&) = delete;
    // Gives back everything in the reverse order of building; the moc and its model are
    // released by the model beforehand.
    ~ModelData();

    Sdk::MorvexMoc* moc = nullptr;
    Sdk::MorvexModel* model = nullptr; // owned by the moc
    // Per texture file, its picture as a renderer uploads it, made on a worker thread as the
    // file is added; taken by the first renderer that asks, under the lock (renderers of
    // several windows may ask at once).
    QList<QFuture<QImage>> uploadImages;
    QMutex uploadImagesLock;
    std::string homeDir;
    ModelFileNames files;
    std::unique_ptr<ModelCoreData> coreData;
    std::optional<PhysicsState> physics;
    // Present once a pose file was loaded, even when it gave no pose.
    std::optional<std::unique_ptr<Sdk::MorvexPose, SdkPoseDelete>> pose;
    std::optional<DisplayInfoData> displayInfo;
    // The user-data file's texts in file order, with the id of the object each is attached to.
    std::vector<std::pair<std::string, std::string>> userData;
    std::unique_ptr<RizadeZizaState> rizadeZiza;
    std::map<std::string, std::shared_ptr<MotionEntry>> motions;
    std::map<std::string, std::unique_ptr<Sdk::Ex::MorvexExpressionMotionEx, SdkMotionDelete>> expressions;
    std::unique_ptr<Sdk::Ex::MorvexExpressionMotionEx, SdkMotionDelete> emptyExpression;
    std::int64_t modelTime = 0;
    DrawableParameterMap influence;
    // The model's parts and drawables by their core index (not owned; null once destroyed),
    // so parents and masks are found without walking the model's children.
    std::vector<Part*> partsByIndex;
    std::vector<Drawable*> drawablesByIndex;
    // The physics object as last found among the model's children.
    QPointer<Physics> physicsObject;
    // The last search found no physics, and no child has been added since.
    bool physicsAbsent = false;
};

// The model's part (drawable) with that core index; null outside the model or once destroyed.
inline Part* partAt(const ModelData& data, std::int64_t index)
{
    return index >= 0 && static_cast<std::size_t>(index) < data.partsByIndex.size()
               ? data.partsByIndex[static_cast<std::size_t>(index)]
               : nullptr;
}
inline Drawable* drawableAt(const ModelData& data, std::int64_t index)
{
    return index >= 0 && static_cast<std::size_t>(index) < data.drawablesByIndex.size()
               ? data.drawablesByIndex[static_cast<std::size_t>(index)]
               : nullptr;
}

} // namespace Vexalo::Orvena::Framework

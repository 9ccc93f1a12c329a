#include "qml/mocopi/MocopiSceneContext.h"

#include <array>
#include <cmath>
#include <cstdint>

#include <QMap>
#include <QPointer>

#include "core/VizaCore.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "core/settings/Settings.h"
#include "tracking/SourceAttributes.h"
#include "tracking/mobile/MocopiSource.h"

namespace Vexalo::Orvena::Viza::Qml {

namespace {

const QString trackingName = QStringLiteral("mocopi");

const std::array<QString, 6>& handPositionIds()
{
    static const std::array<QString, 6> ids = {
        QStringLiteral("HandLeftPositionX"),  QStringLiteral("HandLeftPositionY"),  QStringLiteral("HandLeftPositionZ"),
        QStringLiteral("HandRightPositionX"), QStringLiteral("HandRightPositionY"), QStringLiteral("HandRightPositionZ"),
    };
    return ids;
}

bool isHandPositionId(const QString& id)
{
    for (const QString& hand : handPositionIds())
        if (hand == id)
            return true;
    return false;
}

Settings* settingsOf(Scene* scene)
{
    VizaCore* core = scene ? scene->vizaCore() : nullptr;
    return core ? core->settings() : nullptr;
}

constexpr std::size_t valueCount = 76;
using Numbers = std::array<float, valueCount>;

// For each entry of a map of the 76 names, in the map's own (sorted) order, the name's place in
// ids().
const std::array<int, valueCount>& mapOrder()
{
    static const std::array<int, valueCount> order = [] {
        std::array<int, valueCount> places{};
        QMap<QString, int> byName;
        const QStringList& names = MocopiSceneContext::ids();
        for (qsizetype i = 0; i < names.size(); ++i)
            byName.insert(names.at(i), int(i));
        std::size_t k = 0;
        for (auto it = byName.cbegin(); it != byName.cend(); ++it)
            places[k++] = it.value();
        return places;
    }();
    return order;
}

// The frame's numbers into the map the views read. A view that keeps the last map it read holds
// it shared, and the map it gave back before is then free again: the frame is written in place
// into whichever of the two no view holds, so a steady flow of frames builds no map.
void store(QVariantMap& shown, QVariantMap& spare, const Numbers& numbers)
{
    const std::array<int, valueCount>& order = mapOrder();
    const auto writable = [](const QVariantMap& map) {
        return map.isDetached() && map.size() == qsizetype(valueCount);
    };
    if (!writable(shown) && writable(spare))
        std::swap(shown, spare);
    if (writable(shown)) {
        std::size_t k = 0;
        for (auto it = shown.begin(); it != shown.end(); ++it)
            it.value().setValue(numbers[size_t(order[k++])]);
        return;
    }
    const QStringList& names = MocopiSceneContext::ids();
    QVariantMap built;
    for (const int place : order)
        built.insert(built.cend(), names.at(place), QVariant(numbers[size_t(place)]));
    spare = std::move(shown);
    shown = std::move(built);
}

} // namespace

struct MocopiSceneContext::Impl
{
    QPointer<Scene> scene;
    QPointer<MocopiSource> source;
    QVariantMap values;
    QVariantMap normalized;
    QVariantMap spareValues;
    QVariantMap spareNormalized;
    // The ranges of the 76 names, looked up again only when the attribute registry changed.
    std::array<float, 76> minimum{};
    std::array<float, 76> span{};
    std::uint64_t rangesRevision = 0;
    bool rangesRead = false;

    void readRanges()
    {
        const std::uint64_t revision = Framework::SourceAttributes::revision();
        if (rangesRead && revision == rangesRevision)
            return;
        const QStringList& names = ids();
        for (qsizetype i = 0; i < names.size(); ++i) {
            const auto attribute = Framework::SourceAttributes::attribute(names.at(i));
            minimum[size_t(i)] = attribute.min;
            span[size_t(i)] = attribute.max - attribute.min;
        }
        rangesRevision = revision;
        rangesRead = true;
    }
};

MocopiSceneContext::MocopiSceneContext(Scene* scene, QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Impl>())
{
    d->scene = scene;
    VizaCore* core = scene ? scene->vizaCore() : nullptr;
    d->source = new MocopiSource(core ? core->settings() : nullptr, core ? core->mocopiManager() : nullptr, this);
    connect(d->source, &MocopiSource::parametersChanged, this, &MocopiSceneContext::display);
    if (scene) {
        connect(scene, &Scene::mocopiAddressChanged, this, &MocopiSceneContext::followCurrentModel);
        connect(scene, &Scene::currentModelChanged, this, &MocopiSceneContext::followCurrentModel);
    }
    if (Settings* settings = settingsOf(scene)) {
        connect(settings, &Settings::adjusterParameterChanged, this,
                [this](const QString& name, const QString&, const Adjuster::Parameter& parameter) {
                    if (name == trackingName && isHandPositionId(parameter.id))
                        emit handPositionScaleChanged();
                });
    }
    followCurrentModel();
}

MocopiSceneContext::~MocopiSceneContext() = default;

Scene* MocopiSceneContext::scene() const
{
    return d->scene;
}

MocopiSource* MocopiSceneContext::source() const
{
    return d->source;
}

void MocopiSceneContext::followCurrentModel()
{
    Scene* scene = d->scene;
    Model* model = scene ? scene->currentModel() : nullptr;
    if (MocopiSource* source = d->source; source && model)
        source->setAddress(model->mocopiAddress());
    emit deviceChanged();
}

QString MocopiSceneContext::device() const
{
    Scene* scene = d->scene;
    Model* model = scene ? scene->currentModel() : nullptr;
    return model ? model->mocopiAddress() : QString();
}

void MocopiSceneContext::setDevice(const QString& address)
{
    Scene* scene = d->scene;
    if (Model* model = scene ? scene->currentModel() : nullptr)
        model->setMocopiAddress(address);
}

float MocopiSceneContext::handPositionScale() const
{
    Settings* settings = settingsOf(d->scene);
    if (!settings)
        return 1.0f;
    float sum = 0.0f;
    for (const QString& id : handPositionIds()) {
        const Adjuster::Parameter parameter = settings->adjusterParameter(trackingName, QString(), id);
        sum += parameter.lowerScale + parameter.upperScale;
    }
    return sum / 12.0f;
}

void MocopiSceneContext::setHandPositionScale(float scale)
{
    if (!std::isfinite(scale) || scale <= 0.0f)
        return;
    Settings* settings = settingsOf(d->scene);
    if (!settings)
        return;
    for (const QString& id : handPositionIds()) {
        Adjuster::Parameter parameter = settings->adjusterParameter(trackingName, QString(), id);
        parameter.id = id;
        parameter.lowerScale = scale;
        parameter.upperScale = scale;
        settings->setAdjusterParameter(trackingName, QString(), parameter);
    }
}

const QStringList& MocopiSceneContext::ids()
{
    static const QStringList names = {
        // head and body
        "Yaw", "Pitch", "Roll", "RollRelative", "PositionX", "PositionY", "PositionZ", "HipSway", "TorsoAngleX",
        "TorsoAngleY", "TorsoAngleZ", "BodyPositionX", "BodyPositionY", "BodyPositionZ",
        // left arm
        "UpperArmLeftAngleY", "UpperArmLeftAngleZ", "UpperArmLeftAngleZRelative", "LowerArmLeftAngleX",
        "LowerArmLeftAngleY", "LowerArmLeftAngleZ", "LowerArmLeftAngleZRelative", "ElbowLeftAngle",
        "ElbowLeftPositionX", "ElbowLeftPositionY", "ElbowLeftPositionZ",
        // right arm
        "UpperArmRightAngleY", "UpperArmRightAngleZ", "UpperArmRightAngleZRelative", "LowerArmRightAngleX",
        "LowerArmRightAngleY", "LowerArmRightAngleZ", "LowerArmRightAngleZRelative", "ElbowRightAngle",
        "ElbowRightPositionX", "ElbowRightPositionY", "ElbowRightPositionZ",
        // hands
        "HandLeftFound", "HandLeftAngleX", "HandLeftAngleY", "HandLeftAngleZ", "HandLeftPositionX",
        "HandLeftPositionY", "HandLeftPositionZ", "HandRightFound", "HandRightAngleX", "HandRightAngleY",
        "HandRightAngleZ", "HandRightPositionX", "HandRightPositionY", "HandRightPositionZ",
        // left leg
        "UpperLegLeftAngleY", "UpperLegLeftAngleZ", "LowerLegLeftAngleX", "LowerLegLeftAngleY", "LowerLegLeftAngleZ",
        "LowerLegLeftAngleZRelative", "KneeLeftAngle", "KneeLeftPositionX", "KneeLeftPositionY", "KneeLeftPositionZ",
        // right leg
        "UpperLegRightAngleY", "UpperLegRightAngleZ", "LowerLegRightAngleX", "LowerLegRightAngleY",
        "LowerLegRightAngleZ", "LowerLegRightAngleZRelative", "KneeRightAngle", "KneeRightPositionX",
        "KneeRightPositionY", "KneeRightPositionZ",
        // feet
        "FootLeftPositionX", "FootLeftPositionY", "FootLeftPositionZ", "FootRightPositionX", "FootRightPositionY",
        "FootRightPositionZ",
    };
    return names;
}

QVariantMap MocopiSceneContext::values() const
{
    return d->values;
}

QVariantMap MocopiSceneContext::normalizedValues() const
{
    return d->normalized;
}

void MocopiSceneContext::display(const Framework::SourceParameters& values)
{
    d->readRanges();
    const QStringList& names = ids();
    Numbers raw;
    Numbers normalized;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const float value = values.value(names.at(i));
        raw[size_t(i)] = value;
        // An empty range (also what an unregistered name has) gives no finite position.
        const float position = (value - d->minimum[size_t(i)]) / d->span[size_t(i)];
        normalized[size_t(i)] = std::isfinite(position) ? position : 0.0f;
    }
    store(d->values, d->spareValues, raw);
    store(d->normalized, d->spareNormalized, normalized);
    emit valuesChanged();
}

} // namespace Vexalo::Orvena::Viza::Qml

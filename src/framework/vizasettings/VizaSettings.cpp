#include "framework/vizasettings/VizaSettings.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "framework/vizasettings/VizaJson.h"
#include "framework/vizasettings/VizaSettingsImpl.h"
#include "tracking/SourceAttributes.h"

namespace Vexalo::Orvena::Framework {

namespace {

// Exact comparison in which a NaN is always a change.
bool sameFloat(float a, float b)
{
    return a == b;
}

} // namespace

VizaSettings::VizaSettings(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Impl>())
{
    connect(this, &VizaSettings::curvePointAdded, this, [this](const QString& controlId, QVector2D) {
        emit curveChanged(controlId);
    });
    connect(this, &VizaSettings::curveReset, this, &VizaSettings::curveChanged);
    // A registration can change the range of a connection's source.
    connect(SourceAttributes::instance(), &SourceAttributes::appended, this, [this] { ++d->revision; });
    connect(SourceAttributes::instance(), &SourceAttributes::removed, this, [this] { ++d->revision; });
}

VizaSettings::~VizaSettings() = default;

bool VizaSettings::isEdited() const
{
    return d->edited;
}

void VizaSettings::setEdited(bool edited)
{
    if (d->edited == edited)
        return;
    d->edited = edited;
    emit this->edited(edited);
}

QString VizaSettings::filePath() const
{
    return d->filePath;
}

void VizaSettings::setFilePath(const QString& path)
{
    d->filePath = path;
}

VizaSettingsDocument* VizaSettings::document()
{
    ++d->documentAccesses;
    return d->document ? &*d->document : nullptr;
}

const VizaSettingsDocument* VizaSettings::document() const
{
    return d->document ? &*d->document : nullptr;
}

void VizaSettings::loadDocument(VizaSettingsDocument document)
{
    if (!document.isValid())
        throw std::runtime_error("Invalid viza.json!!");
    d->document = std::move(document);
    ++d->revision;
    emit documentChanged(*d->document);
}

void VizaSettings::loadJson(const QByteArray& json)
{
    loadDocument(convertVizaJson(json));
    emit loaded();
}

void VizaSettings::resetDocument()
{
    d->document = VizaSettingsDocument();
    ++d->revision;
}

QByteArray VizaSettings::toJson() const
{
    return writeVizaJson(d->document ? *d->document : VizaSettingsDocument());
}

// ---- model and item properties ----


#define VIZA_TEXT_PROPERTY(getter, setter, section, member, changed)                                                 \
    QString VizaSettings::getter() const                                                                            \
    {                                                                                                                \
        return d->document ? d->document->section.member : QString();                                              \
    }                                                                                                                \
    void VizaSettings::setter(const QString& value)                                                                 \
    {                                                                                                                \
        VizaSettingsDocument& document = d->ensureDocument();                                                        \
        if (document.section.member == value)                                                                        \
            return;                                                                                                  \
        document.section.member = value;                                                                             \
        setEdited(true);                                                                                             \
        emit changed(value);                                                                                         \
    }

VIZA_TEXT_PROPERTY(modelName, setModelName, model, name, modelNameChanged)
VIZA_TEXT_PROPERTY(modelDescription, setModelDescription, model, description, modelDescriptionChanged)
VIZA_TEXT_PROPERTY(modelIconPath, setModelIconPath, model, icon, modelIconPathChanged)
VIZA_TEXT_PROPERTY(itemName, setItemName, item, name, itemNameChanged)
VIZA_TEXT_PROPERTY(itemDescription, setItemDescription, item, description, itemDescriptionChanged)
VIZA_TEXT_PROPERTY(itemIconPath, setItemIconPath, item, icon, itemIconPathChanged)

#undef VIZA_TEXT_PROPERTY

float VizaSettings::itemFps() const
{
    return float(d->document ? d->document->item.fps : ItemProperty().fps);
}

void VizaSettings::setItemFps(float fps)
{
    VizaSettingsDocument& document = d->ensureDocument();
    if (sameFloat(float(document.item.fps), fps))
        return;
    document.item.fps = std::isfinite(fps) ? std::int32_t(std::clamp(double(fps), -2147483648.0, 2147483647.0)) : 0;
    setEdited(true);
    emit itemFpsChanged(fps);
}

float VizaSettings::itemEffectorWeight() const
{
    return d->document ? d->document->item.moveWeight : ItemProperty().moveWeight;
}

void VizaSettings::setItemEffectorWeight(float weight)
{
    VizaSettingsDocument& document = d->ensureDocument();
    if (sameFloat(document.item.moveWeight, weight))
        return;
    document.item.moveWeight = weight;
    setEdited(true);
    emit itemEffectorWeightChanged(weight);
}

bool VizaSettings::rizadeZizaEnabled() const
{
    return d->document ? d->document->rizadeZizaEnabled : true;
}

void VizaSettings::setRizadeZizaEnabled(bool enabled)
{
    VizaSettingsDocument& document = d->ensureDocument();
    if (document.rizadeZizaEnabled == enabled)
        return;
    document.rizadeZizaEnabled = enabled;
    setEdited(true);
    emit rizadeZizaEnabledChanged(enabled);
}

float VizaSettings::physicsWeightWhole() const
{
    return d->document ? d->document->physicsWeight.whole : 0.0f;
}

void VizaSettings::setPhysicsWeightWhole(float weight)
{
    VizaSettingsDocument& document = d->ensureDocument();
    if (sameFloat(document.physicsWeight.whole, weight))
        return;
    document.physicsWeight.whole = weight;
    setEdited(true);
    emit physicsWeightWholeChanged();
}

void VizaSettings::setPhysicsWeights(const QList<float>& weights)
{
    d->ensureDocument().physicsWeight.values = weights;
    setEdited(true);
    emit physicsWeightChanged();
}

QString VizaSettings::iconPath() const
{
    if (!d->document)
        return {};
    return d->document->model.icon.isEmpty() ? d->document->item.icon : d->document->model.icon;
}

bool VizaSettings::hasItemProperty() const
{
    return d->document && !d->document->item.isEmpty();
}

// ---- connections ----

void VizaSettings::setParameterSettings(const ParameterSettings& settings)
{
    d->ensureDocument().parameterSettings = settings;
    ++d->revision;
    setEdited(true);
    emit parameterSettingsChanged();
}

std::optional<TrackingConnection> VizaSettings::connectionFor(const QString& controlId) const
{
    if (const TrackingConnection* found = d->trackingConnection(controlId))
        return *found;
    return std::nullopt;
}

std::optional<AutomationConnection> VizaSettings::automationConnectionFor(const QString& controlId) const
{
    const ParameterSettings* settings = d->parameterSettings();
    if (const AutomationConnection* found = settings ? settings->findAutomationConnection(controlId) : nullptr)
        return *found;
    return std::nullopt;
}

std::optional<TimeConnection> VizaSettings::timeConnectionFor(const QString& controlId) const
{
    const ParameterSettings* settings = d->parameterSettings();
    if (const TimeConnection* found = settings ? settings->findTimeConnection(controlId) : nullptr)
        return *found;
    return std::nullopt;
}

std::optional<Connection> VizaSettings::anyConnectionFor(const QString& controlId) const
{
    if (auto tracking = connectionFor(controlId))
        return Connection(std::move(*tracking));
    if (auto automation = automationConnectionFor(controlId))
        return Connection(std::move(*automation));
    if (auto time = timeConnectionFor(controlId))
        return Connection(std::move(*time));
    return std::nullopt;
}

void VizaSettings::setConnection(const TrackingConnection& connection)
{
    d->requireSettings("Failed to set parameter settings! Not found!!").setTrackingConnection(connection);
    setEdited(true);
    emit parameterSettingsChanged();
}

void VizaSettings::setAutomationConnection(const AutomationConnection& connection)
{
    d->requireSettings("Failed to set parameter settings!").setAutomationConnection(connection);
    setEdited(true);
}

void VizaSettings::addConnection(const TrackingConnection& connection)
{
    d->settingsForAdding().add(connection);
    setEdited(true);
    emit parameterSettingsChanged();
}

void VizaSettings::addConnection(const AutomationConnection& connection)
{
    d->settingsForAdding().add(connection);
    setEdited(true);
}

void VizaSettings::addConnection(const TimeConnection& connection)
{
    d->settingsForAdding().add(connection);
    setEdited(true);
}

void VizaSettings::removeConnection(const QString& controlId)
{
    d->requireSettings("Failed to remove parameter settings item!").remove(controlId);
    d->trackingStates.erase(controlId);
    d->automationTimes.erase(controlId);
    setEdited(true);
    emit parameterSettingsChanged();
}

void VizaSettings::retainConnections(const QStringList& controlIds)
{
    ParameterSettings* settings = d->parameterSettings();
    if (!settings)
        return;
    ++d->revision;
    const auto dropped = [&](const auto& connection) { return !controlIds.contains(connection.controlId); };
    settings->trackingConnections.removeIf(dropped);
    settings->automationConnections.removeIf(dropped);
    settings->timeConnections.removeIf(dropped);
}

QStringList VizaSettings::controlIdsForSource(const QString& sourceId) const
{
    QStringList ids;
    const ParameterSettings* settings = d->parameterSettings();
    if (!settings)
        return ids;
    if (sourceId == QLatin1String("Auto")) {
        for (const AutomationConnection& connection : settings->automationConnections)
            ids << connection.controlId;
    } else if (const std::optional<TimeConnection::Mode> mode = timeModeForSourceId(sourceId)) {
        for (const TimeConnection& connection : settings->timeConnections)
            if (connection.mode == *mode)
                ids << connection.controlId;
    } else {
        ids = d->currentConnectionIndex().controlIdsBySource.value(sourceId);
    }
    return ids;
}

const ConnectionIndex& VizaSettings::Impl::currentConnectionIndex()
{
    const ParameterSettings* settings = parameterSettings();
    const TrackingConnection* trackingData = settings ? settings->trackingConnections.constData() : nullptr;
    const qsizetype trackingCount = settings ? settings->trackingConnections.size() : 0;
    ConnectionIndex& index = connectionIndex;
    if (index.revision == revision && index.documentAccesses == documentAccesses &&
        index.trackingData == trackingData && index.trackingCount == trackingCount)
        return index;
    index.controlIdsBySource.clear();
    index.trackingPlaces.clear();
    for (qsizetype i = 0; i < trackingCount; ++i) {
        const TrackingConnection& connection = settings->trackingConnections.at(i);
        index.controlIdsBySource[connection.sourceId].append(connection.controlId);
        if (!index.trackingPlaces.contains(connection.controlId))
            index.trackingPlaces.insert(connection.controlId, i);
    }
    index.revision = revision;
    index.documentAccesses = documentAccesses;
    index.trackingData = trackingData;
    index.trackingCount = trackingCount;
    return index;
}

const TrackingConnection* VizaSettings::Impl::trackingConnection(const QString& controlId)
{
    const ParameterSettings* settings = parameterSettings();
    if (!settings)
        return nullptr;
    const qsizetype place = currentConnectionIndex().trackingPlaces.value(controlId, -1);
    return place >= 0 ? &settings->trackingConnections.at(place) : nullptr;
}

TrackingConnection* VizaSettings::Impl::editableTrackingConnection(const QString& controlId)
{
    ParameterSettings* settings = parameterSettings();
    if (!settings)
        return nullptr;
    const qsizetype place = currentConnectionIndex().trackingPlaces.value(controlId, -1);
    return place >= 0 ? &settings->trackingConnections[place] : nullptr;
}

std::optional<TimeConnection::Mode> VizaSettings::timeModeForSourceId(const QString& sourceId)
{
    if (sourceId == QLatin1String("Time24h"))
        return TimeConnection::Mode::Time24h;
    if (sourceId == QLatin1String("Time12h"))
        return TimeConnection::Mode::Time12h;
    return std::nullopt;
}

} // namespace Vexalo::Orvena::Framework

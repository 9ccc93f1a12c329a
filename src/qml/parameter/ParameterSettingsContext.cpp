#include "qml/parameter/ParameterSettingsContext.h"

#include <cmath>

#include <QDebug>
#include <QRegularExpression>
#include <QTimerEvent>

#include "actions/GeneralActions.h"
#include "actions/HotkeyAction.h"
#include "core/VizaCore.h"
#include "core/model/WallClock.h"
#include "core/settings/Settings.h"
#include "framework/model/Drawable.h"
#include "framework/model/Parameter.h"
#include "framework/vizasettings/VizaSettings.h"
#include "qml/parameter/CurveEditor.h"
#include "qml/parameter/ParameterSettingsContextImpl.h"
#include "qml/parameter/QmlBoundary.h"
#include "qml/parameter/SourceParameterList.h"
#include "tracking/HandsParameters.h"
#include "tracking/control/ControlParameter.h"

namespace Vexalo::Orvena::Viza::Qml {

using Framework::SourceAttributes;
using Attribute = SourceAttributes::Attribute;

namespace {

const QString ownSource = QStringLiteral("orvena VIZA");

SourceParameterList::Filter makeSourceFilter(const QString& source, const QString& category)
{
    if (category.isEmpty())
        return [source](const Attribute& a) { return a.createdBy == source; };
    return [source, category](const Attribute& a) { return a.createdBy == source && a.group == category; };
}

const QSet<QString>& mocopiHandIds(bool left)
{
    static const QSet<QString> leftIds = {
        QStringLiteral("HandLeftFound"),     QStringLiteral("HandLeftAngleX"),    QStringLiteral("HandLeftAngleY"),
        QStringLiteral("HandLeftAngleZ"),    QStringLiteral("HandLeftPositionX"), QStringLiteral("HandLeftPositionY"),
        QStringLiteral("HandLeftPositionZ"),
    };
    static const QSet<QString> rightIds = {
        QStringLiteral("HandRightFound"),     QStringLiteral("HandRightAngleX"),    QStringLiteral("HandRightAngleY"),
        QStringLiteral("HandRightAngleZ"),    QStringLiteral("HandRightPositionX"), QStringLiteral("HandRightPositionY"),
        QStringLiteral("HandRightPositionZ"),
    };
    return left ? leftIds : rightIds;
}

Settings* settingsOf(Model* model)
{
    VizaCore* core = model ? model->vizaCore() : nullptr;
    return core ? core->settings() : nullptr;
}

QString twoDigits(qint64 n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

ParameterSettingsContext::ParameterSettingsContext(Model* model, Clipboard* clipboard, QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Impl>())
{
    d->model = model;
    d->clipboard = clipboard;
    d->painter = new CurvePainter();
    watchConnections();

    atBoundary("ParameterSettingsContext", [&] {
        VizaCore* core = model ? model->vizaCore() : nullptr;
        d->lipSync = core ? core->lipSyncManager() : nullptr;
    });
    d->rizadeZizaSettings = new RizadeZizaSettings(model, this);

    buildTrees();

    d->physics = new PhysicsParameterList(this, this);
    d->automation = new AutoParameterList(this, this);
    d->time24h = new TimeParameterList(0, this, this);
    d->time12h = new TimeParameterList(1, this, this);

    auto makeProxy = [this](CandidateControlParameterList* source) {
        auto* proxy = new QSortFilterProxyModel(this);
        proxy->setFilterRole(CandidateControlParameterList::ControlIdRole);
        proxy->setSourceModel(source);
        return proxy;
    };
    d->connectableCandidates = new CandidateControlParameterList({}, this, this);
    d->connectableProxy = makeProxy(d->connectableCandidates);
    d->reconnectableCandidates = new CandidateControlParameterList({}, this, this);
    d->reconnectableProxy = makeProxy(d->reconnectableCandidates);

    rebuildDetailPanels();

    qDebug() << "Start curve update timer." << curveUpdateIntervalMs;
    d->curveTimer.start(curveUpdateIntervalMs, Qt::CoarseTimer, this);

    updateCurrentTime();
    d->clockTimer = new QTimer(this);
    d->clockTimer->setInterval(clockIntervalMs);
    connect(d->clockTimer, &QTimer::timeout, this, &ParameterSettingsContext::updateCurrentTime);
    d->clockTimer->start();

    if (Settings* settings = settingsOf(model)) {
        connect(settings, &Settings::timeOffsetHoursChanged, this, [this] {
            updateCurrentTime();
            emit timeOffsetHoursChanged();
        });
    }

    connect(this, &ParameterSettingsContext::currentDetailItemChanged, this, &ParameterSettingsContext::handOverPainter);
}

ParameterSettingsContext::~ParameterSettingsContext()
{
    d->curveTimer.stop();
    // Given to no window: nobody else would delete it.
    if (CurvePainter* painter = d->painter; painter && !painter->parent())
        delete painter;
}

void ParameterSettingsContext::watchConnections()
{
    atBoundary("ParameterSettingsContext::watchConnections", [&] {
        Model* live = d->model;
        if (!live)
            return;
        for (SourceParameter* source : live->sourceParameters())
            d->sourceParameters.insert(source->name(), source);
        // Adding an automatic or time connection tells only the model, the rest the live settings.
        for (auto signal : {&Model::trackingConnectionAdded, &Model::automationConnectionAdded,
                            &Model::timeConnectionAdded, &Model::vizaJsonLoaded})
            connect(live, signal, this, &ParameterSettingsContext::dropRows);
        Framework::VizaSettings* settings = live->vizaSettings();
        connect(settings, &Framework::VizaSettings::parameterSettingsChanged, this, &ParameterSettingsContext::dropRows);
        connect(settings, &Framework::VizaSettings::loaded, this, &ParameterSettingsContext::dropRows);
        connect(settings, &Framework::VizaSettings::documentChanged, this, &ParameterSettingsContext::dropRows);
    });
}

SourceParameter* ParameterSettingsContext::sourceParameter(const QString& sourceId)
{
    if (SourceParameter* known = d->sourceParameters.value(sourceId))
        return known;
    Model* live = d->model;
    if (!live)
        return nullptr;
    SourceParameter* found = live->sourceParameter(sourceId);
    if (!found) {
        live->addSourceParameter(sourceId);
        found = live->sourceParameter(sourceId);
    }
    d->sourceParameters.insert(sourceId, found);
    return found;
}

quint64 ParameterSettingsContext::rowsRevision()
{
    // Whatever changed without a signal is read again once control returns to the event loop.
    if (!d->rowsDropPending) {
        d->rowsDropPending = true;
        QTimer::singleShot(0, this, [this] {
            d->rowsDropPending = false;
            ++d->rowsRevision;
        });
    }
    return d->rowsRevision;
}

void ParameterSettingsContext::dropRows()
{
    ++d->rowsRevision;
}

void ParameterSettingsContext::buildTrees()
{
    auto category = [this](SourceParameterTree* tree, const QString& name, SourceParameterList::Filter filter) {
        auto* list = new SourceParameterList(name, std::move(filter), this, this);
        tree->appendCategory(list, true);
        return list;
    };

    d->generalSourceTree = new SourceParameterTree(this);
    for (const char* name : {"Face", "Eye", "Mouth"})
        category(d->generalSourceTree, QLatin1String(name), makeSourceFilter(ownSource, QLatin1String(name)));
    category(d->generalSourceTree, QStringLiteral("LipSync"), makeSourceFilter(QStringLiteral("LipSync"), {}));
    for (const char* name : {"iOS", "Desktop"})
        category(d->generalSourceTree, QLatin1String(name), makeSourceFilter(ownSource, QLatin1String(name)));

    d->handsSourceTree = new SourceParameterTree(this);
    for (const char* name : {"HandLeft", "HandRight", "HandBoth"})
        category(d->handsSourceTree, QLatin1String(name), makeSourceFilter(ownSource, QLatin1String(name)));

    d->arkitSourceTree = new SourceParameterTree(this);
    for (const char* name : {"Eye", "Jaw", "Mouth", "Brow", "Cheek", "Nose", "Tongue"})
        category(d->arkitSourceTree, QStringLiteral("ARKit") + QLatin1String(name),
                 makeSourceFilter(QStringLiteral("ARKit"), QLatin1String(name)));

    const QString mocopi = QStringLiteral("mocopi");
    d->mocopiSourceTree = new SourceParameterTree(this);
    SourceParameterList* face = category(d->mocopiSourceTree, QStringLiteral("mocopiFace"), [](const Attribute&) { return false; });
    // An id the registry does not know reads as an empty record, and an empty id adds no row.
    for (const char* id : {"Yaw", "Pitch", "Roll", "RollRelative", "PositionX", "PositionY", "PositionZ"})
        face->addSource(SourceAttributes::attribute(QLatin1String(id)).id);
    for (const char* name : {"Body", "ArmLeft", "ArmRight"})
        category(d->mocopiSourceTree, mocopi + QLatin1String(name), makeSourceFilter(mocopi, QLatin1String(name)));
    category(d->mocopiSourceTree, QStringLiteral("mocopiHandLeft"),
             [](const Attribute& a) { return mocopiHandIds(true).contains(a.id); });
    category(d->mocopiSourceTree, QStringLiteral("mocopiHandRight"),
             [](const Attribute& a) { return mocopiHandIds(false).contains(a.id); });
    for (const char* name : {"LegLeft", "LegRight", "FootLeft", "FootRight"})
        category(d->mocopiSourceTree, mocopi + QLatin1String(name), makeSourceFilter(mocopi, QLatin1String(name)));

    d->userSourceTree = new SourceParameterTree(this);
    for (const Attribute& attribute : SourceAttributes::attributes())
        addUserCategory(attribute);
    connect(SourceAttributes::instance(), &SourceAttributes::appended, this, &ParameterSettingsContext::addUserCategory);
}

void ParameterSettingsContext::addUserCategory(const Attribute& attribute)
{
    const QString& source = attribute.createdBy;
    if (source == ownSource || source == QLatin1String("ARKit") || source == QLatin1String("LipSync")
        || source == QLatin1String("mocopi"))
        return;
    if (!d->userSourceTree || d->userSourceTree->findCategory(source))
        return;
    // The new list reads every registered attribute itself, this one included.
    auto* list = new SourceParameterList(source, makeSourceFilter(source, {}), this, this);
    d->userSourceTree->appendCategory(list, false);
}

Model* ParameterSettingsContext::model() const
{
    return d->model;
}

QString ParameterSettingsContext::modelName() const
{
    Model* live = d->model;
    return live ? live->displayName() : QStringLiteral("No model");
}

QObject* ParameterSettingsContext::currentDetailItem() const
{
    return d->currentDetailItem;
}

QQuickItem* ParameterSettingsContext::paintedItemParent() const
{
    return d->paintedItemParent;
}

void ParameterSettingsContext::setPaintedItemParent(QQuickItem* item)
{
    if (item == d->paintedItemParent)
        return;
    if (item) {
        qDebug() << "set painted item parent";
        if (CurvePainter* painter = d->painter) {
            painter->setSize(item->size());
            painter->setParent(item);
            painter->setParentItem(item);
        }
    }
    d->paintedItemParent = item;
}

QObject* ParameterSettingsContext::lipSync() const
{
    return d->lipSync.data();
}

QObject* ParameterSettingsContext::rizadeZizaSettings() const
{
    return d->rizadeZizaSettings.data();
}

float ParameterSettingsContext::physicsWeight() const
{
    return atBoundary("ParameterSettingsContext::physicsWeight", 0.0f, [&] {
        Model* live = d->model;
        return live ? live->vizaSettings()->physicsWeightWhole() : 0.0f;
    });
}

void ParameterSettingsContext::setPhysicsWeight(float weight)
{
    atBoundary("ParameterSettingsContext::setPhysicsWeight", [&] {
        Model* live = d->model;
        if (!live || weight == physicsWeight())
            return;
        live->setPhysicsWeightWhole(weight);
        emit physicsWeightChanged();
        if (auto* panel = qobject_cast<ParameterDetailPanel*>(d->currentDetailItem.data()))
            emit panel->weightChanged();
    });
}

bool ParameterSettingsContext::currentModelLipSyncEnabled() const
{
    Model* live = d->model;
    return live ? live->isLipSyncEnabled() : true;
}

void ParameterSettingsContext::setCurrentModelLipSyncEnabled(bool enabled)
{
    Model* live = d->model;
    if (!live || enabled == live->isLipSyncEnabled())
        return;
    live->setLipSyncEnabled(enabled);
    emit currentModelLipSyncEnabledChanged(enabled);
}

QAbstractListModel* ParameterSettingsContext::generalSourceTree() const { return d->generalSourceTree; }
QAbstractListModel* ParameterSettingsContext::handsSourceTree() const { return d->handsSourceTree; }
QAbstractListModel* ParameterSettingsContext::arkitSourceTree() const { return d->arkitSourceTree; }
QAbstractListModel* ParameterSettingsContext::mocopiSourceTree() const { return d->mocopiSourceTree; }
QAbstractListModel* ParameterSettingsContext::userSourceTree() const { return d->userSourceTree; }
QAbstractListModel* ParameterSettingsContext::physics() const { return d->physics; }
QAbstractListModel* ParameterSettingsContext::automation() const { return d->automation; }
QAbstractListModel* ParameterSettingsContext::time24h() const { return d->time24h; }
QAbstractListModel* ParameterSettingsContext::time12h() const { return d->time12h; }
QAbstractItemModel* ParameterSettingsContext::connectableList() const { return d->connectableProxy; }
QAbstractItemModel* ParameterSettingsContext::reconnectableList() const { return d->reconnectableProxy; }

QString ParameterSettingsContext::currentTime() const
{
    return d->currentTime;
}

QString ParameterSettingsContext::currentTime12h() const
{
    return d->currentTime12h;
}

int ParameterSettingsContext::timeOffsetHours() const
{
    Settings* settings = settingsOf(d->model);
    return settings ? settings->timeOffsetHours() : 0;
}

void ParameterSettingsContext::updateCurrentTime()
{
    // The clock is UTC moved by the setting's hours; the computer's own time zone plays no part.
    const qint64 ms = WallClock::nowMs();
    const qint64 seconds = (ms >= 0 ? ms / 1000 : (ms - 999) / 1000) + static_cast<qint64>(timeOffsetHours()) * 3600;
    const qint64 ofDay = ((seconds % 86400) + 86400) % 86400;
    const qint64 hour = ofDay / 3600;
    const qint64 minute = ofDay / 60 % 60;
    const qint64 second = ofDay % 60;
    const QString text = twoDigits(hour) + QLatin1Char(':') + twoDigits(minute) + QLatin1Char(':') + twoDigits(second);
    if (text == d->currentTime) {
        emit timeTick();
        return;
    }
    d->currentTime = text;
    const qint64 hour12 = hour % 12 == 0 ? 12 : hour % 12;
    d->currentTime12h =
        QStringLiteral("%1:%2:%3").arg(twoDigits(hour12), twoDigits(minute), twoDigits(second));
    emit currentTimeChanged();
    emit timeTick();
}

bool ParameterSettingsContext::previewEnabled() const
{
    return d->previewEnabled;
}

void ParameterSettingsContext::setPreviewEnabled(bool enabled)
{
    if (enabled == d->previewEnabled)
        return;
    d->previewEnabled = enabled;
    emit previewEnabledChanged(enabled);
}

QString ParameterSettingsContext::currentSourceId() const
{
    return d->currentSourceId;
}

void ParameterSettingsContext::setCurrentSourceId(const QString& id)
{
    if (id == d->currentSourceId)
        return;
    d->currentSourceId = id;
    emit currentSourceIdChanged();
}

QStringList ParameterSettingsContext::selectedParameterIds() const
{
    return d->selectedParameterIds;
}

void ParameterSettingsContext::setSelectedParameterIds(const QStringList& ids)
{
    if (ids == d->selectedParameterIds)
        return;
    d->selectedParameterIds = ids;
    atBoundary("ParameterSettingsContext::setSelectedParameterIds", [&] {
        if (!ids.isEmpty()) {
            for (const QString& id : ids)
                d->previewedIds.insert(id);
        } else if (Model* live = d->model) {
            // Every parameter ever previewed goes back to its default when the selection empties.
            for (const QString& id : std::as_const(d->previewedIds)) {
                if (Framework::Parameter* parameter = live->parameter(id))
                    live->previewParameterValue(id, parameter->defaultValue());
            }
        }
    });
    if (d->connectableCandidates)
        d->connectableCandidates->refreshSelected();
    if (d->reconnectableCandidates)
        d->reconnectableCandidates->refreshSelected();
    emit selectedParameterIdsChanged();
}

void ParameterSettingsContext::applySelectedParameterIds(const QJsonArray& array)
{
    QStringList ids;
    ids.reserve(array.size());
    for (const QJsonValue& value : array)
        ids.append(value.isString() ? value.toString() : QString());
    setSelectedParameterIds(ids);
}

float ParameterSettingsContext::temporaryParameterValue() const
{
    return d->temporaryParameterValue;
}

void ParameterSettingsContext::setTemporaryParameterValue(float value)
{
    Model* live = d->model;
    if (!d->previewEnabled || !live || !std::isfinite(value))
        return;
    atBoundary("ParameterSettingsContext::setTemporaryParameterValue", [&] {
        for (const QString& id : std::as_const(d->selectedParameterIds)) {
            const Framework::Parameter* parameter = live->parameter(id);
            const float shown = parameter ? parameter->minimumValue()
                                                + (parameter->maximumValue() - parameter->minimumValue()) * value
                                          : value;
            live->previewParameterValue(id, shown);
        }
    });
    if (d->connectableCandidates)
        d->connectableCandidates->refreshValues();
    if (d->reconnectableCandidates)
        d->reconnectableCandidates->refreshValues();
    if (value == d->temporaryParameterValue)
        return;
    d->temporaryParameterValue = value;
    emit temporaryParameterValueChanged();
}

void ParameterSettingsContext::select(const QString& morvexId)
{
    if (morvexId.isEmpty()) {
        d->currentDetailItem = nullptr;
    } else {
        const auto found = d->detailPanels.find(morvexId);
        if (found == d->detailPanels.end() || !found->second) {
            qWarning() << "Parameter detail not found:" << morvexId;
            return;
        }
        d->currentDetailItem = found->second.data();
    }
    // Also when the item stayed: the screen gives the painter back to a panel chosen again.
    emit currentDetailItemChanged(d->currentDetailItem);
}

void ParameterSettingsContext::handOverPainter(QObject* item)
{
    atBoundary("ParameterSettingsContext::handOverPainter", [&] {
        auto* panel = qobject_cast<ParameterDetailPanel*>(item);
        CurvePainter* painter = d->painter;
        if (!panel || !painter)
            return;
        painter->setInterface(createCurvePainterInterface(panel->controlParameter()));
        painter->update();
    });
}

void ParameterSettingsContext::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != d->curveTimer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    // The curve's live input marker moves without any signal from the tracking side.
    if (CurvePainter* painter = d->painter)
        painter->update();
}

void ParameterSettingsContext::rebuildDetailPanels()
{
    for (auto& [id, panel] : d->detailPanels) {
        if (panel) {
            panel->setParent(nullptr);
            panel->deleteLater();
        }
    }
    d->detailPanels.clear();
    atBoundary("ParameterSettingsContext::rebuildDetailPanels", [&] {
        Model* live = d->model;
        if (!live)
            return;
        for (ControlParameter* control : live->controlParameters()) {
            QPointer<ParameterDetailPanel>& slot = d->detailPanels[control->controlId()];
            if (slot) {
                slot->setParent(nullptr);
                slot->deleteLater();
            }
            slot = new ParameterDetailPanel(control, d->painter, this);
        }
        if (RizadeZizaSettings* rizadeZiza = d->rizadeZizaSettings)
            rizadeZiza->setEnabled(rizadeZiza->available() && live->vizaSettings()->rizadeZizaEnabled());
    });
    d->currentDetailItem = nullptr;
    emit currentDetailItemChanged(nullptr);
}

void ParameterSettingsContext::notifyDetailChanged(const QString& controlId)
{
    const auto found = d->detailPanels.find(controlId);
    if (found == d->detailPanels.end() || !found->second)
        return;
    atBoundary("ParameterSettingsContext::notifyDetailChanged", [&] { found->second->announce(); });
}

void ParameterSettingsContext::saveCurveBaselines()
{
    for (const auto& [id, panel] : d->detailPanels) {
        if (!panel)
            continue;
        if (auto* editor = panel->findChild<CurveEditor*>())
            atBoundary("ParameterSettingsContext::saveCurveBaselines", [&] { editor->saveBaseline(); });
    }
}

void ParameterSettingsContext::resetConnectableList()
{
    atBoundary("ParameterSettingsContext::resetConnectableList", [&] {
        Model* live = d->model;
        if (!live)
            return;
        const QList<ControlParameter*> controls = live->controlParameters();
        QList<ControlParameter*> connectable;
        for (ControlParameter* control : controls) {
            if (control->isFree())
                connectable.append(control);
        }
        d->connectableCandidates->setCandidates(connectable);
        const QList<ControlParameter*> taken = live->connectedControlParameters(d->currentSourceId);
        QList<ControlParameter*> reconnectable;
        for (ControlParameter* control : controls) {
            if (!control->isFree() && control->isConnectable() && !taken.contains(control))
                reconnectable.append(control);
        }
        d->reconnectableCandidates->setCandidates(reconnectable);
    });
}

void ParameterSettingsContext::setDrawableFilter(const QStringList& ids, bool strongFilter)
{
    if (strongFilter) {
        // Ids come from model files: each is matched as it is written, never as a pattern.
        QStringList escaped;
        escaped.reserve(ids.size());
        for (const QString& id : ids)
            escaped.append(QRegularExpression::escape(id));
        const QRegularExpression filter(escaped.join(QLatin1Char('|')));
        d->connectableProxy->setFilterRegularExpression(filter);
        d->reconnectableProxy->setFilterRegularExpression(filter);
        d->connectableCandidates->setHighlightIds({});
        d->reconnectableCandidates->setHighlightIds({});
        return;
    }
    d->connectableCandidates->setHighlightIds(ids);
    d->reconnectableCandidates->setHighlightIds(ids);
}

void ParameterSettingsContext::updateDrawableId(const QString& drawableId, bool strongFilter)
{
    atBoundary("ParameterSettingsContext::updateDrawableId", [&] {
        if (drawableId.isEmpty()) {
            d->connectableProxy->setFilterRegularExpression(QRegularExpression());
            d->reconnectableProxy->setFilterRegularExpression(QRegularExpression());
            d->connectableCandidates->setHighlightIds({});
            d->reconnectableCandidates->setHighlightIds({});
            return;
        }
        Model* live = d->model;
        Framework::Drawable* drawable = live ? live->drawable(drawableId) : nullptr;
        if (!drawable)
            return;
        QStringList ids;
        for (Framework::Parameter* parameter : drawable->parameters())
            ids.append(parameter->id());
        setDrawableFilter(ids, strongFilter);
    });
}

void ParameterSettingsContext::updateDrawableIds(const QStringList& drawableIds, bool strongFilter)
{
    if (drawableIds.isEmpty()) {
        updateDrawableId(QString(), strongFilter);
        return;
    }
    atBoundary("ParameterSettingsContext::updateDrawableIds", [&] {
        Model* live = d->model;
        if (!live)
            return;
        QStringList ids;
        QSet<QString> seen;
        for (const QString& drawableId : drawableIds) {
            Framework::Drawable* drawable = live->drawable(drawableId);
            if (!drawable)
                continue;
            for (Framework::Parameter* parameter : drawable->parameters()) {
                const QString id = parameter->id();
                if (!seen.contains(id)) {
                    seen.insert(id);
                    ids.append(id);
                }
            }
        }
        setDrawableFilter(ids, strongFilter);
    });
}

void ParameterSettingsContext::swapModelHands()
{
    Model* live = d->model;
    if (!live || !d->handsSourceTree)
        return;
    SourceParameterList* left = d->handsSourceTree->findCategory(QStringLiteral("HandLeft"));
    SourceParameterList* right = d->handsSourceTree->findCategory(QStringLiteral("HandRight"));
    if (left)
        left->beginReset();
    if (right)
        right->beginReset();
    atBoundary("ParameterSettingsContext::swapModelHands", [&] {
        // The 13 values of the left hand come first, those of the right hand right after them.
        constexpr int perHand = Framework::HandsParameters::HandRightFound;
        for (int i = 0; i < perHand; ++i)
            live->swapConnectionSources(Framework::HandsParameters::typeName(i),
                                        Framework::HandsParameters::typeName(i + perHand));
    });
    if (right)
        right->endReset();
    if (left)
        left->endReset();
}

void ParameterSettingsContext::openAppOptionWindow()
{
    atBoundary("ParameterSettingsContext::openAppOptionWindow", [&] {
        Model* live = d->model;
        VizaCore* core = live ? live->vizaCore() : nullptr;
        GeneralActions* actions = core ? core->generalActions() : nullptr;
        HotkeyAction* action = actions ? actions->openOptionWindow() : nullptr;
        if (action)
            emit action->triggered();
    });
}

} // namespace Vexalo::Orvena::Viza::Qml

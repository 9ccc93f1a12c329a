#include "qml/motion/ExpressionList.h"

#include <chrono>
#include <exception>

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QPointer>

#include "actions/HotkeyTrigger.h"
#include "actions/ModelActions.h"
#include "core/model/Model.h"
#include "core/scene/Scene.h"
#include "qml/motion/ListSupport.h"

namespace Vexalo::Orvena::Viza::Qml {

struct ExpressionList::Impl
{
    QPointer<Model> model;
    QList<QPointer<ExpressionAction>> entries;
};

ExpressionList::ExpressionList(Scene* scene, Model* model, QObject* parent)
    : QAbstractListModel(parent),
      d(std::make_unique<Impl>())
{
    d->model = model;
    setObjectName(QStringLiteral("Expression List"));
    if (scene) {
        connect(scene, &Scene::expressionCountChanged, this, [this](ModelId id) {
            const Model* m = d->model;
            if (m && static_cast<ModelId>(m->id()) == id)
                reset();
        });
    }
    reset();
}

ExpressionList::~ExpressionList() = default;

Model* ExpressionList::model() const
{
    return d->model;
}

void ExpressionList::setModel(Model* model)
{
    if (model == d->model.data())
        return;
    d->model = model;
    reset();
    emit modelChanged();
}

void ExpressionList::reset()
{
    beginResetModel();
    try {
        for (const QPointer<ExpressionAction>& entry : std::as_const(d->entries)) {
            if (ExpressionAction* action = entry) {
                action->disconnect(this);
                action->trigger()->disconnect(this);
            }
        }
        d->entries.clear();
        if (Model* m = d->model) {
            if (m->isCollaborationLocked()) {
                qWarning() << "Failed to reset other user expressions!!";
            } else {
                for (ExpressionAction* action : m->expressionActions()) {
                    const int row = static_cast<int>(d->entries.size());
                    d->entries.append(action);
                    const auto changed = [this, row](int role) {
                        return [this, row, role] { emit dataChanged(index(row), index(row), {role}); };
                    };
                    HotkeyTrigger* trigger = action->trigger();
                    connect(trigger, &HotkeyTrigger::keyCombinationChanged, this, changed(KeySequenceRole));
                    connect(action, &ExpressionAction::nameChanged, this, changed(DisplayNameRole));
                    connect(action, &ExpressionAction::fadeInChanged, this, changed(FadeInRole));
                    connect(action, &ExpressionAction::fadeOutChanged, this, changed(FadeOutRole));
                    connect(action, &ExpressionAction::activeChanged, this, changed(ExpActiveRole));
                    connect(trigger, &HotkeyTrigger::keyCombinationChanged, this, changed(KeyRole));
                    connect(trigger, &HotkeyTrigger::duplicateChanged, this, changed(DuplicateRole));
                    connect(trigger, &HotkeyTrigger::backgroundEnabledChanged, this, changed(BackgroundEnabledRole));
                    connect(action, &ModelHotkeyAction::hotkeyToggleChanged, this, changed(ToggleRole));
                    connect(action, &ExpressionAction::exclusiveGroupChanged, this, changed(IsExclusiveGroupRole));
                }
            }
        }
    } catch (const std::exception& e) {
        qCritical().noquote() << "[ExpressionList::reset]" << e.what();
        showListError(QStringLiteral("[X000]Failed to reset expressions."));
    }
    endResetModel();
}

ExpressionAction* ExpressionList::actionAt(int row) const
{
    if (row < 0 || row >= d->entries.size())
        return nullptr;
    return d->entries.at(row);
}

int ExpressionList::rowCount(const QModelIndex&) const
{
    return static_cast<int>(d->entries.size());
}

QVariant ExpressionList::data(const QModelIndex& index, int role) const
{
    if (!d->model)
        return {};
    // Views ask for rows of the list only; anything else has no value.
    if (index.row() < 0 || index.row() >= d->entries.size())
        return {};
    const ExpressionAction* action = d->entries.at(index.row());
    if (!action) {
        qWarning() << "Failed to get expression data:" << index << role;
        return {};
    }
    try {
        return read(*action, role);
    } catch (const std::exception& e) {
        qCritical().noquote() << "[ExpressionList::data]" << e.what();
        showListError(QStringLiteral("[X000]Failed to get expression data."));
        return {};
    }
}

QVariant ExpressionList::read(const ExpressionAction& action, int role) const
{
    const HotkeyTrigger* trigger = action.trigger();
    switch (role) {
    case DisplayRole:
        return action.fileName();
    case PathRole:
        return action.path();
    case RelativeFileRole: {
        const Model* m = d->model;
        return m ? QDir(m->homeDir()).relativeFilePath(action.path()) : QString();
    }
    case OriginIndexRole:
        return action.index();
    case KeySequenceRole:
    case KeyRole:
        return trigger->keyCombinationString();
    case DisplayNameRole: {
        const QString name = action.name();
        return name.isEmpty() ? QFileInfo(action.fileName()).baseName() : name;
    }
    case ExpActiveRole:
        return action.isActive();
    case ModelJsonIndexRole:
        return action.modelJsonIndex();
    case DuplicateRole:
        return trigger->duplicate();
    case BackgroundEnabledRole:
        return trigger->backgroundEnabled();
    case FadeInRole:
        return static_cast<qint64>(action.fadeIn().count());
    case FadeOutRole:
        return static_cast<qint64>(action.fadeOut().count());
    case ToggleRole:
        return action.hotkeyToggle();
    case IsExclusiveGroupRole:
        return action.isExclusiveGroup();
    default:
        qWarning() << "Unknown role in ExpressionList:" << role;
        return {};
    }
}

bool ExpressionList::setData(const QModelIndex& index, const QVariant& value, int role)
{
    try {
        if (index.row() < 0 || index.row() >= d->entries.size())
            return false;
        if (data(index, role) == value)
            return false;
        ExpressionAction* action = d->entries.at(index.row());
        if (!action) {
            qWarning() << "Failed to set data item:" << index << value << role;
            return false;
        }
        return write(*action, value, role);
    } catch (const std::exception& e) {
        qCritical().noquote() << "[ExpressionList::setData]" << e.what();
        showListError(QStringLiteral("[X000]Failed to set expression data."));
        return false;
    }
}

bool ExpressionList::write(ExpressionAction& action, const QVariant& value, int role)
{
    const auto logged = [&](const char* text) { qDebug() << text << value << role; };
    switch (role) {
    case KeySequenceRole:
    case KeyRole:
        logged("set expression hotkey:");
        action.trigger()->setKeyCombinationString(value.toString());
        return true;
    case DisplayNameRole:
        logged("set expression name:");
        action.setName(value.toString());
        return true;
    case ExpActiveRole:
        logged("set expression active:");
        action.setActive(value.toBool());
        return true;
    case BackgroundEnabledRole:
        logged("set expression background:");
        action.trigger()->setBackgroundEnabled(value.toBool());
        return true;
    case FadeInRole:
    case FadeOutRole: {
        const std::optional<std::chrono::milliseconds> fade = fadeFromValue(value);
        if (!fade) {
            qWarning() << "Invalid expression fade time:" << value;
            return false;
        }
        if (role == FadeInRole) {
            logged("set expression fadeIn:");
            action.setFadeIn(*fade);
        } else {
            logged("set expression fadeOut:");
            action.setFadeOut(*fade);
        }
        return true;
    }
    case ToggleRole:
        logged("set expression toggle:");
        action.setHotkeyToggle(value.toBool());
        return true;
    case IsExclusiveGroupRole:
        logged("set expression isExclusiveGroup:");
        action.setExclusiveGroup(value.toBool());
        return true;
    default:
        qWarning() << "Invalid role in ExpressionList::setData:" << role;
        return false;
    }
}

QHash<int, QByteArray> ExpressionList::roleNames() const
{
    return {
        {DisplayRole, "display"},
        {PathRole, "path"},
        {RelativeFileRole, "relativeFile"},
        {OriginIndexRole, "originIndex"},
        {KeySequenceRole, "keySequence"},
        {DisplayNameRole, "displayName"},
        {ExpActiveRole, "expActive"},
        {ModelJsonIndexRole, "modelJsonIndex"},
        {KeyRole, "key"},
        {DuplicateRole, "duplicate"},
        {BackgroundEnabledRole, "backgroundEnabled"},
        {FadeInRole, "fadeIn"},
        {FadeOutRole, "fadeOut"},
        {ToggleRole, "toggle"},
        {IsExclusiveGroupRole, "isExclusiveGroup"},
    };
}

} // namespace Vexalo::Orvena::Viza::Qml

#include "qml/motionrecorder/ParameterList.h"

#include <cmath>

#include <QPointer>
#include <QSize>

#include "output/motionrecorder/RecordedMotion.h"
#include "qml/motionrecorder/MotionRecorderContext.h"

namespace Vexalo::Orvena::Viza::Qml {

using MotionRecorder::RecordedMotion;
using MotionRecorder::RecorderParameter;

struct ParameterList::Impl
{
    QPointer<MotionRecorderContext> context;
    QSet<QString> checkedIds;

    const RecordedMotion* take() const { return context ? context->take() : nullptr; }
    bool showsPhysics() const { return context && context->exportPhysicsParameters(); }
};

ParameterList::ParameterList(MotionRecorderContext* context, QObject* parent)
    : QAbstractListModel(parent),
      d(std::make_unique<Impl>())
{
    d->context = context;
    if (context) {
        connect(context, &MotionRecorderContext::exportPhysicsParametersChanged, this, [this] {
            beginResetModel();
            endResetModel();
            emit hasAnyCheckedChanged();
        });
    }
}

ParameterList::~ParameterList() = default;

int ParameterList::entryIndex(int row) const
{
    const RecordedMotion* take = d->take();
    if (!take)
        return -1;
    if (d->showsPhysics())
        return row;
    int shown = 0;
    for (std::size_t i = 0; i < take->parameters.size(); ++i) {
        if (take->parameters[i].physicsOutput)
            continue;
        if (shown == row)
            return static_cast<int>(i);
        ++shown;
    }
    return -1;
}

int ParameterList::rowCount(const QModelIndex&) const
{
    const RecordedMotion* take = d->take();
    if (!take)
        return 0;
    if (d->showsPhysics())
        return static_cast<int>(take->parameters.size());
    int shown = 0;
    for (const RecorderParameter& parameter : take->parameters)
        shown += parameter.physicsOutput ? 0 : 1;
    return shown;
}

QVariant ParameterList::data(const QModelIndex& index, int role) const
{
    if (role == Qt::SizeHintRole)
        return QSize(380, 50);
    const RecordedMotion* take = d->take();
    if (!take || !index.isValid())
        return {};
    const int entry = entryIndex(index.row());
    if (entry < 0 || static_cast<std::size_t>(entry) >= take->parameters.size())
        return {};
    const RecorderParameter& parameter = take->parameters[static_cast<std::size_t>(entry)];
    switch (role) {
    case Qt::DisplayRole:
        return parameter.name.isEmpty() ? parameter.id : parameter.name;
    case ParameterIdRole:
        return parameter.id;
    case MinRole:
        return parameter.minimum;
    case MaxRole:
        return parameter.maximum;
    case DefaultValueRole:
        return parameter.defaultValue;
    case NameRole:
        return parameter.name;
    case CheckedRole:
        return d->checkedIds.contains(parameter.id);
    default:
        return {};
    }
}

bool ParameterList::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const RecordedMotion* take = d->take();
    if (role != CheckedRole || !take || !index.isValid())
        return false;
    const int entry = entryIndex(index.row());
    if (entry < 0 || static_cast<std::size_t>(entry) >= take->parameters.size())
        return false;
    const QString& id = take->parameters[static_cast<std::size_t>(entry)].id;
    const bool checked = value.toBool();
    if (checked == d->checkedIds.contains(id))
        return false;
    if (checked)
        d->checkedIds.insert(id);
    else
        d->checkedIds.remove(id);
    emit dataChanged(index, index, {CheckedRole});
    emit hasAnyCheckedChanged();
    return true;
}

QHash<int, QByteArray> ParameterList::roleNames() const
{
    return {{Qt::DisplayRole, "display"},
            {ParameterIdRole, "parameterId"},
            {MinRole, "min"},
            {MaxRole, "max"},
            {DefaultValueRole, "defaultValue"},
            {NameRole, "name"},
            {CheckedRole, "checked"}};
}

bool ParameterList::hasAnyChecked() const
{
    const RecordedMotion* take = d->take();
    if (d->checkedIds.isEmpty() || !d->context)
        return false;
    if (d->showsPhysics())
        return true;
    if (!take)
        return false;
    for (const RecorderParameter& parameter : take->parameters) {
        if (!parameter.physicsOutput && d->checkedIds.contains(parameter.id))
            return true;
    }
    return false;
}

QString ParameterList::name(int row) const
{
    return data(index(row), NameRole).toString();
}

QString ParameterList::id(int row) const
{
    return data(index(row), ParameterIdRole).toString();
}

float ParameterList::min(int row) const
{
    return data(index(row), MinRole).toFloat();
}

float ParameterList::max(int row) const
{
    return data(index(row), MaxRole).toFloat();
}

void ParameterList::setAllChecked(bool checked)
{
    const RecordedMotion* take = d->take();
    if (!take || take->parameters.empty())
        return;
    bool changed = false;
    for (const RecorderParameter& parameter : take->parameters) {
        if (parameter.physicsOutput && !d->showsPhysics())
            continue;
        if (d->checkedIds.contains(parameter.id) == checked)
            continue;
        if (checked)
            d->checkedIds.insert(parameter.id);
        else
            d->checkedIds.remove(parameter.id);
        changed = true;
    }
    if (changed) {
        beginResetModel();
        endResetModel();
        emit hasAnyCheckedChanged();
    }
}

void ParameterList::reload()
{
    if (const RecordedMotion* take = d->take()) {
        d->checkedIds.clear();
        for (const RecorderParameter& parameter : take->parameters) {
            if (!parameter.physicsOutput)
                d->checkedIds.insert(parameter.id);
        }
    }
    beginResetModel();
    endResetModel();
    emit hasAnyCheckedChanged();
}

void ParameterList::uncheckUnchanged()
{
    const RecordedMotion* take = d->take();
    if (!take || take->parameters.empty())
        return;
    bool removed = false;
    for (const RecorderParameter& parameter : take->parameters) {
        bool moved = false;
        for (const MotionRecorder::RecordedCurve& curve : take->curves) {
            if (curve.id != parameter.id)
                continue;
            if (curve.points.size() >= 2) {
                const float first = curve.points.front().value;
                for (std::size_t i = 1; i < curve.points.size() && !moved; ++i)
                    moved = std::fabs(curve.points[i].value - first) > 1e-6f;
            }
            break;
        }
        if (!moved)
            removed = d->checkedIds.remove(parameter.id) || removed;
    }
    if (removed) {
        beginResetModel();
        endResetModel();
        emit hasAnyCheckedChanged();
    }
}

QSet<QString> ParameterList::exportedIds() const
{
    QSet<QString> ids;
    const int rows = rowCount();
    for (int row = 0; row < rows; ++row) {
        if (data(index(row), CheckedRole).toBool())
            ids.insert(data(index(row), ParameterIdRole).toString());
    }
    return ids;
}

} // namespace Vexalo::Orvena::Viza::Qml

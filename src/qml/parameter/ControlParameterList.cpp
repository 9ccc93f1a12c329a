#include "qml/parameter/ControlParameterList.h"

#include <cmath>

#include <QDebug>

#include "core/model/Model.h"
#include "qml/parameter/ParameterSettingsContext.h"
#include "qml/parameter/QmlBoundary.h"
#include "qtex/Dialogs.h"
#include "tracking/SourceAttributes.h"
#include "tracking/SourceParameter.h"
#include "tracking/control/ControlParameter.h"

namespace Vexalo::Orvena::Viza::Qml {

namespace {
ControlParameterList::Registry liveLists;
} // namespace

ControlParameterList::ControlParameterList(const QString& sourceId, ParameterSettingsContext* context, QObject* parent)
    : QAbstractListModel(parent)
    , m_sourceId(sourceId)
    , m_context(context)
{
    atBoundary("ControlParameterList", [&] {
        if (SourceParameter* found = context ? context->sourceParameter(m_sourceId) : nullptr) {
            m_source = found;
            connect(found, &SourceParameter::valueChanged, this, &ControlParameterList::sourceValueChanged);
        }
    });
    liveLists[m_sourceId].append(this);
}

ControlParameterList::~ControlParameterList()
{
    // The guards are cleared only after this destructor, so the list finds itself by address.
    const auto found = liveLists.find(m_sourceId);
    if (found == liveLists.end())
        return;
    found->removeIf([this](const QPointer<ControlParameterList>& list) { return list.data() == this; });
    if (found->isEmpty())
        liveLists.erase(found);
}

const ControlParameterList::Registry& ControlParameterList::registry()
{
    return liveLists;
}

ParameterSettingsContext* ControlParameterList::context() const
{
    return m_context;
}

Model* ControlParameterList::model() const
{
    ParameterSettingsContext* owner = m_context;
    return owner ? owner->model() : nullptr;
}

QList<ControlParameter*> ControlParameterList::controlParameters() const
{
    Model* live = model();
    return live ? live->connectedControlParameters(m_sourceId) : QList<ControlParameter*>();
}

QList<ControlParameter*> ControlParameterList::rows() const
{
    ParameterSettingsContext* owner = context();
    if (!owner)
        return controlParameters();
    const quint64 revision = owner->rowsRevision();
    if (revision == m_rowsRevision) {
        QList<ControlParameter*> kept;
        kept.reserve(m_rows.size());
        for (const QPointer<ControlParameter>& row : std::as_const(m_rows)) {
            if (!row)
                break;
            kept.append(row);
        }
        // A control the model dropped in the meantime: the rows are read again.
        if (kept.size() == m_rows.size())
            return kept;
    }
    const QList<ControlParameter*> read = controlParameters();
    m_rows = QList<QPointer<ControlParameter>>(read.begin(), read.end());
    m_rowsRevision = revision;
    return read;
}

SourceParameter* ControlParameterList::source() const
{
    if (!m_source) {
        ParameterSettingsContext* owner = context();
        Model* live = owner ? owner->model() : nullptr;
        m_source = live ? live->sourceParameter(m_sourceId) : nullptr;
    }
    return m_source;
}

int ControlParameterList::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return atBoundary("ControlParameterList::rowCount", 0,
                      [&] { return static_cast<int>(rows().size()); });
}

QVariant ControlParameterList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != ControlIdRole && role != NameRole))
        return {};
    return atBoundary("ControlParameterList::data", QVariant(), [&]() -> QVariant {
        const QList<ControlParameter*> controls = rows();
        ControlParameter* control = index.row() < controls.size() ? controls.at(index.row()) : nullptr;
        if (!control)
            return QStringLiteral("Invalid");
        return role == ControlIdRole ? control->controlId() : control->name();
    });
}

QHash<int, QByteArray> ControlParameterList::roleNames() const
{
    return {{ControlIdRole, "controlId"}, {NameRole, "name"}};
}

bool ControlParameterList::removeRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid())
        return false;
    return atBoundary("ControlParameterList::removeRows", false, [&] {
        const qsizetype size = rows().size();
        // Checked before the views hear of it: a request past the end would leave them between
        // the announcement and its end.
        if (row < 0 || count < 1 || row > size - count) {
            qWarning() << "Invalid removeRows call" << row << count << size;
            return false;
        }
        QStringList removed;
        beginRemoveRows(parent, row, row + count - 1);
        try {
            for (int pass = 0; pass < count; ++pass) {
                // Read anew each pass: the entry removed last is gone from the next reading.
                const QList<ControlParameter*> controls = controlParameters();
                if (row >= controls.size()) {
                    qWarning() << "Invalid removeRows call" << row << pass;
                    break;
                }
                ControlParameter* control = controls.at(row);
                removed.append(control->controlId());
                control->removeConnection();
            }
        } catch (...) {
            endRemoveRows();
            throw;
        }
        endRemoveRows();
        if (ParameterSettingsContext* owner = context()) {
            owner->dropRows();
            for (const QString& id : removed)
                owner->notifyDetailChanged(id);
        }
        refreshSiblings();
        return true;
    });
}

void ControlParameterList::openDetail(int row)
{
    atBoundary("ControlParameterList::openDetail", [&] {
        const QList<ControlParameter*> controls = rows();
        if (row < 0 || row >= controls.size()) {
            qWarning() << "Invalid ControlParameterList::openDetail call" << row;
            return;
        }
        if (ParameterSettingsContext* owner = context())
            owner->select(controls.at(row)->controlId());
    });
}

void ControlParameterList::refuse(const QString& text)
{
    qWarning().noquote() << text;
    QtEx::showMessageBox({QMessageBox::Warning, QStringLiteral("Error"), text, QMessageBox::Ok});
}

ControlParameter* ControlParameterList::chosenControl(const QString& ctrlParamId, const Refusals& refusals) const
{
    Model* live = model();
    if (ctrlParamId.isEmpty() || !live) {
        refuse(refusals.invalidCall);
        return nullptr;
    }
    ControlParameter* control = live->controlParameter(ctrlParamId, 2);
    if (!control)
        refuse(refusals.invalidParameter);
    return control;
}

void ControlParameterList::insertConnection(ControlParameter* controlParameter, const std::function<void()>& add)
{
    const QString id = controlParameter->controlId();
    const int count = rowCount();
    beginInsertRows({}, count, count);
    try {
        add();
    } catch (...) {
        if (ParameterSettingsContext* owner = context())
            owner->dropRows();
        endInsertRows();
        throw;
    }
    ParameterSettingsContext* owner = context();
    if (owner)
        owner->dropRows();
    endInsertRows();
    if (owner)
        owner->notifyDetailChanged(id);
    refreshSiblings();
}

void ControlParameterList::append(const QString& ctrlParamId)
{
    atBoundary("ControlParameterList::append", [&] {
        ControlParameter* control = chosenControl(
            ctrlParamId, {QStringLiteral("[E301]Failed to append."), QStringLiteral("[E301]Failed to connect. Invalid parameter.")});
        if (!control)
            return;
        insertConnection(control, [&] { model()->addTrackingConnection(m_sourceId, control->controlId()); });
    });
}

void ControlParameterList::reconnect(const QString& ctrlParamId)
{
    atBoundary("ControlParameterList::reconnect", [&] {
        QPointer<ControlParameter> control = chosenControl(
            ctrlParamId,
            {QStringLiteral("[E301]Failed to reconnect."), QStringLiteral("[E301]Failed to reconnect. Invalid parameter.")});
        if (!control)
            return;
        // A control connected in the live settings but shown in no list still moves here.
        if (!removeFromOtherLists(control))
            control->removeConnection();
        if (!control || !model())
            return;
        insertConnection(control, [&] { model()->addTrackingConnection(m_sourceId, control->controlId()); });
    });
}

bool ControlParameterList::match(const QString& keyword) const
{
    return atBoundary("ControlParameterList::match", false, [&] {
        const QString wanted = keyword.toUpper();
        for (ControlParameter* control : rows()) {
            if (control->name().toUpper().contains(wanted))
                return true;
        }
        return false;
    });
}

bool ControlParameterList::containsControlId(const QString& controlId) const
{
    return atBoundary("ControlParameterList::containsControlId", false, [&] {
        for (ControlParameter* control : rows()) {
            if (control->controlId() == controlId)
                return true;
        }
        return false;
    });
}

float ControlParameterList::sourceValue() const
{
    return atBoundary("ControlParameterList::sourceValue", 0.0f, [&] {
        SourceParameter* found = source();
        return found ? found->value() : 0.0f;
    });
}

float ControlParameterList::normalizedSourceValue() const
{
    return atBoundary("ControlParameterList::normalizedSourceValue", 0.0f, [&] {
        SourceParameter* found = source();
        const float value = found ? found->value() : 0.0f;
        const Framework::SourceAttributes::Attribute attribute = Framework::SourceAttributes::attribute(m_sourceId);
        // An unregistered source has no range: its value is shown as it is.
        if (!(attribute.max == attribute.min))
            return (value - attribute.min) / (attribute.max - attribute.min);
        return value;
    });
}

void ControlParameterList::setTemporarySourceValue(float normalizedValue)
{
    atBoundary("ControlParameterList::setTemporarySourceValue", [&] {
        Model* live = model();
        if (!live || !std::isfinite(normalizedValue))
            return;
        const Framework::SourceAttributes::Attribute attribute = Framework::SourceAttributes::attribute(m_sourceId);
        const float value = attribute.max == attribute.min
                                ? normalizedValue
                                : (attribute.max - attribute.min) * normalizedValue + attribute.min;
        live->previewSourceValue(m_sourceId, value);
    });
}

bool ControlParameterList::removeFromOtherLists(ControlParameter* controlParameter)
{
    ParameterSettingsContext* owner = context();
    if (!owner || !controlParameter)
        return false;
    for (ControlParameterList* list : owner->findChildren<ControlParameterList*>()) {
        if (list == this)
            continue;
        const qsizetype row = list->rows().indexOf(controlParameter);
        if (row >= 0) {
            list->removeRow(static_cast<int>(row));
            return true;
        }
    }
    return false;
}

void ControlParameterList::refreshSiblings()
{
    // Copied: a reset may make a view build or drop lists of this source.
    const QList<QPointer<ControlParameterList>> siblings = liveLists.value(m_sourceId);
    for (const QPointer<ControlParameterList>& sibling : siblings) {
        if (sibling && sibling != this)
            sibling->reset();
    }
}

void ControlParameterList::reset()
{
    beginResetModel();
    m_rowsRevision = 0;
    endResetModel();
}

} // namespace Vexalo::Orvena::Viza::Qml

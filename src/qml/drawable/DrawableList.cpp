#include "qml/drawable/DrawableList.h"

#include <optional>

#include <QCoreApplication>
#include <QDebug>
#include <QStringBuilder>

#include "framework/model/Drawable.h"
#include "framework/model/Model.h"
#include "framework/model/Offscreen.h"
#include "framework/model/Part.h"
#include "qml/drawable/ColorValue.h"

namespace Vexalo::Orvena::Viza::Qml {

namespace {

using Framework::Drawable;
using Framework::Offscreen;

// The values both kinds of row answer alike.
template <typename Element>
QVariant colorRole(const Element& element, int role)
{
    const std::optional<QColor> multiply = element.multiplyColor();
    const std::optional<QColor> screen = element.screenColor();
    switch (role) {
    case DrawableList::MultiplyColorRole:
        return multiply.value_or(QColor());
    case DrawableList::ScreenColorRole:
        return screen.value_or(QColor());
    case DrawableList::MainColorRole:
        if (multiply)
            return *multiply;
        if (screen)
            return *screen;
        return {};
    case DrawableList::LineColorRole:
        if (multiply)
            return QColor(Qt::black);
        if (screen)
            return QColor(Qt::white);
        return {};
    default:
        return {};
    }
}

// One override kind set, the other switched off first; an invalid colour leaves both off.
template <typename Element>
void writeColor(Element& element, const QVariant& value, bool multiply)
{
    const QColor color = colorFromVariant(value);
    if (multiply) {
        element.resetScreenColor();
        if (color.isValid())
            element.setMultiplyColor(color);
        else
            element.resetMultiplyColor();
    } else {
        element.resetMultiplyColor();
        if (color.isValid())
            element.setScreenColor(color);
        else
            element.resetScreenColor();
    }
}

} // namespace

DrawableList::DrawableList(QObject* parent) : QAbstractListModel(parent) {}

DrawableList::~DrawableList() = default;

Framework::Model* DrawableList::model() const
{
    return shown.data();
}

void DrawableList::setModel(Framework::Model* model)
{
    if (model == shown.data())
        return;
    beginResetModel();
    shown = model;
    endResetModel();
}

void DrawableList::refreshAll()
{
    const int rows = rowCount();
    if (rows > 0)
        emit dataChanged(index(0), index(rows - 1), {});
}

int DrawableList::rowCount(const QModelIndex& parent) const
{
    const Framework::Model* model = shown.data();
    if (parent.isValid() || !model)
        return 0;
    return model->drawableCount() + model->offscreenCount();
}

QVariant DrawableList::data(const QModelIndex& index, int role) const
{
    if (role > Qt::DisplayRole && role < Qt::UserRole)
        return {};
    const int row = index.row();
    const Framework::Model* model = shown.data();
    if (!model) {
        qWarning() << "DrawableList: Model is null!!" << row << role;
        return {};
    }
    // Rows come from QML as numbers: one of another list, or of this list before a reset,
    // reads nothing.
    if (!index.isValid() || index.model() != this || row < 0 || index.column() != 0)
        return {};
    const int drawables = model->drawableCount();
    if (row < drawables) {
        const Drawable* drawable = model->drawableAt(row);
        if (!drawable) {
            qWarning() << "DrawableList:Drawable instance is null!!" << row << role;
            return {};
        }
        const Framework::Part* part = drawable->parentPart();
        switch (role) {
        case Qt::DisplayRole:
            return part ? QString(drawable->id() % QLatin1String("  ( ") % part->displayName() % QLatin1String(" )"))
                        : drawable->id();
        case MorvexIdRole:
            return drawable->id();
        case VisibleRole:
            return drawable->visible();
        case ItemAttachEnabledRole:
            return drawable->itemAttachEnabled();
        case ParentPartNameRole:
            return part ? part->displayName() : QString();
        case IsOffscreenRole:
            return false;
        default:
            return colorRole(*drawable, role);
        }
    }
    const QList<Offscreen*> offscreens = model->offscreens();
    const qsizetype at = row - drawables;
    const Offscreen* offscreen = at < offscreens.size() ? offscreens.at(at) : nullptr;
    if (!offscreen) {
        qWarning() << "DrawableList:Offscreen instance is null!!" << row << role;
        return {};
    }
    const Framework::Part* owner = offscreen->ownerPart();
    switch (role) {
    case Qt::DisplayRole:
        return owner ? QCoreApplication::translate("Vexalo::Orvena::Viza::Qml::DrawableList", "オフスクリーン  ( %1 )")
                           .arg(owner->displayName())
                     : offscreen->id();
    case MorvexIdRole:
        return offscreen->id();
    case VisibleRole:
    case ItemAttachEnabledRole:
        return true;
    case ParentPartNameRole:
        return owner ? owner->displayName() : QString();
    case IsOffscreenRole:
        return true;
    default:
        return colorRole(*offscreen, role);
    }
}

bool DrawableList::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const int row = index.row();
    Framework::Model* model = shown.data();
    if (!model) {
        qWarning() << "DrawableList: Failed to setData! Model is null!!" << row << role;
        return false;
    }
    if (!index.isValid() || index.model() != this || row < 0 || index.column() != 0)
        return false;
    const int drawables = model->drawableCount();
    Drawable* drawable = nullptr;
    Offscreen* offscreen = nullptr;
    if (row < drawables) {
        drawable = model->drawableAt(row);
        if (!drawable) {
            qWarning() << "DrawableList: Failed to setData! Drawable instance is null!!" << row << role;
            return false;
        }
    } else {
        const QList<Offscreen*> offscreens = model->offscreens();
        const qsizetype at = row - drawables;
        offscreen = at < offscreens.size() ? offscreens.at(at) : nullptr;
        if (!offscreen) {
            qWarning() << "DrawableList: Failed to setData! Offscreen instance is null!!" << row << role;
            return false;
        }
    }
    switch (role) {
    case VisibleRole:
        if (!drawable)
            return false;
        drawable->setVisible(value.toBool());
        emit dataChanged(index, index, {VisibleRole});
        return true;
    case ItemAttachEnabledRole:
        if (!drawable)
            return false;
        drawable->setItemAttachEnabled(value.toBool());
        emit dataChanged(index, index, {ItemAttachEnabledRole});
        return true;
    case MultiplyColorRole:
    case ScreenColorRole: {
        const bool multiply = role == MultiplyColorRole;
        if (drawable)
            writeColor(*drawable, value, multiply);
        else
            writeColor(*offscreen, value, multiply);
        const QList<int> roles = multiply ? QList<int>{MultiplyColorRole, ScreenColorRole, MainColorRole, LineColorRole}
                                          : QList<int>{ScreenColorRole, MultiplyColorRole, MainColorRole, LineColorRole};
        emit dataChanged(index, index, roles);
        return true;
    }
    default:
        return false;
    }
}

QHash<int, QByteArray> DrawableList::roleNames() const
{
    return {
        {Qt::DisplayRole, "display"},
        {MorvexIdRole, "morvexId"},
        {VisibleRole, "visible"},
        {ItemAttachEnabledRole, "itemAttachEnabled"},
        {MultiplyColorRole, "multiplyColor"},
        {ScreenColorRole, "screenColor"},
        {ParentPartNameRole, "parentPartName"},
        {MainColorRole, "mainColor"},
        {LineColorRole, "lineColor"},
        {IsOffscreenRole, "isOffscreen"},
    };
}

} // namespace Vexalo::Orvena::Viza::Qml

#include <cmath>
#include <stdexcept>

#include <QDebug>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include "framework/vizasettings/VizaSettings.h"
#include "framework/vizasettings/VizaSettingsImpl.h"

namespace Vexalo::Orvena::Framework {

namespace {

using Type = Curve::InterpolationType;

// Canvas positions of a point's control points: their x is a fraction of the segment.
QVector2D nextControlPosition(const Curve& curve, qsizetype i)
{
    const QVector2D c = *curve.keyframes[i].nextControl;
    const float x = (1.0f - c.x()) * curve.keyframes[i].point.x() + c.x() * curve.keyframes[i + 1].point.x();
    return {x, c.y()};
}

QVector2D previousControlPosition(const Curve& curve, qsizetype i)
{
    const QVector2D c = *curve.keyframes[i].previousControl;
    const float x = (1.0f - c.x()) * curve.keyframes[i - 1].point.x() + c.x() * curve.keyframes[i].point.x();
    return {x, c.y()};
}

void checkIndex(const Curve& curve, int index)
{
    if (index < 0 || index >= curve.keyframes.size())
        throw std::out_of_range("Curve point index out of range");
}

// The nearest anchor, or control of a Bezier segment, closer than 0.05; earlier ones win ties.
std::pair<int, CurvePointType> pick(const Curve& curve, QVector2D p)
{
    float best = 0.05f;
    std::pair<int, CurvePointType> hit{-1, CurvePointType::NoPoint};
    const qsizetype count = curve.keyframes.size();
    for (qsizetype i = 0; i < count; ++i) {
        const Curve::Keyframe& k = curve.keyframes[i];
        const float anchor = (p - k.point).length();
        if (anchor < best) {
            hit = {int(i), CurvePointType::AnchorPoint};
            best = anchor;
        }
        if (i + 1 < count && k.nextControl && k.type == Type::Bezier) {
            const float next = (p - nextControlPosition(curve, i)).length();
            if (next < best) {
                hit = {int(i), CurvePointType::NextControlPoint};
                best = next;
            }
        }
        if (i > 0 && k.previousControl && curve.keyframes[i - 1].type == Type::Bezier) {
            const float previous = (p - previousControlPosition(curve, i)).length();
            if (previous < best) {
                hit = {int(i), CurvePointType::PreviousControlPoint};
                best = previous;
            }
        }
    }
    return hit;
}

QPointF mapped(const QTransform& transform, QVector2D p)
{
    return transform.map(QPointF(p.x(), p.y()));
}

} // namespace

Curve& VizaSettings::curve(const QString& controlId)
{
    if (TrackingConnection* connection = d->editableTrackingConnection(controlId))
        return connection->curve;
    throw std::logic_error("Null curve!!");
}

const Curve& VizaSettings::curve(const QString& controlId) const
{
    if (const TrackingConnection* connection = d->trackingConnection(controlId))
        return connection->curve;
    throw std::runtime_error("Failed to get curve");
}

QString VizaSettings::curveJson(const QString& controlId)
{
    return QString::fromUtf8(curve(controlId).toJson());
}

bool VizaSettings::setCurveJson(const QString& controlId, const QString& json)
{
    if (!connectionFor(controlId)) {
        qWarning("Failed to get curve");
        return false;
    }
    try {
        curve(controlId).fromJson(json.toUtf8());
    } catch (const std::exception& e) {
        qWarning("%s", e.what());
        return false;
    }
    clearCurveSelection(controlId);
    emit curveChanged(controlId);
    return true;
}

void VizaSettings::addCurvePoint(const QString& controlId, QVector2D position)
{
    Curve& target = d->editableCurve(controlId);
    target.addPoint(position);
    setEdited(true);
    emit curvePointAdded(controlId, position);
}

void VizaSettings::removeCurvePoint(const QString& controlId, int index)
{
    Curve& target = d->editableCurve(controlId);
    target.removePoint(index);
    clearCurveSelection(controlId);
    setEdited(true);
}

void VizaSettings::setCurvePointType(const QString& controlId, int index, Curve::InterpolationType type)
{
    Curve& target = d->editableCurve(controlId);
    checkIndex(target, index);
    target.keyframes[index].type = type;
    setEdited(true);
}

bool VizaSettings::moveCurvePoint(const QString& controlId, int index, QVector2D position)
{
    Curve& target = d->editableCurve(controlId);
    const CurveSelection& selection = d->curveSelection(controlId);
    switch (selection.selectedType) {
    case CurvePointType::AnchorPoint: {
        checkIndex(target, index);
        if (index == selection.selectedIndex) {
            if (index == 0) {
                target.movePoint(0, {0.0f, position.y()});
            } else if (index == target.keyframes.size() - 1) {
                target.movePoint(index, {1.0f, position.y()});
            } else {
                const int moved = target.movePoint(index, position).second;
                setCurveSelection(controlId, moved, CurvePointType::AnchorPoint);
            }
        } else {
            target.movePoint(index, position);
        }
        setEdited(true);
        return true;
    }
    case CurvePointType::PreviousControlPoint:
    case CurvePointType::NextControlPoint: {
        const bool moved = selection.selectedType == CurvePointType::PreviousControlPoint
                               ? target.setPreviousControl(index, position)
                               : target.setNextControl(index, position);
        if (moved)
            setEdited(true);
        return moved;
    }
    default:
        qWarning() << "Unknown select curve point" << int(selection.selectedType);
        return false;
    }
}

// ---- selection ----

void VizaSettings::setCurveSelection(const QString& controlId, int index, CurvePointType type)
{
    CurveSelection& selection = d->curveSelection(controlId);
    if (selection.selectedIndex == index && selection.selectedType == type)
        return;
    selection.selectedIndex = index;
    selection.selectedType = type;
    emit curveSelectionChanged(controlId, index, type);
}

void VizaSettings::clearCurveSelection(const QString& controlId)
{
    setCurveSelection(controlId, -1, CurvePointType::NoPoint);
}

void VizaSettings::setSelectedIndex(const QString& controlId, int index)
{
    d->curveSelection(controlId).selectedIndex = index;
}

std::optional<int> VizaSettings::selectedIndex(const QString& controlId)
{
    const int index = d->curveSelection(controlId).selectedIndex;
    return index < 0 ? std::nullopt : std::optional<int>(index);
}

int VizaSettings::preSelectedIndex(const QString& controlId)
{
    const int index = d->curveSelection(controlId).preSelectedIndex;
    return index < 0 ? -1 : index;
}

CurvePointType VizaSettings::selectedType(const QString& controlId)
{
    return d->curveSelection(controlId).selectedType;
}

std::optional<QVector2D> VizaSettings::selectedPoint(const QString& controlId)
{
    const int index = d->curveSelection(controlId).selectedIndex;
    if (index < 0)
        return std::nullopt;
    const Curve& target = curve(controlId);
    if (index >= target.keyframes.size())
        return std::nullopt;
    return target.keyframes[index].point;
}

std::optional<QVector2D> VizaSettings::selectedAnchor(const QString& controlId)
{
    if (d->curveSelection(controlId).selectedType != CurvePointType::AnchorPoint)
        return std::nullopt;
    return selectedPoint(controlId);
}

std::optional<QVector2D> VizaSettings::selectedPreviousControl(const QString& controlId)
{
    const CurveSelection selection = d->curveSelection(controlId);
    if (selection.selectedIndex < 0 || selection.selectedType != CurvePointType::PreviousControlPoint)
        return std::nullopt;
    const Curve& target = curve(controlId);
    checkIndex(target, selection.selectedIndex);
    return target.keyframes[selection.selectedIndex].previousControl;
}

std::optional<QVector2D> VizaSettings::selectedNextControl(const QString& controlId)
{
    const CurveSelection selection = d->curveSelection(controlId);
    if (selection.selectedIndex < 0 || selection.selectedType != CurvePointType::NextControlPoint)
        return std::nullopt;
    const Curve& target = curve(controlId);
    checkIndex(target, selection.selectedIndex);
    return target.keyframes[selection.selectedIndex].nextControl;
}

bool VizaSettings::tryPreSelectCurvePoint(const QString& controlId, QVector2D position)
{
    CurveSelection& selection = d->curveSelection(controlId);
    const auto [index, type] = pick(curve(controlId), position);
    selection.preSelectedIndex = index;
    selection.preSelectedType = type;
    if (index < 0)
        return false;
    emit curvePreSelectionChanged(controlId, index, type);
    return true;
}

bool VizaSettings::trySelectCurvePoint(const QString& controlId, QVector2D position)
{
    const auto [index, type] = pick(curve(controlId), position);
    CurveSelection& selection = d->curveSelection(controlId);
    selection.preSelectedIndex = -1;
    selection.preSelectedType = CurvePointType::NoPoint;
    if (index < 0)
        return false;
    selection.selectedIndex = index;
    selection.selectedType = type;
    emit curveSelectionChanged(controlId, index, type);
    return true;
}

QVector2D VizaSettings::currentCurveInput(const QString& controlId)
{
    const TrackingState& state = d->trackingState(controlId);
    return {state.lastInput, state.lastOutput};
}

// ---- painting ----

void VizaSettings::paintCurve(const QString& controlId, QPainter* painter, const QTransform& transform)
{
    const Curve& target = curve(controlId);
    const int selected = d->curveSelection(controlId).selectedIndex;
    const QVector2D live = currentCurveInput(controlId);
    const QColor selectionColour(145, 94, 255);
    const QColor grey(196, 196, 196);
    const QList<Curve::Keyframe>& points = target.keyframes;
    const qsizetype count = points.size();

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QPen white(QBrush(Qt::white), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter->setPen(white);
    painter->setBrush(Qt::NoBrush);
    for (qsizetype i = 0; i + 1 < count; ++i) {
        const QVector2D a = points[i].point;
        const QVector2D b = points[i + 1].point;
        switch (points[i].type) {
        case Type::Linear:
            painter->drawLine(mapped(transform, a), mapped(transform, b));
            break;
        case Type::Step:
            painter->drawLine(mapped(transform, a), mapped(transform, {b.x(), a.y()}));
            painter->drawLine(mapped(transform, {b.x(), a.y()}), mapped(transform, b));
            break;
        case Type::InvertStep:
            painter->drawLine(mapped(transform, a), mapped(transform, {a.x(), b.y()}));
            painter->drawLine(mapped(transform, {a.x(), b.y()}), mapped(transform, b));
            break;
        case Type::Bezier: {
            QPainterPath path(mapped(transform, a));
            // A sample every 1/128 of the unit width; a segment from an unchecked file that is far
            // wider than the unit square gets no more than 1024 of them.
            constexpr float step = 0.0078125f;
            const double width = double(b.x()) - double(a.x());
            const int samples = width > 0 ? int(std::min(std::ceil(width / step), 1024.0)) : 0;
            for (int n = 1; n < samples; ++n) {
                const float x = a.x() + float(n) * step;
                if (!(x < b.x()))
                    break;
                path.lineTo(mapped(transform, {x, target.evaluate(x)}));
            }
            path.lineTo(mapped(transform, b));
            painter->drawPath(path);
            break;
        }
        default:
            break;
        }
    }

    painter->setPen(QPen(QBrush(Qt::magenta), 1));
    painter->setBrush(Qt::magenta);
    for (qsizetype i = 0; i < count; ++i) {
        const QPointF anchor = mapped(transform, points[i].point);
        if (i > 0 && points[i - 1].type == Type::Bezier && points[i].previousControl) {
            const QPointF handle = mapped(transform, previousControlPosition(target, i));
            painter->drawEllipse(handle, 3, 3);
            painter->drawLine(handle, anchor);
        }
        if (i + 1 < count && points[i].type == Type::Bezier && points[i].nextControl) {
            const QPointF handle = mapped(transform, nextControlPosition(target, i));
            painter->drawEllipse(handle, 3, 3);
            painter->drawLine(handle, anchor);
        }
    }

    for (qsizetype i = 0; i < count; ++i) {
        const QPointF centre = mapped(transform, points[i].point);
        const bool isSelected = i == selected;
        const bool isEnd = i == 0 || i == count - 1;
        painter->setPen(isSelected ? QPen(QBrush(Qt::white), 1) : QPen(Qt::NoPen));
        painter->setBrush(isSelected ? selectionColour : grey);
        if (isEnd) {
            const double side = isSelected ? 10 : 7;
            painter->drawRoundedRect(QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side), 1, 1);
        } else {
            const double radius = isSelected ? 5 : 3.5;
            painter->drawEllipse(centre, radius, radius);
        }
    }

    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(0, 255, 0));
    painter->drawEllipse(mapped(transform, live), 6.5, 6.5);
    painter->restore();
}

} // namespace Vexalo::Orvena::Framework

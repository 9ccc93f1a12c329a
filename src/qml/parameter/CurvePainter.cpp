#include "qml/parameter/CurvePainter.h"

#include <cmath>
#include <exception>

#include <QDebug>
#include <QFont>
#include <QPainter>
#include <QPen>

namespace Vexalo::Orvena::Viza {

namespace {

QPen gridPen(int alpha, int width)
{
    return QPen(QBrush(QColor(0, 0, 0, alpha)), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

QPen dashedPen(const QColor& colour)
{
    return QPen(QBrush(colour), 1, Qt::DashLine);
}

} // namespace

CurvePainter::CurvePainter(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    m_transform.reset();
    m_transform.translate(plotLeft, plotTop + plotSize);
    m_transform.scale(plotSize, -plotSize);
}

CurvePainter::~CurvePainter() = default;

void CurvePainter::setInterface(std::unique_ptr<Interface> source)
{
    m_interface = std::move(source);
    update();
}

QString CurvePainter::formatValue(float value)
{
    if (std::abs(value) < 100.0f)
        return QString::number(double(value), 'g', 2);
    // std::lround rounds half away from zero.
    return QString::number(std::lround(double(value)));
}

void CurvePainter::timerEvent(QTimerEvent*)
{
    update();
}

void CurvePainter::paint(QPainter* p)
{
    Interface* source = m_interface.get();
    if (!isVisible() || !source)
        return;

    float defaultValue = 0;
    float maximum = 0;
    float minimum = 0;
    QPointF selected;
    try {
        if (!source->isValid())
            return;
        defaultValue = source->defaultValue();
        maximum = source->maximum();
        minimum = source->minimum();
        selected = source->selectedPoint();
    } catch (const std::exception& e) {
        qWarning() << "[CurvePainter::paint] Failed to read the curve:" << e.what();
        return;
    }
    const QTransform& t = m_transform;

    p->save();
    p->setRenderHint(QPainter::Antialiasing, true);

    p->setPen(Qt::NoPen);
    p->setBrush(QColor(0x22, 0x22, 0x22));
    p->drawRoundedRect(QRectF(0, 0, areaWidth, areaHeight), 4, 4, Qt::AbsoluteSize);
    p->setBrush(QColor(0x34, 0x34, 0x34));
    p->drawRect(t.mapRect(QRectF(0, 0, 1, 1)));
    p->setBrush(Qt::NoBrush);

    const auto gridLines = [&](double b) {
        p->drawLine(t.map(QPointF(b, 0)), t.map(QPointF(b, 1)));
        p->drawLine(t.map(QPointF(0, b)), t.map(QPointF(1, b)));
    };
    p->setPen(gridPen(191, 2));
    for (int i = 0; i <= 4; ++i)
        gridLines(i * 0.25);
    p->setPen(gridPen(95, 1));
    for (int i = 1; i <= 7; i += 2)
        gridLines(i * 0.125);

    p->setPen(QPen(QBrush(QColor(132, 133, 138, 255)), 1));
    QFont font = p->font();
    font.setPixelSize(12);
    p->setFont(font);
    const QRectF xLabel(-20, 12, 40, 17);
    const QRectF yLabel(-56, -10, 40, 20);
    const float middle = (minimum + maximum) / 2;
    const struct { double position; QString x; float y; } labels[] = {
        {0.0, QStringLiteral("0%"), minimum},
        {0.5, QStringLiteral("50%"), middle},
        {1.0, QStringLiteral("100%"), maximum},
    };
    for (const auto& label : labels) {
        p->drawText(xLabel.translated(t.map(QPointF(label.position, 0))), Qt::AlignCenter, label.x);
        p->drawText(yLabel.translated(t.map(QPointF(0, label.position))), Qt::AlignRight | Qt::AlignVCenter,
                    formatValue(label.y));
    }

    if (m_showDefault && maximum != minimum) {
        const double l = (double(defaultValue) - minimum) / (double(maximum) - minimum);
        p->setPen(dashedPen(QColor(0xFF, 0x48, 0x69)));
        p->drawLine(t.map(QPointF(0, l)), t.map(QPointF(1, l)));
        QFont bold = p->font();
        bold.setPixelSize(12);
        bold.setBold(true);
        p->setFont(bold);
        const QPointF end = t.map(QPointF(1, l));
        p->drawText(QRectF(QPointF(end.x(), end.y() - 6), QPointF(areaWidth, end.y() + 6)), Qt::AlignCenter,
                    QStringLiteral("(%1)").arg(formatValue(defaultValue)));
    }

    if (selected.x() > 0 && selected.x() < 1) {
        p->setPen(dashedPen(QColor(0x84, 0x85, 0x8A)));
        const QPointF at = t.map(selected);
        const QPointF origin = t.map(QPointF(0, 0));
        p->drawLine(at, QPointF(origin.x() - 12, at.y()));
        p->drawLine(at, QPointF(at.x(), origin.y() + 12));
    }
    p->restore();

    try {
        source->paintCurve(p, t);
    } catch (const std::exception& e) {
        qWarning() << "[CurvePainter::paint] Failed to draw the curve:" << e.what();
    }
}

} // namespace Vexalo::Orvena::Viza

#include "qml/parameter/CurveEditor.h"

#include <cmath>
#include <exception>
#include <stdexcept>

#include <QClipboard>
#include <QDebug>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include "core/model/Model.h"
#include "qml/parameter/CurvePointEditor.h"
#include "qtex/Dialogs.h"
#include "tracking/control/ControlParameter.h"

namespace Vexalo::Orvena::Viza::Qml {

namespace {

// The painter's data source over a control parameter; it reads the live settings only when
// the painter asks (inside its paint) and keeps nothing.
class CurvePainterInterface final : public CurvePainter::Interface
{
public:
    explicit CurvePainterInterface(ControlParameter* controlParameter) : controlParameter(controlParameter) {}

    bool isValid() const override
    {
        ControlParameter* control = controlParameter;
        return control && qobject_cast<Model*>(control->parent());
    }
    float defaultValue() const override { return controlParameter ? controlParameter->defaultValue() : 0.0f; }
    float maximum() const override { return controlParameter ? controlParameter->maximumValue() : 0.0f; }
    float minimum() const override { return controlParameter ? controlParameter->minimumValue() : 0.0f; }
    QPointF selectedPoint() const override
    {
        ControlParameter* control = controlParameter;
        if (!control || !control->hasConnection())
            return {};
        const std::optional<QVector2D> anchor = control->selectedAnchor();
        return anchor ? QPointF(anchor->x(), anchor->y()) : QPointF();
    }
    void paintCurve(QPainter* painter, const QTransform& transform) override
    {
        ControlParameter* control = controlParameter;
        // An automation or time connection has no curve to draw.
        if (control && control->hasConnection() && control->curvePoints())
            control->paintCurve(painter, transform);
    }

    QPointer<ControlParameter> controlParameter;
};

bool finite(float x, float y)
{
    return std::isfinite(x) && std::isfinite(y);
}

void showError(const QString& text)
{
    QtEx::showMessageBox({QMessageBox::Warning, QStringLiteral("Error"), text, QMessageBox::Ok});
}

bool isFiniteNumber(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isDouble() && std::isfinite(value.toDouble());
}

} // namespace

namespace {

// A new history entry after the current one; the redo branch is dropped and the oldest entries
// go beyond the limit.
void pushCurve(QStringList& history, int& position, const QString& curveJson)
{
    if (position != history.size())
        history.resize(position);
    history.append(curveJson);
    ++position;
    if (position > CurveEditor::historyLimit) {
        history.removeFirst();
        --position;
    }
}

} // namespace

std::unique_ptr<CurvePainter::Interface> createCurvePainterInterface(ControlParameter* controlParameter)
{
    return std::make_unique<CurvePainterInterface>(controlParameter);
}

CurveEditor::CurveEditor(ControlParameter* controlParameter, CurvePainter* painter, QObject* parent)
    : QObject(parent)
    , m_controlParameter(controlParameter)
    , m_painter(painter)
{
    saveBaseline();
}

CurveEditor::~CurveEditor() = default;

// ---- coordinates ----

std::optional<QPointF> CurveEditor::toCurve(float x, float y) const
{
    CurvePainter* painter = m_painter;
    if (!painter || !finite(x, y))
        return std::nullopt;
    bool invertible = false;
    const QTransform inverse = painter->curveTransform().inverted(&invertible);
    if (!invertible)
        return std::nullopt;
    return inverse.map(QPointF(x, y));
}

std::optional<QPointF> CurveEditor::toItem(double x, double y) const
{
    CurvePainter* painter = m_painter;
    if (!painter)
        return std::nullopt;
    return painter->curveTransform().map(QPointF(x, y));
}

// ---- properties ----

int CurveEditor::selectedIndex() const
{
    try {
        ControlParameter* control = m_controlParameter;
        if (!control)
            return -1;
        return control->selectedIndex().value_or(-1);
    } catch (const std::exception& e) {
        qWarning() << "[CurveEditor::selectedIndex]" << e.what();
        return -1;
    }
}

bool CurveEditor::movable() const
{
    try {
        ControlParameter* control = m_controlParameter;
        if (!control)
            return false;
        const auto points = control->curvePoints();
        const int index = selectedIndex();
        return points && index > 0 && index < points->size() - 1;
    } catch (const std::exception& e) {
        qWarning() << "[CurveEditor::movable]" << e.what();
        return false;
    }
}

bool CurveEditor::pointSelected() const
{
    try {
        ControlParameter* control = m_controlParameter;
        return control && selectedIndex() != -1 && control->hasConnection() && control->isAnchorSelected();
    } catch (const std::exception& e) {
        qWarning() << "[CurveEditor::pointSelected]" << e.what();
        return false;
    }
}

bool CurveEditor::snapEnabled() const
{
    CurvePainter* painter = m_painter;
    return painter && painter->snapEnabled();
}

void CurveEditor::setSnapEnabled(bool enabled)
{
    CurvePainter* painter = m_painter;
    if (!painter)
        return;
    painter->setSnapEnabled(enabled);
    emit snapEnabledChanged(enabled);
}

bool CurveEditor::showDefault() const
{
    CurvePainter* painter = m_painter;
    return painter && painter->showDefault();
}

void CurveEditor::setShowDefault(bool show)
{
    CurvePainter* painter = m_painter;
    if (!painter)
        return;
    painter->setShowDefault(show);
    emit showDefaultChanged(painter->showDefault());
}

float CurveEditor::normalizedSelectedX() const
{
    try {
        ControlParameter* control = m_controlParameter;
        const auto anchor = control ? control->selectedAnchor() : std::nullopt;
        return anchor ? anchor->x() : 0.0f;
    } catch (const std::exception& e) {
        qWarning() << "[CurveEditor::normalizedSelectedX]" << e.what();
        return 0.0f;
    }
}

float CurveEditor::normalizedSelectedY() const
{
    try {
        ControlParameter* control = m_controlParameter;
        const auto anchor = control ? control->selectedAnchor() : std::nullopt;
        return anchor ? anchor->y() : 0.0f;
    } catch (const std::exception& e) {
        qWarning() << "[CurveEditor::normalizedSelectedY]" << e.what();
        return 0.0f;
    }
}

bool CurveEditor::moveSelectedTo(float x, float y)
{
    try {
        ControlParameter* control = m_controlParameter;
        if (!control || !std::isfinite(x) || !std::isfinite(y) || !control->isAnchorSelected())
            return false;
        const auto item = toItem(x, y);
        return item && move(float(item->x()), float(item->y()), selectedIndex());
    } catch (const std::exception& e) {
        qWarning() << "[CurveEditor::moveSelectedTo]" << e.what();
        return false;
    }
}

void CurveEditor::setNormalizedSelectedX(float x)
{
    endNudges();
    moveSelectedTo(x, normalizedSelectedY());
}

void CurveEditor::setNormalizedSelectedY(float y)
{
    endNudges();
    moveSelectedTo(normalizedSelectedX(), y);
}

void CurveEditor::nudge(float dx, float dy)
{
    if (moveSelectedTo(normalizedSelectedX() + dx, normalizedSelectedY() + dy))
        m_nudging = true;
}

void CurveEditor::endNudges()
{
    if (m_nudging)
        pushState();
}

float CurveEditor::selectedX() const
{
    return normalizedSelectedX() * 100.0f;
}

void CurveEditor::setSelectedX(float percent)
{
    setNormalizedSelectedX(percent / 100.0f);
}

float CurveEditor::selectedY() const
{
    try {
        ControlParameter* control = m_controlParameter;
        if (!control)
            return 0.0f;
        const float minimum = control->minimumValue();
        return minimum + normalizedSelectedY() * (control->maximumValue() - minimum);
    } catch (const std::exception& e) {
        qWarning() << "[CurveEditor::selectedY]" << e.what();
        return 0.0f;
    }
}

void CurveEditor::setSelectedY(float value)
{
    try {
        ControlParameter* control = m_controlParameter;
        if (!control)
            return;
        const float minimum = control->minimumValue();
        const float maximum = control->maximumValue();
        if (maximum == minimum)
            return;
        setNormalizedSelectedY((value - minimum) / (maximum - minimum));
    } catch (const std::exception& e) {
        qWarning() << "[CurveEditor::setSelectedY]" << e.what();
    }
}

bool CurveEditor::isMode(int type) const
{
    try {
        ControlParameter* control = m_controlParameter;
        if (!control || !control->isAnchorSelected())
            return false;
        return int(control->interpolationType(control->selectedIndexValue())) == type;
    } catch (const std::exception&) {
        // A stored kind outside the five reads as none of the four.
        return false;
    }
}

void CurveEditor::setMode(int type, bool on)
{
    endNudges();
    try {
        ControlParameter* control = m_controlParameter;
        if (!control || !control->isAnchorSelected() || on == isMode(type))
            return;
        CurvePointEditor* point = currentPointEditor();
        switch (type) {
        case 1: point->setLinearMode(); break;
        case 2: point->setStepMode(); break;
        case 3: point->setInvertStepMode(); break;
        default: point->setBezierMode(); break;
        }
        repaint();
        pushState();
        notifyModes();
    } catch (const std::exception& e) {
        qWarning() << "[CurveEditor::setMode]" << e.what();
    }
}

bool CurveEditor::linearMode() const { return isMode(1); }
void CurveEditor::setLinearMode(bool on) { setMode(1, on); }
bool CurveEditor::stepMode() const { return isMode(2); }
void CurveEditor::setStepMode(bool on) { setMode(2, on); }
bool CurveEditor::invertStepMode() const { return isMode(3); }
void CurveEditor::setInvertStepMode(bool on) { setMode(3, on); }
bool CurveEditor::bezierMode() const { return isMode(4); }
void CurveEditor::setBezierMode(bool on) { setMode(4, on); }

// ---- edits ----

bool CurveEditor::add(float x, float y)
{
    endNudges();
    ControlParameter* control = m_controlParameter;
    const std::optional<QPointF> at = toCurve(x, y);
    if (!control || !at)
        return false;
    try {
        if (!control->addPoint(QVector2D(float(at->x()), float(at->y()))))
            return false;
    } catch (const std::exception& e) {
        qWarning() << "[CurveEditor::add]" << e.what();
        showError(QStringLiteral("[E300]Failed to add."));
        return false;
    }
    notifySelection();
    notifyModes();
    return true;
}

bool CurveEditor::remove()
{
    endNudges();
    ControlParameter* control = m_controlParameter;
    if (!control)
        return false;
    try {
        if (!control->removePoint(currentPointEditor()->index()))
            return false;
    } catch (const std::exception& e) {
        qWarning() << "[CurveEditor::remove]" << e.what();
        showError(QStringLiteral("[E300]Failed to remove."));
        return false;
    }
    notifySelection();
    notifyModes();
    return true;
}

bool CurveEditor::move(float x, float y, int index)
{
    ControlParameter* control = m_controlParameter;
    const std::optional<QPointF> at = toCurve(x, y);
    if (!control || !at)
        return false;
    try {
        double px = at->x();
        double py = at->y();
        if (snapEnabled()) {
            const double minimum = control->minimumValue();
            const double maximum = control->maximumValue();
            if (maximum == minimum)
                return false;
            const double line = (double(control->defaultValue()) - minimum) / (maximum - minimum);
            const double toLine = std::abs(py - line);
            double nx = px;
            double ny = toLine < 0.02 ? line : py;
            for (int k = 0; k <= 8; ++k) {
                const double grid = k / 8.0;
                if (float(std::abs(px - grid)) < 0.02f)
                    nx = grid;
                const float toGrid = float(std::abs(py - grid));
                if (toGrid < 0.02f && double(toGrid) < toLine)
                    ny = grid;
            }
            px = nx;
            py = ny;
        }
        const int selected = selectedIndex();
        if (!control->movePoint(index, QVector2D(float(px), float(py))))
            return false;
        if (index == selected)
            notifySelection();
        return true;
    } catch (const std::exception& e) {
        qWarning() << "[CurveEditor::move]" << e.what();
        return false;
    }
}

bool CurveEditor::trySelect(float x, float y)
{
    endNudges();
    ControlParameter* control = m_controlParameter;
    const std::optional<QPointF> at = toCurve(x, y);
    if (!control || !at)
        return false;
    try {
        if (!control->trySelect(QVector2D(float(at->x()), float(at->y()))))
            return false;
    } catch (const std::exception& e) {
        qWarning() << "Invalid Curve Select!!" << e.what();
        return false;
    }
    notifySelection();
    notifyModes();
    return true;
}

bool CurveEditor::tryPreSelect(float x, float y)
{
    ControlParameter* control = m_controlParameter;
    const std::optional<QPointF> at = toCurve(x, y);
    if (!control || !at)
        return false;
    try {
        return control->tryPreSelect(QVector2D(float(at->x()), float(at->y())));
    } catch (const std::exception& e) {
        qWarning() << "Invalid Curve Select!!";
        qDebug() << e.what();
        return false;
    }
}

void CurveEditor::repaint()
{
    if (CurvePainter* painter = m_painter)
        painter->update();
}

// ---- clipboard ----

bool CurveEditor::copyCurveJson()
{
    ControlParameter* control = m_controlParameter;
    if (!control)
        return false;
    try {
        QGuiApplication::clipboard()->setText(control->curveJson());
        return true;
    } catch (const std::exception& e) {
        qWarning() << "[CurveEditor::copyCurveJson]" << e.what();
        return false;
    }
}

std::optional<QString> CurveEditor::pasteRefusal(const QString& text)
{
    if (text.size() > pasteByteLimit || text.toUtf8().size() > pasteByteLimit)
        return QStringLiteral("the text is larger than %1 bytes").arg(pasteByteLimit);
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return QStringLiteral("the text is no JSON object");
    const QJsonValue list = document.object().value(QLatin1String("keyframes"));
    if (!list.isArray())
        return QStringLiteral("no key frames");
    const QJsonArray keyframes = list.toArray();
    if (keyframes.size() < 2 || keyframes.size() > pasteKeyframeLimit)
        return QStringLiteral("%1 key frames, not 2 to %2").arg(keyframes.size()).arg(pasteKeyframeLimit);
    double previousX = -1.0;
    for (qsizetype i = 0; i < keyframes.size(); ++i) {
        const QJsonObject keyframe = keyframes[i].toObject();
        const QJsonValue type = keyframe.value(QLatin1String("type"));
        const double kind = type.toDouble(-1.0);
        if (!type.isDouble() || kind != std::floor(kind) || kind < 0 || kind > 4)
            return QStringLiteral("key frame %1 has no interpolation type 0 to 4").arg(i);
        const QJsonObject point = keyframe.value(QLatin1String("point")).toObject();
        if (!isFiniteNumber(point, "x") || !isFiniteNumber(point, "y"))
            return QStringLiteral("key frame %1 has no finite point").arg(i);
        const double x = point.value(QLatin1String("x")).toDouble();
        const double y = point.value(QLatin1String("y")).toDouble();
        if (x < 0 || x > 1 || y < 0 || y > 1 || !(x > previousX))
            return QStringLiteral("key frame %1 is outside the unit square or out of order").arg(i);
        if ((i == 0 && x != 0) || (i == keyframes.size() - 1 && x != 1))
            return QStringLiteral("the curve does not run from 0 to 1");
        previousX = x;
        for (const char* key : {"previousControl", "nextControl"}) {
            if (!keyframe.contains(QLatin1String(key)))
                continue;
            const QJsonObject handle = keyframe.value(QLatin1String(key)).toObject();
            if (!isFiniteNumber(handle, "x") || !isFiniteNumber(handle, "y"))
                return QStringLiteral("key frame %1 has a handle without finite numbers").arg(i);
            const double ratio = handle.value(QLatin1String("x")).toDouble();
            if (ratio < 0 || ratio > 1)
                return QStringLiteral("key frame %1 has a handle ratio outside 0 to 1").arg(i);
        }
    }
    return std::nullopt;
}

bool CurveEditor::pasteCurveJson()
{
    endNudges();
    ControlParameter* control = m_controlParameter;
    if (!control)
        return false;
    try {
        const QString text = QGuiApplication::clipboard()->text();
        if (const std::optional<QString> refusal = pasteRefusal(text))
            qWarning().noquote() << "[CurveEditor::pasteCurveJson] Failed to deserialize!!" << *refusal;
        else
            control->setCurveJson(text);
        pushState();
        notifySelection();
        notifyModes();
        return true;
    } catch (const std::exception& e) {
        qWarning() << "[CurveEditor::pasteCurveJson]" << e.what();
        return false;
    }
}

// ---- history ----

void CurveEditor::pushState()
{
    m_nudging = false;
    try {
        ControlParameter* control = m_controlParameter;
        pushCurve(m_history, m_historyPosition, control && control->hasCurve() ? control->curveJson() : QString());
    } catch (const std::exception& e) {
        qWarning() << "[CurveEditor::pushState]" << e.what();
    }
}

void CurveEditor::restore(int position)
{
    ControlParameter* control = m_controlParameter;
    if (!control)
        return;
    try {
        m_historyPosition = position;
        control->setCurveJson(m_history[position - 1]);
    } catch (const std::exception& e) {
        qWarning() << "[CurveEditor::restore]" << e.what();
    }
    notifySelection();
    notifyModes();
}

void CurveEditor::undo()
{
    endNudges();
    if (!m_controlParameter || m_historyPosition < 2)
        return;
    restore(m_historyPosition - 1);
}

void CurveEditor::redo()
{
    endNudges();
    if (!m_controlParameter || m_historyPosition >= m_history.size())
        return;
    restore(m_historyPosition + 1);
}

void CurveEditor::resetCurve()
{
    endNudges();
    ControlParameter* control = m_controlParameter;
    if (!control || m_baselineJson.isEmpty())
        return;
    try {
        control->setCurveJson(m_baselineJson);
    } catch (const std::exception& e) {
        qWarning() << "[CurveEditor::resetCurve]" << e.what();
    }
    pushState();
    notifySelection();
    notifyModes();
}

void CurveEditor::saveBaseline()
{
    // One reading serves the baseline and the history: every control's editor takes one when a
    // parameter settings window opens.
    QString current;
    try {
        ControlParameter* control = m_controlParameter;
        if (control && control->hasCurve()) {
            current = control->curveJson();
            m_baselineJson = current;
        }
    } catch (const std::exception& e) {
        qWarning() << "[CurveEditor::saveBaseline]" << e.what();
        pushState();
        return;
    }
    pushCurve(m_history, m_historyPosition, current);
}

// ---- point editors and signals ----

CurvePointEditor* CurveEditor::pointEditor(int index)
{
    for (CurvePointEditor* point : findChildren<CurvePointEditor*>(QString(), Qt::FindDirectChildrenOnly))
        if (point->index() == index)
            return point;
    return new CurvePointEditor(m_controlParameter, index, this);
}

CurvePointEditor* CurveEditor::currentPointEditor()
{
    ControlParameter* control = m_controlParameter;
    if (!control)
        throw std::runtime_error("Null control parameter!!");
    return pointEditor(control->selectedIndexValue());
}

void CurveEditor::notifySelection()
{
    emit selectedIndexChanged(selectedIndex());
    emit movableChanged(movable());
    emit pointSelectedChanged(pointSelected());
    bool anchor = false;
    try {
        ControlParameter* control = m_controlParameter;
        anchor = control && control->isAnchorSelected();
    } catch (const std::exception& e) {
        qWarning() << "[CurveEditor::notifySelection]" << e.what();
    }
    if (!anchor)
        return;
    emit selectedXChanged(selectedX());
    emit selectedYChanged(selectedY());
    emit normalizedSelectedXChanged(normalizedSelectedX());
    emit normalizedSelectedYChanged(normalizedSelectedY());
}

void CurveEditor::notifyModes()
{
    emit linearModeChanged(linearMode());
    emit stepModeChanged(stepMode());
    emit invertStepModeChanged(invertStepMode());
    emit bezierModeChanged(bezierMode());
}

} // namespace Vexalo::Orvena::Viza::Qml

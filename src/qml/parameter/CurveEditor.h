#pragma once
#include <memory>
#include <optional>

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QStringList>

#include "framework/vizasettings/Curve.h"
#include "qml/parameter/CurvePainter.h"

namespace Vexalo::Orvena::Viza {
class ControlParameter;
}

namespace Vexalo::Orvena::Viza::Qml {

class CurvePointEditor;

// The curve painter's data source over one control's tracking curve; the owner installs it in
// the painter whenever another control's pane is shown.
std::unique_ptr<CurvePainter::Interface> createCurvePainterInterface(ControlParameter* controlParameter);

// Edits the tracking curve of one control from the curve area: maps the area's item coordinates
// to curve space through the window's painter, snaps, forwards every edit to the control
// parameter, keeps an undo history of whole-curve snapshots and copies the curve to and from the
// system clipboard. The curve and its selection stay in the live settings; this object holds
// only the snapshots.
class CurveEditor : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(bool movable READ movable NOTIFY movableChanged)
    Q_PROPERTY(bool pointSelected READ pointSelected NOTIFY pointSelectedChanged)
    Q_PROPERTY(bool snapEnabled READ snapEnabled WRITE setSnapEnabled NOTIFY snapEnabledChanged)
    Q_PROPERTY(float selectedX READ selectedX WRITE setSelectedX NOTIFY selectedXChanged)
    Q_PROPERTY(float selectedY READ selectedY WRITE setSelectedY NOTIFY selectedYChanged)
    Q_PROPERTY(float normalizedSelectedX READ normalizedSelectedX WRITE setNormalizedSelectedX NOTIFY
                   normalizedSelectedXChanged)
    Q_PROPERTY(float normalizedSelectedY READ normalizedSelectedY WRITE setNormalizedSelectedY NOTIFY
                   normalizedSelectedYChanged)
    Q_PROPERTY(bool linearMode READ linearMode WRITE setLinearMode NOTIFY linearModeChanged)
    Q_PROPERTY(bool stepMode READ stepMode WRITE setStepMode NOTIFY stepModeChanged)
    Q_PROPERTY(bool invertStepMode READ invertStepMode WRITE setInvertStepMode NOTIFY invertStepModeChanged)
    Q_PROPERTY(bool bezierMode READ bezierMode WRITE setBezierMode NOTIFY bezierModeChanged)
    Q_PROPERTY(bool showDefault READ showDefault WRITE setShowDefault NOTIFY showDefaultChanged)

public:
    // The history keeps this many snapshots; older ones are dropped.
    static constexpr int historyLimit = 100;
    // What a pasted text may hold at most: other programs leave anything on the clipboard. Every
    // curve a model's settings can hold fits, handles and full-precision numbers included.
    static constexpr qsizetype pasteByteLimit = 1024 * 1024;
    static constexpr int pasteKeyframeLimit = Framework::Curve::maxKeyframes;

    CurveEditor(ControlParameter* controlParameter, CurvePainter* painter, QObject* parent = nullptr);
    ~CurveEditor() override;

    int selectedIndex() const;
    bool movable() const;
    bool pointSelected() const;
    bool snapEnabled() const;
    void setSnapEnabled(bool enabled);
    float selectedX() const;
    void setSelectedX(float percent);
    float selectedY() const;
    void setSelectedY(float value);
    float normalizedSelectedX() const;
    void setNormalizedSelectedX(float x);
    float normalizedSelectedY() const;
    void setNormalizedSelectedY(float y);
    bool linearMode() const;
    void setLinearMode(bool on);
    bool stepMode() const;
    void setStepMode(bool on);
    bool invertStepMode() const;
    void setInvertStepMode(bool on);
    bool bezierMode() const;
    void setBezierMode(bool on);
    bool showDefault() const;
    void setShowDefault(bool show);

    // Item coordinates of the curve area.
    Q_INVOKABLE bool add(float x, float y);
    Q_INVOKABLE bool remove();
    Q_INVOKABLE bool move(float x, float y, int index);
    Q_INVOKABLE bool trySelect(float x, float y);
    Q_INVOKABLE bool tryPreSelect(float x, float y);
    Q_INVOKABLE void repaint();
    Q_INVOKABLE bool copyCurveJson();
    Q_INVOKABLE bool pasteCurveJson();
    Q_INVOKABLE void undo();
    Q_INVOKABLE void redo();
    Q_INVOKABLE void pushState();
    Q_INVOKABLE void resetCurve();
    // Moves the selected key frame by a step in curve space (the arrow keys). The nudges since
    // the last other edit, selection or history step are one history entry, recorded when the
    // next of those comes.
    Q_INVOKABLE void nudge(float dx, float dy);

    // The curve as it is now becomes the reset target (after a save), and a history entry.
    void saveBaseline();

    CurvePointEditor* pointEditor(int index);
    // The selected key frame's; throws when nothing is selected.
    CurvePointEditor* currentPointEditor();

    // Read-only views for the owner and tests.
    int historySize() const { return int(m_history.size()); }
    int historyPosition() const { return m_historyPosition; }
    QString baselineJson() const { return m_baselineJson; }

    // Why a text is no curve to paste, or nothing when it may go to the control parameter.
    static std::optional<QString> pasteRefusal(const QString& text);

signals:
    void selectedIndexChanged(int selectedIndex);
    void movableChanged(bool movable);
    void pointSelectedChanged(bool pointSelected);
    void snapEnabledChanged(bool snapEnabled);
    void selectedXChanged(float selectedX);
    void selectedYChanged(float selectedY);
    void normalizedSelectedXChanged(float normalizedSelectedX);
    void normalizedSelectedYChanged(float normalizedSelectedY);
    void linearModeChanged(bool linearMode);
    void stepModeChanged(bool stepMode);
    void invertStepModeChanged(bool invertStepMode);
    void bezierModeChanged(bool bezierMode);
    void showDefaultChanged(bool showDefault);

private:
    std::optional<QPointF> toCurve(float x, float y) const;
    std::optional<QPointF> toItem(double x, double y) const;
    bool isMode(int type) const;
    void setMode(int type, bool on);
    void restore(int position);
    bool moveSelectedTo(float x, float y);
    void endNudges();
    void notifySelection();
    void notifyModes();

    QPointer<ControlParameter> m_controlParameter;
    QPointer<CurvePainter> m_painter;
    QString m_baselineJson;
    QStringList m_history;
    int m_historyPosition = 0;
    bool m_nudging = false;
};

} // namespace Vexalo::Orvena::Viza::Qml

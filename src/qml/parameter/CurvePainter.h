#pragma once
#include <memory>

#include <QPointF>
#include <QQuickPaintedItem>
#include <QTransform>

class QPainter;

namespace Vexalo::Orvena::Viza {

// The curve area of a connection's detail pane: background, plot square with its grid, axis
// labels, the default-value line and the selected key frame's guide lines, then the curve its
// data source draws. One painter serves a whole window; its transform is also the curve editors'
// coordinate mapping, and it keeps the two view switches every curve editor of the window shares.
class CurvePainter : public QQuickPaintedItem
{
    Q_OBJECT
public:
    // What the painter shows. It is asked only inside paint, so an implementation reads its
    // live data there and keeps nothing between paints.
    class Interface
    {
    public:
        virtual ~Interface() = default;
        virtual bool isValid() const = 0;
        virtual float defaultValue() const = 0;
        // The values shown at the top (y = 1) and the bottom (y = 0) of the plot.
        virtual float maximum() const = 0;
        virtual float minimum() const = 0;
        // The selected key frame in curve space; (0, 0) when none.
        virtual QPointF selectedPoint() const = 0;
        virtual void paintCurve(QPainter* painter, const QTransform& transform) = 0;
    };

    static constexpr int areaWidth = 346;
    static constexpr int areaHeight = 331;
    static constexpr int plotLeft = 53;
    static constexpr int plotTop = 19;
    static constexpr int plotSize = 256;

    explicit CurvePainter(QQuickItem* parent = nullptr);
    ~CurvePainter() override;

    // From curve space (x right, y up, both 0..1) to item coordinates.
    const QTransform& curveTransform() const { return m_transform; }

    Interface* interface() const { return m_interface.get(); }
    // Takes the new data source, drops the old one and schedules a repaint.
    void setInterface(std::unique_ptr<Interface> source);

    bool showDefault() const { return m_showDefault; }
    void setShowDefault(bool show) { m_showDefault = show; }
    bool snapEnabled() const { return m_snapEnabled; }
    void setSnapEnabled(bool enabled) { m_snapEnabled = enabled; }

    void paint(QPainter* painter) override;

    // The value labels' text: two significant digits below 100, else the rounded integer.
    static QString formatValue(float value);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    QTransform m_transform;
    std::unique_ptr<Interface> m_interface;
    bool m_showDefault = true;
    bool m_snapEnabled = false;
};

} // namespace Vexalo::Orvena::Viza

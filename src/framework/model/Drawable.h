#pragma once
#include <array>
#include <optional>

#include <QColor>
#include <QList>
#include <QObject>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QVector2D>
#include <QVector3D>

#include "framework/geometry/Polygons.h"

namespace Vexalo::Orvena::Framework {

struct ModelData;
struct ModelCoreData;
class Parameter;
class Part;

// One drawable (art mesh) of a loaded model. Everything but two settings of the program's
// own (visible, itemAttachEnabled) and the outline loops is read from the core at every
// access and shows the last update; colour overrides live in the SDK model.
class Drawable : public QObject
{
    Q_OBJECT

public:
    // The numbers 0 to 17 are the core's colour blend numbers.
    enum class ColorBlendType {
        Normal = 0,
        Add = 3,
        AddGlow = 4,
        Darken = 5,
        Multiply = 6,
        ColorBurn = 7,
        LinearBurn = 8,
        Lighten = 9,
        Screen = 10,
        ColorDodge = 11,
        Overlay = 12,
        SoftLight = 13,
        HardLight = 14,
        LinearLight = 15,
        Hue = 16,
        Color = 17,
        AddCompatible = 1,
        MultiplyCompatible = 2,
        Unknown = 100,
    };
    Q_ENUM(ColorBlendType)
    enum class AlphaBlendType { Over = 0, Atop = 1, Out = 2, ConjointOver = 3, DisjointOver = 4, Unknown = 100 };
    Q_ENUM(AlphaBlendType)

    struct Triangle
    {
        qint32 first = 0;
        qint32 second = 0;
        qint32 third = 0;
        friend bool operator==(const Triangle&, const Triangle&) = default;
    };

    // What other subsystems read several arrays of a drawable through at once.
    struct DataView
    {
        qint64 index = 0;
        const ModelCoreData* core = nullptr;
        const ModelData* model = nullptr;
    };

    Drawable(qint64 index, ModelData* data, QObject* parentModel);
    ~Drawable() override;

    QString id() const;
    DataView dataView() const;
    int index() const { return static_cast<int>(m_index); }
    int vertexCount() const;
    int indexCount() const;
    int triangleCount() const { return indexCount() / 3; }
    int drawOrder() const;
    int renderOrder() const;
    int textureIndex() const;
    float opacity() const;
    int maskCount() const;
    // The drawable indices of its masks, in the core's order.
    QList<int> maskIndices() const;
    bool isCulling() const;
    bool isInvertedMask() const;
    // The core's visibility after the last update (not the user's setting).
    bool isVisible() const;
    ColorBlendType colorBlendType() const;
    AlphaBlendType alphaBlendType() const;
    QString colorBlendTypeString() const;
    QString alphaBlendTypeString() const;
    QColor mocMultiplyColor() const;
    QColor mocScreenColor() const;
    // Throw std::invalid_argument for a vertex index outside the drawable.
    QVector2D vertex(int i) const;
    std::array<QVector2D, 3> triangle(const Triangle& t) const;
    QRectF boundingRect() const;

    bool visible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    bool itemAttachEnabled() const { return m_itemAttachEnabled; }
    void setItemAttachEnabled(bool enabled) { m_itemAttachEnabled = enabled; }

    // An invalid colour switches the override off and keeps the stored colour. A valid one is
    // stored with its channels held to 0 to 1; one with a channel that is no finite number is
    // refused (false) and the override stays as it was.
    bool setMultiplyColor(const QColor& color);
    bool setScreenColor(const QColor& color);
    void resetMultiplyColor();
    void resetScreenColor();
    // Present while the drawable's own override is on.
    std::optional<QColor> multiplyColor() const;
    std::optional<QColor> screenColor() const;

    // The core's index of the parent part; -1 for none.
    int parentPartIndex() const;
    Part* parentPart() const;
    QList<Drawable*> masks() const;
    // Sorted by id bytes; computing which parameters move which drawable runs once per model
    // and leaves every parameter at its default.
    QList<Parameter*> parameters() const;

    QList<OutlineLoop> outlines() const { return m_outlines; }
    QList<QPolygonF> outlinePolygons() const;
    std::optional<Triangle> triangleAt(const QVector2D& point) const;
    bool contains(const QVector2D& point) const { return triangleAt(point).has_value(); }
    // With a degenerate triangle the weights are infinite or NaN.
    QVector3D barycentricCoordinates(const Triangle& t, const QVector2D& point) const;
    QVector2D pointFromBarycentric(const Triangle& t, const QVector3D& weights) const;

private:
    ModelData* d;
    qint64 m_index;
    QList<OutlineLoop> m_outlines;
    bool m_visible = true;
    bool m_itemAttachEnabled = true;
};

// Colour blend type for a blend-mode entry's low byte; Unknown outside 0 to 17.
Drawable::ColorBlendType colorBlendTypeOf(qint32 blendMode);
// Alpha blend type for a blend-mode entry's second byte; Unknown outside 0 to 4.
Drawable::AlphaBlendType alphaBlendTypeOf(qint32 blendMode);

} // namespace Vexalo::Orvena::Framework

#include "framework/model/Drawable.h"

#include <limits>
#include <stdexcept>

#include <QMetaEnum>
#include <QtDebug>

#include "framework/model/ModelData.h"
#include "framework/model/OverrideColor.h"
#include "framework/model/Parameter.h"
#include "framework/model/Part.h"

namespace Vexalo::Orvena::Framework {

namespace {

QColor colorOf(const mvxVector4& c)
{
    return QColor::fromRgbF(c.X, c.Y, c.Z, c.W);
}

QColor colorOf(const Sdk::MorvexModel::MorvexTextureColor& c)
{
    return QColor::fromRgbF(c.R, c.G, c.B, c.A);
}

template <class Enum>
QString keyOf(Enum value)
{
    return QString::fromLatin1(QMetaEnum::fromType<Enum>().valueToKey(static_cast<int>(value)));
}

} // namespace

Drawable::ColorBlendType colorBlendTypeOf(qint32 blendMode)
{
    const int colour = blendMode & 0xFF;
    return colour <= 17 ? static_cast<Drawable::ColorBlendType>(colour) : Drawable::ColorBlendType::Unknown;
}

Drawable::AlphaBlendType alphaBlendTypeOf(qint32 blendMode)
{
    const int alpha = (blendMode >> 8) & 0xFF;
    return alpha <= 4 ? static_cast<Drawable::AlphaBlendType>(alpha) : Drawable::AlphaBlendType::Unknown;
}

Drawable::Drawable(qint64 index, ModelData* data, QObject* parentModel)
    : QObject(parentModel), d(data), m_index(index)
{
    const std::uint16_t* indices = d->coreData->drawableIndices[m_index];
    const int count = indexCount();
    QList<quint16> triangles;
    triangles.reserve(count);
    for (int i = 0; i < count; ++i)
        triangles.append(indices[i]);
    m_outlines = meshOutlineLoops(triangles);
    setObjectName(id());
}

Drawable::~Drawable() = default;

QString Drawable::id() const
{
    return QString::fromUtf8(d->coreData->drawableIds[m_index]);
}

Drawable::DataView Drawable::dataView() const
{
    return {m_index, d->coreData.get(), d};
}

int Drawable::vertexCount() const
{
    return d->coreData->drawableVertexCounts[m_index];
}

int Drawable::indexCount() const
{
    return d->coreData->drawableIndexCounts[m_index];
}

int Drawable::drawOrder() const
{
    return d->coreData->drawableDrawOrders[m_index];
}

int Drawable::renderOrder() const
{
    return d->coreData->renderOrders[m_index];
}

int Drawable::textureIndex() const
{
    return d->coreData->drawableTextureIndices[m_index];
}

float Drawable::opacity() const
{
    return d->coreData->drawableOpacities[m_index];
}

int Drawable::maskCount() const
{
    return d->coreData->drawableMaskCounts[m_index];
}

QList<int> Drawable::maskIndices() const
{
    QList<int> indices;
    const int count = maskCount();
    for (int i = 0; i < count; ++i)
        indices.append(d->coreData->drawableMasks[m_index][i]);
    return indices;
}

bool Drawable::isCulling() const
{
    return (d->coreData->drawableConstantFlags[m_index] & 0x04) == 0;
}

bool Drawable::isInvertedMask() const
{
    return (d->coreData->drawableConstantFlags[m_index] & 0x08) != 0;
}

bool Drawable::isVisible() const
{
    return (d->coreData->drawableDynamicFlags[m_index] & 0x01) != 0;
}

Drawable::ColorBlendType Drawable::colorBlendType() const
{
    if (!d->coreData->drawableBlendModes) {
        const std::uint8_t flags = d->coreData->drawableConstantFlags[m_index];
        if (flags & 0x01)
            return ColorBlendType::AddCompatible;
        if (flags & 0x02)
            return ColorBlendType::MultiplyCompatible;
        return ColorBlendType::Normal;
    }
    return colorBlendTypeOf(d->coreData->drawableBlendModes[m_index]);
}

Drawable::AlphaBlendType Drawable::alphaBlendType() const
{
    if (!d->coreData->drawableBlendModes)
        return AlphaBlendType::Over;
    return alphaBlendTypeOf(d->coreData->drawableBlendModes[m_index]);
}

QString Drawable::colorBlendTypeString() const
{
    return keyOf(colorBlendType());
}

QString Drawable::alphaBlendTypeString() const
{
    return keyOf(alphaBlendType());
}

QColor Drawable::mocMultiplyColor() const
{
    return colorOf(d->coreData->drawableMultiplyColors[m_index]);
}

QColor Drawable::mocScreenColor() const
{
    return colorOf(d->coreData->drawableScreenColors[m_index]);
}

QVector2D Drawable::vertex(int i) const
{
    if (i < 0 || i >= vertexCount())
        throw std::invalid_argument("Zpk::Drawable::vertex() invalid index!");
    const mvxVector2& v = d->coreData->drawableVertexPositions[m_index][i];
    return {v.X, v.Y};
}

std::array<QVector2D, 3> Drawable::triangle(const Triangle& t) const
{
    const int count = vertexCount();
    for (const qint32 i : {t.first, t.second, t.third})
        if (i < 0 || i >= count)
            throw std::invalid_argument("Zpk::Drawable::triangle() invalid indices!");
    const mvxVector2* positions = d->coreData->drawableVertexPositions[m_index];
    return {QVector2D(positions[t.first].X, positions[t.first].Y),
            QVector2D(positions[t.second].X, positions[t.second].Y),
            QVector2D(positions[t.third].X, positions[t.third].Y)};
}

QRectF Drawable::boundingRect() const
{
    const int count = vertexCount();
    if (count <= 0)
        return {0, 0, 0, 0};
    const mvxVector2* positions = d->coreData->drawableVertexPositions[m_index];
    float minX = positions[0].X, maxX = positions[0].X, minY = positions[0].Y, maxY = positions[0].Y;
    for (int i = 1; i < count; ++i) {
        minX = std::min(minX, positions[i].X);
        maxX = std::max(maxX, positions[i].X);
        minY = std::min(minY, positions[i].Y);
        maxY = std::max(maxY, positions[i].Y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

bool Drawable::setMultiplyColor(const QColor& color)
{
    auto& colors = d->model->GetColorOverrides();
    const int i = index();
    if (!color.isValid()) {
        colors.SetDrawableMultiplyColorEnabled(i, false);
        return true;
    }
    const auto stored = overrideColorOf(color);
    if (!stored)
        return false;
    colors.SetDrawableMultiplyColorEnabled(i, true);
    colors.SetDrawableMultiplyColor(i, *stored);
    return true;
}

bool Drawable::setScreenColor(const QColor& color)
{
    auto& colors = d->model->GetColorOverrides();
    const int i = index();
    if (!color.isValid()) {
        colors.SetDrawableScreenColorEnabled(i, false);
        return true;
    }
    const auto stored = overrideColorOf(color);
    if (!stored)
        return false;
    colors.SetDrawableScreenColorEnabled(i, true);
    colors.SetDrawableScreenColor(i, *stored);
    return true;
}

void Drawable::resetMultiplyColor()
{
    d->model->GetColorOverrides().SetDrawableMultiplyColorEnabled(index(), false);
}

void Drawable::resetScreenColor()
{
    d->model->GetColorOverrides().SetDrawableScreenColorEnabled(index(), false);
}

std::optional<QColor> Drawable::multiplyColor() const
{
    const auto& colors = d->model->GetColorOverrides();
    if (!colors.GetDrawableMultiplyColorEnabled(index()))
        return std::nullopt;
    return colorOf(colors.GetDrawableMultiplyColor(index()));
}

std::optional<QColor> Drawable::screenColor() const
{
    const auto& colors = d->model->GetColorOverrides();
    if (!colors.GetDrawableScreenColorEnabled(index()))
        return std::nullopt;
    return colorOf(colors.GetDrawableScreenColor(index()));
}

int Drawable::parentPartIndex() const
{
    return d->coreData->drawableParentPartIndices[m_index];
}

Part* Drawable::parentPart() const
{
    if (!parent())
        return nullptr;
    return partAt(*d, parentPartIndex());
}

QList<Drawable*> Drawable::masks() const
{
    QList<Drawable*> result;
    if (!parent())
        return result;
    for (const int maskIndex : maskIndices()) {
        if (Drawable* found = drawableAt(*d, maskIndex))
            result.append(found);
        else
            qWarning("Mask mesh not found!");
    }
    return result;
}

QList<Parameter*> Drawable::parameters() const
{
    QList<Parameter*> result;
    if (!parent() || !d->model)
        return result;
    if (d->influence.empty())
        d->influence = computeDrawableParameters(*d->model);
    const std::string own = id().toStdString();
    for (const DrawableParameters& entry : d->influence) {
        if (entry.drawableId != own)
            continue;
        for (const std::string_view parameterId : entry.parameterIds) {
            const QString name = QString::fromUtf8(parameterId.data(), static_cast<qsizetype>(parameterId.size()));
            if (Parameter* parameter = parent()->findChild<Parameter*>(name))
                result.append(parameter);
            else
                qWarning().noquote() << "Parameter not found!! ID:" << name;
        }
    }
    return result;
}

QList<QPolygonF> Drawable::outlinePolygons() const
{
    QList<QPolygonF> polygons;
    const int count = vertexCount();
    const mvxVector2* positions = d->coreData->drawableVertexPositions[m_index];
    for (const OutlineLoop& loop : m_outlines) {
        QPolygonF polygon;
        polygon.reserve(loop.size());
        for (const quint16 i : loop)
            if (i < count) // an outline only ever holds the mesh's own indices
                polygon.append(QPointF(positions[i].X, positions[i].Y));
        polygons.append(polygon);
    }
    return polygons;
}

std::optional<Drawable::Triangle> Drawable::triangleAt(const QVector2D& point) const
{
    const int count = indexCount();
    const int vertices = vertexCount();
    const std::uint16_t* indices = d->coreData->drawableIndices[m_index];
    const mvxVector2* positions = d->coreData->drawableVertexPositions[m_index];
    for (int k = 0; k + 2 < count; k += 3) {
        const std::uint16_t a = indices[k], b = indices[k + 1], c = indices[k + 2];
        if (a >= vertices || b >= vertices || c >= vertices)
            continue;
        if (pointInTriangle(point, {positions[a].X, positions[a].Y}, {positions[b].X, positions[b].Y},
                            {positions[c].X, positions[c].Y}))
            return Triangle{a, b, c};
    }
    return std::nullopt;
}

QVector3D Drawable::barycentricCoordinates(const Triangle& t, const QVector2D& point) const
{
    const auto [p0, p1, p2] = triangle(t);
    const float x0 = p0.x(), y0 = p0.y(), x1 = p1.x(), y1 = p1.y(), x2 = p2.x(), y2 = p2.y();
    const float px = point.x(), py = point.y();
    const float den = (y0 - y2) * (x2 - x1) + (y1 - y2) * (x0 - x2);
    const float w0 = ((y1 - y2) * (px - x2) + (py - y2) * (x2 - x1)) / den;
    const float w1 = ((y2 - y0) * (px - x2) + (py - y2) * (x0 - x2)) / den;
    return {w0, w1, 1.0f - w0 - w1};
}

QVector2D Drawable::pointFromBarycentric(const Triangle& t, const QVector3D& w) const
{
    const auto [p0, p1, p2] = triangle(t);
    return {w.x() * p0.x() + w.y() * p1.x() + w.z() * p2.x(), w.x() * p0.y() + w.y() * p1.y() + w.z() * p2.y()};
}

} // namespace Vexalo::Orvena::Framework
